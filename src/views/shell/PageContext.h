#pragma once

class LauncherViewModel;
class Workspace;

// What every page is given: the process's one view model and the desktop seam.
struct PageContext
{
    LauncherViewModel &viewModel;
    Workspace &workspace;
};
