// The Hub page: saved settings, two Hubs found on the network, the first one current, and
// a profile whose configuration folder is too long for its lines.

#include "../ScreenshotScene.h"
#include "stores/LauncherViewModel.h"
#include "support/FakeControlProgram.h"

#include <QJsonArray>
#include <QJsonObject>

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

// The saved settings and the profile come from scripted answers, while the discovered Hubs and the
// probe message are put into the view model directly, so no network search is needed for the
// picture.
const ScreenshotScene::Registration hubScene{{
    .name = QStringLiteral("hub"),
    .script =
        [](FakeControlProgram &fake) {
            // This address is repeated for the first discovered Hub, which is what makes that one
            // the current Hub. Change both together.
            const QJsonObject settings{{"transport", "network"}, {"hub_address", "192.168.1.20:8080"},
                                       {"log_level", "INFO"}};
            fake.answer(QStringLiteral("launcher get"),
                        QJsonObject{{"json", QJsonObject{{"ok", true}, {"settings", settings}}}});
            // A configuration folder longer than its two lines, so that the second one ends in "…".
            const QJsonObject profile{
                {"profile", "pellan"},
                {"exists", true},
                {"data_dir", "/data/pellan"},
                {"db_path", "/data/pellan/chat.db"},
                {"config_dir", "/Volumes/Studio Share/Team Workspaces/Quillmesh Deployments/2025 Winter Release/"
                               "shared-machines/pellan-studio-mac-mini-m2-pro/Library/Application Support/Quillmesh/"
                               "runtime/profiles/pellan-with-a-profile-name-long-enough-to-wrap/config/"
                               "nested/backups/restored-from-time-machine-2025-11-30/config"},
                {"has_identity", true},
                {"user_id", "u-7f3a"},
                {"display_name", "Pellan"},
                {"has_password", false}};
            // The answer carries a list, so the single profile is wrapped in an array.
            fake.answer(QStringLiteral("profile list"),
                        QJsonObject{{"json", QJsonObject{{"ok", true}, {"profiles", QJsonArray{profile}}}}});
        },
    .configure = {},
    .fill =
        [](LauncherViewModel &vm, QWidget &) {
            // The second Hub has an empty name and a different address, so the list also shows an
            // unnamed Hub that is not the current one.
            vm.setDiscoveredHubs({hub(QStringLiteral("书房 Mac mini"), QStringLiteral("192.168.1.20:8080"),
                                      QStringLiteral("0.9.2")),
                                  hub(QString(), QStringLiteral("192.168.1.37:8080"), QStringLiteral("0.9.1"))});
            vm.setHubProbeMessage(QStringLiteral("Hub 可达"));
        },
}};

} // namespace
