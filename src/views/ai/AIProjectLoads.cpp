/*
 * Chains the view model's loads as coroutines: each step is awaited, so the next one starts only
 * after it has ended.
 */
#include "AIProjectLoads.h"

#include "stores/LauncherViewModel.h"

namespace AIProjectLoads {

QCoro::Task<> refreshLibrary(LauncherViewModel *viewModel)
{
    co_await viewModel->refreshAILibraryStatus();
    co_await viewModel->refreshAILibrarySources(QString());
}

QCoro::Task<> reloadProject(LauncherViewModel *viewModel)
{
    co_await refreshLibrary(viewModel);
    co_await viewModel->refreshAIConversations();
}

} // namespace AIProjectLoads
