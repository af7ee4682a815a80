#include "ApplicationSetup.h"
#include "SingleInstance.h"
#include "stores/GlobalConfigStore.h"
#include "stores/LauncherViewModel.h"
#include "views/shell/DesktopWorkspace.h"
#include "views/shell/WindowLifecycle.h"
#include "views/shell/WindowSession.h"

#include <QApplication>
#include <QSessionManager>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    // Before the program names itself: the lock records the executable's own name, by which a
    // later start tells a running holder from a process that merely reuses its id. A second
    // start ends here, before the view model reads the configuration.
    SingleInstance instance(GlobalConfigStore().configPath());
    if (const std::optional<int> status = instance.handOverToRunning())
        return *status;
    ApplicationSetup::configure();

    // The one view model of the process; it outlives every window that shows it.
    LauncherViewModel viewModel;
    DesktopWorkspace workspace;
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &app, &WindowSession::save);
    WindowLifecycle::follow(viewModel, workspace);
    WindowSession::openInitialWindows(viewModel, workspace);
    instance.listen([&viewModel, &workspace] {
        WindowSession::openWindow(viewModel, workspace);
        return WindowSession::openWindowCount();
    });
    return QApplication::exec();
}
