#include "ShellActions.h"

#include "stores/LauncherViewModel.h"

namespace ShellActions {

QCoro::Task<> refreshStatus(LauncherViewModel *viewModel)
{
    // The view model outlives every window, so the pointer stays valid across the waits.
    co_await viewModel->refreshProfiles();
    co_await viewModel->reloadSelectedProfileState();
}

} // namespace ShellActions
