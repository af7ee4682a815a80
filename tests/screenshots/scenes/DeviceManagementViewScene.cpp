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
                {"device_fingerprint", "SHA256:9f2c4e7a1b3d5f60718293a4b5c6d7e8f9012a3b4c5d6e7f8091a2b3c4d5e6f7"},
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
