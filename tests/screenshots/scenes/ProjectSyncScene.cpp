// The project sync page: three bindings in different states and a search with results.

#include "../ScreenshotScene.h"
#include "stores/LauncherViewModel.h"
#include "support/FakeControlProgram.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Wraps a payload the way the fake expects a JSON reply: {"items": [...]} becomes {"json":
// {"items": [...], "ok": true}}. The payload is taken by value, so the insert leaves the caller's
// object alone.
QJsonObject okReply(QJsonObject payload)
{
    payload.insert(QStringLiteral("ok"), true);
    return QJsonObject{{"json", payload}};
}

// The user id comes from the first four characters of the device id: "MFZWI3D-BONSGYC" gives
// "u-MFZW". An empty name stays in the reply as an empty display_name, as for the second Atlas
// device.
QJsonObject device(const QString &groupId, const QString &name, const QString &deviceId)
{
    return QJsonObject{{"group_id", groupId}, {"user_id", "u-" + deviceId.left(4)}, {"syncthing_device_id", deviceId},
                       {"display_name", name}, {"status", "connected"}};
}

// Builds one entry of the "sync list" reply. Empty arguments shape it: no folderId means
// configured is false, no projectName means no "project" key, and no localPath means no
// "shared_folder" key. Status, completion and error are passed through as given, so the caller
// must keep them consistent.
QJsonObject binding(const QString &groupId, const QString &groupName, const QString &projectName,
                    const QString &localPath, const QString &folderId, const QJsonArray &devices,
                    const QString &status, double completion, const QString &error, bool exists)
{
    QJsonObject item{{"group_id", groupId},
                     {"group", QJsonObject{{"id", groupId}, {"name", groupName}}},
                     {"devices", devices},
                     {"configured", !folderId.isEmpty()},
                     {"status", status},
                     {"completion", completion},
                     {"error", error},
                     {"local_path_exists", exists}};
    // The project refers to its folder as "sf-" plus the group id, the same id that shared_folder
    // carries below; change both together.
    if (!projectName.isEmpty()) {
        item.insert("project", QJsonObject{{"id", "p-" + groupId}, {"group_id", groupId}, {"name", projectName},
                                           {"root_shared_folder_id", "sf-" + groupId}, {"status", "active"}});
    }
    // Status, completion and error are repeated here as the folder's own values, so the entry and
    // its folder agree.
    if (!localPath.isEmpty()) {
        item.insert("shared_folder",
                    QJsonObject{{"id", "sf-" + groupId}, {"name", projectName}, {"group_id", groupId},
                                {"local_path", localPath}, {"syncthing_folder_id", folderId}, {"status", status},
                                {"project_id", "p-" + groupId}, {"last_status", status},
                                {"last_completion", completion}, {"last_error", error}});
    }
    return item;
}

ProjectFileSearchResult hit(const QString &name, const QString &relativePath, qint64 size, double mtime,
                            bool exists)
{
    ProjectFileSearchResult result;
    // The relative path doubles as the id, so two hits in one result list need different paths.
    result.id = relativePath;
    result.fileName = name;
    result.relativePath = relativePath;
    // The root is the local path of the "g-atlas" binding, so the hits appear to come from that
    // folder.
    result.absolutePath = "/home/pellan/Sync/atlas/" + relativePath;
    result.projectName = QStringLiteral("Atlas 设计文档");
    result.groupName = QStringLiteral("Atlas 项目组");
    result.size = size;
    result.mtime = mtime;
    result.exists = exists;
    return result;
}

const ScreenshotScene::Registration projectSyncScene{{
    .name = QStringLiteral("sync"),
    .script =
        [](FakeControlProgram &fake) {
            // One binding for each state: synced at 100, syncing at 62.4, and an error at 0. The
            // last has a path but no project name and no folder id, so it has a shared_folder, no
            // project, and configured false.
            const QJsonArray items{
                binding("g-atlas", "Atlas 项目组", "Atlas 设计文档", "/home/pellan/Sync/atlas", "atlas-docs",
                        QJsonArray{device("g-atlas", "Pellan 的 MacBook", "MFZWI3D-BONSGYC"),
                                   device("g-atlas", "", "7QKZB2N-ULD4XQR")},
                        "synced", 100.0, "", true),
                binding("g-field", "田野调查", "Field Notes", "/home/pellan/Sync/field-notes", "field-notes",
                        QJsonArray{device("g-field", "工作站", "H2K9PLM-QX8RT4A")}, "syncing", 62.4, "", true),
                binding("g-legacy", "旧归档", "", "/mnt/archive/legacy", "", QJsonArray{}, "error", 0.0,
                        "本地路径不存在：/mnt/archive/legacy", false),
            };
            fake.answer(QStringLiteral("sync list"), okReply({{"items", items}}));
            // The counts add up: 125 existing and 3 missing files make the total of 128.
            fake.answer(QStringLiteral("index status"),
                        okReply({{"status", QJsonObject{{"total_count", 128}, {"existing_count", 125},
                                                        {"missing_count", 3}, {"last_updated_at", 1765870000.0},
                                                        {"projects", QJsonArray{}}, {"tables_ready", true}}}}));
        },
    .configure = {},
    .fill =
        [](LauncherViewModel &vm, QWidget &) {
            // The search is put into the view model after the window's loads have gone quiet, so
            // no search command needs a scripted answer. Query and extension match the hits below:
            // each file name contains "layout" and ends in ".md".
            vm.setFileSearchQuery(QStringLiteral("layout"));
            vm.setFileSearchExtension(QStringLiteral("md"));
            // Newest first; the last one is marked as no longer existing, so the picture holds
            // both kinds of row.
            vm.setFileSearchResults({
                hit("layout-notes.md", "docs/layout-notes.md", 18432, 1765790000.0, true),
                hit("layout-review-2026.md", "notes/review/layout-review-2026.md", 5120, 1765600000.0, true),
                hit("old-layout.md", "archive/old-layout.md", 2048, 1760000000.0, false),
            });
        },
}};

} // namespace
