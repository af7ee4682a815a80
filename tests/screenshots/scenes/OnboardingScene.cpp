#include "../ScreenshotScene.h"
#include "SetupSamples.h"
#include "stores/LauncherViewModel.h"

// A first run: nothing set up yet, the steps of a first verification below.
static const ScreenshotScene::Registration onboardingScene{{
    .name = "onboarding",
    .script = {},
    .configure = {},
    .fill =
        [](LauncherViewModel &vm, QWidget &window) {
            EnvironmentBootstrapResult result = SetupSamples::failedSetUp(vm.config().projectRoot);
            result.status = QStringLiteral("needs_action");
            vm.setBootstrapResult(result);
            SetupSamples::showWholePage(window);
        },
}};
