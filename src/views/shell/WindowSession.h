#pragma once

class LauncherViewModel;
class Workspace;
class QSessionManager;

// Where a session manager runs, each window's page is saved with the session and the
// windows come back on their pages when the session is restored. Without one, a new
// launch opens one window on the overview.
namespace WindowSession {

// Opens the first windows: the restored ones, else one on the overview.
void openInitialWindows(LauncherViewModel &viewModel, Workspace &workspace);
void save(QSessionManager &manager);

} // namespace WindowSession
