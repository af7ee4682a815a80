#pragma once

struct PageContext;
class QWidget;

// The project-root folder chooser of the overview and profiles pages. A folder holding
// the project's markers becomes the project root, with <root>/.venv as the venv path
// (replacing any other), and is saved before the profiles are reloaded, also when the
// save fails; any other folder only leaves a hint in the status line; cancelling changes
// nothing.
namespace ProjectRootChooser {

void choose(QWidget *parent, const PageContext &context);

} // namespace ProjectRootChooser
