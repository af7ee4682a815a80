#pragma once

#include "ShellPlatform.h"

#include <Qt>

class LauncherViewModel;
class Workspace;

// When the program ends and when it opens a window by itself. On Linux closing the last
// window quits. A Mac window-group application keeps running without windows and opens one
// when it is activated with none open (a click on its Dock icon, which Qt reports as a
// change to the active application state).
namespace WindowLifecycle {

bool quitsOnLastWindowClosed(ShellPlatform platform);
bool opensWindowOnStateChange(ShellPlatform platform, Qt::ApplicationState state, int openWindows);

// Applies both decisions of the platform to the running program; a window it opens shows the
// overview and runs the initial load, as every new window does.
void follow(LauncherViewModel &viewModel, Workspace &workspace, ShellPlatform platform = ShellPlatforms::current());

} // namespace WindowLifecycle
