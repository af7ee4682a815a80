// The interpreter validation, the environment check, the set-up verification, the manual
// commands, the configuration save and the automatic set-up, through the real bridge.

#include "stores/ViewModelTesting.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace ViewModelTesting;

namespace {

// Sets an environment variable for one test and restores the previous state.
class ScopedEnvironment final
{
public:
    // The members are initialised in declaration order, so the flag and the old bytes are read
    // before the constructor body overwrites the variable.
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_previous(qgetenv(name))
    {
        // A null array leaves the variable as it was inherited, while an empty but non-null one
        // would be written as an empty value. Table rows rely on this by passing QByteArray() for
        // "do not set".
        if (!value.isNull())
            qputenv(name, value);
    }
    ~ScopedEnvironment()
    {
        // The flag decides, not the saved bytes: a variable that existed with an empty value is
        // put back as empty, and one that did not exist is removed again.
        if (m_had)
            qputenv(m_name, m_previous);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly after another scope has changed
    // it.
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; a string literal does.
    const char *m_name;
    bool m_had;
    QByteArray m_previous;
};

// The other fields keep their defaults. Tests store such a report with "ok" beforehand, so a
// report that was replaced can be told from one that was kept.
EnvironmentCheckReport reportWithStatus(const QString &status)
{
    EnvironmentCheckReport report;
    report.status = status;
    return report;
}

} // namespace

// Qt Test runs a slot once for each row that the slot of the same name with the suffix _data adds;
// QFETCH then reads the columns by name and type, so both must match the addColumn calls. The
// usual pattern is to prepare the fake program's answers, put the view model into a known state,
// await one action, then compare the logged command lines and the resulting state.
class TestLauncherViewModelEnvironment final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests. QStandardPaths then returns test locations, so files
    // placed through it do not land in the user's own directories.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // "summary" is what the interpreter status reports and "status" is the text of the status
    // line. The two differ on purpose: "before" in the status column means that the line was left
    // alone.
    void validatePythonInterpreter_data()
    {
        QTest::addColumn<QString>("interpreter");
        QTest::addColumn<QByteArray>("pyside"); // FAKE_PYTHON_PYSIDE
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("controlRuns");

        const QString fake = TestSupport::fakePythonPath();
        QTest::newRow("none configured: placeholder, nothing started")
            << "" << QByteArray() << "未检测" << "请先配置 Python 可执行文件" << 0;
        QTest::newRow("usable: status line untouched")
            << fake << QByteArray("ok") << "可用: Python 3.11.6" << "before" << 1;
        // A missing PySide6 shows only in the summary. The control program itself ran, hence one
        // logged run and no message in the status line.
        QTest::newRow("PySide6 missing: status line untouched")
            << fake << QByteArray("missing") << "control 可用，但 PySide6 不可用" << "before" << 1;
        // The path does not exist, so no process reaches the fake's log and the count stays 0.
        // Unlike the PySide6 case, the summary is also copied into the status line.
        QTest::newRow("control program unusable: its summary")
            << "/no/such/python3" << QByteArray() << "control CLI 不可用" << "control CLI 不可用" << 0;
    }

    void validatePythonInterpreter()
    {
        QFETCH(QString, interpreter);
        QFETCH(QByteArray, pyside);
        QFETCH(QString, summary);
        QFETCH(QString, status);
        QFETCH(int, controlRuns);

        // Declared before the view model and therefore destroyed after it.
        FakeControlProgram fake;
        const ScopedEnvironment pysideSetting("FAKE_PYTHON_PYSIDE", pyside);
        GlobalLauncherConfig config = projectConfig();
        config.pythonExecutable = interpreter;
        ViewModelFixture vm(config);
        vm->setConfig(config); // an empty interpreter would be normalised on load
        vm->setStatusMessage("before");

        TestSupport::await(vm->validatePythonInterpreter());

        QCOMPARE(vm->pythonStatus().summary, summary);
        // The status names the interpreter it was made for, even when that is empty or cannot be
        // started.
        QCOMPARE(vm->pythonStatus().executable, interpreter);
        QCOMPARE(vm->statusMessage(), status);
        QCOMPARE(commandLines(fake).size(), controlRuns);
    }

    void checkEnvironment_data()
    {
        QTest::addColumn<QString>("selected"); // empty: none
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("reportStatus");
        QTest::addColumn<QString>("status");

        // "warning" differs from the "ok" stored before the call, so a match proves that the
        // report came from this answer.
        const QJsonObject warning = reply(ok({{"report", reportJson("warning")}}));
        QTest::newRow("for the selected profile") << "alice" << warning << "environment check --profile alice"
                                                  << "warning" << "";
        QTest::newRow("without a profile") << "" << warning << "environment check" << "warning" << "";
        // A failed command puts its message into the status line; the "ok" report from before the
        // call survives.
        QTest::newRow("failure keeps the report") << "alice" << failure("check 失败")
                                                  << "environment check --profile alice" << "ok" << "check 失败";
        // The answer counts as successful but carries nothing to show, so it is treated as
        // unreadable and quoted raw in the message.
        QTest::newRow("answer without a report keeps it")
            << "alice" << reply(ok()) << "environment check --profile alice" << "ok"
            << "无法解析 control CLI 输出: {\"ok\":true}";
    }

    void checkEnvironment()
    {
        QFETCH(QString, selected);
        QFETCH(QJsonObject, response);
        QFETCH(QString, line);
        QFETCH(QString, reportStatus);
        QFETCH(QString, status);

        FakeControlProgram fake;
        fake.answer("environment check", response);
        // The configuration names bob, yet the row without a selection expects no --profile at
        // all: the check looks at the selected profile only and does not fall back to the
        // configured name.
        ViewModelFixture vm(projectConfig("bob"));
        if (!selected.isEmpty())
            vm->setSelectedProfile(profileNamed(selected));
        vm->setEnvironmentReport(reportWithStatus("ok"));

        TestSupport::await(vm->checkEnvironment());

        QCOMPARE(commandLines(fake), QStringList{line});
        QCOMPARE(vm->environmentReport()->status, reportStatus);
        QCOMPARE(vm->statusMessage(), status);
    }

    // "needs_action" in the result column is the status the view model holds before a verification
    // delivers one, so it marks the rows in which the result was not touched. "ok" does the same
    // for the report.
    void verifyEnvironmentBootstrap_data()
    {
        QTest::addColumn<bool>("withRoot");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("resultStatus");
        QTest::addColumn<QString>("reportStatus");
        QTest::addColumn<QString>("status");

        const QString verify = QStringLiteral("environment verify");
        const QString flags = QStringLiteral(" --venv-path ") + venv();
        QJsonObject withReport = commandsReply({"python3 -m venv .venv"}, "ready");
        // The report carries "error" while the result carries "ready", so the two columns show
        // separately that each was taken from the same answer.
        withReport.insert("report", reportJson("error"));
        // The prepared answer would change both the result and the report if it were requested;
        // unchanged values and an empty log show that the action stops before starting a command.
        QTest::newRow("no project root: nothing") << false << "alice" << reply(withReport) << QStringList{}
                                                  << "needs_action" << "ok" << "";
        QTest::newRow("result and its report replace both")
            << true << "alice" << reply(withReport) << QStringList{verify + " --profile alice" + flags} << "ready"
            << "error" << "";
        // Without a selection the line is just "environment verify --venv-path" and the path. The
        // configured bob is not used here either.
        QTest::newRow("without a profile; no report keeps the old one")
            << true << "" << reply(commandsReply({}, "done")) << QStringList{verify + flags} << "done" << "ok" << "";
        QTest::newRow("failure keeps both") << true << "alice" << failure("verify 失败")
                                            << QStringList{verify + " --profile alice" + flags} << "needs_action"
                                            << "ok" << "verify 失败";
    }

    void verifyEnvironmentBootstrap()
    {
        QFETCH(bool, withRoot);
        QFETCH(QString, selected);
        QFETCH(QJsonObject, response);
        QFETCH(QStringList, lines);
        QFETCH(QString, resultStatus);
        QFETCH(QString, reportStatus);
        QFETCH(QString, status);

        FakeControlProgram fake;
        fake.answer("environment verify", response);
        GlobalLauncherConfig config = projectConfig("bob");
        ViewModelFixture vm(config);
        if (!withRoot) {
            // The root is removed after construction, through setConfig, so the action sees an
            // empty root whatever loading does with one.
            config.projectRoot.clear();
            vm->setConfig(config);
        }
        if (!selected.isEmpty())
            vm->setSelectedProfile(profileNamed(selected));
        vm->setEnvironmentReport(reportWithStatus("ok"));

        TestSupport::await(vm->verifyEnvironmentBootstrap());

        QCOMPARE(commandLines(fake), lines);
        QCOMPARE(vm->bootstrapResult().status, resultStatus);
        QCOMPARE(vm->environmentReport()->status, reportStatus);
        QCOMPARE(vm->statusMessage(), status);
    }

    // "lines" holds the commands sent to the control program, "commands" the copyable commands
    // that the result holds afterwards.
    void loadManualEnvironmentCommands_data()
    {
        QTest::addColumn<bool>("withRoot");
        QTest::addColumn<QString>("selected"); // empty: none
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QStringList>("commandsBefore");
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QString>("status");

        const QString manual = QStringLiteral("environment manual-commands --profile ");
        const QString flags = QStringLiteral(" --venv-path ") + venv();
        // The answer says "failed" while the result stored before the call says "ready", which
        // would expose an implementation that takes over the whole answer.
        const QJsonObject answer = reply(commandsReply({"pip install -r requirements.txt"}, "failed"));
        const QStringList fresh{"pip install -r requirements.txt"};
        QTest::newRow("no project root: nothing") << false << "alice" << "" << QStringList{} << answer
                                                  << QStringList{} << QStringList{} << "";
        // Both names are present here, so the expected alice shows that the selection wins over
        // the configured bob.
        QTest::newRow("selected profile, empty list filled") << true << "alice" << "bob" << QStringList{} << answer
                                                             << QStringList{manual + "alice" + flags} << fresh << "";
        QTest::newRow("configured name without a selection") << true << "" << "bob" << QStringList{} << answer
                                                             << QStringList{manual + "bob" + flags} << fresh << "";
        // The last step of the fallback: no selection and an empty configured name give the fixed
        // name pellan, so this command is sent with some profile in each row that has a root.
        QTest::newRow("neither: pellan") << true << "" << "" << QStringList{} << answer
                                         << QStringList{manual + "pellan" + flags} << fresh << "";
        // The command is still sent, as the expected line shows; only its answer is dropped
        // because the list already has an entry.
        QTest::newRow("a delivered list is never replaced")
            << true << "alice" << "" << QStringList{"from verify"} << answer << QStringList{manual + "alice" + flags}
            << QStringList{"from verify"} << "";
        QTest::newRow("failure leaves the result") << true << "alice" << "" << QStringList{} << failure("manual 失败")
                                                   << QStringList{manual + "alice" + flags} << QStringList{}
                                                   << "manual 失败";
    }

    void loadManualEnvironmentCommands()
    {
        QFETCH(bool, withRoot);
        QFETCH(QString, selected);
        QFETCH(QString, configured);
        QFETCH(QStringList, commandsBefore);
        QFETCH(QJsonObject, response);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, commands);
        QFETCH(QString, status);

        FakeControlProgram fake;
        fake.answer("environment manual-commands", response);
        GlobalLauncherConfig config = projectConfig(configured);
        ViewModelFixture vm(config);
        if (!withRoot) {
            config.projectRoot.clear();
            vm->setConfig(config);
        }
        if (!selected.isEmpty())
            vm->setSelectedProfile(profileNamed(selected));
        EnvironmentBootstrapResult before = EnvironmentBootstrapResult::empty();
        before.status = QStringLiteral("ready");
        // The title "t" is a filler. The comparison below reads the command texts alone, in order.
        for (const QString &command : commandsBefore)
            before.copyableCommands.append(CopyableCommand{QStringLiteral("t"), command});
        vm->setBootstrapResult(before);

        TestSupport::await(vm->loadManualEnvironmentCommands());

        QCOMPARE(commandLines(fake), lines);
        QStringList actual;
        for (const CopyableCommand &command : vm->bootstrapResult().copyableCommands)
            actual.append(command.command);
        QCOMPARE(actual, commands);
        QCOMPARE(vm->bootstrapResult().status, QStringLiteral("ready")); // only the list is taken
        QCOMPARE(vm->statusMessage(), status);
    }

    // Each row gives the root and the venv path before the save and the path expected after it.
    // The default is the root plus ".venv", joined with a single separator: "/srv/proj/" and
    // "/srv/proj" both give "/srv/proj/.venv".
    void saveGlobalConfigFillsTheVenvPath_data()
    {
        QTest::addColumn<QString>("projectRoot");
        QTest::addColumn<QString>("venvPath");
        QTest::addColumn<QString>("saved");

        QTest::newRow("root with a trailing separator") << "/srv/proj/" << "" << "/srv/proj/.venv";
        QTest::newRow("root without one") << "/srv/proj" << "" << "/srv/proj/.venv";
        // Without a root there is nothing to build on; filling in anyway would produce a path such
        // as "/.venv".
        QTest::newRow("no root: stays empty") << "" << "" << "";
        QTest::newRow("a set path is kept") << "/srv/proj" << "/opt/venvs/chat" << "/opt/venvs/chat";
    }

    void saveGlobalConfigFillsTheVenvPath()
    {
        QFETCH(QString, projectRoot);
        QFETCH(QString, venvPath);
        QFETCH(QString, saved);

        FakeControlProgram fake;
        ViewModelFixture vm(projectConfig());
        GlobalLauncherConfig config = vm->config();
        config.projectRoot = projectRoot;
        config.venvPath = venvPath;
        vm->setConfig(config);

        // The task is held instead of awaited at once. A QCoro task starts running when it is
        // called and returns at its first suspension, so the checks below see the state before the
        // follow-up has finished.
        QCoro::Task<> followUp = vm->saveGlobalConfig();
        // The save and its text happen before the call returns.
        QCOMPARE(vm->statusMessage(), QStringLiteral("全局配置已保存"));
        QCOMPARE(vm->config().venvPath, saved);
        // The stored configuration must equal the one in memory, which means the path was filled
        // in before writing and not afterwards.
        QCOMPARE(vm.savedConfig(), vm->config());
        // The follow-up works on the view model, so it is run to its end before the locals go out
        // of scope.
        TestSupport::await(std::move(followUp));
    }

    void saveGlobalConfigFollowUp_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("lines");

        // "profile list" is the command that the interpreter validation leaves in the log. The
        // order matters: validation first, then the check, then the verification, which already
        // uses the path filled in by the save.
        QTest::newRow("saved: validate, check, verify")
            << true << QStringList{"profile list", "environment check --profile alice",
                                   "environment verify --profile alice --venv-path " + venv()};
        QTest::newRow("failed save: nothing follows") << false << QStringList{};
    }

    void saveGlobalConfigFollowUp()
    {
        QFETCH(bool, writable);
        QFETCH(QStringList, lines);

        FakeControlProgram fake;
        fake.answer("environment check", reply(ok({{"report", reportJson("ok")}})));
        GlobalLauncherConfig config = projectConfig("alice");
        // Cleared so that the save has to supply the path itself; the verify line and the
        // comparison below both expect the result.
        config.venvPath.clear();
        // With writable set to false the save fails, which is the only difference between the two
        // rows.
        ViewModelFixture vm(config, writable);
        vm->setSelectedProfile(profileNamed("alice"));

        TestSupport::await(vm->saveGlobalConfig());

        QCOMPARE(commandLines(fake), lines);
        QCOMPARE(vm->config().venvPath, venv()); // filled in memory either way
        if (writable) {
            QCOMPARE(vm->statusMessage(), QStringLiteral("全局配置已保存"));
            QCOMPARE(vm->pythonStatus().summary, QStringLiteral("可用: Python 3.11.6"));
            // No report was stored beforehand in this test, so having one shows that the check
            // delivered it.
            QVERIFY(vm->environmentReport().has_value());
        } else {
            // The wording of the failure is left open; it must only be present and differ from the
            // success text.
            QVERIFY(!vm->statusMessage().isEmpty());
            QVERIFY(vm->statusMessage() != QStringLiteral("全局配置已保存"));
            // The placeholder summary is still there, so the validation did not run after the
            // failed save.
            QCOMPARE(vm->pythonStatus().summary, QStringLiteral("未检测"));
        }
    }

    void runEnvironmentBootstrap_data()
    {
        QTest::addColumn<bool>("installDeps");
        QTest::addColumn<bool>("verifyClient");
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("python");   // afterwards, in memory
        QTest::addColumn<QString>("venvPath"); // afterwards, in memory
        QTest::addColumn<QString>("resultStatus");

        const QString fakePython = TestSupport::fakePythonPath();
        const QString bootstrap = QStringLiteral("environment bootstrap --profile alice --venv-path ") + venv();
        // What follows a set-up is the validation and the check. Unlike after saving the
        // configuration, no "environment verify" is expected.
        const QStringList followUp{"profile list", "environment check --profile alice"};
        const QString completed = QStringLiteral("自动配置已完成");
        const QString failedText = QStringLiteral("自动配置失败，请复制日志排查");

        const QString systemPython = QStringLiteral("/usr/bin/python3");
        const QJsonObject done = ok({{"status", "done"}, {"python_executable", systemPython},
                                     {"venv_path", "/tmp/chat-venv"}});
        // The bootstrap line still carries the old venv path, because the new one only arrives
        // with the reply. Both flags add their option, then the two follow-up commands make three
        // lines in all.
        QTest::newRow("done: paths taken over, validated and checked")
            << true << true << reply(done) << true
            << (QStringList{bootstrap + " --install-deps --verify-client"} + followUp) << completed << systemPython
            << "/tmp/chat-venv" << "done";
        // Here the command succeeds and reports "failed" as its outcome, so the follow-up still
        // runs and only the final text changes. A command that itself fails is the "pip" row
        // below.
        QTest::newRow("failed is no error: still saved, validated and checked")
            << false << true << reply(ok({{"status", "failed"}})) << true
            << (QStringList{bootstrap + " --verify-client"} + followUp) << failedText << fakePython << venv()
            << "failed";
        QTest::newRow("another status counts as completed")
            << false << false << reply(ok({{"status", "skippable"}})) << true
            << (QStringList{bootstrap} + followUp) << completed << fakePython << venv() << "skippable";
        // An empty interpreter in the reply must not wipe the configured one, and a missing
        // venv_path must not clear the path.
        QTest::newRow("an empty interpreter and no venv path change nothing")
            << false << false << reply(ok({{"status", "done"}, {"python_executable", ""}})) << true
            << (QStringList{bootstrap} + followUp) << completed << fakePython << venv() << "done";
        // The command itself fails, so no result is stored, the status stays "needs_action", and
        // the log ends after the bootstrap line.
        QTest::newRow("the set-up fails: nothing changes")
            << true << false << failure("pip 失败") << true << QStringList{bootstrap + " --install-deps"}
            << "pip 失败" << fakePython << venv() << "needs_action";
        // The reply's paths and result are already in memory when the save fails, so they stay
        // there. The empty status column means that the exact text is not fixed; the end of the
        // test checks it loosely.
        QTest::newRow("the save fails: no validation, no check")
            << false << false << reply(done) << false << QStringList{bootstrap} << "" << systemPython
            << "/tmp/chat-venv" << "done";
    }

    void runEnvironmentBootstrap()
    {
        QFETCH(bool, installDeps);
        QFETCH(bool, verifyClient);
        QFETCH(QJsonObject, response);
        QFETCH(bool, writable);
        QFETCH(QStringList, lines);
        QFETCH(QString, status);
        QFETCH(QString, python);
        QFETCH(QString, venvPath);
        QFETCH(QString, resultStatus);

        FakeControlProgram fake;
        fake.answer("environment bootstrap", response);
        fake.answer("environment check", reply(ok({{"report", reportJson("ok")}})));
        // The configured bob and the selected alice differ, so the expected "--profile alice"
        // shows which one the set-up uses.
        ViewModelFixture vm(projectConfig("bob"), writable);
        vm->setSelectedProfile(profileNamed("alice"));
        // An unsaved edit: any save of the set-up persists it too.
        GlobalLauncherConfig edited = vm->config();
        // Rows whose reply brings no new paths would otherwise have nothing to save. With this
        // edit the comparison of stored and current configuration can only match if a save really
        // took place.
        edited.installMode = QStringLiteral("manual");
        vm->setConfig(edited);

        TestSupport::await(vm->runEnvironmentBootstrap(installDeps, verifyClient));

        QCOMPARE(commandLines(fake), lines);
        // The busy flag must be down again after success, after a failed command and after a
        // failed save.
        QVERIFY(!vm->isBootstrapping());
        QCOMPARE(vm->config().pythonExecutable, python);
        QCOMPARE(vm->config().venvPath, venvPath);
        QCOMPARE(vm->bootstrapResult().status, resultStatus);
        // Derived from the table: rows that get past the save expect three lines (bootstrap,
        // validation, check), the two that stop expect one. When nothing was saved, the unsaved
        // edit makes a comparison pointless.
        const bool saved = lines.size() > 1;
        if (saved)
            QCOMPARE(vm.savedConfig(), vm->config());
        // An empty column asks for some message that is not one of the set-up's final texts; both
        // of those begin with the prefix tested here.
        if (!status.isEmpty())
            QCOMPARE(vm->statusMessage(), status);
        else
            QVERIFY(!vm->statusMessage().isEmpty() && !vm->statusMessage().startsWith(QStringLiteral("自动配置")));
    }

    // Two inputs that are refused before any work starts. Each row breaks one condition and keeps
    // the other, so the message identifies the check that fired.
    void bootstrapValidation_data()
    {
        QTest::addColumn<bool>("emptySelectedName");
        QTest::addColumn<bool>("withRoot");
        QTest::addColumn<QString>("status");

        QTest::newRow("a selected profile without a name") << true << true << "请选择或输入 profile";
        QTest::newRow("no project root") << false << false << "请先选择 Python 项目根目录";
    }

    void bootstrapValidation()
    {
        QFETCH(bool, emptySelectedName);
        QFETCH(bool, withRoot);
        QFETCH(QString, status);

        FakeControlProgram fake;
        GlobalLauncherConfig config = projectConfig();
        ViewModelFixture vm(config);
        if (!withRoot) {
            config.projectRoot.clear();
            vm->setConfig(config);
        }
        // A selected profile with an empty name is not the same as no selection: this one is
        // refused, while the latter falls back to pellan in the test below.
        if (emptySelectedName)
            vm->setSelectedProfile(profileNamed(QString()));
        // Attached after the preparation, so it counts only changes made by the set-up. A count of
        // 0 means that the flag was not even raised briefly.
        QSignalSpy busy(&vm.viewModel(), &LauncherViewModel::isBootstrappingChanged);

        TestSupport::await(vm->runEnvironmentBootstrap(true, true));

        QCOMPARE(vm->statusMessage(), status);
        QCOMPARE(busy.count(), 0);
        QCOMPARE(commandLines(fake), QStringList());
    }

    // A verification that stores "failed" while the set-up validates does not decide the
    // set-up's own final text; without any profile the set-up runs for pellan.
    void bootstrapTextFollowsItsOwnResult()
    {
        FakeControlProgram fake;
        fake.answer("environment bootstrap", reply(ok({{"status", "done"}})));
        fake.answer("environment check", reply(ok({{"report", reportJson("ok")}})));
        ViewModelFixture vm(projectConfig());
        QSignalSpy busy(&vm.viewModel(), &LauncherViewModel::isBootstrappingChanged);
        EnvironmentBootstrapResult failedVerification = EnvironmentBootstrapResult::empty();
        failedVerification.status = QStringLiteral("failed");
        // The handler runs when the validation publishes the interpreter status, which is after
        // the set-up has stored "done" and before it writes its final text. It overwrites the
        // result at that moment, as a concurrent verification would.
        connect(&vm.viewModel(), &LauncherViewModel::pythonStatusChanged, &vm.viewModel(),
                [&] { vm->setBootstrapResult(failedVerification); });

        TestSupport::await(vm->runEnvironmentBootstrap(false, false));

        // Only the first line matters here; value(0) gives an empty string if nothing was logged,
        // so the comparison fails cleanly instead of reading past the end.
        QCOMPARE(commandLines(fake).value(0),
                 QStringLiteral("environment bootstrap --profile pellan --venv-path ") + venv());
        // Confirms that the handler did replace the result; without this the next comparison would
        // prove nothing.
        QCOMPARE(vm->bootstrapResult().status, QStringLiteral("failed"));
        QCOMPARE(vm->statusMessage(), QStringLiteral("自动配置已完成"));
        // One change when the flag goes up and one when it comes down.
        QCOMPARE(busy.count(), 2);
        QVERIFY(!vm->isBootstrapping());
    }
};

// Supplies main() with an application object, which the event loop behind the awaited tasks needs.
// The .moc file is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
QTEST_MAIN(TestLauncherViewModelEnvironment)
#include "TestLauncherViewModelEnvironment.moc"
