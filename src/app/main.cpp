#include "stores/LauncherViewModel.h"
#include "views/shell/DesktopWorkspace.h"
#include "views/shell/WindowSession.h"
#include "views/components/IconProvider.h"

#include <QApplication>
#include <QIcon>
#include <QSessionManager>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorel 工作台"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));
    // Matches the installed .desktop file, so the windows group with the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantorel"));
    IconProvider::useFallbackTheme();
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("vantorel"), QIcon(QStringLiteral(":/vantorel.svg"))));

    // The one view model of the process; it outlives every window that shows it.
    LauncherViewModel viewModel;
    DesktopWorkspace workspace;
    QObject::connect(&app, &QGuiApplication::saveStateRequest, &app, &WindowSession::save);
    WindowSession::openInitialWindows(viewModel, workspace);
    return QApplication::exec();
}
