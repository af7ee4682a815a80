#pragma once

#include "ShellPlatform.h"

#include <QAction>
#include <QKeySequence>
#include <QList>
#include <QString>

// What a window's menu bar holds on each platform, as data: the menus, their entries with
// shortcuts and menu roles. The window builds the current platform's layout; the tests read
// every platform's.
namespace MenuLayout {

enum class Command {
    about,
    refreshStatus,
    newWindow,
    closeWindow,
    quit,
    undo,
    redo,
    cut,
    copy,
    paste,
    selectAll,
    minimize,
    zoom,
};

struct Entry
{
    Command command;
    QString objectName;
    QString text;
    QKeySequence shortcut;
    // A role other than NoRole moves the entry into the Mac's application menu.
    QAction::MenuRole role = QAction::NoRole;
    bool separatorBefore = false;
};

struct Menu
{
    QString objectName;
    QString title; // with the mnemonic's "&" where the platform shows mnemonics
    QList<Entry> entries;
};

struct Layout
{
    QList<Menu> menus;
    // The key that opens the first menu from the keyboard; empty where the system has its own.
    QKeySequence openKey;
};

Layout forPlatform(ShellPlatform platform);

// The edit commands act on the focused text field.
bool isTextFieldCommand(Command command);

} // namespace MenuLayout
