// The start-up load, the profile list, selection, the per-profile reload, creation and
// login: the real view model driving the fake project through the real bridge.

#include "stores/ViewModelTesting.h"

#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>

using namespace ViewModelTesting;

namespace {

// Registers one answer per key. The tests call it after their own default answers, so a row has to
// name just the commands that should behave differently, and an empty object leaves the defaults
// in force. Calling it before the defaults would let them replace the row's answers.
void answerAll(FakeControlProgram &fake, const QJsonObject &responses)
{
    for (auto it = responses.begin(); it != responses.end(); ++it)
        fake.answer(it.key(), it.value());
}

// Gives an empty string when nothing is selected, so a data row can expect "no selection" by
// writing "" and the comparison never dereferences an absent profile.
QString selectedName(LauncherViewModel &vm)
{
    return vm.selectedProfile() ? vm.selectedProfile()->profile : QString();
}

// Finds the logged run whose command line starts with the prefix. It pairs both lists by index,
// which holds as long as the fake reports one command line per run in the same order. The first
// match wins. Without a match the object is empty, so a caller that expects a typed password sees
// a failed comparison instead of an index out of range.
QJsonObject stdinOf(const FakeControlProgram &fake, const QString &linePrefix)
{
    const QStringList lines = commandLines(fake);
    const QList<QJsonObject> runs = fake.runs();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].startsWith(linePrefix))
            return runs[i];
    }
    return {};
}

} // namespace

// Most tests follow one pattern: program the fake's answers, build the fixture, put marker values
// into the view model, await one action, then compare the exact command sequence and the remaining
// state. The markers (an old ticket, a typed password, a draft) show whether a step wrote, cleared
// or left a field. Fake and fixture are local to each test function, so no row inherits state from
// an earlier one.
class TestLauncherViewModelProfiles final : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other slots and redirects QStandardPaths to its test locations, so that
    // paths obtained through it do not point at the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The expected sequence has three parts: a first profile list, then a second one with the
    // reload and set-up commands that a refresh with a new selection issues, then the environment
    // check followed by the set-up commands again. The last row has no profile to reload, so those
    // commands drop out.
    void initialLoadRunsEveryStepInOrder_data()
    {
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QStringList>("expected");

        const QString check = QStringLiteral("environment check");
        QTest::newRow("configured profile listed, with a project binding")
            << QStringList{"alice", "bob"} << "bob" << QStringList{"g1"} << "bob"
            << (QStringList{"profile list", "profile list"} + reloadLines("bob", "g1") + setUpLines("bob")
                + QStringList{check + " --profile bob"} + setUpLines("bob"));
        QTest::newRow("configured profile not listed: the first")
            << QStringList{"alice", "bob"} << "carol" << QStringList{} << "alice"
            << (QStringList{"profile list", "profile list"} + reloadLines("alice") + setUpLines("alice")
                + QStringList{check + " --profile alice"} + setUpLines("alice"));
        QTest::newRow("nothing configured: the first")
            << QStringList{"alice"} << "" << QStringList{} << "alice"
            << (QStringList{"profile list", "profile list"} + reloadLines("alice") + setUpLines("alice")
                + QStringList{check + " --profile alice"} + setUpLines("alice"));
        // Without a selection the check carries no --profile argument, while the manual commands
        // still need a profile name and use pellan. The set-up commands appear once here, since
        // there was no selection to trigger them earlier.
        QTest::newRow("no profiles: the set-up steps without a profile, the commands for pellan")
            << QStringList{} << "" << QStringList{} << ""
            << QStringList{"profile list", "profile list", check, "environment verify --venv-path " + venv(),
                           "environment manual-commands --profile pellan --venv-path " + venv()};
    }

    void initialLoadRunsEveryStepInOrder()
    {
        QFETCH(QStringList, listed);
        QFETCH(QString, configured);
        QFETCH(QStringList, groups);
        QFETCH(QString, selected);
        QFETCH(QStringList, expected);

        FakeControlProgram fake;
        fake.answer("profile list", reply(profilesReply(listed)));
        fake.answer("sync list", reply(syncReply(groups)));
        // value(0) yields an empty string for a row without bindings, where indexing would go out
        // of range. The same expression later gives the expected group: g1 for the first row,
        // nothing for the others.
        fake.answer("ai library list", reply(librarySourcesReply(groups.value(0))));
        fake.answer("environment check", reply(ok({{"report", reportJson("ok", selected)}})));
        ViewModelFixture vm(projectConfig(configured));

        TestSupport::await(vm->loadInitialState());

        QCOMPARE(commandLines(fake), expected);
        // The two probes the fake control program does not log.
        QCOMPARE(vm->pythonStatus().version, QStringLiteral("3.11.6"));
        QVERIFY(vm->pythonStatus().controlOK && vm->pythonStatus().pySideOK);
        QCOMPARE(selectedName(vm.viewModel()), selected);
        QCOMPARE(vm->profiles().size(), listed.size());
        QCOMPARE(vm->aiSelectedGroupID(), groups.value(0));
        QVERIFY(vm->environmentReport().has_value());
        QCOMPARE(vm->statusMessage(), QString());
        // With no selection the configured name is expected to stay as it was. Otherwise the
        // selected name replaces it: in the row configured with carol, alice is selected, so alice
        // must be both in the memory copy and in the saved one.
        const QString persisted = selected.isEmpty() ? configured : selected;
        QCOMPARE(vm->config().selectedProfile, persisted);
        QCOMPARE(vm.savedConfig().selectedProfile, persisted);
    }

    // Without a project root the load ends with a status message before any command is run. The
    // configuration names alice, yet she must not become selected, because no list was fetched to
    // take her record from.
    void startWithoutProjectRoot()
    {
        FakeControlProgram fake;
        GlobalLauncherConfig config = projectConfig("alice");
        config.projectRoot.clear();
        config.venvPath.clear();
        ViewModelFixture vm(config);
        vm->setConfig(config); // no root detected on load either

        TestSupport::await(vm->loadInitialState());

        QCOMPARE(vm->statusMessage(), QStringLiteral("请先配置 Python 项目路径。"));
        QVERIFY(!vm->environmentReport());
        QVERIFY(!vm->selectedProfile());
        QCOMPARE(vm->bootstrapResult(), EnvironmentBootstrapResult::empty());
        QCOMPARE(commandLines(fake), QStringList());
    }

    // The reselected column decides four expectations at once: whether reload commands follow the
    // list, whether ticket and password are cleared, and which name the configuration holds. The
    // display name tells which record is held, since listed records carry the upper-case name and
    // those from profileNamed carry none.
    void refreshProfilesSelects_data()
    {
        QTest::addColumn<QString>("selectedBefore"); // empty: none
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QJsonObject>("listResponse");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("displayName"); // "" for the record selected before
        QTest::addColumn<bool>("reselected");
        QTest::addColumn<QString>("status");

        const QJsonObject two = reply(profilesReply({"alice", "bob"}));
        QTest::newRow("configured profile listed, another selected")
            << "alice" << "bob" << two << "bob" << "BOB" << true << "";
        QTest::newRow("configured profile selected again, ticket and password cleared")
            << "bob" << "bob" << two << "bob" << "BOB" << true << "";
        QTest::newRow("configured profile not listed, none selected: the first, now configured")
            << "" << "carol" << two << "alice" << "ALICE" << true << "";
        // An existing selection outranks the fallback to the first entry. The configured carol is
        // not listed, but alice is already selected, so nothing is reloaded and the configuration
        // goes on naming carol.
        QTest::newRow("configured profile not listed: the selection stays")
            << "alice" << "carol" << two << "alice" << "" << false << "";
        QTest::newRow("a selection no longer listed stays with its record")
            << "zed" << "carol" << two << "zed" << "" << false << "";
        // Clearing the selection is not a reselection: no reload commands follow, ticket and
        // password keep their values, and the configuration still names alice.
        QTest::newRow("an empty list clears the selection")
            << "alice" << "alice" << reply(profilesReply({})) << "" << "" << false << "";
        QTest::newRow("a failing list keeps list and selection")
            << "alice" << "alice" << failure("profiles 无法读取") << "alice" << "" << false << "profiles 无法读取";
    }

    void refreshProfilesSelects()
    {
        QFETCH(QString, selectedBefore);
        QFETCH(QString, configured);
        QFETCH(QJsonObject, listResponse);
        QFETCH(QString, selected);
        QFETCH(QString, displayName);
        QFETCH(bool, reselected);
        QFETCH(QString, status);

        FakeControlProgram fake;
        fake.answer("profile list", listResponse);
        ViewModelFixture vm(projectConfig(configured));
        // A list that no answer contains, so the failing row can prove that the former list was
        // kept and not emptied or partly replaced.
        const QList<ProfileSummary> earlier{profileNamed("old")};
        vm->setProfiles(earlier);
        if (!selectedBefore.isEmpty())
            vm->setSelectedProfile(profileNamed(selectedBefore));
        vm->setLaunchTicket("ticket-1");
        vm->setLoginPassword("typed");

        TestSupport::await(vm->refreshProfiles());

        QCOMPARE(selectedName(vm.viewModel()), selected);
        // Rows that end without a selection have no record to look at, and their displayName
        // column is not used.
        if (vm->selectedProfile())
            QCOMPARE(vm->selectedProfile()->displayName, displayName);
        QCOMPARE(vm->statusMessage(), status);
        if (!status.isEmpty())
            QCOMPARE(vm->profiles(), earlier);
        const QStringList lines = commandLines(fake);
        QCOMPARE(lines.value(0), QStringLiteral("profile list"));
        // The list command comes first in all rows, so a second line can come only from the reload
        // that follows a reselection.
        QCOMPARE(lines.size() > 1, reselected);
        if (reselected)
            QCOMPARE(lines.mid(1), reloadLines(selected) + setUpLines(selected));
        QCOMPARE(vm->launchTicket(), reselected ? QString() : QStringLiteral("ticket-1"));
        QCOMPARE(vm->loginPassword(), reselected ? QString() : QStringLiteral("typed"));
        QCOMPARE(vm->config().selectedProfile, reselected ? selected : configured);
    }

    void selectProfileAlwaysLoads_data()
    {
        // The flag goes to the fixture and decides whether the configuration can be stored. A
        // failing save must not stop the selection or show up in the status.
        QTest::addColumn<bool>("writable");
        QTest::newRow("configuration saved") << true;
        QTest::newRow("failing save ignored") << false;
    }

    // Also for the profile that is already selected.
    void selectProfileAlwaysLoads()
    {
        QFETCH(bool, writable);
        FakeControlProgram fake;
        // The configuration names bob while alice is selected and then selected again. This makes
        // two things visible: the reload runs although the selection does not change, and the
        // configured name moves from bob to alice.
        ViewModelFixture vm(projectConfig("bob"), writable);
        vm->setSelectedProfile(profileNamed("alice"));
        vm->setLaunchTicket("ticket-1");
        vm->setLoginPassword("typed");

        TestSupport::await(vm->selectProfile(profileNamed("alice")));

        QCOMPARE(commandLines(fake), reloadLines("alice") + setUpLines("alice"));
        QCOMPARE(vm->launchTicket(), QString());
        QCOMPARE(vm->loginPassword(), QString());
        QCOMPARE(vm->config().selectedProfile, QStringLiteral("alice"));
        QCOMPARE(vm->statusMessage(), QString());
        // The memory copy names alice in both rows. Only the stored copy differs: where saving
        // fails, no bytes are expected at all.
        if (writable)
            QCOMPARE(vm.savedConfig().selectedProfile, QStringLiteral("alice"));
        else
            QVERIFY(vm.savedBytes().isEmpty());
    }

    // Covers how the reload settles on a project: a choice made before wins, otherwise the first
    // binding counts, otherwise there is none. In the last row g9 stays chosen although the
    // bindings contain only g1, and the record list is requested for g9.
    void reloadWritesEveryStep_data()
    {
        QTest::addColumn<QString>("groupBefore");
        QTest::addColumn<QStringList>("groups");
        QTest::addColumn<QString>("group");

        QTest::newRow("no project chosen: the first binding's") << "" << QStringList{"g1", "g2"} << "g1";
        QTest::newRow("no project and no binding: no record list") << "" << QStringList{} << "";
        QTest::newRow("a project chosen before stays") << "g9" << QStringList{"g1"} << "g9";
    }

    void reloadWritesEveryStep()
    {
        QFETCH(QString, groupBefore);
        QFETCH(QStringList, groups);
        QFETCH(QString, group);

        FakeControlProgram fake;
        const QJsonObject settings{{"transport", "memory"}, {"hub_address", "10.0.0.5:9000"}, {"log_level", "DEBUG"}};
        fake.answer("launcher get", reply(ok({{"settings", settings}})));
        fake.answer("syncthing detect", reply(ok({{"status", QJsonObject{{"state", "running"}}}})));
        fake.answer("sync list", reply(syncReply(groups)));
        fake.answer("ai library list", reply(librarySourcesReply(group)));
        const QJsonObject device{{"device_id", "dev-1"}, {"device_name", "Mac Studio"}, {"device_fingerprint", "fp"},
                                 {"device_public_key", "pk"}, {"config_path", "/c"}};
        fake.answer("device get", reply(ok({{"device", device}})));
        ViewModelFixture vm(projectConfig("alice"));
        vm->setSelectedProfile(profileNamed("alice"));
        vm->setAiSelectedGroupID(groupBefore);
        // This flag and the draft below stand for unsaved edits. A complete reload replaces them
        // with the fetched values, so the flag must end up false and the draft must become the
        // device name from the answer.
        vm->setAiSettingsDirty(true);
        vm->setDeviceNameDraft("typed draft");
        vm->setHubAdminTokenInput("admin-token");
        // The old document must disappear in all rows, including the one without a project, where
        // no record list is run. Clearing therefore cannot depend on an answer arriving.
        AIDocumentSource stale;
        stale.sourceId = QStringLiteral("s-1");
        vm->setAiDocumentSources({stale});

        TestSupport::await(vm->reloadSelectedProfileState());

        QStringList expected = reloadLines("alice", group);
        // The helper's last line is the administration status command without a token. Since a
        // token was typed in, the command is expected to pass it on, so that line is replaced
        // before the comparison.
        expected.last() = QStringLiteral("hub admin-status --token admin-token");
        QCOMPARE(commandLines(fake), expected);
        QCOMPARE(vm->launcherSettings().hubAddress, QStringLiteral("10.0.0.5:9000"));
        QVERIFY(vm->syncthingStatus().has_value());
        // One detection fills both status fields; no second command is in the expected list.
        QCOMPARE(vm->syncthingTestStatus(), vm->syncthingStatus());
        QVERIFY(!vm->aiSettingsDirty());
        QCOMPARE(vm->syncItems().size(), groups.size());
        QCOMPARE(vm->aiSelectedGroupID(), group);
        QVERIFY(vm->aiDocumentSources().isEmpty());
        QCOMPARE(vm->deviceNameDraft(), QStringLiteral("Mac Studio"));
        QCOMPARE(vm->statusMessage(), QString());
    }

    // The runs column counts the commands up to and including the failing one. For the detection
    // it is 3: two commands succeed, the third fails, and the fourth must not be started.
    void reloadStopsAtTheFirstFailure_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<int>("runs");
        QTest::addColumn<QString>("status");

        QTest::newRow("launcher settings") << "launcher get" << failure("launcher 坏了") << 1 << "launcher 坏了";
        QTest::newRow("Syncthing detection") << "syncthing detect" << failure("detect 超时", 2) << 3
                                             << "detect 超时";
        // The command itself reports ok but leaves out its result. That has to count as a failure
        // like any other: the reload stops at the eighth command, and the status quotes the raw
        // output.
        QTest::newRow("record list without its result") << "ai library list" << reply(ok()) << 8
                                                        << "无法解析 control CLI 输出: {\"ok\":true}";
        QTest::newRow("Hub administration status") << "hub admin-status" << failure("hub 不可用") << 13
                                                   << "hub 不可用";
    }

    void reloadStopsAtTheFirstFailure()
    {
        QFETCH(QString, failing);
        QFETCH(QJsonObject, response);
        QFETCH(int, runs);
        QFETCH(QString, status);

        FakeControlProgram fake;
        fake.answer("sync list", reply(syncReply({"g1"})));
        fake.answer("ai library list", reply(librarySourcesReply("g1")));
        // Set after the defaults because one row targets "ai library list", which already has a
        // working answer that this one must replace.
        fake.answer(failing, response);
        ViewModelFixture vm(projectConfig("alice"));
        vm->setSelectedProfile(profileNamed("alice"));
        vm->setAiSettingsDirty(true);
        vm->setDeviceNameDraft("typed draft");

        TestSupport::await(vm->reloadSelectedProfileState());

        QCOMPARE(commandLines(fake), reloadLines("alice", "g1").mid(0, runs));
        QCOMPARE(vm->statusMessage(), status);
        // Written up to the failure, left as it was after it.
        QCOMPARE(vm->aiSettingsDirty(), runs <= 4);
        // Only the last row, with 13 runs, gets past the device step, and there the draft becomes
        // the empty name of the unprogrammed device answer. The other rows stop at 1, 3 or 8 and
        // keep the typed text. The limit of 4 above works the same way: the flag stays set for 1
        // and 3 and is cleared for 8 and 13.
        QCOMPARE(vm->deviceNameDraft(), runs > 12 ? QString() : QStringLiteral("typed draft"));
    }

    // Both actions need a selected profile. The configuration names alice, but a configured name
    // alone is not a selection, so they must return without a command and without touching status,
    // ticket or password.
    void withoutProfileNothingHappens_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("reload") << "reload";
        QTest::newRow("login") << "login";
    }

    void withoutProfileNothingHappens()
    {
        QFETCH(QString, action);
        FakeControlProgram fake;
        ViewModelFixture vm(projectConfig("alice"));
        vm->setStatusMessage("before");
        vm->setLaunchTicket("ticket-1");
        vm->setLoginPassword("typed");

        TestSupport::await(action == "reload" ? vm->reloadSelectedProfileState() : vm->loginSelectedProfile());

        QCOMPARE(commandLines(fake), QStringList());
        QCOMPARE(vm->statusMessage(), QStringLiteral("before"));
        QCOMPARE(vm->launchTicket(), QStringLiteral("ticket-1"));
        QCOMPARE(vm->loginPassword(), QStringLiteral("typed"));
    }

    // The test programs answers for a successful run, and the responses column replaces single
    // ones. The form is cleared once the login has succeeded, even if the list fails afterwards;
    // an earlier failure keeps what was typed so the user can try again.
    void createProfileAndLogin_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QJsonObject>("responses");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<bool>("formCleared");
        QTest::addColumn<QString>("selected");

        const QString created = QStringLiteral("Profile 已创建并登录");
        const QString create = QStringLiteral("profile create --profile carol");
        // The double space is intended: one separates the arguments, the other belongs to the
        // display name " Carol ", which is passed on untrimmed, as is the space at the end.
        const QString init = QStringLiteral("auth init --profile carol --display-name  Carol ");
        // After creation and login the list is fetched, and finding carol in it leads to the same
        // reload and set-up commands as selecting her by hand.
        const QStringList fullRun =
            QStringList{create, init, "profile list"} + reloadLines("carol") + setUpLines("carol");

        // The name is trimmed before it is tested, so white space alone counts as empty. No
        // command runs, and the old ticket stays.
        QTest::newRow("blank name") << " \t\n " << "x" << "pw" << "pw" << QJsonObject{} << QStringList{}
                                    << "Profile 名称不能为空" << "old-ticket" << false << "";
        QTest::newRow("different passwords") << "carol" << "x" << "pw" << "pW" << QJsonObject{} << QStringList{}
                                             << "两次输入的密码不一致" << "old-ticket" << false << "";
        // Selecting a profile clears the launch ticket, so finding ticket-c at the end shows that
        // the ticket of this login outlives the selection that follows it.
        QTest::newRow("trimmed name, display name as typed, selected with its ticket")
            << "  carol \n" << " Carol " << "pw" << "pw" << QJsonObject{} << fullRun << created << "ticket-c"
            << true << "carol";
        // The two password fields are only compared with each other, not tested for content. The
        // login then receives a lone newline on its standard input.
        QTest::newRow("two empty passwords are accepted")
            << "carol" << " Carol " << "" << "" << QJsonObject{} << fullRun << created << "ticket-c" << true
            << "carol";
        QTest::newRow("creation fails: form kept")
            << "carol" << " Carol " << "pw" << "pw" << QJsonObject{{"profile create", failure("已存在")}}
            << QStringList{create} << "已存在" << "old-ticket" << false << "";
        // The profile has been created by now, but an ok answer without the login fields gives no
        // ticket. The action stops before the list, so the old ticket and the form stay.
        QTest::newRow("login after creation fails: no ticket")
            << "carol" << " Carol " << "pw" << "pw" << QJsonObject{{"auth init", reply(ok())}}
            << QStringList{create, init} << "无法解析 control CLI 输出: missing auth result fields" << "old-ticket"
            << false << "";
        QTest::newRow("new profile not listed: selection unchanged")
            << "carol" << " Carol " << "pw" << "pw"
            << QJsonObject{{"profile list", reply(profilesReply({"alice"}))}}
            << QStringList{create, init, "profile list"} << created << "ticket-c" << true << "";
        // Compare the login of an existing profile, where a failing list drops the ticket. Here
        // ticket-c is kept, the form is cleared, and only the status reports the failure.
        QTest::newRow("failing list keeps the ticket of the login")
            << "carol" << " Carol " << "pw" << "pw" << QJsonObject{{"profile list", failure("list 失败")}}
            << QStringList{create, init, "profile list"} << "list 失败" << "ticket-c" << true << "";
    }

    void createProfileAndLogin()
    {
        QFETCH(QString, name);
        QFETCH(QString, displayName);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QJsonObject, responses);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        QFETCH(QString, ticket);
        QFETCH(bool, formCleared);
        QFETCH(QString, selected);

        FakeControlProgram fake;
        fake.answer("profile create", reply(ok({{"profile", profileJson("carol")}})));
        fake.answer("auth init", reply(authReply("carol", "ticket-c")));
        fake.answer("profile list", reply(profilesReply({"alice", "carol"})));
        answerAll(fake, responses);
        ViewModelFixture vm(projectConfig());
        vm->setLaunchTicket("old-ticket");
        vm->setCreateProfileName(name);
        vm->setCreateDisplayName(displayName);
        vm->setCreatePassword(password);
        vm->setCreateConfirmPassword(confirm);

        TestSupport::await(vm->createProfileAndLogin());

        QCOMPARE(commandLines(fake), expected);
        QCOMPARE(vm->statusMessage(), status);
        QCOMPARE(vm->launchTicket(), ticket);
        QCOMPARE(selectedName(vm.viewModel()), selected);
        const QStringList form{vm->createProfileName(), vm->createDisplayName(), vm->createPassword(),
                               vm->createConfirmPassword()};
        const QStringList typed{name, displayName, password, confirm};
        // All four fields are compared as one list, so a form that is only partly cleared fails in
        // both kinds of row.
        QCOMPARE(form, formCleared ? QStringList(4, QString()) : typed);
        // Rows with fewer than two expected commands never reach the login: invalid input runs
        // none, and a failed creation runs one. The password has to arrive on standard input,
        // ended by a newline, and the expected command lines show that it is not an argument.
        if (expected.size() >= 2)
            QCOMPARE(stdinOf(fake, "auth init").value("stdin").toString(), password + u'\n');
    }

    // The login runs in all rows and the list only after it succeeds. A success takes over the
    // fresh record without the reload commands. The display name again shows the source of the
    // record: ALICE from the list, empty for the one selected before.
    void loginSelectedProfile_data()
    {
        QTest::addColumn<QJsonObject>("responses");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("displayName"); // of the selected record afterwards

        const QString login = QStringLiteral("auth login --profile alice");
        const QString success = QStringLiteral("登录成功，可以启动客户端");
        QTest::newRow("success: the fresh record, no reload")
            << QJsonObject{} << QStringList{login, "profile list"} << success << "ticket-a" << "" << "ALICE";
        QTest::newRow("fresh list lacks the profile: the record stays")
            << QJsonObject{{"profile list", reply(profilesReply({"bob"}))}} << QStringList{login, "profile list"}
            << success << "ticket-a" << "" << "";
        // The old ticket must go even though no new one arrives, while the typed password stays in
        // its field.
        QTest::newRow("wrong password: ticket cleared, password kept")
            << QJsonObject{{"auth login", failure("密码错误")}} << QStringList{login} << "密码错误" << "" << "secret"
            << "";
        // The login itself worked, but the action ends with neither ticket-a nor the old ticket,
        // and the password field is emptied as well.
        QTest::newRow("failing list after the login: both cleared")
            << QJsonObject{{"profile list", failure("list 失败")}} << QStringList{login, "profile list"}
            << "list 失败" << "" << "" << "";
    }

    void loginSelectedProfile()
    {
        QFETCH(QJsonObject, responses);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        QFETCH(QString, ticket);
        QFETCH(QString, password);
        QFETCH(QString, displayName);

        FakeControlProgram fake;
        fake.answer("auth login", reply(authReply("alice", "ticket-a")));
        fake.answer("profile list", reply(profilesReply({"alice", "bob"})));
        answerAll(fake, responses);
        // The configured profile differs from the selected one on purpose, so that a login which
        // stored its profile would be noticed at the end of the test.
        ViewModelFixture vm(projectConfig("bob"));
        vm->setSelectedProfile(profileNamed("alice"));
        vm->setLaunchTicket("old-ticket");
        vm->setLoginPassword("secret");

        TestSupport::await(vm->loginSelectedProfile());

        QCOMPARE(commandLines(fake), expected);
        QCOMPARE(stdinOf(fake, login()).value("stdin").toString(), QStringLiteral("secret\n"));
        QCOMPARE(vm->statusMessage(), status);
        QCOMPARE(vm->launchTicket(), ticket);
        QCOMPARE(vm->loginPassword(), password);
        QCOMPARE(selectedName(vm.viewModel()), QStringLiteral("alice"));
        // The comparison before this one leaves the function when nothing is selected, so the
        // pointer is dereferenced only when there is a record.
        QCOMPARE(vm->selectedProfile()->displayName, displayName);
        QCOMPARE(vm->config().selectedProfile, QStringLiteral("bob")); // a login persists nothing
    }

    // Pairs each action with the command that is held back, once with a success and once with a
    // failure. Both outcomes matter: a late success could overwrite settings or the ticket, a late
    // failure could put a message about alice into bob's status.
    void staleResultsAreDropped_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("slowWords");
        QTest::addColumn<QJsonObject>("slowResponse");

        const QJsonObject aliceSettings{{"transport", "memory"}, {"hub_address", "10.0.0.1:1"}, {"log_level", "INFO"}};
        QTest::newRow("a reload's answer") << "select" << "launcher get"
                                           << QJsonObject{{"json", ok({{"settings", aliceSettings}})}, {"sleep", 2}};
        QTest::newRow("a reload's failure") << "select" << "launcher get"
                                            << QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", "alice 失败"}}},
                                                           {"exit", 1}, {"sleep", 2}};
        QTest::newRow("a login's ticket") << "login" << "auth login"
                                          << QJsonObject{{"json", authReply("alice", "ticket-a")}, {"sleep", 2}};
        QTest::newRow("a login's failure") << "login" << "auth login"
                                           << QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", "密码错误"}}},
                                                          {"exit", 1}, {"sleep", 2}};
    }

    // The slow run for alice answers after bob was selected: nothing of it lands in bob's
    // state, and alice's action goes no further.
    void staleResultsAreDropped()
    {
        QFETCH(QString, action);
        QFETCH(QString, slowWords);
        QFETCH(QJsonObject, slowResponse);

        FakeControlProgram fake;
        const QJsonObject bobSettings{{"transport", "network"}, {"hub_address", "10.0.0.2:2"}, {"log_level", "INFO"}};
        // The array answers successive runs of the same command: the first, for alice, is slow,
        // and the second, for bob, comes at once. In the login rows the second entry is not used,
        // because selecting bob runs no login.
        fake.answer(slowWords, QJsonArray{slowResponse, QJsonObject{{"json", ok({{"settings", bobSettings}})}}});
        ViewModelFixture vm(projectConfig());
        vm->setSelectedProfile(profileNamed("alice"));

        // A QCoro task starts running when it is called and returns at its first suspension, so
        // alice's command is under way while the test goes on. The task is kept in order to await
        // its end later.
        QCoro::Task<> slow = action == "select" ? vm->selectProfile(profileNamed("alice")) : vm->loginSelectedProfile();
        // Bob may be selected only after alice's command has been logged. Otherwise his reload
        // could take the slow first answer, or alice's action might not be in flight yet.
        QTRY_COMPARE_WITH_TIMEOUT(commandLines(fake).size(), 1, 30000);
        TestSupport::await(vm->selectProfile(profileNamed("bob")));
        // Waits for the late answer to be handled. Checking earlier could pass simply because
        // alice's result had not arrived.
        TestSupport::await(std::move(slow));

        QCOMPARE(selectedName(vm.viewModel()), QStringLiteral("bob"));
        QCOMPARE(vm->config().selectedProfile, QStringLiteral("bob"));
        QCOMPARE(vm->statusMessage(), QString());
        QCOMPARE(vm->launchTicket(), QString());
        // Only the select rows program bob's settings. In the login rows the held-back command is
        // the login, so his address is not set by this test.
        if (action == "select")
            QCOMPARE(vm->launcherSettings().hubAddress, QStringLiteral("10.0.0.2:2"));
        // One command for alice is all that may appear: her action has to stop when the late
        // answer arrives, instead of going on with the remaining reload steps or, after a login,
        // with the profile list.
        const QStringList aliceRuns = commandLines(fake).filter(QStringLiteral("--profile alice"));
        QCOMPARE(aliceRuns, QStringList{slowWords + " --profile alice"});
    }

private:
    // Prefix for looking up the login run. It leaves out the profile because stdinOf only compares
    // the start of a line.
    static QString login() { return QStringLiteral("auth login"); }
};

// Supplies main with an application object, whose event loop the awaited coroutines and the timed
// wait depend on. The moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_MAIN(TestLauncherViewModelProfiles)
#include "TestLauncherViewModelProfiles.moc"
