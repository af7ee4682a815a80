#pragma once

// Runs the fake chat client through the window's own process controller for a scene and
// waits until it has ended, so the picture shows a settled page.

#include "models/ProfileModels.h"
#include "services/ChatProcessController.h"
#include "stores/LauncherViewModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

namespace SceneClient {

// Starts the client with the fake's steps; returns once it is running or has ended.
inline void start(LauncherViewModel &viewModel, const QJsonArray &steps, bool untilEnded)
{
    qputenv("FAKE_CLIENT_STEPS", QJsonDocument(steps).toJson(QJsonDocument::Compact));
    qunsetenv("FAKE_CLIENT_RECORD");
    ChatProcessController &controller = *viewModel.processController();
    ProfileSummary profile = viewModel.selectedProfile().value_or(ProfileSummary{});
    if (profile.profile.isEmpty())
        profile.profile = QStringLiteral("pellan");
    try {
        controller.start(profile, viewModel.launcherSettings(), std::nullopt, viewModel.config());
    } catch (const std::exception &) {
        return;
    }
    QElapsedTimer waiting;
    waiting.start();
    while (waiting.elapsed() < 15000) {
        const bool done = untilEnded ? !controller.isRunning() : controller.state() == ChatProcessState::running;
        if (done)
            break;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
    // Lets the page take in the last lines.
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace SceneClient
