/*
 * Shows the overview page of a launcher in use. Settings, probe message, index count and sync
 * items, which binding() builds, go straight into the view model instead of through scripted
 * replies. The client starts after them, because starting it reads the launcher settings and runs
 * the event loop.
 */
#include "../ScreenshotScene.h"
#include "SceneClient.h"

#include "models/SyncModels.h"
#include "stores/LauncherViewModel.h"

namespace {

// An empty project or path is skipped, so "g-notes" gets a project but no shared folder. status
// and configured are taken as given and not derived from the path.
SyncOverview binding(const QString &groupId, const QString &project, const QString &path, const QString &status,
                     bool configured)
{
    SyncOverview item;
    item.groupId = groupId;
    if (!project.isEmpty())
        item.project = ProjectInfo{QStringLiteral("p-") + groupId, groupId, project, {}, {}};
    item.group = GroupInfo{groupId, QStringLiteral("产品组"), std::nullopt};
    if (!path.isEmpty()) {
        SharedFolderInfo folder;
        folder.localPath = path;
        item.sharedFolder = folder;
    }
    item.status = status;
    item.configured = configured;
    return item;
}

const ScreenshotScene::Registration overviewScene{{
    .name = QStringLiteral("overview"),
    .script = {},
    .configure = {},
    .fill =
        [](LauncherViewModel &vm, QWidget &) {
            // Changing a copy of the current settings keeps the other fields as they were.
            ProfileLauncherSettings launcher = vm.launcherSettings();
            launcher.hubAddress = QStringLiteral("192.168.1.20:8765");
            vm.setLauncherSettings(launcher);
            vm.setHubProbeMessage(QStringLiteral("Hub 可连接：192.168.1.20:8765（3 ms）"));
            SyncthingStatus syncthing;
            syncthing.state = QStringLiteral("connected");
            vm.setSyncthingStatus(syncthing);
            AISettings ai = vm.aiSettings();
            ai.providerType = QStringLiteral("ollama");
            ai.baseUrl = QStringLiteral("http://127.0.0.1:11434");
            vm.setAiSettings(ai);
            ProjectIndexStatus index = vm.projectIndexStatus();
            index.existingCount = 1284;
            vm.setProjectIndexStatus(index);
            vm.setSyncItems({binding("g-atlas", QStringLiteral("Atlas 设计稿"), QStringLiteral("/home/pellan/Sync/atlas"),
                                     QStringLiteral("synced"), true),
                             binding("g-notes", QStringLiteral("会议纪要"), QString(), QStringLiteral("unconfigured"), false),
                             binding("g-site", QStringLiteral("官网改版"), QStringLiteral("/home/pellan/Sync/site"),
                                     QStringLiteral("syncing"), true),
                             binding("g-four", QStringLiteral("不显示"), QString(), QStringLiteral("synced"), true)});
            // With false, start() waits until the controller reports running; the sleep step keeps
            // the client alive long enough for that state to be seen.
            SceneClient::start(vm, {QJsonObject{{"stdout", "client started\n"}}, QJsonObject{{"sleep", 3}}}, false);
            // Set last, since start() processes events that may change the message.
            vm.setStatusMessage(QStringLiteral("客户端启动中"));
        },
}};

} // namespace
