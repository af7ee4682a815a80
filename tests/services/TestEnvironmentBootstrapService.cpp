// The automatic set-up as the control program sees it, and what its flat reply becomes.

#include "support/FakeControlProgram.h"
#include "services/ControlCLIClient.h"
#include "services/EnvironmentBootstrapService.h"
#include "support/TestSupport.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Runs EnvironmentBootstrapService::bootstrap against a fake control program and checks both
// directions. arguments() reads back the command line that the service built, while result()
// scripts a JSON reply and compares the decoded EnvironmentBootstrapResult. Each takes its rows
// from the function of the same name ending in _data. outcomeOf turns the end of a task into one
// string, so a result, a refusal and a reply that cannot be decoded all fit in one column. The
// fake is set up before the service is called, since the call is what starts the program.
Q_DECLARE_METATYPE(EnvironmentBootstrapResult)

class TestEnvironmentBootstrapService : public QObject
{
    Q_OBJECT

private slots:
    void arguments_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<QString>("venvPath"); // the configuration's
        QTest::addColumn<bool>("installDeps");
        QTest::addColumn<bool>("verifyClient");
        QTest::addColumn<QStringList>("arguments");

        // A null venv path leaves out the option together with its value, and a switch that is
        // false leaves no trace in the list.
        QTest::newRow("no venv path, no switches")
            << u"p"_s << QString() << false << false << QStringList{"environment", "bootstrap", "--profile", "p"};
        // Unlike an empty venv path, an empty profile is still sent, as an empty argument after
        // --profile. Dropping it would make the next option look like the profile's name.
        QTest::newRow("empty profile still sent, verify only")
            << QString() << u"/r/.venv"_s << false << true
            << QStringList{"environment", "bootstrap", "--profile", "", "--venv-path", "/r/.venv", "--verify-client"};
        // The lists are compared element by element, so the order of the switches counts. The
        // blank in "/v env" shows that the path stays one argument and is neither split nor
        // quoted.
        QTest::newRow("install before verify")
            << u"p"_s << u"/v env"_s << true << true
            << QStringList{"environment", "bootstrap", "--profile", "p", "--venv-path", "/v env", "--install-deps",
                           "--verify-client"};
        QTest::newRow("install only")
            << u"p"_s << QString() << true << false
            << QStringList{"environment", "bootstrap", "--profile", "p", "--install-deps"};
    }

    void arguments()
    {
        QFETCH(QString, profile);
        QFETCH(QString, venvPath);
        QFETCH(bool, installDeps);
        QFETCH(bool, verifyClient);
        QFETCH(QStringList, arguments);
        FakeControlProgram fake;
        const ControlCLIClient client;
        const EnvironmentBootstrapService service(client);
        // Comparing addresses shows that the service refers to the caller's client and holds no
        // copy. The client therefore has to outlive the service, which the order of the two
        // declarations ensures.
        QCOMPARE(&service.controlClient(), &client);
        GlobalLauncherConfig config = FakeControlProgram::config();
        // bootstrap has no parameter for the venv path: it reads the path from the configuration,
        // so each row puts its own there.
        config.venvPath = venvPath;

        QCOMPARE(outcomeOf(service.bootstrap(profile, installDeps, verifyClient, config)), u"done"_s);
        const QList<QJsonObject> runs = fake.runs();
        // One call starts the program exactly once. QCOMPARE leaves the function when it fails, so
        // runs[0] below is never read from an empty list.
        QCOMPARE(runs.size(), 1);
        // The project root goes before the subcommand. It is the same for each row, so the rows
        // list only what follows it.
        const QStringList expected = QStringList{"--project-root", TestSupport::fakeProjectDir()} + arguments;
        QCOMPARE(FakeControlProgram::argumentsOf(runs[0]), expected);
        QCOMPARE(runs[0].value("stdin").toString(), QString());
    }

    void result_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<EnvironmentBootstrapResult>("expected");
        // "equal" when the reply was decoded and matches, otherwise the text of the error. In the
        // error rows the comparison is never reached, so their expected value is only a filler.
        QTest::addColumn<QString>("outcome");

        EnvironmentBootstrapResult nothing;
        nothing.status = u"needs_action"_s;
        // Only "ok" is required at the top level. A missing status becomes needs_action, and the
        // other fields keep their defaults.
        QTest::newRow("only ok: needs action, nothing else") << QJsonObject{{"ok", true}} << nothing << u"equal"_s;

        EnvironmentBootstrapResult full;
        full.status = u"failed"_s;
        full.steps = {BootstrapStep{u"venv"_s, u"创建 venv"_s, u"done"_s, u"ok"_s, QString()},
                      BootstrapStep{u"deps"_s, u"安装依赖"_s, u"failed"_s, u"pip 失败"_s, u"检查网络"_s}};
        // The exit code is optional: the first entry carries 1, and the JSON null of the second
        // must become nullopt, not 0.
        full.logs = {BootstrapLogEntry{u"error"_s, u"pip"_s, u"pip install -r requirements.txt"_s, u"…"_s, 1},
                     BootstrapLogEntry{u"info"_s, u"start"_s, QString(), QString(), std::nullopt}};
        full.nextActions = {u"重试"_s};
        full.copyableCommands = {CopyableCommand{u"创建 venv"_s, u"python3 -m venv .venv"_s}};
        full.venvPath = u"/r/.venv"_s;
        full.pythonExecutable = u"/r/.venv/bin/python"_s;
        full.plannedCommands = QList<QString>{};
        // The time is a floating-point number whose half second must survive decoding. A double
        // holds 1712345678.5 exactly, so comparing with == is sound here.
        full.report = EnvironmentCheckReport{u"error"_s, u"/r"_s, u"p"_s, 1712345678.5,
                                             {EnvironmentCheckItem{u"python"_s, u"Python"_s, u"ok"_s, u"3.11"_s,
                                                                   QString()}}};
        // The reply is flat: the fields of the result stand beside "ok" and not in an object of
        // their own.
        const QJsonObject fullReply{
            {"ok", true},
            {"status", "failed"},
            {"steps", QJsonArray{QJsonObject{{"key", "venv"}, {"title", "创建 venv"}, {"status", "done"},
                                             {"message", "ok"}, {"repair_hint", ""}},
                                 QJsonObject{{"key", "deps"}, {"title", "安装依赖"}, {"status", "failed"},
                                             {"message", "pip 失败"}, {"repair_hint", "检查网络"}}}},
            {"logs", QJsonArray{QJsonObject{{"level", "error"}, {"message", "pip"},
                                            {"command", "pip install -r requirements.txt"}, {"detail", "…"},
                                            {"exit_code", 1}},
                                QJsonObject{{"level", "info"}, {"message", "start"}, {"command", ""},
                                            {"detail", ""}, {"exit_code", QJsonValue::Null}}}},
            {"next_actions", QJsonArray{"重试"}},
            {"copyable_commands", QJsonArray{QJsonObject{{"title", "创建 venv"}, {"command", "python3 -m venv .venv"}}}},
            {"venv_path", "/r/.venv"},
            {"python_executable", "/r/.venv/bin/python"},
            {"planned_commands", QJsonArray{}},
            {"report", QJsonObject{{"status", "error"}, {"project_root", "/r"}, {"profile", "p"},
                                   {"checked_at", 1712345678.5},
                                   {"checks", QJsonArray{QJsonObject{{"key", "python"}, {"title", "Python"},
                                                                     {"status", "ok"}, {"message", "3.11"},
                                                                     {"repair_hint", ""}}}}}}};
        // "ok" tells whether the call was answered, "status" how the set-up went. With ok true and
        // status failed the caller gets a result with its steps and logs, not an error.
        QTest::newRow("a failed set-up reported at exit 0 is a result") << fullReply << full << u"equal"_s;

        QTest::newRow("refused") << QJsonObject{{"ok", false}, {"error", "venv 路径不可写"}} << nothing
                                 << u"venv 路径不可写"_s;
        // Missing fields are forgiven at the top level but not inside a step. The incomplete step
        // is neither skipped nor filled with defaults.
        QTest::newRow("a step without its fields fails the whole reply")
            << QJsonObject{{"ok", true}, {"steps", QJsonArray{QJsonObject{{"key", "venv"}}}}} << nothing
            << u"<data missing>"_s;
        // A good status does not stand in for a missing "ok".
        QTest::newRow("no ok") << QJsonObject{{"status", "done"}} << nothing << u"<data missing>"_s;
    }

    void result()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(EnvironmentBootstrapResult, expected);
        QFETCH(QString, outcome);
        FakeControlProgram fake;
        fake.replyWith(reply);
        const ControlCLIClient client;
        const EnvironmentBootstrapService service(client);

        // The lambda captures nothing because a coroutine can outlive the lambda object that holds
        // its captures. Parameters taken by value are copied into the coroutine's frame; the
        // service is passed by reference and lives until result() returns.
        auto matches = [](const EnvironmentBootstrapService &service, EnvironmentBootstrapResult expected,
                          GlobalLauncherConfig config) -> QCoro::Task<bool> {
            const QString profile = u"p"_s;
            const EnvironmentBootstrapResult result = co_await service.bootstrap(profile, true, true, config);
            co_return result == expected;
        };
        QCOMPARE(outcomeOf(matches(service, expected, FakeControlProgram::config())), outcome);
    }
};

// Running the program and awaiting its reply need an event loop but no display, so a core
// application is enough.
QTEST_GUILESS_MAIN(TestEnvironmentBootstrapService)
#include "TestEnvironmentBootstrapService.moc"
