// The launch with its Hub resolution and the Hub page's actions, against the fake project,
// its fake chat client and Hubs on loopback ports.

#include "NetworkViewModelFixture.h"

#include "services/ChatProcessController.h"

#include <QJsonArray>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

using namespace NetworkViewModelFixture;

namespace {

// Drives the launcher view model through refused launches, the hand-over of the launch ticket, the
// Hub search before a launch, and the Hub page's probe, discovery, save and adopt actions. A test
// builds a workbench, a fake control program and a view model, scripts the replies, awaits the
// action, and then compares the published properties, the commands that ran and the record the
// fake client left. Addresses in the rows carry placeholders that are expanded only in the running
// test: {L1} and {L2} expect a Hub that answers, {C1} and {C2} a refused connection.
const QString memory = QStringLiteral("memory");
const QString network = QStringLiteral("network");
const QString pySideMissing = QStringLiteral("当前 Python 缺少 PySide6，不能启动聊天客户端");
// Expected when discovery succeeds with an empty list; the launch then stops even if the saved
// loopback address had answered its probe.
const QString nothingDiscovered = QStringLiteral("未发现可用 Hub。请确认主机已启动 Hub，或在 Hub 页手动填写主机地址。");
// Expected when discovery names Hubs but none of them accepts a connection and no local Hub is
// running. With a local Hub running the launch goes on with the saved address instead.
const QString discoveredUnreachable =
    QStringLiteral("发现 Hub 但 TCP 无法连接。请确认主机 Hub 监听 0.0.0.0，且防火墙允许 8080 端口。");
// The command line as the fake's run list renders it, so a change of the subcommand or of the
// timeout's spelling fails each row that expects a discovery.
const QString discover = QStringLiteral("hub discover --timeout 2.0");

// One Hub of a discovery answer, reachable (or not) at its address.
QJsonObject hub(const QString &address, std::optional<int> responseMs = std::nullopt)
{
    // Host is empty and port is 0, so the address is the one place where this answer says how to
    // reach the Hub. The identifier is built from the address, which keeps two Hubs of one answer
    // apart.
    QJsonObject object{{"hub_id", "hub-" + address}, {"hub_name", "Hub"},    {"host", ""},
                       {"port", 0},                  {"temp_file_port", 0}, {"version", "1.0"},
                       {"started_at", 0.0},          {"address", address}};
    // Without a measured time the key is left out instead of being sent as 0, because a 0 would
    // read as the fastest Hub. The ordering rows depend on telling the two apart.
    if (responseMs)
        object.insert("response_ms", *responseMs);
    return object;
}

// Wraps the Hubs as a successful answer of the control program. An empty array still means success
// with nothing found, which replaces the shown list, whereas a refusal leaves that list alone.
QJsonObject discovered(const QJsonArray &hubs)
{
    return {{"json", QJsonObject{{"ok", true}, {"hubs", hubs}}}};
}

// An answer that parses but reports failure. The tests expect its error text word for word in the
// status line, so refusal("discovery broke") must show up there as "discovery broke".
QJsonObject refusal(const QString &error)
{
    return {{"json", QJsonObject{{"ok", false}, {"error", error}}}};
}

// The save expected after a launch adopts a discovered Hub: the transport is network and the level
// is the INFO that the launch tests start with. The address is joined unquoted, which matches the
// run list only for addresses without blanks.
QString launcherSave(const QString &address)
{
    return "launcher save --profile alice --transport network --hub-address " + address + " --log-level INFO";
}

// Two entries whose addresses no scripted answer contains. After a failed discovery, or a launch
// that needed none, the list must still hold these two.
QList<HubDiscoveryResult> earlierHubs()
{
    HubDiscoveryResult first;
    first.address = QStringLiteral("earlier-1");
    HubDiscoveryResult second;
    second.address = QStringLiteral("earlier-2");
    return {first, second};
}

// Varies the one flag that decides whether a launch may stay on an answering loopback Hub when
// discovery finds no other Hub that answers; the rest keeps its defaults.
HubAdminStatus adminStatus(bool localHubRunning)
{
    HubAdminStatus status = HubAdminStatus::makeDefault();
    status.localHubRunning = localHubRunning;
    return status;
}

// Sets an environment variable for the length of a scope, so that processes started inside it
// inherit the value. It must be declared in the test itself and outlive the launch, since the
// variable disappears with the object.
class ScopedEnvironment final
{
public:
    ScopedEnvironment(const char *name, const QByteArray &value)
        : m_name(name)
    {
        qputenv(name, value);
    }
    // Removes the variable and does not bring back a value it had before, so two of these objects
    // for the same name must not be nested.
    ~ScopedEnvironment() { qunsetenv(m_name); }
    // A copy would remove the variable at its own end while the first object still counts on it.
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

private:
    // Only the pointer is kept, so the name has to outlive the object; the callers pass string
    // literals.
    const char *m_name;
};

// What the fake chat client recorded about its launch; empty when it never ran.
QJsonObject launchRecord(const QString &path)
{
    QFile file(path);
    // A missing record is a normal result here: it yields an empty object, from which the helpers
    // below get an empty argument list and an empty flag value. A test can therefore compare a
    // refused launch in the same way as a real one.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Reads the recorded command line in its order. A record without "argv", which includes the empty
// one of a client that never ran, gives an empty list.
QStringList launchArguments(const QJsonObject &record)
{
    QStringList arguments;
    for (const QJsonValue &value : record.value("argv").toArray())
        arguments.append(value.toString());
    return arguments;
}

QString argumentAfter(const QStringList &arguments, const QString &flag)
{
    const qsizetype index = arguments.indexOf(flag);
    // The search returns -1 for an absent flag, and a flag in last place has no successor; both
    // must be ruled out before the list is indexed.
    return index >= 0 && index + 1 < arguments.size() ? arguments.at(index + 1) : QString();
}

// Fills the aggregate by position. The three members are all given strings, so exchanging two of
// them would still compile and show up only as a wrong command line.
ProfileLauncherSettings settings(const QString &transport, const QString &address, const QString &level = "INFO")
{
    return {transport, address, level};
}

} // namespace

// Qt Test runs the private slots as tests and repeats a slot for each row that the slot of the
// same name with _data adds. Workbench, fake and view model are built anew in each run; the
// loopback Hubs are the state the runs share.
class TestLauncherViewModelHub final : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the test object, so the ports stay the same for all rows. Rows name them by
    // placeholder because the numbers are not fixed in the source.
    LoopbackHubs m_hubs;

    // A view model for "alice" (no password, initialised) with a usable interpreter.
    static void prepareLaunch(LauncherViewModel &vm, const ProfileLauncherSettings &launcher)
    {
        vm.setSelectedProfile(profileNamed(QStringLiteral("alice")));
        vm.setPythonStatus(interpreterStatus(true, true));
        vm.setLauncherSettings(launcher);
    }

    // Awaits the launch and, when a client started, its end.
    static void launch(LauncherViewModel &vm)
    {
        // The await ends with the start coroutine, while the client it started may still be
        // running. Callers read the record file afterwards, so the helper also waits for the
        // process to end; if nothing started, that condition holds at once.
        TestSupport::await(vm.startClient());
        QTRY_VERIFY_WITH_TIMEOUT(!vm.processController()->isRunning(), 30000);
    }

private slots:
    void initTestCase()
    {
        // Points the standard paths at test locations, so that a run does not touch the user's own
        // settings. It has to happen before the first view model is built.
        QStandardPaths::setTestModeEnabled(true);
        // A failure in this slot makes Qt Test skip the remaining tests, which spares them
        // misleading connection errors.
        QVERIFY(m_hubs.isListening());
    }

    void refusesToLaunch_data()
    {
        // Values are streamed into the columns by position and checked by type, so a new column
        // must be added at the same place in each row and fetched under the same name below.
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("hasIdentity");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<bool>("controlOK");
        QTest::addColumn<bool>("pySideOK");
        QTest::addColumn<bool>("projectRoot");
        QTest::addColumn<QString>("interpreter");
        QTest::addColumn<QString>("status");

        // A plausible interpreter path for rows that must stop before a client runs; the missing
        // record file shows that it was not used to start one.
        const QString python = QStringLiteral("/usr/bin/python3");
        QTest::newRow("no profile") << false << true << false << "T-keep" << true << true << true << python
                                    << "请选择 profile";
        QTest::newRow("not initialised") << true << false << false << "T-keep" << true << true << true << python
                                         << "请先创建或初始化 profile";
        // The password alone does not block a launch, the missing ticket does: the last two rows
        // also have a password but carry a ticket, and get as far as starting the process.
        QTest::newRow("password profile without ticket")
            << true << true << true << "" << true << true << true << python << "请先输入本地密码登录";
        QTest::newRow("control program unusable")
            << true << true << false << "" << false << true << true << python << "control 不可用";
        QTest::newRow("PySide6 missing") << true << true << false << "" << true << false << true << python
                                         << pySideMissing;
        // With both checks failed the PySide6 text has to win over the text of the control program
        // check, so the order of the two checks matters.
        QTest::newRow("both checks failed") << true << true << false << "" << false << false << true << python
                                            << pySideMissing;
        // This row and the next pass the checks on profile, ticket and interpreter and fail at the
        // start itself. The ticket must survive that too, because no client has received it.
        QTest::newRow("start fails: no project root")
            << true << true << true << "T-keep" << true << true << false << python << "请先配置 Python 项目路径。";
        // The path does not exist, so the error comes from the system call that should run it, and
        // its text reaches the status line unchanged.
        QTest::newRow("start fails: interpreter cannot run")
            << true << true << true << "T-keep" << true << true << true << "/nonexistent/python"
            << "execve: No such file or directory";
    }

    void refusesToLaunch()
    {
        QFETCH(bool, selected);
        QFETCH(bool, hasIdentity);
        QFETCH(bool, hasPassword);
        QFETCH(QString, ticket);
        QFETCH(bool, controlOK);
        QFETCH(bool, pySideOK);
        QFETCH(bool, projectRoot);
        QFETCH(QString, interpreter);
        QFETCH(QString, status);

        Workbench bench;
        FakeControlProgram fake;
        const QString record = bench.path("client.json");
        // The fake client is told through the environment where to write its record. The file is
        // the evidence of a launch, so its absence proves that no client ran.
        const ScopedEnvironment recording("FAKE_CLIENT_RECORD", record.toLocal8Bit());
        LauncherViewModel vm(bench.configPath());
        if (selected)
            vm.setSelectedProfile(profileNamed("alice", hasIdentity, hasPassword));
        vm.setPythonStatus(interpreterStatus(controlOK, pySideOK, "control 不可用"));
        // The memory transport starts without a probe or a discovery, which keeps Hub messages out
        // of the status line that this test compares.
        vm.setLauncherSettings(settings(memory, "127.0.0.1:9"));
        vm.setLaunchTicket(ticket);
        // The configuration is changed in a copy and set back as a whole; editing the copy alone
        // would leave the view model untouched.
        GlobalLauncherConfig config = vm.config();
        config.pythonExecutable = interpreter;
        if (!projectRoot)
            config.projectRoot.clear();
        vm.setConfig(config);

        launch(vm);

        QCOMPARE(vm.statusMessage(), status);
        QCOMPARE(vm.launchTicket(), ticket); // nothing started, so the ticket is still good
        QVERIFY(!QFile::exists(record));
        // A refused launch must not have asked the control program for anything either.
        QCOMPARE(describeRuns(fake), QStringList());
    }

    void handsTheTicketToExactlyOneStart_data()
    {
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("ticket");
        QTest::addColumn<QStringList>("ticketArguments");
        QTest::addColumn<QString>("secondStart");

        // The first start uses the ticket up, so the second start of a password profile is refused
        // for lack of one.
        QTest::newRow("password profile") << true << "T-1" << QStringList{"--launch-ticket", "T-1"}
                                          << "请先输入本地密码登录";
        QTest::newRow("no password, no ticket") << false << "" << QStringList() << "客户端启动中";
        // A ticket is passed on even if the profile needs none. It is still used up, so the second
        // start succeeds but goes without the ticket arguments.
        QTest::newRow("no password, a ticket anyway") << false << "T-2" << QStringList{"--launch-ticket", "T-2"}
                                                      << "客户端启动中";
    }

    void handsTheTicketToExactlyOneStart()
    {
        QFETCH(bool, hasPassword);
        QFETCH(QString, ticket);
        QFETCH(QStringList, ticketArguments);
        QFETCH(QString, secondStart);

        Workbench bench;
        FakeControlProgram fake;
        const QString record = bench.path("client.json");
        const ScopedEnvironment recording("FAKE_CLIENT_RECORD", record.toLocal8Bit());
        LauncherViewModel vm(bench.configPath());
        prepareLaunch(vm, settings(memory, "127.0.0.1:9", "DEBUG"));
        // Replaces the profile without a password that the preparation selected by one that
        // follows the row. The launcher settings made there must survive this, as the expected
        // arguments contain their transport and log level.
        vm.setSelectedProfile(profileNamed("alice", true, hasPassword));
        vm.setLaunchTicket(ticket);

        launch(vm);

        const QString data = bench.root() + "/runtime/profiles/alice";
        const QJsonObject launched = launchRecord(record);
        // Compares the whole command line, so an additional, missing or reordered argument fails.
        // The ticket arguments come last and are an empty list for the row without a ticket.
        QCOMPARE(launchArguments(launched),
                 QStringList({"--profile", "alice", "--transport", "memory", "--hub", "127.0.0.1:9", "--data-dir", data,
                              "--db-path", data + "/chat.db", "--config-dir", data + "/config", "--log-level", "DEBUG"})
                     + ticketArguments);
        QCOMPARE(launched.value("cwd").toString(), bench.root());
        // The ticket leaves the view model once a client has been started with it; otherwise the
        // second launch below would send it again.
        QCOMPARE(vm.launchTicket(), QString());
        QCOMPARE(vm.statusMessage(), QStringLiteral("客户端启动中"));

        // The record of the first client has to go before the second launch, or a refused start
        // would look like a successful one.
        QFile::remove(record);
        launch(vm);
        QCOMPARE(vm.statusMessage(), secondStart);
        // A second record may exist exactly when the row expects the second start to succeed.
        QCOMPARE(QFile::exists(record), secondStart == QStringLiteral("客户端启动中"));
        // Holds in both cases: a second client must have been started without the flag, and a
        // refused start leaves no record and therefore no arguments.
        QCOMPARE(launchArguments(launchRecord(record)).contains("--launch-ticket"), false);
    }

    void runningClientKeepsTheTicket()
    {
        Workbench bench;
        FakeControlProgram fake;
        // The waiting step keeps the client alive until it is stopped, so the second start meets a
        // running process.
        const ScopedEnvironment waiting("FAKE_CLIENT_STEPS", R"([{"wait": true}])");
        LauncherViewModel vm(bench.configPath());
        prepareLaunch(vm, settings(memory, "127.0.0.1:9"));
        // Awaits the start directly, because the launch helper would also wait for an end that
        // does not come by itself.
        TestSupport::await(vm.startClient());
        QVERIFY(vm.processController()->isRunning());
        // An unchanged process identifier is what tells a start that did nothing from one that
        // replaced the client.
        const std::optional<qint32> pid = vm.processController()->pid();

        vm.setLaunchTicket("T-unused");
        TestSupport::await(vm.startClient());

        QCOMPARE(vm.processController()->pid(), pid); // the controller launched nothing
        QCOMPARE(vm.launchTicket(), QStringLiteral("T-unused"));
        QCOMPARE(vm.statusMessage(), QStringLiteral("客户端启动中"));
        // The client is stopped and its end awaited inside the test, so that it does not outlive
        // the workbench it runs in.
        vm.processController()->stop();
        QTRY_VERIFY_WITH_TIMEOUT(!vm.processController()->isRunning(), 30000);
    }

    // The relay killed while the client runs: the status line says that the client's output
    // is no longer recorded, and the run goes on to its end.
    void tellsWhenTheClientsOutputIsNoLongerRecorded()
    {
        Workbench bench;
        FakeControlProgram fake;
        // The client first prints a line and then waits. The line shows when output is getting
        // through, and the wait keeps the client alive after the relay is gone.
        const ScopedEnvironment waiting("FAKE_CLIENT_STEPS", "[{\"stdout\": \"up\\n\"}, {\"wait\": true}]");
        LauncherViewModel vm(bench.configPath());
        prepareLaunch(vm, settings(memory, "127.0.0.1:9"));
        TestSupport::await(vm.startClient());
        ChatProcessController &controller = *vm.processController();
        // An entry proves that the client's output has come through, so the log and the process
        // writing it can be looked up. Searching directly after the start could come too early.
        QTRY_COMPARE_WITH_TIMEOUT(controller.entryCount(), 1, 30000);
        // The identifier is checked first because it is empty once the client has ended, and a
        // signal must go only to a process that still belongs to this test.
        const auto end = qScopeGuard([&controller] { // a client left by a failure ends with the test
            if (controller.pid())
                ::kill(*controller.pid(), SIGKILL);
        });
        const QDir logs(bench.root() + "/runtime/profiles/alice/logs");
        // Finds the relay through the log file it holds open instead of by name. Exactly one
        // holder is expected, so the signal below cannot hit the client by mistake.
        const QList<qint64> relay = TestSupport::holdersOf(logs.filePath(logs.entryList(QDir::Files).value(0))).keys();
        QCOMPARE(relay.size(), 1);
        QCOMPARE(::kill(pid_t(relay.first()), SIGKILL), 0);

        const QString error = "日志中转程序 " + QCoreApplication::applicationDirPath()
            + "/vantorel-output-relay 已结束，客户端的输出不再记录";
        QTRY_COMPARE_WITH_TIMEOUT(vm.statusMessage(), error, 30000);
        // Losing the relay is reported as an error, but it must not be taken for the end of the
        // client.
        QCOMPARE(controller.state(), ChatProcessState::running);
        controller.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), 30000);
        // The error has to remain readable after the client has been stopped, not just while it
        // was running.
        QCOMPARE(controller.lastError(), std::optional<QString>(error));
    }

    void resolvesTheHubBeforeLaunch_data()
    {
        // The status texts list each change of the status line in order, not just the last one.
        // The count at the end tells whether the shown list of Hubs was replaced (by as many as
        // were discovered) or kept at its two earlier entries.
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("savedAddress");
        QTest::addColumn<bool>("localHubRunning");
        QTest::addColumn<QJsonObject>("discovery");
        QTest::addColumn<bool>("saveFails");
        QTest::addColumn<QString>("launchedHub"); // empty: nothing launched
        QTest::addColumn<QStringList>("statusTexts");
        QTest::addColumn<QString>("probeMessage");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<int>("discoveredCount");

        const QJsonObject none = discovered({});
        const QString started = QStringLiteral("客户端启动中");
        const QString saved = QStringLiteral("Hub 配置已保存");
        const QString adopted = QStringLiteral("已自动发现并使用 Hub: ");

        // The saved address is one that refuses connections, yet the client is launched with it:
        // this transport must not probe. The earlier probe message and the earlier list stay as
        // well.
        QTest::newRow("memory transport: no probe, no discovery")
            << memory << "127.0.0.2:{C2}" << false << none << false << "127.0.0.2:{C2}" << QStringList{started}
            << "earlier" << QStringList() << 2;
        QTest::newRow("saved LAN address answers")
            << network << "127.0.0.2:{L2}" << false << none << false << "127.0.0.2:{L2}" << QStringList{started}
            << "Hub 可达" << QStringList() << 2;
        // Blanks are removed for the probe only. The client receives the saved text unchanged, and
        // nothing is written back to the settings.
        QTest::newRow("saved address probed trimmed, handed on as saved")
            << network << " \t127.0.0.2:{L2}\n" << false << none << false << " \t127.0.0.2:{L2}\n"
            << QStringList{started} << "Hub 可达" << QStringList() << 2;
        // A loopback address leads to discovery even though it answers. The one discovered Hub
        // refuses, so the running local Hub is used; the list still shows the discovered one,
        // hence a count of 1.
        QTest::newRow("loopback answers, no other Hub answers, local Hub runs")
            << network << "127.0.0.1:{L1}" << true << discovered({hub("127.0.0.2:{C2}", 5)}) << false
            << "127.0.0.1:{L1}" << QStringList{"未发现其他 Hub，继续使用当前 Hub: 127.0.0.1:{L1}", started}
            << "Hub 可达" << QStringList{discover} << 1;
        // Differs from the row before only in the local Hub flag. An answering loopback address is
        // then not enough, and no client starts.
        QTest::newRow("loopback answers, no other Hub answers, no local Hub")
            << network << "127.0.0.1:{L1}" << false << discovered({hub("127.0.0.2:{C2}", 5)}) << false << ""
            << QStringList{discoveredUnreachable} << "Hub 可达" << QStringList{discover} << 1;
        QTest::newRow("loopback answers, nothing discovered")
            << network << "127.0.0.1:{L1}" << false << none << false << "" << QStringList{nothingDiscovered}
            << "Hub 可达" << QStringList{discover} << 0;
        // A failed discovery stops the launch even with a local Hub running, unlike a discovery
        // that succeeds without finding a usable Hub. The earlier two entries stay.
        QTest::newRow("loopback answers, local Hub runs, discovery fails")
            << network << "127.0.0.1:{L1}" << true << refusal("discovery broke") << false << ""
            << QStringList{"discovery broke"} << "Hub 可达" << QStringList{discover} << 2;
        // The host is compared without regard to case, so this counts as loopback and starts a
        // discovery. The found Hub is saved first and announced second, which fixes the order of
        // the texts.
        QTest::newRow("upper-case LOCALHOST is loopback-like")
            << network << "LOCALHOST:{L1}" << false << discovered({hub("127.0.0.2:{L2}", 3)}) << false
            << "127.0.0.2:{L2}" << QStringList{saved, adopted + "127.0.0.2:{L2}", started}
            << "已自动连接 127.0.0.2:{L2}" << QStringList{discover, launcherSave("127.0.0.2:{L2}")} << 1;
        QTest::newRow("address without port is invalid and leads to discovery")
            << network << "127.0.0.2" << false << none << false << "" << QStringList{nothingDiscovered}
            << "Hub 地址格式无效" << QStringList{discover} << 0;
        // Response times decide, not the order of the answer: 12 ms beats the Hub listed first
        // with 40 ms, and the one without a time would come last.
        QTest::newRow("unreachable saved address, fastest answering Hub wins")
            << network << "127.0.0.2:{C2}" << false
            << discovered({hub("127.0.0.1:{L1}", 40), hub("127.0.0.2:{L2}", 12), hub("127.0.0.1:{C1}")}) << false
            << "127.0.0.2:{L2}" << QStringList{saved, adopted + "127.0.0.2:{L2}", started}
            << "已自动连接 127.0.0.2:{L2}" << QStringList{discover, launcherSave("127.0.0.2:{L2}")} << 3;
        // The Hub without a time also answers and is listed first, but the one with 40 ms is
        // chosen: a missing time sorts behind a measured one.
        QTest::newRow("Hubs with a response time come before those without")
            << network << "127.0.0.2:{C2}" << false << discovered({hub("127.0.0.2:{L2}"), hub("127.0.0.1:{L1}", 40)})
            << false << "127.0.0.1:{L1}" << QStringList{saved, adopted + "127.0.0.1:{L1}", started}
            << "已自动连接 127.0.0.1:{L1}" << QStringList{discover, launcherSave("127.0.0.1:{L1}")} << 2;
        // The order of attempts is 12 ms, 40 ms, no time. The first two refuse, so the last is
        // adopted; speed alone does not make a Hub usable.
        QTest::newRow("fast Hubs that refuse are passed over")
            << network << "127.0.0.2:{C2}" << false
            << discovered({hub("127.0.0.1:{C1}", 12), hub("127.0.0.2:{C2}", 40), hub("127.0.0.2:{L2}")}) << false
            << "127.0.0.2:{L2}" << QStringList{saved, adopted + "127.0.0.2:{L2}", started}
            << "已自动连接 127.0.0.2:{L2}" << QStringList{discover, launcherSave("127.0.0.2:{L2}")} << 3;
        // The error of the save takes the place of the success text, and the adoption message and
        // the launch follow all the same.
        QTest::newRow("settings save fails: the launch goes on with the found Hub")
            << network << "127.0.0.2:{C2}" << false << discovered({hub("127.0.0.1:{L1}", 5)}) << true
            << "127.0.0.1:{L1}" << QStringList{"save broke", adopted + "127.0.0.1:{L1}", started}
            << "已自动连接 127.0.0.1:{L1}" << QStringList{discover, launcherSave("127.0.0.1:{L1}")} << 1;
        QTest::newRow("unreachable saved address, discovery fails")
            << network << "127.0.0.2:{C2}" << false << refusal("discovery broke") << false << ""
            << QStringList{"discovery broke"} << "Connection refused" << QStringList{discover} << 2;
    }

    void resolvesTheHubBeforeLaunch()
    {
        QFETCH(QString, transport);
        QFETCH(QString, savedAddress);
        QFETCH(bool, localHubRunning);
        QFETCH(QJsonObject, discovery);
        QFETCH(bool, saveFails);
        QFETCH(QString, launchedHub);
        QFETCH(QStringList, statusTexts);
        QFETCH(QString, probeMessage);
        QFETCH(QStringList, runs);
        QFETCH(int, discoveredCount);

        Workbench bench;
        FakeControlProgram fake;
        // Placeholders inside the scripted answer are replaced here, because the view model has to
        // receive addresses it can really connect to.
        fake.answer("hub discover", m_hubs.expand(discovery));
        if (saveFails)
            fake.answer("launcher save", refusal("save broke"));
        const QString record = bench.path("client.json");
        const ScopedEnvironment recording("FAKE_CLIENT_RECORD", record.toLocal8Bit());
        LauncherViewModel vm(bench.configPath());
        prepareLaunch(vm, settings(transport, m_hubs.expand(savedAddress)));
        vm.setHubAdminStatus(adminStatus(localHubRunning));
        // Values that no action writes, so that a row expecting "earlier" or two Hubs shows that
        // the launch left them alone.
        vm.setHubProbeMessage("earlier");
        vm.setDiscoveredHubs(earlierHubs());
        // Starts recording after the preparation, so that only the texts written by the launch are
        // compared.
        const TextHistory status(&vm, &LauncherViewModel::statusMessageChanged, &LauncherViewModel::statusMessage);
        QSignalSpy resolving(&vm, &LauncherViewModel::isResolvingHubForLaunchChanged);

        launch(vm);

        const QStringList arguments = launchArguments(launchRecord(record));
        // For a launch that must not happen the expected address is empty, and so is the value
        // read from a missing record; one comparison covers both cases.
        QCOMPARE(argumentAfter(arguments, "--hub"), m_hubs.expand(launchedHub));
        if (!launchedHub.isEmpty())
            QCOMPARE(argumentAfter(arguments, "--transport"), transport);
        QCOMPARE(status.values(), m_hubs.expand(statusTexts));
        QCOMPARE(vm.hubProbeMessage(), m_hubs.expand(probeMessage));
        QCOMPARE(describeRuns(fake), m_hubs.expand(runs));
        QCOMPARE(vm.discoveredHubs().size(), discoveredCount);
        // Two changes mean that the flag was raised once and lowered once. The memory transport
        // must not raise it at all.
        QCOMPARE(resolving.count(), transport == network ? 2 : 0);
        QVERIFY(!vm.isResolvingHubForLaunch());
        QVERIFY(!vm.isDiscoveringHubs());
    }

    void probeHubTestsTheAddressAsStored_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");

        QTest::newRow("listening") << "127.0.0.1:{L1}" << "Hub 可达";
        // Here the address is tested exactly as stored, so a leading blank makes it invalid. The
        // probe before a launch trims it first.
        QTest::newRow("blank before it") << " 127.0.0.1:{L1}" << "Hub 地址格式无效";
        QTest::newRow("refused") << "127.0.0.1:{C1}" << "Connection refused";
        QTest::newRow("no port") << "127.0.0.1" << "Hub 地址格式无效";
    }

    void probeHubTestsTheAddressAsStored()
    {
        QFETCH(QString, address);
        QFETCH(QString, message);

        Workbench bench;
        FakeControlProgram fake;
        LauncherViewModel vm(bench.configPath());
        vm.setLauncherSettings(settings(network, m_hubs.expand(address)));
        vm.setStatusMessage("earlier");

        TestSupport::await(vm.probeHub());

        QCOMPARE(vm.hubProbeMessage(), message);
        // The result goes to the probe message alone; the status line and the stored address stay
        // as they were, and no command is run.
        QCOMPARE(vm.statusMessage(), QStringLiteral("earlier"));
        QCOMPARE(vm.launcherSettings().hubAddress, m_hubs.expand(address));
        QCOMPARE(describeRuns(fake), QStringList());
    }

    void discoverHubs_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QString>("status");

        // The shown list keeps the order of the answer: 30 ms stands before 10 ms and no time
        // comes last. Sorting by response time belongs to the launch only.
        QTest::newRow("three Hubs, in the order received")
            << discovered({hub("127.0.0.3:8080", 30), hub("127.0.0.1:8080", 10), hub("127.0.0.2:8080")})
            << QStringList{"127.0.0.3:8080", "127.0.0.1:8080", "127.0.0.2:8080"} << "发现 3 个 Hub";
        QTest::newRow("an empty list replaces the earlier one") << discovered({}) << QStringList() << "未发现局域网 Hub";
        // An answer without the key counts as an empty list and not as an error, so it also
        // replaces the earlier entries.
        QTest::newRow("an answer without Hubs") << QJsonObject{{"json", QJsonObject{{"ok", true}}}} << QStringList()
                                                << "未发现局域网 Hub";
        QTest::newRow("failure keeps the earlier list")
            << refusal("discovery broke") << QStringList{"earlier-1", "earlier-2"} << "discovery broke";
        // The program ends with code 3 and prints no answer. The status line then combines the
        // code with the whole error output, and the earlier list stays.
        QTest::newRow("dying control program")
            << QJsonObject{{"stdout", ""}, {"stderr", "Traceback\nOSError: boom"}, {"exit", 3}}
            << QStringList{"earlier-1", "earlier-2"} << "control CLI 退出码 3: Traceback\nOSError: boom";
    }

    void discoverHubs()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QStringList, addresses);
        QFETCH(QString, status);

        Workbench bench;
        FakeControlProgram fake;
        fake.answer("hub discover", reply);
        LauncherViewModel vm(bench.configPath());
        vm.setDiscoveredHubs(earlierHubs());
        QSignalSpy discovering(&vm, &LauncherViewModel::isDiscoveringHubsChanged);

        TestSupport::await(vm.discoverHubs());

        QStringList listed;
        for (const HubDiscoveryResult &found : vm.discoveredHubs())
            listed.append(found.address);
        QCOMPARE(listed, addresses);
        QCOMPARE(vm.statusMessage(), status);
        QCOMPARE(describeRuns(fake), QStringList{discover});
        QCOMPARE(discovering.count(), 2);
        QVERIFY(!vm.isDiscoveringHubs());
    }

    void saveLauncherSettings_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QStringList>("result");
        QTest::addColumn<QString>("status");

        // The blanks around the address are deliberate: they show whether an action trims what it
        // sends or keeps.
        const QStringList edited{"memory", " 127.0.0.1:9 ", "DEBUG"};
        QTest::newRow("the saved settings come back")
            << true
            << QJsonObject{{"json", QJsonObject{{"ok", true},
                                                {"settings", QJsonObject{{"transport", "network"},
                                                                         {"hub_address", "127.0.0.1:7000"},
                                                                         {"log_level", "INFO"}}}}}}
            << QStringList{"network", "127.0.0.1:7000", "INFO"} << "Hub 配置已保存";
        // Without settings in the answer the sent values stay, blanks included, and the save still
        // counts as successful.
        QTest::newRow("an answer without settings keeps the sent ones")
            << true << QJsonObject{{"json", QJsonObject{{"ok", true}}}} << edited << "Hub 配置已保存";
        QTest::newRow("failure keeps the edits") << true << refusal("save broke") << edited << "save broke";
        // The scripted refusal would show up in the status line if the command ran, so the empty
        // text confirms that nothing was asked.
        QTest::newRow("no profile: nothing happens") << false << refusal("save broke") << edited << "";
    }

    void saveLauncherSettings()
    {
        QFETCH(bool, selected);
        QFETCH(QJsonObject, reply);
        QFETCH(QStringList, result);
        QFETCH(QString, status);

        Workbench bench;
        FakeControlProgram fake;
        fake.answer("launcher save", reply);
        LauncherViewModel vm(bench.configPath());
        if (selected)
            vm.setSelectedProfile(profileNamed("alice"));
        vm.setLauncherSettings(settings(memory, " 127.0.0.1:9 ", "DEBUG"));

        TestSupport::await(vm.saveLauncherSettings());

        const ProfileLauncherSettings &now = vm.launcherSettings();
        QCOMPARE(QStringList({now.transport, now.hubAddress, now.logLevel}), result);
        QCOMPARE(vm.statusMessage(), status);
        // The run list puts quotes around an argument with blanks, which makes it visible that the
        // address is sent untrimmed.
        QCOMPARE(describeRuns(fake),
                 selected ? QStringList{"launcher save --profile alice --transport memory --hub-address ' 127.0.0.1:9 ' "
                                        "--log-level DEBUG"}
                          : QStringList());
    }

    void useDiscoveredHub_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("sourceAddress");
        QTest::addColumn<QString>("sourceHost");
        QTest::addColumn<QString>("payloadHost");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("adopted"); // empty: none answered
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("probeMessage");

        const QString saved = QStringLiteral("Hub 配置已保存");
        // The placeholder takes the address of the chosen Hub, even if other candidates were tried
        // after it, and the same text goes to the status line and the probe message.
        const QString failed = QStringLiteral("发现 Hub，但 TCP 无法连接：%1。请确认主机防火墙允许 Hub 端口。");
        QTest::newRow("its address answers") << "127.0.0.1:{L1}" << "" << "" << "" << "0" << true << "127.0.0.1:{L1}"
                                             << saved << "Hub 可达";
        QTest::newRow("the source address when the address refuses")
            << "127.0.0.2:{C2}" << "127.0.0.1:{L1}" << "" << "" << "0" << true << "127.0.0.1:{L1}" << saved
            << "Hub 可达";
        QTest::newRow("source host with the Hub's port") << "127.0.0.1" << "" << "127.0.0.1" << "" << "{L1}" << true
                                                         << "127.0.0.1:{L1}" << saved << "Hub 可达";
        // The address refuses and the source host does not answer on that port, so the search ends
        // at the payload host, the last of the candidates.
        QTest::newRow("payload host last") << "127.0.0.1:{C1}" << "" << "127.0.0.2" << "127.0.0.1" << "{L1}" << true
                                           << "127.0.0.1:{L1}" << saved << "Hub 可达";
        QTest::newRow("blanks around a candidate are trimmed")
            << "" << " 127.0.0.1:{L1}\n" << "" << "" << "0" << true << "127.0.0.1:{L1}" << saved << "Hub 可达";
        // With port 0 the two hosts cannot form an address, and the address itself has no port;
        // nothing is left to try.
        QTest::newRow("port 0 offers no host candidate") << "127.0.0.1" << "" << "127.0.0.1" << "127.0.0.1" << "0"
                                                         << true << "" << failed.arg("127.0.0.1")
                                                         << failed.arg("127.0.0.1");
        QTest::newRow("more than one colon is no candidate")
            << "127.0.0.1:{L1}:{L1}" << "" << "" << "" << "0" << true << "" << failed.arg("127.0.0.1:{L1}:{L1}")
            << failed.arg("127.0.0.1:{L1}:{L1}");
        QTest::newRow("every candidate refuses") << "127.0.0.1:{C1}" << "127.0.0.2:{C2}" << "" << "" << "0" << true
                                                 << "" << failed.arg("127.0.0.1:{C1}") << failed.arg("127.0.0.1:{C1}");
        // Without a profile there is nowhere to save to, but the settings in memory still change
        // and the probe message reports success.
        QTest::newRow("no profile: adopted in memory, nothing saved")
            << "127.0.0.1:{L1}" << "" << "" << "" << "0" << false << "127.0.0.1:{L1}" << "" << "Hub 可达";
    }

    void useDiscoveredHub()
    {
        QFETCH(QString, address);
        QFETCH(QString, sourceAddress);
        QFETCH(QString, sourceHost);
        QFETCH(QString, payloadHost);
        QFETCH(QString, port);
        QFETCH(bool, selected);
        QFETCH(QString, adopted);
        QFETCH(QString, status);
        QFETCH(QString, probeMessage);

        Workbench bench;
        FakeControlProgram fake;
        LauncherViewModel vm(bench.configPath());
        if (selected)
            vm.setSelectedProfile(profileNamed("alice"));
        // Starts from the memory transport and a refusing address, so that an adoption shows in
        // both fields and a failure can be compared with untouched settings.
        const ProfileLauncherSettings before = settings(memory, m_hubs.expand("127.0.0.1:{C1}"));
        vm.setLauncherSettings(before);
        HubDiscoveryResult picked;
        picked.address = m_hubs.expand(address);
        // An empty column means that the field is left unset, which is a different input from an
        // empty string.
        if (!sourceAddress.isEmpty())
            picked.sourceAddress = m_hubs.expand(sourceAddress);
        if (!sourceHost.isEmpty())
            picked.sourceHost = sourceHost;
        if (!payloadHost.isEmpty())
            picked.payloadHost = payloadHost;
        picked.port = m_hubs.expand(port).toLongLong();

        TestSupport::await(vm.useDiscoveredHub(picked));

        const QString expected = m_hubs.expand(adopted);
        QCOMPARE(vm.launcherSettings(), adopted.isEmpty() ? before : settings(network, expected));
        QCOMPARE(vm.statusMessage(), m_hubs.expand(status));
        QCOMPARE(vm.hubProbeMessage(), m_hubs.expand(probeMessage));
        // A save is expected only with both a profile and a Hub that answered; its command carries
        // the adopted address and the network transport.
        QCOMPARE(describeRuns(fake),
                 selected && !adopted.isEmpty()
                     ? QStringList{"launcher save --profile alice --transport network --hub-address " + expected
                                   + " --log-level INFO"}
                     : QStringList());
    }
};

// Supplies the main function that runs the slots. The class is defined in a source file, so the
// generated moc code has to be included after it.
QTEST_MAIN(TestLauncherViewModelHub)
#include "TestLauncherViewModelHub.moc"
