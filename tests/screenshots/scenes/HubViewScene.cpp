// The Hub page: saved settings, two Hubs found on the network, the first one current.

#include "../ScreenshotScene.h"
#include "stores/LauncherViewModel.h"
#include "support/FakeControlProgram.h"

namespace {

HubDiscoveryResult hub(const QString &name, const QString &address, const QString &version)
{
    HubDiscoveryResult result;
    result.hubId = QStringLiteral("hub-") + address;
    result.hubName = name;
    result.address = address;
    result.port = 8080;
    result.tempFilePort = 8081;
    result.version = version;
    return result;
}

const ScreenshotScene::Registration hubScene{{
    .name = QStringLiteral("hub"),
    .script =
        [](FakeControlProgram &fake) {
            const QJsonObject settings{{"transport", "network"}, {"hub_address", "192.168.1.20:8080"},
                                       {"log_level", "INFO"}};
            fake.answer(QStringLiteral("launcher get"),
                        QJsonObject{{"json", QJsonObject{{"ok", true}, {"settings", settings}}}});
        },
    .configure = {},
    .fill =
        [](LauncherViewModel &vm, QWidget &) {
            vm.setDiscoveredHubs({hub(QStringLiteral("书房 Mac mini"), QStringLiteral("192.168.1.20:8080"),
                                      QStringLiteral("0.9.2")),
                                  hub(QString(), QStringLiteral("192.168.1.37:8080"), QStringLiteral("0.9.1"))});
            vm.setHubProbeMessage(QStringLiteral("Hub 可达"));
        },
}};

} // namespace
