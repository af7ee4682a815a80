#pragma once

#include <QString>

class LauncherViewModel;
class MainWindow;
class Workspace;
class QSessionManager;

// Where a session manager runs, each window's page is saved with the session and the
// windows come back on their pages when the session is restored. Without one, a new
// launch opens one window on the overview.
namespace WindowSession {

// Opens the first windows: the restored ones, else one on the overview.
void openInitialWindows(LauncherViewModel &viewModel, Workspace &workspace);
// Opens one more window, on the given page, in front of other applications' windows.
MainWindow *openWindow(LauncherViewModel &viewModel, Workspace &workspace,
                       const QString &selection = QStringLiteral("overview"));
// The windows open now, minimised ones included.
int openWindowCount();
void save(QSessionManager &manager);

} // namespace WindowSession
