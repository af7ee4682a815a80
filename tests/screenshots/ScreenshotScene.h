#pragma once

// One screenshot of the screenshot tool: how the fake project answers before the window
// opens, and what state to put into the view model once the window's loads have settled.
// Each page registers its own scene in scenes/<Page>Scene.cpp:
//
//     static const ScreenshotScene::Registration logsScene{{
//         .name = "logs",
//         .script = [](FakeControlProgram &fake) { fake.answer(...); },
//         .fill = [](LauncherViewModel &vm, QWidget &window) { vm.setStatusMessage(...); },
//     }};

#include "models/GlobalLauncherConfig.h"

#include <QList>
#include <QString>

#include <functional>

class FakeControlProgram;
class LauncherViewModel;
class QWidget;

struct ScreenshotScene
{
    // "onboarding" or a sidebar raw value; also the PNG's file name.
    QString name;
    // Extra answers of the fake control program, on top of the tool's defaults.
    std::function<void(FakeControlProgram &)> script;
    // Changes to the configuration the window starts with (project root, interpreter and
    // finished onboarding are already set).
    std::function<void(GlobalLauncherConfig &)> configure;
    // State set once the initial load has settled, just before the picture is taken.
    std::function<void(LauncherViewModel &, QWidget &window)> fill;

    struct Registration
    {
        explicit Registration(ScreenshotScene scene);
    };

    static const QList<ScreenshotScene> &all();
};
