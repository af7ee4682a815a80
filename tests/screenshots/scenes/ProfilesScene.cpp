/*
 * Shows the profiles page with three profiles and a filled-in create form. The script answers
 * "profile list" before the window is built, and fill writes the ticket and the form's names into
 * the view model once loading has settled.
 */
#include "../ScreenshotScene.h"

#include "stores/LauncherViewModel.h"
#include "support/FakeControlProgram.h"

#include <QJsonArray>

namespace {

// has_identity follows from userId: "guest" has an empty one and gets false, while "ovelin" has an
// identity but no display name.
QJsonObject profileJson(const QString &name, const QString &displayName, const QString &userId, bool hasPassword)
{
    return {{"profile", name},
            {"exists", true},
            {"data_dir", "/data/" + name},
            {"db_path", "/data/" + name + "/chat.db"},
            {"config_dir", "/data/" + name + "/config"},
            {"has_identity", !userId.isEmpty()},
            {"user_id", userId},
            {"display_name", displayName},
            {"has_password", hasPassword}};
}

const ScreenshotScene::Registration profilesScene{{
    .name = QStringLiteral("profiles"),
    .script =
        [](FakeControlProgram &fake) {
            // Includes "pellan", the profile that render() selects in the config.
            const QJsonArray profiles{profileJson("pellan", "Pellan", "u-7f3a", true),
                                      profileJson("ovelin", "", "u-91c2", false),
                                      profileJson("guest", "访客", "", false)};
            fake.answer(QStringLiteral("profile list"), QJsonObject{{"json", QJsonObject{{"ok", true}, {"profiles", profiles}}}});
        },
    .configure = {},
    .fill =
        [](LauncherViewModel &vm, QWidget &) {
            vm.setLaunchTicket(QStringLiteral("scene-ticket"));
            vm.setCreateProfileName(QStringLiteral("mira"));
            vm.setCreateDisplayName(QStringLiteral("米拉"));
        },
}};

} // namespace
