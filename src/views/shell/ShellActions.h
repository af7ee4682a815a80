#pragma once

#include <QCoroTask>

class LauncherViewModel;

namespace ShellActions {

// The refresh of the menu command and the toolbar: the profile list first, then, after
// it has returned, the selected profile's state. Started and forgotten; each press is a
// job of its own.
QCoro::Task<> refreshStatus(LauncherViewModel *viewModel);

} // namespace ShellActions
