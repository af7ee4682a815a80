/*
 * Builds the values that view model tests feed in and compare with: configurations, JSON replies
 * for the fake control program, and the command lines expected in its log. The functions keep no
 * state. Reply builders return the bare JSON object, which still has to be wrapped by reply() or
 * answerWith() before the fake can use it, whereas failure() returns a wrapped response. The line
 * builders follow the text form of commandLines(), with arguments joined by blanks and the project
 * root left out, so both sides can be compared directly.
 */
#pragma once

// The view model's construction, environment and profile tests against the fake project
// in the source tree: their configurations and the replies the fake control program gives.

#include "ViewModelFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace ViewModelTesting {

inline QString root()
{
    return TestSupport::fakeProjectDir();
}

inline QString venv()
{
    return root() + QStringLiteral("/.venv");
}

// A finished onboarding against the fake project, run by the fake interpreter.
inline GlobalLauncherConfig projectConfig(const QString &selectedProfile = QString())
{
    GlobalLauncherConfig config;
    config.projectRoot = root();
    config.pythonExecutable = TestSupport::fakePythonPath();
    config.selectedProfile = selectedProfile;
    config.venvPath = venv();
    config.hasCompletedOnboarding = true;
    config.installMode = QStringLiteral("automatic");
    return config;
}

// Takes the payload by value and adds the success mark to it; an ok entry already in the payload
// is overwritten with true.
inline QJsonObject ok(const QJsonObject &payload = {})
{
    QJsonObject reply = payload;
    reply.insert(QStringLiteral("ok"), true);
    return reply;
}

// A response of the fake: this reply at exit status 0.
inline QJsonObject reply(const QJsonObject &json)
{
    return QJsonObject{{"json", json}};
}

// Already a complete response with its exit status, so it goes to answer() as it is. Passing it to
// answerWith() would nest it in a second json object.
inline QJsonObject failure(const QString &error, int exitStatus = 1)
{
    return QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", error}}}, {"exit", exitStatus}};
}

// Everything but the password mark derives from the name: alice gets /data/alice/chat.db,
// user-alice and the display name ALICE, so mixed-up profiles show in any field.
inline QJsonObject profileJson(const QString &name, bool hasPassword = false)
{
    return QJsonObject{{"profile", name},
                       {"exists", true},
                       {"data_dir", "/data/" + name},
                       {"db_path", "/data/" + name + "/chat.db"},
                       {"config_dir", "/data/" + name + "/config"},
                       {"has_identity", true},
                       {"user_id", "user-" + name},
                       {"display_name", name.toUpper()},
                       {"has_password", hasPassword}};
}

inline QJsonObject profilesReply(const QStringList &names)
{
    QJsonArray profiles;
    for (const QString &name : names)
        profiles.append(profileJson(name));
    return ok({{"profiles", profiles}});
}

// The profile inside is marked as having a password, unlike those in profilesReply().
inline QJsonObject authReply(const QString &name, const QString &ticket)
{
    return ok({{"profile", profileJson(name, true)}, {"launch_ticket", ticket}, {"expires_at", 1700000000.5}});
}

inline QJsonObject reportJson(const QString &status, const QString &profile = QString())
{
    return QJsonObject{{"status", status},
                       {"project_root", root()},
                       {"profile", profile},
                       {"checked_at", 1700000000.0},
                       {"checks", QJsonArray{}}};
}

inline QJsonObject syncItemJson(const QString &groupId)
{
    return QJsonObject{{"group_id", groupId}, {"devices", QJsonArray{}}, {"configured", true},
                       {"status", "idle"},    {"completion", 1.0},       {"error", ""},
                       {"local_path_exists", true}};
}

inline QJsonObject syncReply(const QStringList &groupIds)
{
    QJsonArray items;
    for (const QString &groupId : groupIds)
        items.append(syncItemJson(groupId));
    return ok({{"items", items}});
}

// An empty library: the count of 0 has to agree with the empty source list.
inline QJsonObject librarySourcesReply(const QString &groupId)
{
    return ok({{"result", QJsonObject{{"group_id", groupId},
                                      {"project_id", ""},
                                      {"status", ""},
                                      {"query", ""},
                                      {"sources", QJsonArray{}},
                                      {"count", 0},
                                      {"real_files_deleted", false}}}});
}

inline QJsonObject commandsReply(const QStringList &commands, const QString &status = QStringLiteral("needs_action"))
{
    QJsonArray list;
    for (const QString &command : commands)
        list.append(QJsonObject{{"title", "步骤 " + command}, {"command", command}});
    return ok({{"status", status}, {"copyable_commands", list}});
}

// Sets the name and the exists mark only; the other fields keep their defaults and so do not match
// a profile parsed from profileJson().
inline ProfileSummary profileNamed(const QString &name)
{
    ProfileSummary profile;
    profile.profile = name;
    profile.exists = true;
    return profile;
}

// The runs of one per-profile reload for this profile, in order, with the AI project's
// library commands when a group is chosen.
inline QStringList reloadLines(const QString &profile, const QString &groupId = QString())
{
    const QString p = QStringLiteral(" --profile ") + profile;
    const QString group = groupId.isEmpty() ? QString() : QStringLiteral(" --group-id ") + groupId;
    QStringList lines{"launcher get" + p, "syncthing get" + p, "syncthing detect" + p,
                      "ai settings get" + p, "sync list" + p, "index status" + p,
                      "ai library status" + p + group};
    // Only the source list needs a project. The library status and the conversations are asked for
    // either way, just without --group-id, so a reload has 11 runs without a group and 12 with
    // one.
    if (!groupId.isEmpty())
        lines.append("ai library list" + p + " --limit 100" + group);
    // The hub command is the one run of a reload that carries no profile.
    lines << "ai conversations list" + p + group << "security status" + p << "device get" + p
          << QStringLiteral("hub admin-status");
    return lines;
}

// What a selection runs after its reload.
inline QStringList setUpLines(const QString &profile)
{
    // Both runs name the virtual environment of the fake project, so they match a configuration
    // made by projectConfig().
    return {"environment verify --profile " + profile + " --venv-path " + venv(),
            "environment manual-commands --profile " + profile + " --venv-path " + venv()};
}

} // namespace ViewModelTesting
