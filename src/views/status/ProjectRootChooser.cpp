#include "ProjectRootChooser.h"

#include "stores/LauncherViewModel.h"
#include "support/ProjectRootResolver.h"
#include "views/shell/PageContext.h"
#include "views/shell/Workspace.h"

namespace ProjectRootChooser {

namespace {

void apply(LauncherViewModel &viewModel, const QString &folder)
{
    if (!ProjectRootResolver::isValidProjectRoot(folder)) {
        viewModel.setStatusMessage(QStringLiteral("请选择包含 src/app/main.py 的项目根目录"));
        return;
    }
    GlobalLauncherConfig config = viewModel.config();
    config.projectRoot = folder;
    config.venvPath = GlobalLauncherConfig::venvPathFor(folder);
    viewModel.setConfig(config);
    // The save happens before this returns; its follow-up and the reload run as jobs.
    viewModel.saveGlobalConfig();
    viewModel.refreshProfiles();
}

} // namespace

void choose(QWidget *parent, const PageContext &context)
{
    Workspace::ChooserOptions options;
    options.kind = Workspace::ChooserKind::folder;
    // The view model outlives every page, so the answer may reach it after the page is gone.
    LauncherViewModel *viewModel = &context.viewModel;
    context.workspace.choosePath(parent, options, [viewModel](const std::optional<QString> &folder) {
        if (folder)
            apply(*viewModel, *folder);
    });
}

} // namespace ProjectRootChooser
