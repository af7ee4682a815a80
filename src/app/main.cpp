#include "ApplicationSetup.h"
#include "stores/LauncherViewModel.h"
#include "views/shell/DesktopWorkspace.h"
#include "views/shell/WindowLifecycle.h"
#include "views/shell/WindowSession.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ApplicationSetup::configure();

    // The one view model of the process; it outlives every window that shows it.
    LauncherViewModel viewModel;
    DesktopWorkspace workspace;
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &app, &WindowSession::save);
    WindowLifecycle::follow(viewModel, workspace);
    WindowSession::openInitialWindows(viewModel, workspace);
    return QApplication::exec();
}
