#include "WindowLifecycle.h"

#include "WindowSession.h"

#include <QGuiApplication>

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
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, qApp,
                     [&viewModel, &workspace, platform](Qt::ApplicationState state) {
                         if (opensWindowOnStateChange(platform, state, WindowSession::openWindowCount()))
                             WindowSession::openWindow(viewModel, workspace);
                     });
}

} // namespace WindowLifecycle
