// The Hub administration page: an authenticated administrator on the Hub host, after a
// dry run of the destruction.

#include "../ScreenshotScene.h"
#include "stores/LauncherViewModel.h"
#include "support/FakeControlProgram.h"

#include <QJsonObject>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

namespace {

// Registered by its construction at namespace scope. The script prepares the answer that the page
// loads, and fill then adds what no load supplies here: the typed token, the login message and the
// result of the dry run.
const ScreenshotScene::Registration adminScene{{
    .name = QStringLiteral("admin"),
    .script =
        [](FakeControlProgram &fake) {
            // A Hub folder longer than its row, so that the row grows to show it whole.
            const QJsonObject storage{{"hub_dir", "/Users/pellan/Library/Application Support/Quillmesh/runtime/hub/"
                                                  "shared-studio-workspace/instances/2025-11-30T08-15-42Z-primary/"
                                                  "storage/hub-data-with-offline-queue-and-temporary-files"},
                                      {"db_path", "/Users/pellan/Quillmesh/runtime/hub/hub.db"},
                                      {"device_count", 4},
                                      {"offline_queue_count", 17},
                                      {"event_count", 912},
                                      {"admin_initialized", true},
                                      {"temp_file_dir", "/Users/pellan/Quillmesh/runtime/hub/temp"}};
            const QJsonObject runtime{{"pid", 48213}, {"host", "0.0.0.0"}, {"port", 8080}};
            // Puts the two objects above under "hub_runtime" and "status". The flags describe a
            // logged-in administrator with the Hub running on this machine, and "denied_reason" is
            // empty to match.
            const QJsonObject admin{{"authenticated", true},     {"destroy_phrase", "DESTROY HUB"},
                                    {"local_hub_running", true}, {"admin_available", true},
                                    {"admin_username", "admin"}, {"denied_reason", ""},
                                    {"hub_runtime", runtime},    {"status", storage}};
            // The object sits under "admin", beside "ok", inside the "json" envelope of the fake's
            // answer.
            fake.answer(QStringLiteral("hub admin-status"),
                        QJsonObject{{"json", QJsonObject{{"ok", true}, {"admin", admin}}}});
        },
    .configure = {},
    .fill =
        [](LauncherViewModel &vm, QWidget &window) {
            vm.setHubAdminTokenInput(QStringLiteral("screenshot-token"));
            vm.setHubAdminAuthMessage(QStringLiteral("admin 已登录"));
            // Only the fields that matter for a dry run are set; the others keep their defaults.
            // The targets are plain text for display, and nothing is deleted here.
            HubAdminDestroyResult result;
            result.dryRun = true;
            result.targets = {QStringLiteral("/Users/pellan/Quillmesh/runtime/hub/hub.db"),
                              QStringLiteral("/Users/pellan/Quillmesh/runtime/hub/offline_queue"),
                              QStringLiteral("/Users/pellan/Quillmesh/runtime/hub/temp"),
                              QStringLiteral("/Users/pellan/Quillmesh/runtime/hub/manifest.json")};
            vm.setHubDestroyResult(result);
            // The result sits at the end of the page: show it once the page has laid out.
            QTimer::singleShot(0, &window, [&window] {
                // The scroll range is known only after layout, hence the wait for the event loop.
                // The window is the timer's context object, so the call is dropped if the window
                // goes first and the captured reference is not used afterwards. Without a scroll
                // area of that name the page stays at its top.
                if (auto *scroll = window.findChild<QScrollArea *>(QStringLiteral("pageScroll")))
                    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            });
        },
}};

} // namespace
