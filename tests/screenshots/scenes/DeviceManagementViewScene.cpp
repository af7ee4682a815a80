// The device page: this machine's identity as the control program reports it.

#include "../ScreenshotScene.h"
#include "support/FakeControlProgram.h"

#include <QJsonObject>

namespace {

const ScreenshotScene::Registration devicesScene{{
    .name = QStringLiteral("devices"),
    .script =
        [](FakeControlProgram &fake) {
            const QJsonObject device{
                {"device_id", "dev-5c1e9a42b7d0"},
                {"device_name", "Pellan 的 MacBook Air"},
                // As long as fingerprints get, so that the picture shows the row grow.
                {"device_fingerprint", "4D:70:D7:8C:91:95:53:BB:7C:9B:B6:9D:19:6C:10:7E:D4:E4:7D:BE:AC:37:F1:EB:70:85:CB:"
                                       "0C:18:7E:4F:A4:10:F0:6C:97:F8:99:35:23:9B:CB:96:D4:A7:25:40:40:01:FA:7D:38:32:"
                                       "9F:7F:E0:2D:E2:B7:CF:68:A0:67:55"},
                {"device_public_key", "ed25519:AAAAC3NzaC1lZDI1NTE5AAAAIK0public"},
                {"config_path", "/Users/pellan/Library/Application Support/Quillmesh/runtime/profiles/pellan/config/"
                                "device_identity.json"}};
            fake.answer(QStringLiteral("device get"),
                        QJsonObject{{"json", QJsonObject{{"ok", true}, {"device", device}}}});
        },
    .configure = {},
    .fill = {},
}};

} // namespace
