#pragma once

#include "MenuLayout.h"

#include <QList>
#include <QObject>
#include <QPointer>

class LauncherViewModel;
class MainWindow;
class QAction;
class QMenu;
class QMenuBar;
class Workspace;

// The menus of a menu bar, built from a menu layout, with what each command does: the
// window commands act on the bar's window, the edit commands on the focused text field, and
// those are enabled only while one has focus. Removes its menus when it goes.
class ShellMenu final : public QObject
{
    Q_OBJECT

public:
    // window: the window whose menu bar this is. Without one (the Mac's menu bar while no
    // window is open) the window commands are disabled and 新建窗口 opens a window of its own.
    ShellMenu(QMenuBar &bar, MainWindow *window, LauncherViewModel &viewModel, Workspace &workspace,
              const MenuLayout::Layout &layout);
    ~ShellMenu() override;

private:
    void run(MenuLayout::Command command);
    void showAbout();
    void updateTextFieldCommands();

    MainWindow *m_window;
    LauncherViewModel &m_viewModel;
    Workspace &m_workspace;
    QList<QPointer<QMenu>> m_menus;
    QPointer<QAction> m_openKey;
    QList<std::pair<MenuLayout::Command, QAction *>> m_textFieldCommands;
};
