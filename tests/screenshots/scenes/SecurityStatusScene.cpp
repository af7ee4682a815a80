// The security page over a full report of a profile on the Hub's own machine.

#include "../ScreenshotScene.h"
#include "stores/LauncherViewModel.h"
#include "support/FakeControlProgram.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

namespace {

// Adds "ok" to its own copy of the payload and nests the result under "json", the key the fake's
// answers use in this scene.
QJsonObject okReply(QJsonObject payload)
{
    payload.insert(QStringLiteral("ok"), true);
    return QJsonObject{{"json", payload}};
}

// The script runs before the window exists, so its answers are ready when the page loads; fill
// runs after those loads. The taller window that fill asks for holds at the normal size only: with
// --minimum, render() shrinks the window again before taking the picture.
const ScreenshotScene::Registration securityScene{{
    .name = QStringLiteral("security"),
    .script =
        [](FakeControlProgram &fake) {
            // Covers encryption, temporary files, Syncthing and AI in one reply. The limits are
            // round figures: 1800 seconds are 30 minutes, and 104857600 bytes are 100 * 1024 *
            // 1024, or 100 MiB. The AI part is configured without an API key, as a provider on the
            // same machine.
            const QJsonObject report{
                {"checked_at", 1765870000.0},
                {"profile", "pellan"},
                {"encryption", QJsonObject{{"current_mode", "direct_encrypted_v2 + group_encrypted_v1"},
                                           {"direct_encrypted_v2", true},
                                           {"group_encrypted_v1", true},
                                           {"replay_protection", true}}},
                {"temp_files", QJsonObject{{"status", "running"},
                                           {"label", "运行中"},
                                           {"url", "http://192.168.1.20:8766"},
                                           {"message", "临时文件以密文保存在 Hub，过期后自动删除。"},
                                           {"ttl_seconds", 1800},
                                           {"max_bytes", 104857600},
                                           {"file_count", 4}}},
                {"syncthing", QJsonObject{{"state", "connected"},
                                          {"device_id", "MFZWI3D-BONSGYC-YLTMRWG-C43ENR5-QXGZDMM-FZWI3DP-BONSGYY-LTMRWAD"}}},
                {"ai", QJsonObject{{"status", "configured"},
                                   {"provider_type", "lm_studio"},
                                   {"provider_label", "LM Studio"},
                                   {"provider_location", "local"},
                                   {"base_url", "http://127.0.0.1:1234/v1"},
                                   {"model", "qwen2.5-7b-instruct"},
                                   {"configured", true},
                                   {"has_api_key", false},
                                   {"auto_load_local_model", true}}}};
            // The report sits under its own "report" key beside "ok", not at the top level of the
            // reply.
            fake.answer(QStringLiteral("security status"), okReply({{"report", report}}));
            // The database and the temporary folder both lie below hub_dir; keep the three paths
            // in step when changing one.
            const QJsonObject storage{{"hub_dir", "/home/pellan/.local/share/quillmesh/hub"},
                                      {"db_path", "/home/pellan/.local/share/quillmesh/hub/hub.db"},
                                      {"device_count", 3},
                                      {"offline_queue_count", 12},
                                      {"event_count", 420},
                                      {"admin_initialized", true},
                                      {"temp_file_dir", "/home/pellan/.local/share/quillmesh/hub/tmp"}};
            // The storage figures go in as "status" inside "admin". The sample has a local Hub
            // running and admin available but nobody signed in, so authenticated is false while
            // the figures are still present.
            fake.answer(QStringLiteral("hub admin-status"),
                        okReply({{"admin", QJsonObject{{"authenticated", false},
                                                       {"local_hub_running", true},
                                                       {"admin_available", true},
                                                       {"admin_username", "admin"},
                                                       {"denied_reason", ""},
                                                       {"status", storage}}}}));
            // config_path lies in the config_dir that scriptDefaults() gives the "pellan" profile,
            // so the device and the profile agree.
            fake.answer(QStringLiteral("device get"),
                        okReply({{"device", QJsonObject{{"device_id", "dev-7f3a"},
                                                        {"device_name", "Pellan 的 MacBook"},
                                                        {"device_fingerprint", "SHA256:4f:9a:1c:e2:77:0b:d3:58"},
                                                        {"device_public_key", "PK"},
                                                        {"config_path", "/data/pellan/config/device.json"}}}}));
            // These are the saved connection settings; the connected state and the device id come
            // from the "security status" report instead.
            fake.answer(QStringLiteral("syncthing get"),
                        okReply({{"settings", QJsonObject{{"base_url", "http://127.0.0.1:8384"},
                                                          {"api_key", "saved-key"},
                                                          {"timeout_seconds", 2.0}}}}));
        },
    .configure = {},
    .fill =
        [](LauncherViewModel &vm, QWidget &window) {
            // Tall enough for all five groups.
            window.resize(window.width(), 1160);
            // The last AI file summary is set directly on the view model, as none of the scripted
            // replies carries it. Provider type and label repeat those of the report, while the
            // location is the Chinese display text rather than the report's "local".
            LastAIFileSummary last;
            last.fileName = QStringLiteral("notes.md");
            last.providerLabel = QStringLiteral("LM Studio");
            last.providerType = QStringLiteral("lm_studio");
            last.providerLocation = QStringLiteral("本地");
            last.relativePath = QStringLiteral("docs/notes.md");
            vm.setLastAIFileSummary(last);
        },
}};

} // namespace
