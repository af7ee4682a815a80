// The device, Hub administration and Syncthing actions of the view model, against the fake
// control program; and what every per-profile action does when the selection moves on.

#include "NetworkViewModelFixture.h"

#include "services/ChatProcessController.h"

#include "support/OpenedUrls.h"
#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QJsonArray>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

#include <functional>

using namespace NetworkViewModelFixture;

namespace {

// Runs the view model's device, Hub administration and Syncthing actions against scripted replies
// and compares what they publish and which commands they send. The helpers build replies in the
// shape of the control program's answers; a test scripts them by command, sets recognisable
// earlier values, looks the action up by name and awaits it. Two further tests look across
// actions: one moves the selection on while an answer is pending and requires the published state
// to stay unchanged, the other collects the message lines and searches them for secrets. Loopback
// Hubs and the recorder for opened addresses are shared by the tests.
QJsonObject ok(const QJsonObject &payload = {})
{
    QJsonObject reply = payload;
    reply.insert("ok", true);
    return {{"json", reply}};
}

// A well-formed answer that reports failure. Its text is expected unchanged in the status line,
// and for some actions in their own message line too.
QJsonObject refusal(const QString &error)
{
    return {{"json", QJsonObject{{"ok", false}, {"error", error}}}};
}

// Only the verdict on the token varies. The directory "/hub" matters as well: the default status
// has an empty one, so it tells the test whether this answer was taken over.
QJsonObject adminReply(bool authenticated)
{
    const QJsonObject storage{{"hub_dir", "/hub"},         {"db_path", "/hub/hub.db"}, {"device_count", 2},
                              {"offline_queue_count", 0}, {"event_count", 5},         {"admin_initialized", true},
                              {"temp_file_dir", "/hub/tmp"}};
    return ok({{"admin", QJsonObject{{"authenticated", authenticated},
                                     {"local_hub_running", true},
                                     {"admin_available", true},
                                     {"admin_username", "admin"},
                                     {"denied_reason", ""},
                                     {"status", storage}}}});
}

// The answer to a registration or a login. The flag and the token vary separately, because the
// rows check that the token is kept even where the flag or a later status answer says it is not
// authenticated.
QJsonObject authReply(bool authenticated, const QString &token)
{
    return ok({{"auth", QJsonObject{{"authenticated", authenticated},
                                    {"initialized", true},
                                    {"admin_username", "admin"},
                                    {"token", token}}}});
}

// Reports a deletion exactly when it is no dry run, so the two flags are always opposites. The
// target differs from that of the preset result, which keeps the two distinguishable.
QJsonObject destroyReply(bool dryRun)
{
    return ok({{"result", QJsonObject{{"dry_run", dryRun}, {"deleted", !dryRun}, {"targets", QJsonArray{"/hub"}}}}});
}

// Only the name varies, as it is the part that has to reach both the device summary and the draft
// in the name field.
QJsonObject deviceReply(const QString &name)
{
    return ok({{"device", QJsonObject{{"device_id", "D-1"},
                                      {"device_name", name},
                                      {"device_fingerprint", "FP"},
                                      {"device_public_key", "PK"},
                                      {"config_path", "/cfg"}}}});
}

// Builds one complete entry for each name, in the given order; the tests read back just the names
// to see whether the list was reloaded.
QJsonObject profilesReply(const QStringList &names)
{
    QJsonArray profiles;
    for (const QString &name : names)
        profiles.append(QJsonObject{{"profile", name},      {"exists", true},      {"data_dir", "/d"},
                                    {"db_path", "/d/chat.db"}, {"config_dir", "/d/c"}, {"has_identity", true},
                                    {"user_id", "u-" + name}, {"display_name", name}, {"has_password", false}});
    return ok({{"profiles", profiles}});
}

// The error key is added only if there is a text. Without it the tests expect the label of the
// state as the message, with it the error text itself.
QJsonObject syncthingStatusReply(const QString &state, const QString &error = QString())
{
    QJsonObject status{{"state", state}, {"device_id", "DEV-1"}};
    if (!error.isEmpty())
        status.insert("error", error);
    return ok({{"status", status}});
}

// The address ends in 8385 and so differs from the default with 8384, which shows whether the
// answer or the default was taken over. The key in it must not turn up in the input field.
QJsonObject syncthingSettingsReply()
{
    return ok({{"settings", QJsonObject{{"base_url", "http://127.0.0.1:8385"}, {"api_key", "stored"},
                                        {"timeout_seconds", 3.5}}}});
}

// Each key is the beginning of a command and its value the reply, so an object with "device get"
// and "profile list" scripts two commands. Has to run before the action, which would otherwise
// meet unscripted commands.
void script(FakeControlProgram &fake, const QJsonObject &replies)
{
    for (auto reply = replies.begin(); reply != replies.end(); ++reply)
        fake.answer(reply.key(), reply.value());
}

using Action = std::function<QCoro::Task<>(LauncherViewModel &)>;

// Lets a data row name its action as text. The table holds pointers to member functions of one
// signature, so only actions without parameters fit in, and a new action needs an entry here
// before a row can use it.
Action actionNamed(const QString &name)
{
    static const QHash<QString, QCoro::Task<> (LauncherViewModel::*)()> actions{
        {"refreshDeviceSummary", &LauncherViewModel::refreshDeviceSummary},
        {"saveDeviceName", &LauncherViewModel::saveDeviceName},
        {"refreshHubAdminStatus", &LauncherViewModel::refreshHubAdminStatus},
        {"registerHubAdmin", &LauncherViewModel::registerHubAdmin},
        {"loginHubAdmin", &LauncherViewModel::loginHubAdmin},
        {"dryRunDestroyHub", &LauncherViewModel::dryRunDestroyHub},
        {"executeDestroyHub", &LauncherViewModel::executeDestroyHub},
        {"saveSyncthingSettings", &LauncherViewModel::saveSyncthingSettings},
        {"detectSyncthing", &LauncherViewModel::detectSyncthing},
        {"testSyncthingConnection", &LauncherViewModel::testSyncthingConnection},
        {"saveLauncherSettings", &LauncherViewModel::saveLauncherSettings},
        {"startClient", &LauncherViewModel::startClient}};
    // An unknown name would give a null pointer, and calling through it is undefined; the names in
    // the rows have to match the table exactly.
    const auto member = actions.value(name);
    // The pointer is copied into the returned function. The view model is passed by reference, so
    // it has to live until the task has finished.
    return [member](LauncherViewModel &vm) { return (vm.*member)(); };
}

// Carries a state that no scripted answer uses, so finding it after an action means that the
// status was not replaced.
SyncthingStatus presetSyncthingStatus()
{
    SyncthingStatus status;
    status.state = QStringLiteral("preset");
    return status;
}

// Makes a missing status comparable as text, so a row can tell a status that was removed from one
// that was kept or replaced.
QString stateOf(const std::optional<SyncthingStatus> &status)
{
    return status ? status->state : QStringLiteral("absent");
}

// A report with a recognisable profile name. After a successful reload the name is gone, which is
// how the Syncthing tests notice the reload.
SecurityStatusReport earlierReport()
{
    SecurityStatusReport report = SecurityStatusReport::placeholder();
    report.profile = QStringLiteral("earlier");
    return report;
}

} // namespace


// Most tests are driven by tables: a row gives the state before the action, the replies, and the
// state and commands expected afterwards. Earlier values are set on purpose, because an untouched
// field could otherwise not be told from one that was written with its default.
class TestLauncherViewModelNetwork final : public QObject
{
    Q_OBJECT

private:
    // Needed for an address that refuses connections, with which the launch test makes the view
    // model start resolving a Hub.
    LoopbackHubs m_hubs;
    // Every scheme a test may hand over lands here, never in a browser.
    OpenedUrls m_opened{{"http", "https", "file", "javascript", "ftp", "mailto"}};

private slots:
    void initTestCase()
    {
        // Keeps the standard paths in test locations, away from the user's own files, before a
        // view model is built.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_hubs.isListening());
    }

    void deviceActions_data()
    {
        // Name and draft are separate columns because they part ways on failure: the summary keeps
        // its old name while the draft keeps what was typed.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("draft");
        QTest::addColumn<QJsonObject>("replies");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QString>("deviceName");
        QTest::addColumn<QString>("draftAfter");
        QTest::addColumn<QStringList>("profiles");
        QTest::addColumn<QString>("status");

        const QString get = QStringLiteral("device get --profile alice");
        // A successful refresh overwrites the draft too, so a name that was typed but not saved is
        // replaced by the stored one.
        QTest::newRow("refresh") << "refreshDeviceSummary" << true << "typed"
                                 << QJsonObject{{"device get", deviceReply("Mac 1")}} << QStringList{get} << "Mac 1"
                                 << "Mac 1" << QStringList() << "";
        // An answer without a device is a success with an empty device: it clears name and draft
        // and leaves the status line empty.
        QTest::newRow("refresh, answer without a device")
            << "refreshDeviceSummary" << true << "typed" << QJsonObject{{"device get", ok()}} << QStringList{get} << ""
            << "" << QStringList() << "";
        QTest::newRow("refresh fails") << "refreshDeviceSummary" << true << "typed"
                                       << QJsonObject{{"device get", refusal("device broke")}} << QStringList{get}
                                       << "old-name" << "typed" << QStringList() << "device broke";
        // The quotes in the expected command show that the blanks are sent untouched. The fields
        // then take the name from the answer, which has none, and the profile list is loaded after
        // the save.
        QTest::newRow("save sends the name as typed")
            << "saveDeviceName" << true << "  Mac 2 "
            << QJsonObject{{"device save", deviceReply("Mac 2")}, {"profile list", profilesReply({"alice", "bob"})}}
            << QStringList{"device save --profile alice --device-name '  Mac 2 '", "profile list"} << "Mac 2"
            << "Mac 2" << QStringList{"alice", "bob"} << "设备名称已保存";
        // An empty name is sent as an explicit empty argument and not replaced or held back.
        QTest::newRow("save sends an empty name too")
            << "saveDeviceName" << true << ""
            << QJsonObject{{"device save", deviceReply("")}, {"profile list", profilesReply({"alice"})}}
            << QStringList{"device save --profile alice --device-name ''", "profile list"} << "" << ""
            << QStringList{"alice"} << "设备名称已保存";
        // The device answer is taken over before the list is loaded, so the new name stays. The
        // error of the second step is the text that remains in the status line, not the success of
        // the first.
        QTest::newRow("save, list reload fails: the new name stays")
            << "saveDeviceName" << true << "Mac 3"
            << QJsonObject{{"device save", deviceReply("Mac 3")}, {"profile list", refusal("list broke")}}
            << QStringList{"device save --profile alice --device-name 'Mac 3'", "profile list"} << "Mac 3"
            << "Mac 3" << QStringList() << "list broke";
        // After a failed save the list is not loaded, and the draft keeps the typed name for
        // another attempt.
        QTest::newRow("save fails") << "saveDeviceName" << true << "Mac 4"
                                    << QJsonObject{{"device save", refusal("device broke")}}
                                    << QStringList{"device save --profile alice --device-name 'Mac 4'"} << "old-name"
                                    << "Mac 4" << QStringList() << "device broke";
        QTest::newRow("refresh without profile") << "refreshDeviceSummary" << false << "typed" << QJsonObject()
                                                 << QStringList() << "old-name" << "typed" << QStringList() << "";
        QTest::newRow("save without profile") << "saveDeviceName" << false << "typed" << QJsonObject()
                                              << QStringList() << "old-name" << "typed" << QStringList() << "";
    }

    void deviceActions()
    {
        QFETCH(QString, action);
        QFETCH(bool, selected);
        QFETCH(QString, draft);
        QFETCH(QJsonObject, replies);
        QFETCH(QStringList, runs);
        QFETCH(QString, deviceName);
        QFETCH(QString, draftAfter);
        QFETCH(QStringList, profiles);
        QFETCH(QString, status);

        Workbench bench;
        FakeControlProgram fake;
        script(fake, replies);
        LauncherViewModel vm(bench.configPath());
        if (selected)
            vm.setSelectedProfile(profileNamed("alice"));
        // The old name belongs to no reply, so it marks a summary that the action left alone.
        DeviceSummary device = DeviceSummary::empty();
        device.deviceName = QStringLiteral("old-name");
        vm.setDeviceSummary(device);
        vm.setDeviceNameDraft(draft);

        // Looks the action up by the row's name and runs it to its end, follow-up commands
        // included; the comparisons below see the final state.
        TestSupport::await(actionNamed(action)(vm));

        QCOMPARE(describeRuns(fake), runs);
        QCOMPARE(vm.deviceSummary().deviceName, deviceName);
        QCOMPARE(vm.deviceNameDraft(), draftAfter);
        // The list starts empty, so names appear here only if the action loaded it.
        QStringList listed;
        for (const ProfileSummary &profile : vm.profiles())
            listed.append(profile.profile);
        QCOMPARE(listed, profiles);
        QCOMPARE(vm.selectedProfile().has_value(), selected); // the list reload selects nothing
        QCOMPARE(vm.statusMessage(), status);
    }

    void hubAdministration_data()
    {
        // The columns cover the whole state these actions may touch. An action has to change its
        // own part and leave the rest, so a row also states the fields that are expected to stay.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("localHub");
        QTest::addColumn<QString>("deniedReason");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QStringList>("passwords"); // registration, its repetition, login
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("includeLogs");
        QTest::addColumn<QJsonObject>("replies");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QString>("tokenAfter");
        QTest::addColumn<QStringList>("passwordsAfter");
        QTest::addColumn<QString>("confirmAfter");
        QTest::addColumn<QString>("authMessage");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("destroyResult"); // "earlier", "answer" or "none"

        const QStringList none{"", "", ""};
        const QString earlier = QStringLiteral("earlier");
        const QString statusRun = QStringLiteral("hub admin-status");
        // The part after <<< is what the command received on standard input. The password is
        // expected there and not among the arguments.
        const QString init = QStringLiteral("hub admin-init --password-stdin <<< pw 1");
        const QString login = QStringLiteral("hub admin-login --password-stdin <<< lp");

        // The answer does not accept the token. The token stays in its field, and the verdict goes
        // to the authentication message, not to the status line.
        QTest::newRow("status: a typed token not accepted")
            << "refreshHubAdminStatus" << true << "" << "tok-1" << none << "" << false
            << QJsonObject{{"hub admin-status", adminReply(false)}} << QStringList{"hub admin-status --token tok-1"}
            << "tok-1" << none << "" << "Admin token 未验证" << earlier << earlier;
        // Without a token the flag is left out, and the missing authentication is no news: the
        // message stays as it was.
        QTest::newRow("status: no token, no flag, no verdict")
            << "refreshHubAdminStatus" << true << "" << "" << none << "" << false
            << QJsonObject{{"hub admin-status", adminReply(false)}} << QStringList{statusRun} << "" << none << ""
            << earlier << earlier << earlier;
        QTest::newRow("status fails") << "refreshHubAdminStatus" << true << "" << "tok-1" << none << "" << false
                                      << QJsonObject{{"hub admin-status", refusal("status broke")}}
                                      << QStringList{"hub admin-status --token tok-1"} << "tok-1" << none << ""
                                      << earlier << "status broke" << earlier;

        // If no Hub runs on this machine, registration ends before a command is sent. A reason
        // given in the status is shown; the next row has none and expects the general text.
        QTest::newRow("register: Hub elsewhere, its reason")
            << "registerHubAdmin" << false << "仅限 Hub 主机" << "" << QStringList{"pw 1", "pw 1", ""} << "" << false
            << QJsonObject() << QStringList() << "" << QStringList{"pw 1", "pw 1", ""} << "" << "仅限 Hub 主机"
            << earlier << earlier;
        QTest::newRow("register: Hub elsewhere") << "registerHubAdmin" << false << "" << ""
                                                 << QStringList{"pw 1", "pw 1", ""} << "" << false << QJsonObject()
                                                 << QStringList() << "" << QStringList{"pw 1", "pw 1", ""} << ""
                                                 << "Admin 只能在 Hub 主机本机注册" << earlier << earlier;
        // Two empty passwords are equal, so a comparison alone would let them through. Emptiness
        // has to be caught separately and gets its own text.
        QTest::newRow("register: matching empty passwords")
            << "registerHubAdmin" << true << "" << "" << none << "" << false << QJsonObject() << QStringList() << ""
            << none << "" << "请输入 admin 密码" << earlier << earlier;
        QTest::newRow("register: passwords differ")
            << "registerHubAdmin" << true << "" << "" << QStringList{"pw 1", "pw 2", ""} << "" << false
            << QJsonObject() << QStringList() << "" << QStringList{"pw 1", "pw 2", ""} << "" << "两次密码不一致"
            << earlier << earlier;
        // The new token is taken over although the answer says it is not authenticated; the status
        // request made with it then decides. Success clears all three password fields, the
        // leftover login password included.
        QTest::newRow("register: success")
            << "registerHubAdmin" << true << "" << "" << QStringList{"pw 1", "pw 1", "stale"} << "" << false
            << QJsonObject{{"hub admin-init", authReply(false, "tok-new")}, {"hub admin-status", adminReply(true)}}
            << QStringList{init, "hub admin-status --token tok-new"} << "tok-new" << none << ""
            << "admin 已注册并登录" << earlier << earlier;
        // After a failure the passwords stay for another attempt, no status is requested, and the
        // error appears in both message lines.
        QTest::newRow("register: failure keeps the passwords")
            << "registerHubAdmin" << true << "" << "" << QStringList{"pw 1", "pw 1", ""} << "" << false
            << QJsonObject{{"hub admin-init", refusal("init broke")}} << QStringList{init} << ""
            << QStringList{"pw 1", "pw 1", ""} << "" << "init broke" << "init broke" << earlier;

        QTest::newRow("login: Hub elsewhere") << "loginHubAdmin" << false << "" << "" << QStringList{"", "", "lp"}
                                              << "" << false << QJsonObject() << QStringList() << ""
                                              << QStringList{"", "", "lp"} << "" << "Admin 只能在 Hub 主机本机登录"
                                              << earlier << earlier;
        QTest::newRow("login: Hub elsewhere, its reason")
            << "loginHubAdmin" << false << "仅限 Hub 主机" << "" << QStringList{"", "", "lp"} << "" << false
            << QJsonObject() << QStringList() << "" << QStringList{"", "", "lp"} << "" << "仅限 Hub 主机" << earlier
            << earlier;
        QTest::newRow("login: empty password") << "loginHubAdmin" << true << "" << "" << none << "" << false
                                               << QJsonObject() << QStringList() << "" << none << ""
                                               << "请输入 admin 密码" << earlier << earlier;
        // A login clears its own password and leaves the registration fields alone, while a
        // registration clears all three.
        QTest::newRow("login: success clears only the login password")
            << "loginHubAdmin" << true << "" << "" << QStringList{"r1", "r2", "lp"} << "" << false
            << QJsonObject{{"hub admin-login", authReply(true, "tok-2")}, {"hub admin-status", adminReply(true)}}
            << QStringList{login, "hub admin-status --token tok-2"} << "tok-2" << QStringList{"r1", "r2", ""} << ""
            << "admin 已登录" << earlier << earlier;
        // The empty token from the answer replaces the old one, so the status request goes out
        // without the flag. The password is used up although the login did not succeed.
        QTest::newRow("login: refused with an empty token")
            << "loginHubAdmin" << true << "" << "old" << QStringList{"", "", "lp"} << "" << false
            << QJsonObject{{"hub admin-login", authReply(false, "")}, {"hub admin-status", adminReply(false)}}
            << QStringList{login, statusRun} << "" << none << "" << "admin 登录失败" << earlier << earlier;
        // Login and status disagree: the first returns a token, the second rejects it. The verdict
        // of the status wins in the message, and the token stays in its field.
        QTest::newRow("login: token the Hub does not accept")
            << "loginHubAdmin" << true << "" << "" << QStringList{"", "", "lp"} << "" << false
            << QJsonObject{{"hub admin-login", authReply(true, "tok-3")}, {"hub admin-status", adminReply(false)}}
            << QStringList{login, "hub admin-status --token tok-3"} << "tok-3" << none << "" << "Admin token 未验证"
            << earlier << earlier;
        QTest::newRow("login: failure") << "loginHubAdmin" << true << "" << "" << QStringList{"", "", "lp"} << ""
                                        << false << QJsonObject{{"hub admin-login", refusal("login broke")}}
                                        << QStringList{login} << "" << QStringList{"", "", "lp"} << ""
                                        << "login broke" << "login broke" << earlier;

        // Empty values are sent explicitly to the destroy command, which is left to judge them.
        // The status request afterwards drops an empty token instead.
        QTest::newRow("dry run: empty token and phrase still travel")
            << "dryRunDestroyHub" << true << "" << "" << none << "" << false
            << QJsonObject{{"hub admin-destroy", destroyReply(true)}, {"hub admin-status", adminReply(false)}}
            << QStringList{"hub admin-destroy --token '' --confirm ''", statusRun} << "" << none << "" << earlier
            << "Hub 销毁 dry-run 完成" << "answer";
        // The option for the logs adds its flag to the command. A dry run leaves token and phrase
        // in place, so they can be used for the real run.
        QTest::newRow("dry run with the logs")
            << "dryRunDestroyHub" << true << "" << "t" << none << "DESTROY HUB" << true
            << QJsonObject{{"hub admin-destroy", destroyReply(true)}, {"hub admin-status", adminReply(true)}}
            << QStringList{"hub admin-destroy --token t --confirm 'DESTROY HUB' --include-logs",
                           "hub admin-status --token t"}
            << "t" << none << "DESTROY HUB" << earlier << "Hub 销毁 dry-run 完成" << "answer";
        // A dry run drops the earlier result even when it fails, so that an outdated preview does
        // not stay next to a new error.
        QTest::newRow("dry run fails: the earlier result goes")
            << "dryRunDestroyHub" << true << "" << "t" << none << "wrong" << false
            << QJsonObject{{"hub admin-destroy", refusal("destroy broke")}}
            << QStringList{"hub admin-destroy --token t --confirm wrong"} << "t" << none << "wrong" << earlier
            << "destroy broke" << "none";
        // Success without a result counts as unreadable output. The message quotes the answer, no
        // status is requested, and no result remains.
        QTest::newRow("dry run answered without a result")
            << "dryRunDestroyHub" << true << "" << "t" << none << "DESTROY HUB" << false
            << QJsonObject{{"hub admin-destroy", ok()}}
            << QStringList{"hub admin-destroy --token t --confirm 'DESTROY HUB'"} << "t" << none << "DESTROY HUB"
            << earlier << "无法解析 control CLI 输出: {\"ok\":true}" << "none";
        // The real run adds --execute. Success empties token and phrase before the status is
        // requested, which is why that request carries no token.
        QTest::newRow("execute: token and phrase are used up")
            << "executeDestroyHub" << true << "" << "t" << none << "DESTROY HUB" << true
            << QJsonObject{{"hub admin-destroy", destroyReply(false)}, {"hub admin-status", adminReply(false)}}
            << QStringList{"hub admin-destroy --token t --confirm 'DESTROY HUB' --execute --include-logs", statusRun}
            << "" << none << "" << "Hub 本地内容已销毁，admin 需要重新注册" << "Hub 本地内容已销毁" << "answer";
        QTest::newRow("execute without the logs")
            << "executeDestroyHub" << true << "" << "t" << none << "DESTROY HUB" << false
            << QJsonObject{{"hub admin-destroy", destroyReply(false)}, {"hub admin-status", adminReply(false)}}
            << QStringList{"hub admin-destroy --token t --confirm 'DESTROY HUB' --execute", statusRun} << "" << none
            << "" << "Hub 本地内容已销毁，admin 需要重新注册" << "Hub 本地内容已销毁" << "answer";
        // Differs from the failed dry run: the earlier result stays, and so do token and phrase,
        // since nothing was reported as destroyed.
        QTest::newRow("execute fails: everything stays")
            << "executeDestroyHub" << true << "" << "t" << none << "DESTROY HUB" << false
            << QJsonObject{{"hub admin-destroy", refusal("destroy broke")}}
            << QStringList{"hub admin-destroy --token t --confirm 'DESTROY HUB' --execute"} << "t" << none
            << "DESTROY HUB" << earlier << "destroy broke" << earlier;
    }

    void hubAdministration()
    {
        QFETCH(QString, action);
        QFETCH(bool, localHub);
        QFETCH(QString, deniedReason);
        QFETCH(QString, token);
        QFETCH(QStringList, passwords);
        QFETCH(QString, confirm);
        QFETCH(bool, includeLogs);
        QFETCH(QJsonObject, replies);
        QFETCH(QStringList, runs);
        QFETCH(QString, tokenAfter);
        QFETCH(QStringList, passwordsAfter);
        QFETCH(QString, confirmAfter);
        QFETCH(QString, authMessage);
        QFETCH(QString, status);
        QFETCH(QString, destroyResult);

        Workbench bench;
        FakeControlProgram fake;
        // Commands that a row expects not to run have no scripted reply; the comparison of the
        // runs is what catches them.
        script(fake, replies);
        LauncherViewModel vm(bench.configPath()); // no profile: these commands need none
        HubAdminStatus admin = HubAdminStatus::makeDefault();
        admin.localHubRunning = localHub;
        admin.deniedReason = deniedReason;
        vm.setHubAdminStatus(admin);
        vm.setHubAdminTokenInput(token);
        vm.setHubAdminRegisterPassword(passwords.at(0));
        vm.setHubAdminRegisterConfirm(passwords.at(1));
        vm.setHubAdminLoginPassword(passwords.at(2));
        vm.setHubDestroyConfirm(confirm);
        vm.setHubDestroyIncludeLogs(includeLogs);
        vm.setHubAdminAuthMessage("earlier");
        vm.setStatusMessage("earlier");
        // Differs from the scripted results in its target, so equality below means that the action
        // left this very result in place.
        const HubAdminDestroyResult earlierResult{true, false, {"earlier"}};
        vm.setHubDestroyResult(earlierResult);

        TestSupport::await(actionNamed(action)(vm));

        QCOMPARE(describeRuns(fake), runs);
        QCOMPARE(vm.hubAdminTokenInput(), tokenAfter);
        QCOMPARE(QStringList({vm.hubAdminRegisterPassword(), vm.hubAdminRegisterConfirm(), vm.hubAdminLoginPassword()}),
                 passwordsAfter);
        QCOMPARE(vm.hubDestroyConfirm(), confirmAfter);
        QCOMPARE(vm.hubAdminAuthMessage(), authMessage);
        QCOMPARE(vm.statusMessage(), status);
        const std::optional<HubAdminDestroyResult> result = vm.hubDestroyResult();
        // Reduces the result to a word: "none" if it was removed, "earlier" if it equals the
        // preset one, otherwise "answer". The missing case must be tested first, because the
        // second test reads the value.
        QCOMPARE(!result ? QStringLiteral("none") : *result == earlierResult ? QStringLiteral("earlier") : QStringLiteral("answer"),
                 destroyResult);
        // A status answer that came back replaced the shown status.
        const bool statusLoaded = runs.filter(QStringLiteral("hub admin-status")).size() > 0
            && replies.value(QStringLiteral("hub admin-status")).toObject().value("json").toObject().contains("admin");
        QCOMPARE(vm.hubAdminStatus().status.hubDir, statusLoaded ? QStringLiteral("/hub") : QString());
    }

    void syncthingActions_data()
    {
        // The two states belong to the detected status and the status of the connection test. Each
        // row expects them to agree, so an action that updates one has to update the other.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<double>("timeout");
        QTest::addColumn<QString>("apiKey");
        QTest::addColumn<QJsonObject>("replies");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QString>("baseUrlAfter");
        QTest::addColumn<QString>("apiKeyAfter");
        QTest::addColumn<QString>("state");     // syncthingStatus
        QTest::addColumn<QString>("testState"); // syncthingTestStatus
        QTest::addColumn<QString>("testMessage");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("securityReloaded");

        const QString earlier = QStringLiteral("earlier");
        const QString detect = QStringLiteral("syncthing detect --profile alice");
        const QString security = QStringLiteral("security status --profile alice");
        // The complete test command for the default address. Rows add the key argument to it, and
        // the row with an empty address expects the same text.
        const QString testDefault =
            QStringLiteral("syncthing test --profile alice --base-url http://127.0.0.1:8384 --timeout-seconds 2.0");

        // An empty address is saved as typed. The answer then replaces it, the key field is
        // emptied, and a detection and a security reload follow in this order.
        QTest::newRow("save with a typed key")
            << "saveSyncthingSettings" << true << "" << 2.5 << "key-1"
            << QJsonObject{{"syncthing save", syncthingSettingsReply()},
                           {"syncthing detect", syncthingStatusReply("connected")}}
            << QStringList{"syncthing save --profile alice --base-url '' --timeout-seconds 2.5 --api-key key-1", detect,
                           security}
            << "http://127.0.0.1:8385" << "" << "connected" << "connected" << earlier << "Syncthing 配置已保存" << true;
        // No key flag is sent without a typed key. An answer without settings leads back to the
        // default address and not to the sent one, and a detection without a status removes both
        // statuses.
        QTest::newRow("save without a key, answered without settings")
            << "saveSyncthingSettings" << true << "http://127.0.0.1:9999" << 2.0 << ""
            << QJsonObject{{"syncthing save", ok()}, {"syncthing detect", ok()}}
            << QStringList{"syncthing save --profile alice --base-url http://127.0.0.1:9999 --timeout-seconds 2.0",
                           detect, security}
            << "http://127.0.0.1:8384" << "" << "absent" << "absent" << earlier << "Syncthing 配置已保存" << true;
        // The key field is emptied only after a successful save, so the typed key is still there
        // for another attempt. Neither detection nor security reload follows.
        QTest::newRow("failed save keeps the typed key")
            << "saveSyncthingSettings" << true << "http://127.0.0.1:9999" << 2.0 << "key-1"
            << QJsonObject{{"syncthing save", refusal("save broke")}}
            << QStringList{"syncthing save --profile alice --base-url http://127.0.0.1:9999 --timeout-seconds 2.0 "
                           "--api-key key-1"}
            << "http://127.0.0.1:9999" << "key-1" << "preset" << "preset" << earlier << "save broke" << false;
        // The save has already taken effect, as the address from its answer shows. The failed
        // detection ends the chain before the security reload, and its error replaces the success
        // text.
        QTest::newRow("save, detection fails after it")
            << "saveSyncthingSettings" << true << "" << 2.0 << ""
            << QJsonObject{{"syncthing save", syncthingSettingsReply()}, {"syncthing detect", refusal("detect broke")}}
            << QStringList{"syncthing save --profile alice --base-url '' --timeout-seconds 2.0", detect}
            << "http://127.0.0.1:8385" << "" << "preset" << "preset" << earlier << "detect broke" << false;
        // Detection publishes its state without writing to the status line, and it neither sends
        // nor clears the typed key.
        QTest::newRow("detect") << "detectSyncthing" << true << "" << 2.0 << "key-1"
                                << QJsonObject{{"syncthing detect", syncthingStatusReply("not_installed")}}
                                << QStringList{detect, security} << "" << "key-1" << "not_installed"
                                << "not_installed" << earlier << earlier << true;
        QTest::newRow("detect fails") << "detectSyncthing" << true << "" << 2.0 << ""
                                      << QJsonObject{{"syncthing detect", refusal("detect broke")}}
                                      << QStringList{detect} << "" << "" << "preset" << "preset" << earlier
                                      << "detect broke" << false;
        // The default address is used for the command only; the field stays empty. Unlike a save,
        // a test leaves the typed key in place.
        QTest::newRow("test: an empty base URL goes out as the default; the key stays")
            << "testSyncthingConnection" << true << "" << 2.0 << "k"
            << QJsonObject{{"syncthing test", syncthingStatusReply("connected")}}
            << QStringList{testDefault + " --api-key k", security} << "" << "k" << "connected" << "connected"
            << "已连接" << "Syncthing 测试: 已连接" << true;
        // The same answer produces two texts: the page shows the detailed error, the status line
        // the general label of the state.
        QTest::newRow("test: error text on the page, label in the status line")
            << "testSyncthingConnection" << true << "http://127.0.0.1:8384" << 2.0 << ""
            << QJsonObject{{"syncthing test", syncthingStatusReply("api_key_error", "HTTP 401")}}
            << QStringList{testDefault, security} << "http://127.0.0.1:8384" << "" << "api_key_error"
            << "api_key_error" << "HTTP 401" << "Syncthing 测试: API Key 错误" << true;
        // An answer without a status is a successful test with nothing detected. It removes both
        // statuses, and the label for this case stands in both message lines.
        QTest::newRow("test: no status") << "testSyncthingConnection" << true << "" << 2.0 << ""
                                         << QJsonObject{{"syncthing test", ok()}} << QStringList{testDefault, security}
                                         << "" << "" << "absent" << "absent" << "未检测" << "Syncthing 测试: 未检测"
                                         << true;
        // With no answer to take over, the earlier statuses stay, and the security report is not
        // reloaded.
        QTest::newRow("test fails: statuses stay")
            << "testSyncthingConnection" << true << "" << 2.0 << ""
            << QJsonObject{{"syncthing test", refusal("test broke")}} << QStringList{testDefault} << "" << ""
            << "preset" << "preset" << "test broke" << "test broke" << false;
        // The test itself succeeded, so its state stays published. The later error nevertheless
        // takes the place of the test result in both message lines.
        QTest::newRow("test: security reload fails")
            << "testSyncthingConnection" << true << "" << 2.0 << ""
            << QJsonObject{{"syncthing test", syncthingStatusReply("connected")},
                           {"security status", refusal("report broke")}}
            << QStringList{testDefault, security} << "" << "" << "connected" << "connected" << "report broke"
            << "report broke" << false;
        // Without a profile the action ends before it touches anything; the typed key and the
        // earlier messages stay too.
        QTest::newRow("test without profile") << "testSyncthingConnection" << false << "" << 2.0 << "k"
                                              << QJsonObject() << QStringList() << "" << "k" << "preset" << "preset"
                                              << earlier << earlier << false;
        QTest::newRow("save without profile") << "saveSyncthingSettings" << false << "" << 2.0 << "k"
                                              << QJsonObject() << QStringList() << "" << "k" << "preset" << "preset"
                                              << earlier << earlier << false;
    }

    void syncthingActions()
    {
        QFETCH(QString, action);
        QFETCH(bool, selected);
        QFETCH(QString, baseUrl);
        QFETCH(double, timeout);
        QFETCH(QString, apiKey);
        QFETCH(QJsonObject, replies);
        QFETCH(QStringList, runs);
        QFETCH(QString, baseUrlAfter);
        QFETCH(QString, apiKeyAfter);
        QFETCH(QString, state);
        QFETCH(QString, testState);
        QFETCH(QString, testMessage);
        QFETCH(QString, status);
        QFETCH(bool, securityReloaded);

        Workbench bench;
        FakeControlProgram fake;
        script(fake, replies);
        LauncherViewModel vm(bench.configPath());
        if (selected)
            vm.setSelectedProfile(profileNamed("alice"));
        SyncthingSettings edited = SyncthingSettings::makeDefault();
        edited.baseUrl = baseUrl;
        // A key stored in the settings must not be sent. It appears in no expected command, so
        // sending it instead of the typed one would fail the comparison of the runs.
        edited.apiKey = QStringLiteral("stored-never-sent");
        edited.timeoutSeconds = timeout;
        vm.setSyncthingSettings(edited);
        vm.setSyncthingAPIKeyInput(apiKey);
        vm.setSyncthingStatus(presetSyncthingStatus());
        vm.setSyncthingTestStatus(presetSyncthingStatus());
        vm.setSyncthingTestMessage("earlier");
        vm.setStatusMessage("earlier");
        vm.setSecurityStatus(earlierReport());
        QSignalSpy testing(&vm, &LauncherViewModel::isSyncthingTestingChanged);

        TestSupport::await(actionNamed(action)(vm));

        QCOMPARE(describeRuns(fake), runs);
        QCOMPARE(vm.syncthingSettings().baseUrl, baseUrlAfter);
        QCOMPARE(vm.syncthingAPIKeyInput(), apiKeyAfter);
        QCOMPARE(stateOf(vm.syncthingStatus()), state);
        QCOMPARE(stateOf(vm.syncthingTestStatus()), testState);
        QCOMPARE(vm.syncthingTestMessage(), testMessage);
        QCOMPARE(vm.statusMessage(), status);
        // Most rows script no security reply. A reload then leaves an empty profile name, while
        // the earlier name shows that the report was not replaced.
        QCOMPARE(vm.securityStatus().profile, securityReloaded ? QString() : QStringLiteral("earlier"));
        // The comparison and the selection together choose the count: a test with a profile raises
        // the flag and lowers it, which makes 2 changes. Other actions, and a test without a
        // profile, must not touch it.
        QCOMPARE(testing.count(), action == "testSyncthingConnection" && selected ? 2 : 0);
        QVERIFY(!vm.isSyncthingTesting());
    }

    void copySyncthingDeviceID_data()
    {
        QTest::addColumn<bool>("hasStatus");
        QTest::addColumn<QString>("deviceId"); // "-" for none
        QTest::addColumn<bool>("canCopy");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("status");

        // The same text is expected for a missing status, a missing identifier and an empty one;
        // in these cases the clipboard must keep its content.
        const QString nothing = QStringLiteral("当前没有可复制的 Device ID");
        QTest::newRow("no status") << false << "-" << true << "earlier" << nothing;
        QTest::newRow("no identifier") << true << "-" << true << "earlier" << nothing;
        QTest::newRow("empty identifier") << true << "" << true << "earlier" << nothing;
        QTest::newRow("identifier") << true << "ABC-123" << true << "ABC-123" << "Device ID 已复制";
        // The flag in the status does not hold the action back: an identifier that is present gets
        // copied even if the status says it cannot be.
        QTest::newRow("identifier the status calls not copyable") << true << "ABC-123" << false << "ABC-123"
                                                                  << "Device ID 已复制";
    }

    void copySyncthingDeviceID()
    {
        QFETCH(bool, hasStatus);
        QFETCH(QString, deviceId);
        QFETCH(bool, canCopy);
        QFETCH(QString, clipboard);
        QFETCH(QString, status);

        Workbench bench;
        LauncherViewModel vm(bench.configPath()); // needs no profile
        if (hasStatus) {
            SyncthingStatus syncthing;
            syncthing.state = QStringLiteral("connected");
            // The dash leaves the identifier unset. An empty column sets an empty identifier,
            // which is another case with its own row.
            if (deviceId != QLatin1String("-"))
                syncthing.deviceId = deviceId;
            syncthing.canCopyDeviceId = canCopy;
            vm.setSyncthingStatus(syncthing);
        }
        // The clipboard outlives a single row, so it is given a known text each time. This also
        // shows whether the action wrote to it.
        QGuiApplication::clipboard()->setText("earlier");

        vm.copySyncthingDeviceID();

        QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
        QCOMPARE(vm.statusMessage(), status);
    }

    void openSyncthingWebUI_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("opened"); // empty: nothing opened

        QTest::newRow("http") << "http://127.0.0.1:8384" << "http://127.0.0.1:8384";
        QTest::newRow("https with a path") << "https://127.0.0.1:8384/gui/" << "https://127.0.0.1:8384/gui/";
        // The scheme is recognised without regard to case, and the parsed address carries it in
        // small letters, which explains the different expected text.
        QTest::newRow("scheme in capitals") << "HTTP://127.0.0.1:8384" << "http://127.0.0.1:8384";
        QTest::newRow("empty") << "" << "";
        // The address is not trimmed: a leading blank is enough to keep it from being opened.
        QTest::newRow("blank before it") << " http://127.0.0.1:8384" << "";
        QTest::newRow("no scheme") << "127.0.0.1:8384" << "";
        // The scheme is accepted but the host is empty, so a check of the scheme alone would not
        // be enough.
        QTest::newRow("no host") << "http:///gui" << "";
        QTest::newRow("blank in the host") << "http://127.0.0 .1:8384" << "";
        // This row and the next two hold well-formed addresses with other schemes. The recorder is
        // set up for these schemes too, so an attempt to open one would be noticed.
        QTest::newRow("a local file") << "file:///etc/passwd" << "";
        QTest::newRow("script") << "javascript:alert(1)" << "";
        QTest::newRow("another scheme") << "ftp://127.0.0.1/" << "";
    }

    void openSyncthingWebUI()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, opened);

        Workbench bench;
        LauncherViewModel vm(bench.configPath());
        SyncthingSettings settings = SyncthingSettings::makeDefault();
        settings.baseUrl = baseUrl;
        vm.setSyncthingSettings(settings);
        // The recorder is shared by all rows, so addresses from earlier ones have to be removed
        // first.
        m_opened.urls.clear();

        vm.openSyncthingWebUI();

        QStringList urls;
        // The const view keeps the loop from detaching the shared list, which would copy it.
        for (const QUrl &url : std::as_const(m_opened.urls))
            urls.append(url.toString());
        QCOMPARE(urls, opened.isEmpty() ? QStringList() : QStringList{opened});
        // An address that is not opened is passed over silently; no row expects a message.
        QCOMPARE(vm.statusMessage(), QString());
    }

    // An answer for the profile that was selected when the action began never lands in the
    // state of the profile selected since.
    void resultsForAnEarlierSelectionAreDropped_data()
    {
        // The expected runs contain only the first command of an action. Follow-ups, such as the
        // profile list after a device save or the detection after a Syncthing save, must not run
        // once the selection has moved on.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QJsonObject>("replies");
        QTest::addColumn<QStringList>("runs");

        QTest::newRow("launcher settings save")
            << "saveLauncherSettings"
            << QJsonObject{{"launcher save",
                            ok({{"settings", QJsonObject{{"transport", "network"},
                                                         {"hub_address", "127.0.0.1:7000"},
                                                         {"log_level", "DEBUG"}}}})}}
            << QStringList{"launcher save --profile alice --transport network --hub-address 127.0.0.2:{C2} "
                           "--log-level INFO"};
        QTest::newRow("device refresh") << "refreshDeviceSummary"
                                        << QJsonObject{{"device get", deviceReply("alice-mac")}}
                                        << QStringList{"device get --profile alice"};
        // The draft was never set, so the name goes out as an empty argument. The profile list
        // that normally follows is missing from the runs.
        QTest::newRow("device save") << "saveDeviceName" << QJsonObject{{"device save", deviceReply("alice-mac")}}
                                     << QStringList{"device save --profile alice --device-name ''"};
        QTest::newRow("Syncthing save")
            << "saveSyncthingSettings" << QJsonObject{{"syncthing save", syncthingSettingsReply()}}
            << QStringList{"syncthing save --profile alice --base-url http://127.0.0.1:8384 --timeout-seconds 2.0"};
        QTest::newRow("Syncthing detection")
            << "detectSyncthing" << QJsonObject{{"syncthing detect", syncthingStatusReply("connected")}}
            << QStringList{"syncthing detect --profile alice"};
        QTest::newRow("Syncthing test")
            << "testSyncthingConnection" << QJsonObject{{"syncthing test", syncthingStatusReply("connected")}}
            << QStringList{"syncthing test --profile alice --base-url http://127.0.0.1:8384 --timeout-seconds 2.0"};
        // The saved Hub refuses, which would normally lead to a discovery. As the selection
        // changes during the resolution, neither the discovery nor a client may start.
        QTest::newRow("launch while resolving the Hub") << "startClient" << QJsonObject() << QStringList();
    }

    void resultsForAnEarlierSelectionAreDropped()
    {
        QFETCH(QString, action);
        QFETCH(QJsonObject, replies);
        QFETCH(QStringList, runs);

        Workbench bench;
        FakeControlProgram fake;
        script(fake, replies);
        // Has to exist before the launch so that a client started by mistake would leave a record,
        // which the last check of this test looks for.
        const ScopedClientRecord record(bench.path("client.json"));
        LauncherViewModel vm(bench.configPath());
        vm.setSelectedProfile(profileNamed("alice"));
        vm.setPythonStatus(interpreterStatus(true, true));
        vm.setLauncherSettings({"network", m_hubs.expand("127.0.0.2:{C2}"), "INFO"});
        const ProfileSummary bob = profileNamed("bob");
        // The launch probes before anything else, so its selection moves as soon as it resolves.
        QMetaObject::Connection moveOn = connect(&vm, &LauncherViewModel::isResolvingHubForLaunchChanged, this,
                                                 [&vm, &bob] { vm.setSelectedProfile(bob); });

        // The task starts at once and runs until it first has to wait, so the command is already
        // under way for the first profile when the next line changes the selection.
        QCoro::Task<> running = actionNamed(action)(vm);
        // Covers the actions that do not resolve a Hub. For the launch the connected function has
        // already selected the same profile.
        vm.setSelectedProfile(bob);
        // The function is needed only for the moment at which resolving begins. It is removed here
        // so that it does not select again when the flag falls.
        disconnect(moveOn);
        // Taken after the selection has moved and before the answer is processed, so differences
        // found later come from the answer and not from the change of profile.
        const QMap<QString, QVariant> before = publishedState(vm);
        // The task cannot be copied and is handed over. Only now does the event loop deliver the
        // pending answer.
        TestSupport::await(std::move(running));

        const QMap<QString, QVariant> after = publishedState(vm);
        // Compares the properties one by one, so that a failure names the property in which the
        // late answer landed.
        for (auto property = before.begin(); property != before.end(); ++property)
            QVERIFY2(after.value(property.key()) == property.value(), qPrintable(property.key()));
        QCOMPARE(describeRuns(fake), m_hubs.expand(runs));
        QVERIFY(!QFile::exists(bench.path("client.json")));
    }

    // Nothing the workbench writes into its message lines carries a secret it holds.
    void secretsStayOutOfMessages()
    {
        Workbench bench;
        FakeControlProgram fake;
        // The replies mix success and failure, so that messages are written on both paths while
        // the view model holds a ticket, a password, a token and a key.
        script(fake, {{"hub admin-init", authReply(true, "TOKEN-s3cr3t")},
                      {"hub admin-status", adminReply(false)},
                      {"hub admin-login", refusal("wrong password")},
                      {"hub admin-destroy", refusal("destroy broke")},
                      {"syncthing save", QJsonObject{{"stdout", ""}, {"stderr", "failed"}, {"exit", 1}}},
                      {"syncthing test", syncthingStatusReply("api_key_error", "HTTP 401")}});
        LauncherViewModel vm(bench.configPath());
        QList<std::shared_ptr<TextHistory>> histories;
        // The histories are attached before the first action and keep each text in turn, since a
        // secret that was shown briefly and then overwritten would escape a look at the final
        // messages.
        histories << std::make_shared<TextHistory>(&vm, &LauncherViewModel::statusMessageChanged,
                                                   &LauncherViewModel::statusMessage)
                  << std::make_shared<TextHistory>(&vm, &LauncherViewModel::hubAdminAuthMessageChanged,
                                                   &LauncherViewModel::hubAdminAuthMessage)
                  << std::make_shared<TextHistory>(&vm, &LauncherViewModel::syncthingTestMessageChanged,
                                                   &LauncherViewModel::syncthingTestMessage)
                  << std::make_shared<TextHistory>(&vm, &LauncherViewModel::hubProbeMessageChanged,
                                                   &LauncherViewModel::hubProbeMessage);
        vm.setSelectedProfile(profileNamed("alice", true, true));
        vm.setPythonStatus(interpreterStatus(true, true));
        vm.setLauncherSettings({"memory", "127.0.0.1:9", "INFO"});
        GlobalLauncherConfig unstartable = vm.config();
        // An interpreter that cannot run makes the start fail, so its error text is written while
        // the ticket is still held.
        unstartable.pythonExecutable = QStringLiteral("/nonexistent/python");

        vm.setLaunchTicket("TICKET-s3cr3t");
        // A second copy of the working configuration, put back after the failed start so that the
        // actions that follow can run the control program.
        const GlobalLauncherConfig usable = vm.config();
        vm.setConfig(unstartable);
        TestSupport::await(vm.startClient());
        vm.setConfig(usable);
        HubAdminStatus local = HubAdminStatus::makeDefault();
        local.localHubRunning = true;
        vm.setHubAdminStatus(local);
        vm.setHubAdminRegisterPassword("PASS-s3cr3t");
        vm.setHubAdminRegisterConfirm("PASS-s3cr3t");
        TestSupport::await(vm.registerHubAdmin());
        // The registration has replaced the status with the one from its answer, so the preset
        // with the local Hub is set again before the login.
        vm.setHubAdminStatus(local);
        vm.setHubAdminLoginPassword("PASS-s3cr3t");
        TestSupport::await(vm.loginHubAdmin());
        vm.setHubDestroyConfirm("DESTROY HUB");
        // Runs with the token from the registration, because the refused login left it in place.
        // The failure keeps the token, as checked at the end.
        TestSupport::await(vm.executeDestroyHub());
        vm.setSyncthingAPIKeyInput("KEY-s3cr3t");
        // The save fails and therefore keeps the typed key, which the connection test after it
        // sends again. Both errors are written while the key is held.
        TestSupport::await(vm.saveSyncthingSettings());
        TestSupport::await(vm.testSyncthingConnection());

        QStringList written;
        for (const auto &history : std::as_const(histories))
            written += history->values();
        // Guards against an empty success: without a minimum of recorded texts the search below
        // would also pass if no message had been written.
        QVERIFY(written.size() >= 8);
        // The ticket, password, token and key share one marker, so a single search finds each of
        // them in the collected texts.
        QCOMPARE(written.filter(QStringLiteral("s3cr3t")), QStringList());
        // These last checks show that ticket, token and key are still held at the end, so their
        // absence from the messages is not due to having been dropped early.
        QCOMPARE(vm.launchTicket(), QStringLiteral("TICKET-s3cr3t")); // the start failed
        QCOMPARE(vm.hubAdminTokenInput(), QStringLiteral("TOKEN-s3cr3t"));
        QCOMPARE(vm.syncthingAPIKeyInput(), QStringLiteral("KEY-s3cr3t"));
    }

private:
    // Names the record file for the fake client during one test and removes the variable
    // afterwards, so later tests start without it. The path is copied into the environment, so the
    // string need not outlive the constructor.
    class ScopedClientRecord final
    {
    public:
        explicit ScopedClientRecord(const QString &path) { qputenv("FAKE_CLIENT_RECORD", path.toLocal8Bit()); }
        ~ScopedClientRecord() { qunsetenv("FAKE_CLIENT_RECORD"); }
        // Copying is ruled out because the end of the copy would remove the variable for the
        // original as well.
        ScopedClientRecord(const ScopedClientRecord &) = delete;
        ScopedClientRecord &operator=(const ScopedClientRecord &) = delete;
    };

    // Every published property but the selection, what is computed from it and the busy
    // flags, which an action clears on its way out whatever became of its answer.
    static QMap<QString, QVariant> publishedState(const LauncherViewModel &vm)
    {
        // Maps property names to values by walking the meta-object, so a property added to the
        // view model later is compared without a change here.
        QMap<QString, QVariant> state;
        const QMetaObject *meta = vm.metaObject();
        // Starting at the offset leaves out the properties inherited from the base class, such as
        // the object name.
        for (int index = meta->propertyOffset(); index < meta->propertyCount(); ++index) {
            const QString name = QString::fromLatin1(meta->property(index).name());
            // The prefix test takes out each property whose name begins with "is", not just the
            // busy flags of today. A new property with such a name would therefore not be
            // compared.
            if (name != QLatin1String("selectedProfile") && name != QLatin1String("activeProfileName")
                && !name.startsWith(QLatin1String("is")))
                state.insert(name, meta->property(index).read(&vm));
        }
        return state;
    }
};

// The clipboard test needs a GUI application object, which this macro creates if the target uses
// the GUI module. The moc code is included after it because the class is defined in a source file.
QTEST_MAIN(TestLauncherViewModelNetwork)
#include "TestLauncherViewModelNetwork.moc"
