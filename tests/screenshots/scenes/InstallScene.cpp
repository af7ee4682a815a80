/*
 * Puts a failed set-up into the view model once the window has loaded, then grows the window to
 * fit it.
 */
#include "../ScreenshotScene.h"
#include "SetupSamples.h"
#include "stores/LauncherViewModel.h"

static const ScreenshotScene::Registration installScene{{
    .name = "install",
    .script = {},
    .configure = {},
    .fill = [](LauncherViewModel &vm, QWidget &window) {
            vm.setBootstrapResult(SetupSamples::failedSetUp(vm.config().projectRoot));
            SetupSamples::showWholePage(window);
        },
}};
