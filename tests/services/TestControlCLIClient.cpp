// How one control-program run is started, fed, drained and judged, through the real
// process path with the fake project.

#include "support/FakeControlProgram.h"
#include "support/TestSupport.h"
#include "services/ControlCLIClient.h"
#include "services/ControlCLIError.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QTest>

using Kind = ControlCLIError::Kind;

namespace {

// Each line is 195 characters: a 5-character prefix plus 190 times "e". The last six lines joined
// therefore take 6 * 195 + 5 = 1175 characters, so the line limit and the 900-character limit both
// have something to cut.
QString twentyLineError()
{
    QStringList lines;
    for (int i = 1; i <= 20; ++i)
        lines << QStringLiteral("第%1行 ").arg(i, 2, 10, QLatin1Char('0')) + QString(190, u'e');
    return lines.join(u'\n');
}

// Turns a literal text into a pattern that matches it and nothing longer, so fixed texts and real
// patterns can share the outcome column. Escaping matters for texts that contain characters such
// as "(" or ".".
QString exactly(const QString &text)
{
    return QRegularExpression::anchoredPattern(QRegularExpression::escape(text));
}

} // namespace

// Each slot sets up its own FakeControlProgram, so replies and logged runs do not carry over
// between slots or rows. A slot named with _data fills the table for the slot of the same name.
class TestControlCLIClient : public QObject
{
    Q_OBJECT

private slots:
    // Two commands are tried, one judged by its text and one by its error kind, because the text
    // alone would not pin the kind callers switch on.
    void missingProjectRootStartsNothing()
    {
        FakeControlProgram fake;
        // The interpreter does not exist either. Were a start attempted before the root is
        // checked, the outcome would be a platform error instead of the configuration message.
        GlobalLauncherConfig config = FakeControlProgram::config(QStringLiteral("/no/such/python3"));
        config.projectRoot.clear();
        const ControlCLIClient client;

        QCOMPARE(outcomeOf(client.listProfiles(config)), QStringLiteral("请先配置 Python 项目路径。"));
        try {
            TestSupport::await(client.securityStatus(QStringLiteral("p"), config));
            // Reached only when the await returns normally; without it a call that wrongly
            // succeeded would pass unnoticed.
            QFAIL("expected missingProjectRoot");
        } catch (const ControlCLIError &error) {
            QCOMPARE(error.kind(), Kind::MissingProjectRoot);
        }
        // The error alone does not prove that no process ran; the absent log does.
        QVERIFY(!fake.logExists());
    }

    // The rows fix the order in which a failure text is chosen: the reply's own error text first,
    // then the exit status with standard error. The last two rows fail through the interpreter,
    // not the reply.
    void failedRun_data()
    {
        QTest::addColumn<QString>("interpreter");
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<QString>("outcome"); // a pattern over outcomeOf's text

        const QString python = QStringLiteral("/usr/bin/python3");
        const QString longError = twentyLineError();
        const QString compacted = longError.split(u'\n').mid(14).join(u'\n').right(900);

        QTest::newRow("exit 2 with an error text") << python
            << QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", "profile 不存在"}}}, {"exit", 2}}
            << exactly(QStringLiteral("profile 不存在"));
        QTest::newRow("exit 1 with twenty error lines: last six, at most 900 characters") << python
            << QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", longError}}}, {"exit", 1}}
            << exactly(compacted);
        // No shortening at exit 0: all 20 * 195 + 19 = 3919 characters come back. The limits of
        // the row above belong to a nonzero exit.
        QTest::newRow("exit 0 with ok false: the error text whole") << python
            << QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", longError}}}}
            << exactly(longError);
        // A nonzero exit status outweighs "ok": true, and the error text is still used.
        QTest::newRow("exit 1 with ok true and an error text") << python
            << QJsonObject{{"json", QJsonObject{{"ok", true}, {"error", "半途失败"}}}, {"exit", 1}}
            << exactly(QStringLiteral("半途失败"));
        // Without an error text the message falls back to the status and standard error. The final
        // line feed is trimmed, the inner one stays.
        QTest::newRow("exit 1 with ok false and no error") << python
            << QJsonObject{{"json", QJsonObject{{"ok", false}}}, {"stderr", "Traceback\nboom\n"}, {"exit", 1}}
            << exactly(QStringLiteral("control CLI 退出码 1: Traceback\nboom"));
        // Unparsable standard output on a failed run is neither quoted nor reported as a decoding
        // problem; standard error alone explains the failure.
        QTest::newRow("exit 1 with output that is not JSON") << python
            << QJsonObject{{"stdout", "Traceback (most recent call last)"}, {"stderr", "boom"}, {"exit", 1}}
            << exactly(QStringLiteral("control CLI 退出码 1: boom"));
        // A number in "error" counts as no error text, so the fallback applies instead of a
        // decoding failure.
        QTest::newRow("exit 1 with an error of the wrong type") << python
            << QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", 7}}}, {"stderr", "boom"}, {"exit", 1}}
            << exactly(QStringLiteral("control CLI 退出码 1: boom"));
        QTest::newRow("exit 3 with empty standard error") << python
            << QJsonObject{{"exit", 3}} << exactly(QStringLiteral("control CLI 退出码 3: "));
        // The signal number takes the place of the exit status in the message.
        QTest::newRow("ended by signal 15") << python
            << QJsonObject{{"signal", 15}} << exactly(QStringLiteral("control CLI 退出码 15: "));
        // The wording after the prefix comes from the operating system, so the pattern asks just
        // for some text there.
        QTest::newRow("interpreter that cannot start") << QStringLiteral("/no/such/python3")
            << QJsonObject{} << QStringLiteral("^platform: .+");
        // A bare name is started through /usr/bin/env, which itself starts and then exits with 127
        // because it cannot find the name. The result is an ordinary failed run, unlike the
        // absolute path above that never starts.
        QTest::newRow("interpreter name the search path lacks") << QStringLiteral("no-such-python3")
            << QJsonObject{} << QStringLiteral("^control CLI 退出码 127: .*no-such-python3");
    }

    void failedRun()
    {
        QFETCH(QString, interpreter);
        QFETCH(QJsonObject, response);
        QFETCH(QString, outcome);
        FakeControlProgram fake;
        fake.answerEveryCommand(response);
        const ControlCLIClient client;

        const QString actual = outcomeOf(client.listProfiles(FakeControlProgram::config(interpreter)));
        // The pattern is matched, not compared, so a failing row prints the actual text to make
        // the difference visible.
        QVERIFY2(QRegularExpression(outcome).match(actual).hasMatch(), qPrintable(actual));
    }

    // The three forms of interpreter must give the child the same arguments, directory and
    // environment.
    void childSeesRootAndEnvironment_data()
    {
        QTest::addColumn<QString>("interpreter");
        QTest::newRow("interpreter path") << QStringLiteral("/usr/bin/python3");
        QTest::newRow("interpreter through /usr/bin/env") << QStringLiteral("python3");
        QTest::newRow("fake interpreter script") << TestSupport::fakePythonPath();
    }

    void childSeesRootAndEnvironment()
    {
        QFETCH(QString, interpreter);
        FakeControlProgram fake;
        const QByteArray inherited = qgetenv("PYTHONPATH");
        // A foreign value is planted first, so the later check shows that the child's PYTHONPATH
        // is replaced by the project root and not merely extended.
        qputenv("PYTHONPATH", "/somewhere/else");
        const ControlCLIClient client;
        const QString outcome = outcomeOf(client.listProfiles(FakeControlProgram::config(interpreter)));
        // Restored before the first QCOMPARE, because a failing comparison returns from the slot
        // at once and would leave the planted value for later slots.
        qputenv("PYTHONPATH", inherited);

        QCOMPARE(outcome, QStringLiteral("done"));
        const QList<QJsonObject> runs = fake.runs();
        // The count is checked before runs[0] is read, since indexing an empty list is not
        // allowed.
        QCOMPARE(runs.size(), 1);
        const QString root = TestSupport::fakeProjectDir();
        QCOMPARE(FakeControlProgram::argumentsOf(runs[0]),
                 (QStringList{"--project-root", root, "profile", "list"}));
        QCOMPARE(runs[0].value("cwd").toString(), root);
        QCOMPARE(runs[0].value("pythonpath").toString(), root);
        QCOMPARE(runs[0].value("unbuffered").toString(), QStringLiteral("1"));
        // A command without input must not leave the child with stray bytes to read.
        QCOMPARE(runs[0].value("stdin").toString(), QString());
    }

    void megabytesOnBothPipes_data()
    {
        QTest::addColumn<bool>("standardErrorFirst");
        QTest::newRow("standard output first") << false;
        QTest::newRow("standard error first") << true;
    }

    // Neither pipe may fill up and stall the child, whichever it writes first.
    void megabytesOnBothPipes()
    {
        QFETCH(bool, standardErrorFirst);
        FakeControlProgram fake;
        // The data_dir text alone makes 20000 * 60 = 1.2 million characters of standard output,
        // far beyond what a pipe buffer holds.
        const int count = 20000;
        QJsonArray profiles;
        const QJsonObject profile{{"profile", "p"},      {"exists", true},       {"data_dir", QString(60, u'd')},
                                  {"db_path", "db"},     {"config_dir", "cfg"},  {"has_identity", true},
                                  {"user_id", "u"},      {"display_name", "名"}, {"has_password", false}};
        for (int i = 0; i < count; ++i)
            profiles.append(profile);
        fake.answerEveryCommand(QJsonObject{{"json", QJsonObject{{"ok", true}, {"profiles", profiles}}},
                                            {"stderr", QString(1024, u'w')},
                                            {"stderr_repeat", 4096},
                                            {"stderr_first", standardErrorFirst}});
        const ControlCLIClient client;
        // Getting all 20000 profiles back shows that standard output arrived whole, although 4 MiB
        // of standard error were written beside it.
        QCOMPARE(TestSupport::await(client.listProfiles(FakeControlProgram::config())).size(), count);

        // A failed run keeps the whole of standard error.
        fake.answerEveryCommand(QJsonObject{{"stdout", QString(1024, u'o')},
                                            {"stdout_repeat", 4096},
                                            {"stderr", QString(1024, u'e')},
                                            {"stderr_repeat", 4096},
                                            {"stderr_first", standardErrorFirst},
                                            {"exit", 1}});
        try {
            TestSupport::await(client.listProfiles(FakeControlProgram::config()));
            QFAIL("expected processFailed");
        } catch (const ControlCLIError &error) {
            QCOMPARE(error.kind(), Kind::ProcessFailed);
            QCOMPARE(error.status(), 1);
            // The fake writes 1024 characters 4096 times, which is 4194304. They are ASCII, so
            // characters and bytes give the same count.
            QCOMPARE(error.payload().size(), 1024 * 4096);
        }
    }

    // A child that closes its input unread fails the run with the platform's write error,
    // and only after it has exited.
    void failedStandardInputWrite()
    {
        FakeControlProgram fake;
        // The reply is a successful one, so a failure here can come only from the write to
        // standard input.
        fake.answerEveryCommand(QJsonObject{{"close_stdin", 0.5},
                                            {"json", QJsonObject{{"ok", true}, {"result", QJsonObject{}}}}});
        const ControlCLIClient client;
        // 4 MiB cannot fit into the pipe buffer, so part of the question is still unwritten when
        // the child closes its end. A short question could be buffered whole and the write would
        // succeed.
        const QString question(4 * 1024 * 1024, u'q');
        const QString outcome = outcomeOf(client.askAIQuestion(QStringLiteral("p"), QStringLiteral("g"), QString(),
                                                               question, FakeControlProgram::config()));
        QVERIFY2(outcome.startsWith(QStringLiteral("platform: ")), qPrintable(outcome));
        QCOMPARE(fake.runs().size(), 1); // the child ran to its end and logged
    }

    // These two commands read no reply at exit 0, except an explicit refusal.
    void conversationRemovalJudgedByExitStatus_data()
    {
        QTest::addColumn<bool>("deleting");
        QTest::addColumn<QJsonObject>("response");
        QTest::addColumn<QString>("outcome");

        // Both commands get the same six rows, so a rule changed for one of them alone shows up.
        for (const bool deleting : {false, true}) {
            const char *name = deleting ? "delete" : "clear";
            QTest::addRow("%s: exit 0, output not JSON", name)
                << deleting << QJsonObject{{"stdout", "cleared"}} << QStringLiteral("done");
            QTest::addRow("%s: exit 0, no output", name) << deleting << QJsonObject{} << QStringLiteral("done");
            QTest::addRow("%s: exit 0, ok true", name)
                << deleting << QJsonObject{{"json", QJsonObject{{"ok", true}}}} << QStringLiteral("done");
            QTest::addRow("%s: exit 0, ok false with error", name)
                << deleting << QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", "会话不存在"}}}}
                << QStringLiteral("会话不存在");
            // At exit 0 there is no status worth reporting, so a refusal without a reason gets a
            // fixed text instead of the exit status message.
            QTest::addRow("%s: exit 0, ok false without error", name)
                << deleting << QJsonObject{{"json", QJsonObject{{"ok", false}}}}
                << QStringLiteral("control CLI command failed");
            QTest::addRow("%s: exit 2 with error", name)
                << deleting << QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", "locked"}}}, {"exit", 2}}
                << QStringLiteral("locked");
        }
    }

    void conversationRemovalJudgedByExitStatus()
    {
        QFETCH(bool, deleting);
        QFETCH(QJsonObject, response);
        QFETCH(QString, outcome);
        FakeControlProgram fake;
        fake.answerEveryCommand(response);
        const ControlCLIClient client;
        const QString profile = QStringLiteral("p");
        const QString conversation = QStringLiteral("c1");
        const GlobalLauncherConfig config = FakeControlProgram::config();

        // The conditional operator evaluates one branch, so a single command runs per row.
        QCOMPARE(outcomeOf(deleting ? client.deleteAIConversation(profile, conversation, config)
                                    : client.clearAIConversation(profile, conversation, config)),
                 outcome);
    }

    // Runs overlap freely; each answers its own caller.
    void concurrentRuns()
    {
        FakeControlProgram fake;
        // One reply serves both commands. It has a "device" but no "profiles", so the device call
        // must give "n" and the profile call an empty list; the sleep keeps the two runs alive
        // long enough to overlap.
        fake.answerEveryCommand(QJsonObject{
            {"json", QJsonObject{{"ok", true}, {"device", QJsonObject{{"device_id", "d"},
                                                                      {"device_name", "n"},
                                                                      {"device_fingerprint", "f"},
                                                                      {"device_public_key", "k"},
                                                                      {"config_path", "c"}}}}},
            {"sleep", 0.2}});
        const ControlCLIClient client;
        const GlobalLauncherConfig config = FakeControlProgram::config();
        // The lambda is a coroutine without captures: config is copied into its frame, while
        // client is a reference that must outlive the await below.
        auto both = [](const ControlCLIClient &client, GlobalLauncherConfig config) -> QCoro::Task<QStringList> {
            // A QCoro task starts running when it is called, not when it is awaited. Both calls
            // are therefore made before the first co_await; awaiting each call directly would run
            // them one after the other.
            auto device = client.deviceSummary(QStringLiteral("a"), config);
            auto profiles = client.listProfiles(config);
            const DeviceSummary summary = co_await std::move(device);
            const QList<ProfileSummary> list = co_await std::move(profiles);
            co_return QStringList{summary.deviceName, QString::number(list.size())};
        };
        // The parentheses around the list are needed because the macro would split its arguments
        // at the comma inside the braces.
        QCOMPARE(TestSupport::await(both(client, config)), (QStringList{"n", "0"}));
        QCOMPARE(fake.runs().size(), 2);
    }
};

// Processes and coroutines need an event loop but no window system, so a QCoreApplication is
// enough. The .moc include is required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestControlCLIClient)
#include "TestControlCLIClient.moc"
