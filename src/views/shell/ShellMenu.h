#pragma once

#include "MenuLayout.h"

#include <QList>
#include <QObject>
#include <QPointer>

class LauncherViewModel;
class MainWindow;
class QAction;
class QMenu;

// A window's menus, built from a menu layout, with what each command does: the window's
// own commands act on this window, the edit commands on the focused text field, and those
// are enabled only while one has focus. Removes its menus when it goes.
class ShellMenu final : public QObject
{
    Q_OBJECT

public:
    ShellMenu(MainWindow &window, LauncherViewModel &viewModel, const MenuLayout::Layout &layout);
    ~ShellMenu() override;

private:
    void run(MenuLayout::Command command);
    void showAbout();
    void updateTextFieldCommands();

    MainWindow &m_window;
    LauncherViewModel &m_viewModel;
    QList<QPointer<QMenu>> m_menus;
    QPointer<QAction> m_openKey;
    QList<std::pair<MenuLayout::Command, QAction *>> m_textFieldCommands;
};
