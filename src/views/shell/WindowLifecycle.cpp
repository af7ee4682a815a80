#include "WindowLifecycle.h"

#include "MenuLayout.h"
#include "ShellMenu.h"
#include "WindowSession.h"

#include <QApplication>
#include <QMenuBar>

namespace WindowLifecycle {

bool quitsOnLastWindowClosed(ShellPlatform platform)
{
    return platform != ShellPlatform::macOS;
}

bool opensWindowOnStateChange(ShellPlatform platform, Qt::ApplicationState state, int openWindows)
{
    return platform == ShellPlatform::macOS && state == Qt::ApplicationActive && openWindows == 0;
}

void follow(LauncherViewModel &viewModel, Workspace &workspace, ShellPlatform platform)
{
    QGuiApplication::setQuitOnLastWindowClosed(quitsOnLastWindowClosed(platform));
    if (!quitsOnLastWindowClosed(platform)) {
        // The menu bar while no window is open: a bar without a parent is the Mac's shared one,
        // so that 新建窗口 and the application menu stay. It lives as long as the program.
        auto *bar = new QMenuBar(nullptr);
        bar->setObjectName(QStringLiteral("sharedMenuBar"));
        new ShellMenu(*bar, nullptr, viewModel, workspace, MenuLayout::forPlatform(platform));
    }
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                     [&viewModel, &workspace, platform](Qt::ApplicationState state) {
                         if (opensWindowOnStateChange(platform, state, WindowSession::openWindowCount()))
                             WindowSession::openWindow(viewModel, workspace);
                     });
}

} // namespace WindowLifecycle
