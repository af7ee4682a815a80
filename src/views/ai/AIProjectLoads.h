#pragma once

#include <QCoroTask>

class LauncherViewModel;

// The loads the AI page runs one after the other. The view model outlives every page, so
// a job may hold it across its waits; the page itself is never held.
namespace AIProjectLoads {

// The library status, then its records.
QCoro::Task<> refreshLibrary(LauncherViewModel *viewModel);
// The library status, its records, then the conversations: on being shown and whenever
// the selected project changes.
QCoro::Task<> reloadProject(LauncherViewModel *viewModel);

} // namespace AIProjectLoads
