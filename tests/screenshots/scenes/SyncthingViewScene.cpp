// The Syncthing page: a saved key, and a detection that found Syncthing not running, with
// its repair hint.

#include "../ScreenshotScene.h"
#include "support/FakeControlProgram.h"

#include <QJsonObject>

namespace {

// fill is empty and render() skips it, so the picture rests on the two replies below and the
// defaults.
const ScreenshotScene::Registration syncthingScene{{
    .name = QStringLiteral("syncthing"),
    .script =
        [](FakeControlProgram &fake) {
            // The address is the same in the settings, the status and its error text; change them
            // together.
            const QJsonObject settings{
                {"base_url", "http://127.0.0.1:8384"}, {"api_key", "screenshot-saved-key"}, {"timeout_seconds", 2.0}};
            fake.answer(QStringLiteral("syncthing get"),
                        QJsonObject{{"json", QJsonObject{{"ok", true}, {"settings", settings}}}});
            // Installed but not running, which is why the hint is about starting Syncthing. There
            // is no device id in the reply, and can_copy_device_id is false to match.
            const QJsonObject status{
                {"state", "not_running"},
                {"base_url", "http://127.0.0.1:8384"},
                {"installed", true},
                {"error", "无法连接 http://127.0.0.1:8384：Connection refused"},
                {"error_code", "connection_refused"},
                {"repair_hint", "启动 Syncthing（brew services start syncthing）后点击「刷新 Device ID」。"},
                {"can_copy_device_id", false}};
            fake.answer(QStringLiteral("syncthing detect"),
                        QJsonObject{{"json", QJsonObject{{"ok", true}, {"status", status}}}});
        },
    .configure = {},
    .fill = {},
}};

} // namespace
