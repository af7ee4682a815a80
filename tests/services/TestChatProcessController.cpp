#include "services/ChatProcessController.h"

#include "models/GlobalLauncherConfig.h"
#include "models/ProfileModels.h"
#include "relay/RelayEnds.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using OptionalText = std::optional<QString>;
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(ChatProcessState)

namespace {

// The fake client's script (see its docstring), one step per object.
QJsonObject out(const QString &text) { return {{"stdout", text}}; }
QJsonObject err(const QString &text) { return {{"stderr", text}}; }
QJsonObject outHex(const char *hex) { return {{"stdout_hex", hex}}; }
QJsonObject pause(double seconds) { return {{"sleep", seconds}}; }
QJsonObject exitWith(int status) { return {{"exit", status}}; }
QJsonObject waitForSignal() { return {{"wait", true}}; }
QJsonObject ignoreTerm() { return {{"ignore_sigterm", true}}; }
QJsonObject awaitFile(const QString &path) { return {{"await_file", path}}; }

QString eventLine(const QJsonObject &event)
{
    return QStringLiteral("QLM_EVENT ") + QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact))
        + u'\n';
}

QString fatalLine(const std::optional<QString> &error)
{
    QJsonObject event{{"type", "fatal_error"}, {"timestamp", 1712345678.5}};
    if (error)
        event.insert("error", *error);
    return eventLine(event);
}

// A project root of its own per test, holding the fixture's sources, so log folders
// never land in the source tree.
class Project final
{
public:
    Project()
    {
        if (!m_dir.isValid() || !QFile::link(TestSupport::fakeProjectDir() + "/src", root() + "/src"))
            qFatal("cannot prepare a project root");
    }

    QString root() const { return m_dir.path(); }
    QString recordPath() const { return root() + "/launch-record.json"; }
    QString logFolder(const QString &profile = "pellan") const
    {
        return root() + "/runtime/profiles/" + profile + "/logs";
    }
    QStringList logFiles(const QString &profile = "pellan") const
    {
        return QDir(logFolder(profile)).entryList(QDir::Files, QDir::Name);
    }
    QStringList topLevel() const { return QDir(root()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name); }
    QByteArray logBytes() const
    {
        const QStringList files = logFiles();
        if (files.size() != 1)
            return "expected one log file, found " + QByteArray::number(files.size());
        QFile file(logFolder() + '/' + files.first());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("unreadable");
    }
    QJsonObject record() const
    {
        QFile file(recordPath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QJsonDocument::fromJson(file.readAll()).object();
    }

private:
    QTemporaryDir m_dir;
};

GlobalLauncherConfig configFor(const QString &root, const QString &python = TestSupport::fakePythonPath())
{
    GlobalLauncherConfig config;
    config.projectRoot = root;
    config.pythonExecutable = python;
    return config;
}

ProfileSummary profileNamed(const QString &name)
{
    ProfileSummary profile;
    profile.profile = name;
    profile.hasIdentity = true;
    return profile;
}

void script(const QJsonArray &steps, const QString &recordPath = {})
{
    qputenv("FAKE_CLIENT_STEPS", QJsonDocument(steps).toJson(QJsonDocument::Compact));
    if (recordPath.isEmpty())
        qunsetenv("FAKE_CLIENT_RECORD");
    else
        qputenv("FAKE_CLIENT_RECORD", QFile::encodeName(recordPath));
}

bool startClient(ChatProcessController &controller, const Project &project, const QJsonArray &steps,
                 const QString &python = TestSupport::fakePythonPath(), const std::optional<QString> &ticket = {})
{
    script(steps, project.recordPath());
    return controller.start(profileNamed("pellan"), ProfileLauncherSettings::makeDefault(), ticket,
                            configFor(project.root(), python));
}

QString describe(const LogEntry &entry)
{
    return entry.stream + u'|' + entry.text + u'|' + (entry.event ? entry.event->type : QString());
}

// Entries as "stream|text|event type", each stream in its own order.
QStringList entriesOf(const ChatProcessController &controller)
{
    QStringList entries;
    for (qsizetype i = 0; i < controller.entryCount(); ++i)
        entries.append(describe(controller.entryAt(i)));
    std::stable_sort(entries.begin(), entries.end(),
                     [](const QString &a, const QString &b) { return a.section(u'|', 0, 0) > b.section(u'|', 0, 0); });
    return entries;
}

// The states the controller announced, in order.
class StateTrail final
{
public:
    explicit StateTrail(ChatProcessController &controller)
    {
        QObject::connect(&controller, &ChatProcessController::stateChanged, &m_context,
                         [this, &controller] { m_states.append(rawValue(controller.state())); });
    }
    QStringList states() const { return m_states; }

private:
    QObject m_context;
    QStringList m_states;
};

QString standardInputIdentity()
{
    struct stat info;
    if (fstat(0, &info) != 0)
        return {};
    return QString::number(info.st_dev) + u':' + QString::number(info.st_ino);
}

bool processExists(qint64 pid)
{
    return ::kill(pid_t(pid), 0) == 0 || errno != ESRCH;
}

// The state letter of /proc/<pid>/stat ('T' stopped, 'Z' a zombie); 0 when it is gone.
char processState(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray fields = stat.readAll();
    const qsizetype nameEnd = fields.lastIndexOf(')');
    return nameEnd > 0 ? fields.at(nameEnd + 2) : 0;
}

// Running, not merely a zombie that no one has reaped yet.
bool processRuns(qint64 pid)
{
    const char state = processState(pid);
    return state != 0 && state != 'Z';
}

// Whether the signal has been sent to the process and not yet taken (acted on or discarded).
bool signalPending(qint64 pid, int number)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if ((line.startsWith("SigPnd:") || line.startsWith("ShdPnd:"))
            && (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (number - 1))))
            return true;
    }
    return false;
}

// What the fake client's "run" step reports: the program's process id, then its end.
qint64 programIn(const QString &report)
{
    QFile file(report);
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().mid(4).toLongLong() : 0;
}

QString programEndIn(const QString &report)
{
    QFile file(report);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).section(u'\n', 1, 1) : QString();
}

QString identityOf(const char *path)
{
    struct stat info;
    if (::stat(path, &info) != 0)
        return {};
    return QString::number(info.st_dev) + u':' + QString::number(info.st_ino);
}

const QString clientProgram = QStringLiteral(VANTOREL_FIXTURES_DIR "/client_program.py");

// A pseudo-terminal whose master side the test holds, as a terminal emulator does.
class PseudoTerminal final
{
public:
    PseudoTerminal()
        : m_master(::posix_openpt(O_RDWR | O_NOCTTY))
    {
        const char *name = nullptr;
        if (!m_master.isOpen() || ::grantpt(m_master.get()) != 0 || ::unlockpt(m_master.get()) != 0
            || !(name = ::ptsname(m_master.get())))
            qFatal("cannot open a pseudo-terminal");
        // Held here only: the terminal's processes must not keep it from hanging up.
        ::fcntl(m_master.get(), F_SETFD, FD_CLOEXEC);
        m_path = QString::fromLocal8Bit(name);
    }

    QString path() const { return m_path; } // the terminal side
    bool type(QByteArrayView keys) const
    {
        return ::write(m_master.get(), keys.data(), size_t(keys.size())) == keys.size();
    }
    void close() { m_master.reset(); } // the terminal's window closed: a hang-up

private:
    FileDescriptor m_master;
    QString m_path;
};

// The job-control shell (tests/fixtures/terminal_shell.py) with a pseudo-terminal as its
// controlling terminal, running the chat client host of the project as its foreground job,
// which goes by the road given once the client's first line is in. Whatever the test leaves
// running goes with it.
class TerminalShell final
{
public:
    TerminalShell(const Project &project, const QString &road)
        : m_go(project.root() + "/go")
    {
        m_shell.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("ASAN_OPTIONS", "detect_leaks=0"); // a client's QProcess is left at exit on purpose
        m_shell.setProcessEnvironment(environment);
        m_shell.start("python3", {VANTOREL_FIXTURES_DIR "/terminal_shell.py", m_terminal.path(), m_go, CHAT_CLIENT_HOST,
                                  project.root(), TestSupport::fakePythonPath(), road, "1"});
    }
    ~TerminalShell()
    {
        // The client leads its group, which holds what it runs.
        if (m_client > 0)
            ::kill(-pid_t(m_client), SIGKILL);
        if (m_workbench > 0)
            ::kill(pid_t(m_workbench), SIGKILL);
    }

    // The shell names its job, the workbench its client; false when they do not in time.
    bool waitForTheJob(int timeoutMs)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QString &line : said()) {
                    if (line.startsWith("job "))
                        m_workbench = line.mid(4).toLongLong();
                    else if (!m_client)
                        m_client = line.toLongLong();
                }
                return m_workbench > 0 && m_client > 0;
            },
            timeoutMs);
    }
    qint64 workbench() const { return m_workbench; }
    qint64 client() const { return m_client; }
    PseudoTerminal &terminal() { return m_terminal; }
    QProcess &process() { return m_shell; }
    // Every line the shell and its job have printed so far.
    QStringList said() { return QString::fromUtf8(m_printed += m_shell.readAllStandardOutput()).split(u'\n'); }
    // Lets the shell read the terminal once its job has ended.
    bool letRead() const { return QFile(m_go).open(QIODevice::WriteOnly); }

private:
    PseudoTerminal m_terminal;
    QString m_go;
    QProcess m_shell;
    QByteArray m_printed;
    qint64 m_workbench = 0;
    qint64 m_client = 0;
};

// What the fake client's stdin reads brought, one line per read.
QStringList readsIn(const QString &report)
{
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

bool anyRead(const QStringList &reads)
{
    return std::any_of(reads.begin(), reads.end(), [](const QString &read) { return read.startsWith("read "); });
}

using TestSupport::descriptorsOf;
using TestSupport::holdersOf;

bool isOpenHere(const QString &path)
{
    return descriptorsOf(QStringLiteral("self")).values().contains(QFileInfo(path).canonicalFilePath());
}

// Empty when exactly one process, the relay, holds the log file, and its descriptors are
// the places given, each leading where it should: the standard streams nowhere, the log
// file at its place, pipes at the others.
QString relayEndsProblem(const QString &logPath, const QList<int> &places)
{
    const auto holders = holdersOf(logPath);
    if (holders.size() != 1)
        return QStringLiteral("%1 processes hold the log file").arg(holders.size());
    const QMap<int, QString> &ends = holders.first();
    QStringList held;
    bool right = ends.keys() == places;
    for (auto end = ends.begin(); end != ends.end(); ++end) {
        const QString wanted = end.key() <= STDERR_FILENO        ? QStringLiteral("/dev/null")
                               : end.key() == RelayEnds::logFile ? QFileInfo(logPath).canonicalFilePath()
                                                                 : QStringLiteral("pipe:");
        right &= end.value().startsWith(wanted);
        held.append(QString::number(end.key()) + u' ' + end.value());
    }
    return right ? QString() : QStringLiteral("the relay holds ") + held.join(QStringLiteral(", "));
}

// The relay's places once the workbench has gone: it has closed what it passed on.
const QList<int> relayPlacesAlone{STDIN_FILENO,           STDOUT_FILENO,         STDERR_FILENO,    RelayEnds::clientOutput,
                                  RelayEnds::clientError, RelayEnds::logFile, RelayEnds::life};

// The chat client host (see its head) with the arguments given, in a process group of its
// own as a terminal's job is; its errors go to the test's.
void startHost(QProcess &host, const QString &program, const QStringList &arguments)
{
    host.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    host.setChildProcessModifier([] { ::setpgid(0, 0); });
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0"); // a client's QProcess is left at exit on purpose
    host.setProcessEnvironment(environment);
    host.start(program, arguments);
}

int progressIn(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toInt() : 0;
}

QString relayEndedError()
{
    return QStringLiteral("日志中转程序 ") + QCoreApplication::applicationDirPath()
        + QStringLiteral("/vantorel-output-relay 已结束，客户端的输出不再记录");
}

QByteArray tickLines(int last)
{
    QByteArray lines;
    for (int number = 1; number <= last; ++number)
        lines += "tick " + QByteArray::number(number) + '\n';
    return lines;
}

constexpr int runTimeoutMs = 30000;

} // namespace

class TestChatProcessController final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        qputenv("PYTHONDONTWRITEBYTECODE", "1"); // keep the fixture tree free of caches
        qputenv("PYTHONPATH", "/inherited/elsewhere");
    }

    // Argument list, working directory and environment, as the client saw them.
    void launchesTheClient_data()
    {
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("rootSuffix");
        QTest::addColumn<OptionalText>("ticket");
        QTest::addColumn<QStringList>("ticketArguments");

        const QString fake = TestSupport::fakePythonPath();
        QTest::newRow("no ticket") << fake << QString() << OptionalText() << QStringList();
        QTest::newRow("empty ticket") << fake << QString() << OptionalText(QString()) << QStringList();
        QTest::newRow("ticket") << fake << QString() << OptionalText("tk-1") << QStringList{"--launch-ticket", "tk-1"};
        QTest::newRow("root with trailing separators") << fake << QStringLiteral("//") << OptionalText() << QStringList();
        QTest::newRow("interpreter looked up by name") << QStringLiteral("python3") << QString() << OptionalText()
                                                        << QStringList();
    }

    void launchesTheClient()
    {
        QFETCH(QString, python);
        QFETCH(QString, rootSuffix);
        QFETCH(OptionalText, ticket);
        QFETCH(QStringList, ticketArguments);

        Project project;
        ChatProcessController controller;
        script({}, project.recordPath());
        ProfileLauncherSettings settings{"memory", "hub.local:9000", "DEBUG"};
        QVERIFY(controller.start(profileNamed("pellan"), settings, ticket, configFor(project.root() + rootSuffix, python)));
        QVERIFY(controller.pid().has_value());
        const qint32 pid = *controller.pid();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);

        const QString data = project.root() + "/runtime/profiles/pellan";
        const QStringList expected = QStringList{"--profile", "pellan", "--transport", "memory", "--hub", "hub.local:9000",
                                                 "--data-dir", data, "--db-path", data + "/chat.db",
                                                 "--config-dir", data + "/config", "--log-level", "DEBUG"}
            + ticketArguments;
        const QJsonObject record = project.record();
        QCOMPARE(record.value("argv").toVariant().toStringList(), expected);
        QCOMPARE(record.value("pid").toInteger(), qint64(pid));
        QCOMPARE(QDir(record.value("cwd").toString()).canonicalPath(), QDir(project.root()).canonicalPath());
        QCOMPARE(record.value("pythonpath").toString(), project.root() + rootSuffix);
        QCOMPARE(record.value("unbuffered").toString(), QStringLiteral("1"));
        QCOMPARE(controller.state(), ChatProcessState::exited);
    }

    // Lines are cut on bytes per stream; only complete lines become entries, decoded with
    // invalid bytes replaced, and event lines carry their event.
    void capturesLines_data()
    {
        QTest::addColumn<QJsonArray>("steps");
        QTest::addColumn<QStringList>("entries");

        QTest::newRow("empty line between two")
            << QJsonArray{out("x\n\ny\n")} << QStringList{"stdout|x|", "stdout||", "stdout|y|"};
        QTest::newRow("line across two writes")
            << QJsonArray{out("ab"), pause(0.2), out("c\n")} << QStringList{"stdout|abc|"};
        QTest::newRow("streams never mix")
            << QJsonArray{out("a"), pause(0.2), err("b\n")} << QStringList{"stderr|b|"};
        QTest::newRow("character split between two writes")
            << QJsonArray{outHex("41e4b8"), pause(0.2), outHex("ade696870a")} << QStringList{"stdout|A中文|"};
        QTest::newRow("invalid bytes replaced")
            << QJsonArray{outHex("ff410a")} << QStringList{QStringLiteral("stdout|\uFFFDA|")};
        QTest::newRow("events on both streams")
            << QJsonArray{out(eventLine({{"type", "ready"}, {"timestamp", 1}})), pause(0.1),
                          err(eventLine({{"type", "stage"}, {"timestamp", 2.5}, {"stage", "同步"}}))}
            << QStringList{R"(stdout|QLM_EVENT {"timestamp":1,"type":"ready"}|ready)",
                           R"(stderr|QLM_EVENT {"stage":"同步","timestamp":2.5,"type":"stage"}|stage)"};
        QTest::newRow("event line that does not decode")
            << QJsonArray{out("QLM_EVENT {\"type\":\"x\"}\n"), out("QLM_EVENT not json\n")}
            << QStringList{R"(stdout|QLM_EVENT {"type":"x"}|)", "stdout|QLM_EVENT not json|"};
        QTest::newRow("last line without feed")
            << QJsonArray{out("done\ntail"), err("e")} << QStringList{"stdout|done|"};
    }

    void capturesLines()
    {
        QFETCH(QJsonArray, steps);
        QFETCH(QStringList, entries);

        Project project;
        ChatProcessController controller;
        QVERIFY(startClient(controller, project, steps));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(entriesOf(controller), entries);
        QCOMPARE(controller.state(), ChatProcessState::exited);
        QCOMPARE(controller.lastError(), OptionalText());

        qsizetype written = 0;
        for (const QJsonValue &step : steps) {
            const QJsonObject object = step.toObject();
            for (const char *key : {"stdout", "stderr"})
                written += object.value(key).toString().toUtf8().size();
            written += object.value("stdout_hex").toString().size() / 2;
        }
        QCOMPARE(project.logBytes().size(), written);
    }

    // Every byte of the run reaches the file unchanged, even what never became an entry.
    void logFileHoldsTheRawBytes()
    {
        Project project;
        ChatProcessController controller;
        QVERIFY(startClient(controller, project,
                            {out("第一行\n"), outHex("e4b8"), pause(0.2), outHex("ad0aff0a"), out("QLM_EVENT {}\n"),
                             out("no feed")}));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);

        const QStringList files = project.logFiles();
        QCOMPARE(files.size(), 1);
        QVERIFY2(QRegularExpression("^client-\\d{8}-\\d{6}\\.log$").match(files.first()).hasMatch(),
                 qPrintable(files.first()));
        QCOMPARE(project.logBytes(), QByteArray("第一行\n\xe4\xb8\xad\n\xff\nQLM_EVENT {}\nno feed"));
        QVERIFY(!isOpenHere(project.logFolder() + '/' + files.first()));
    }

    void recordsTheEnd_data()
    {
        QTest::addColumn<QString>("python");
        QTest::addColumn<QJsonArray>("steps");
        QTest::addColumn<ChatProcessState>("state");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<OptionalText>("lastError");

        const QString fake = TestSupport::fakePythonPath();
        const QString hubDown = QStringLiteral("Hub 不可达");
        QTest::newRow("status 0") << fake << QJsonArray{} << ChatProcessState::exited << 0 << OptionalText();
        QTest::newRow("status 3") << fake << QJsonArray{exitWith(3)} << ChatProcessState::failed << 3
                                  << OptionalText("Python 客户端退出码 3");
        QTest::newRow("fatal event, then status 1")
            << fake << QJsonArray{err(fatalLine(hubDown)), exitWith(1)} << ChatProcessState::failed << 1
            << OptionalText(hubDown);
        QTest::newRow("fatal event, then status 0")
            << fake << QJsonArray{out(fatalLine(hubDown))} << ChatProcessState::exited << 0 << OptionalText(hubDown);
        QTest::newRow("fatal event without error clears it")
            << fake << QJsonArray{out(fatalLine(hubDown)), out(fatalLine(std::nullopt))} << ChatProcessState::exited << 0
            << OptionalText();
        QTest::newRow("fatal event without error, then status 2")
            << fake << QJsonArray{out(fatalLine(std::nullopt)), exitWith(2)} << ChatProcessState::failed << 2
            << OptionalText("Python 客户端退出码 2");
        QTest::newRow("killed by a signal")
            << fake << QJsonArray{out("going\n"), QJsonObject{{"signal", 9}}} << ChatProcessState::failed << 9
            << OptionalText("Python 客户端退出码 9");
        QTest::newRow("interpreter that /usr/bin/env cannot find")
            << QStringLiteral("vantorel-no-such-python") << QJsonArray{} << ChatProcessState::failed << 127
            << OptionalText("Python 客户端退出码 127");
    }

    void recordsTheEnd()
    {
        QFETCH(QString, python);
        QFETCH(QJsonArray, steps);
        QFETCH(ChatProcessState, state);
        QFETCH(int, exitCode);
        QFETCH(OptionalText, lastError);

        Project project;
        ChatProcessController controller;
        StateTrail trail(controller);
        QSignalSpy exitCodes(&controller, &ChatProcessController::exitCodeChanged);
        QVERIFY(startClient(controller, project, steps, python));
        const std::optional<QDateTime> startedAt = controller.startedAt();
        QVERIFY(startedAt.has_value());
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);

        QCOMPARE(controller.state(), state);
        QCOMPARE(controller.exitCode(), std::optional<int>(exitCode));
        QCOMPARE(controller.lastError(), lastError);
        QCOMPARE(controller.pid(), std::optional<qint32>());
        QCOMPARE(controller.startedAt(), startedAt);
        QCOMPARE(trail.states(), (QStringList{"launching", "running", rawValue(state)}));
        QCOMPARE(exitCodes.count(), 1);
        QVERIFY(!isOpenHere(project.logFolder() + '/' + project.logFiles().value(0)));
    }

    // The list keeps the newest entries and says what it dropped, so a model can follow it.
    // A line of 1 MiB: the entry keeps its first 64 KiB and says it was cut and how long the
    // line was; the file keeps every byte. An event is read from the whole line first, and a
    // fatal error longer than the bound reaches the last error cut as the entry is.
    void bindsAnEntryToItsBeginning_data()
    {
        QTest::addColumn<QString>("unit"); // one character, repeated to 1 MiB of UTF-8
        QTest::addColumn<bool>("event");
        QTest::newRow("ASCII") << "x" << false;
        QTest::newRow("three-byte characters, cut between two") << "中文x" << false; // 7 bytes
        QTest::newRow("fatal error event") << "e" << true;
    }

    void bindsAnEntryToItsBeginning()
    {
        QFETCH(QString, unit);
        QFETCH(bool, event);
        const qsizetype unitBytes = unit.toUtf8().size();
        const int repeat = int((1 << 20) / unitBytes);
        const QString head = event ? QStringLiteral(R"(QLM_EVENT {"type":"fatal_error","timestamp":1,"error":")") : QString();
        const QString tail = event ? QStringLiteral(R"("})") : QString();
        const QString body = unit.repeated(repeat);
        const QByteArray line = (head + body + tail).toUtf8();

        Project project;
        ChatProcessController controller;
        QVERIFY(startClient(controller, project,
                            {out(head), QJsonObject{{"stdout", unit}, {"repeat", repeat}}, out(tail + "\n"),
                             out("next\n")}));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);

        QCOMPARE(controller.entryCount(), 2);
        const LogEntry &entry = controller.entryAt(0);
        const QString mark = ChatProcessController::cutMark(line.size());
        QVERIFY(mark.contains(QString::number(line.size())));
        QVERIFY2(entry.text.endsWith(mark), qPrintable(entry.text.right(80)));
        const QByteArray kept = entry.text.chopped(mark.size()).toUtf8();
        QVERIFY(kept.size() <= ChatProcessController::maxEntryBytes);
        QVERIFY(kept.size() > ChatProcessController::maxEntryBytes - unitBytes);
        QVERIFY(line.startsWith(kept)); // a clean cut: no replaced half character
        QCOMPARE(controller.entryAt(1).text, QStringLiteral("next"));
        QCOMPARE(project.logBytes(), line + "\nnext\n");
        QCOMPARE(entry.event.has_value(), event);
        const QString cutBody = body.first(ChatProcessController::maxEntryBytes) + mark;
        QCOMPARE(controller.lastError(), event ? OptionalText(cutBody) : OptionalText());
    }

    void keepsTheNewestEntries()
    {
        Project project;
        ChatProcessController controller;
        QSignalSpy appended(&controller, &ChatProcessController::entryAppended);
        QSignalSpy trimmed(&controller, &ChatProcessController::entriesTrimmed);
        QSignalSpy cleared(&controller, &ChatProcessController::entriesCleared);
        qsizetype largest = 0;
        connect(&controller, &ChatProcessController::entryAppended, this,
                [&] { largest = std::max(largest, controller.entryCount()); });

        QVERIFY(startClient(controller, project, {QJsonObject{{"flood", 2500}, {"batch", 40}}, exitWith(4)}));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);

        QCOMPARE(controller.entryCount(), ChatProcessController::maxEntries);
        QCOMPARE(appended.count(), 2500);
        qsizetype dropped = 0;
        for (const QList<QVariant> &signal : trimmed)
            dropped += signal.at(0).value<qsizetype>();
        QCOMPARE(dropped, 500);
        QCOMPARE(largest, ChatProcessController::maxEntries + 1); // announced before the oldest goes
        QVERIFY(controller.entryAt(0).text.startsWith("0000500 "));
        QCOMPARE(controller.entryAt(9).event->type, QStringLiteral("status")); // line 509
        QVERIFY(controller.entryAt(1999).text.startsWith("QLM_EVENT ")); // line 2499
        QCOMPARE(controller.logs().size(), 2000);

        controller.clearEntries();
        QCOMPARE(controller.entryCount(), 0);
        QCOMPARE(cleared.count(), 1);
        QCOMPARE(controller.state(), ChatProcessState::failed);
        QCOMPARE(controller.exitCode(), std::optional<int>(4));
        QCOMPARE(controller.lastError(), OptionalText("Python 客户端退出码 4"));
    }

    // What the entries hold stays within their bound: 200 event lines of 1 MiB keep at most
    // maxEntryBytes of the line and of each text of their event, each cut with the mark,
    // and the last error is the cut text; one 200 MiB line without a line feed becomes no
    // entry. Once a line has ended, and at the run's end for one that never did, the line
    // buffer holds nothing. The file keeps every byte.
    void holdsNoMoreThanTheEntriesShow_data()
    {
        QTest::addColumn<int>("events");           // event lines of 1 MiB
        QTest::addColumn<qint64>("unfinishedBytes"); // then a line without a line feed
        QTest::newRow("200 event lines of 1 MiB") << 200 << qint64(0);
        QTest::newRow("one 200 MiB line without a line feed") << 0 << qint64(200) * 1024 * 1024;
    }

    void holdsNoMoreThanTheEntriesShow()
    {
        QFETCH(int, events);
        QFETCH(qint64, unfinishedBytes);
        const QString head = QStringLiteral("QLM_EVENT {\"type\":\"fatal_error\",\"timestamp\":1,\"stage\":\"");
        const QString middle = QStringLiteral("\",\"error\":\"");
        const QString tail = QStringLiteral("\"}\n");
        const int stageRepeat = 30000;       // 阶段: 180 000 bytes
        const int errorBytes = 1 << 20;
        const qsizetype lineBytes = head.toUtf8().size() + 6 * stageRepeat + middle.size() + errorBytes + tail.size() - 1;

        QJsonArray steps{out("first\n")};
        for (int i = 0; i < events; ++i)
            for (const QJsonValue step : QJsonArray{out(head), QJsonObject{{"stdout", "阶段"}, {"repeat", stageRepeat}},
                                                    out(middle), QJsonObject{{"stdout", "e"}, {"repeat", errorBytes}},
                                                    out(tail)})
                steps.append(step);
        if (unfinishedBytes > 0)
            steps.append(QJsonObject{{"stdout", "x"}, {"repeat", unfinishedBytes}});

        Project project;
        ChatProcessController controller;
        QVERIFY(startClient(controller, project, steps));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), 5 * runTimeoutMs);

        QCOMPARE(controller.state(), ChatProcessState::exited);
        QCOMPARE(controller.entryCount(), events + 1);
        const QString mark = ChatProcessController::cutMark(lineBytes);
        const auto withinBound = [&](const QString &text) {
            return text.endsWith(mark) && text.chopped(mark.size()).toUtf8().size() <= ChatProcessController::maxEntryBytes
                && text.chopped(mark.size()).toUtf8().size() > ChatProcessController::maxEntryBytes - 6;
        };
        for (qsizetype i = 1; i < controller.entryCount(); ++i) {
            const LogEntry &entry = controller.entryAt(i);
            QVERIFY(withinBound(entry.text));
            QVERIFY(entry.event.has_value());
            QCOMPARE(entry.event->type, QStringLiteral("fatal_error"));
            QVERIFY2(withinBound(entry.event->stage.value_or(QString())), qPrintable(QString::number(i)));
            QVERIFY2(withinBound(entry.event->error.value_or(QString())), qPrintable(QString::number(i)));
        }
        QCOMPARE(controller.lastError(), events ? OptionalText(QString(ChatProcessController::maxEntryBytes, u'e') + mark)
                                                : OptionalText());
        QCOMPARE(controller.unfinishedLineCapacity(), 0);
        QCOMPARE(QFileInfo(project.logFolder() + '/' + project.logFiles().value(0)).size(),
                 6 + events * (lineBytes + 1) + unfinishedBytes);
    }

    // Terminate first; a client that ignores it is killed 3 seconds later, never sooner
    // (the stop is timed where a timer allowed to fire early would do so). A stopped client
    // is continued, so that it takes the request rather than the kill.
    void stops_data()
    {
        QTest::addColumn<QJsonArray>("steps");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("killedAfterMs");
        QTest::addColumn<bool>("stoppedFirst"); // by SIGSTOP

        QTest::newRow("ends on SIGTERM") << QJsonArray{out("ready\n"), waitForSignal()} << 15 << 0 << false;
        QTest::newRow("ignores SIGTERM") << QJsonArray{ignoreTerm(), out("ready\n"), waitForSignal()} << 9 << 3000
                                         << false;
        QTest::newRow("stopped, ends on SIGTERM") << QJsonArray{out("ready\n"), waitForSignal()} << 15 << 0 << true;
    }

    void stops()
    {
        QFETCH(QJsonArray, steps);
        QFETCH(int, exitCode);
        QFETCH(int, killedAfterMs);
        QFETCH(bool, stoppedFirst);

        Project project;
        ChatProcessController controller;
        StateTrail trail(controller);
        QVERIFY(startClient(controller, project, steps));
        QTRY_COMPARE_WITH_TIMEOUT(controller.entryCount(), 1, runTimeoutMs);
        if (stoppedFirst) {
            QCOMPARE(::kill(*controller.pid(), SIGSTOP), 0);
            QTRY_COMPARE_WITH_TIMEOUT(processState(*controller.pid()), 'T', runTimeoutMs);
        }

        QElapsedTimer sinceStop;
        qint64 endedAfterMs = -1;
        connect(&controller, &ChatProcessController::isRunningChanged, this, [&] {
            if (!controller.isRunning())
                endedAfterMs = sinceStop.elapsed();
        });
        if (killedAfterMs > 0)
            TestSupport::alignDeadlineJustPastSecond(killedAfterMs, 100);
        sinceStop.start();
        controller.stop();
        QCOMPARE(controller.state(), ChatProcessState::stopping);
        QVERIFY(controller.isRunning());
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QVERIFY2(endedAfterMs >= killedAfterMs, qPrintable(QString::number(endedAfterMs)));
        QCOMPARE(controller.state(), ChatProcessState::failed);
        QCOMPARE(controller.exitCode(), std::optional<int>(exitCode));
        QCOMPARE(controller.lastError(), OptionalText("Python 客户端退出码 " + QString::number(exitCode)));
        QCOMPARE(trail.states(), (QStringList{"launching", "running", "stopping", "failed"}));

        controller.stop(); // nothing runs any more
        QCOMPARE(controller.state(), ChatProcessState::stopped);
    }

    void stopBeforeAnyStart()
    {
        ChatProcessController controller;
        controller.stop();
        QCOMPARE(controller.state(), ChatProcessState::stopped);
        QVERIFY(!controller.isRunning());
    }

    // The delayed kill belongs to the child it was meant for.
    void delayedKillSparesTheNextRun()
    {
        Project project;
        ChatProcessController controller;
        QVERIFY(startClient(controller, project, {out("first\n"), waitForSignal()}));
        QTRY_COMPARE_WITH_TIMEOUT(controller.entryCount(), 1, runTimeoutMs);
        controller.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);

        QVERIFY(startClient(controller, project, {ignoreTerm(), out("second\n"), waitForSignal()}));
        QTRY_COMPARE_WITH_TIMEOUT(controller.entryCount(), 1, runTimeoutMs);
        QTest::qWait(4000); // past the first run's kill check
        QCOMPARE(controller.state(), ChatProcessState::running);

        ::kill(*controller.pid(), SIGKILL);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
    }

    // A failed start changes nothing it should not: no launch, no folder, no file.
    void refusesToStart_data()
    {
        QTest::addColumn<QString>("profile");
        QTest::addColumn<bool>("withRoot");
        QTest::addColumn<bool>("blockLogFolder");
        QTest::addColumn<QString>("error");
        QTest::addColumn<ChatProcessState>("state");

        const QString badName = QStringLiteral("profile 名称无效，不能用作文件夹名");
        QTest::newRow("no project root") << "pellan" << false << false << "请先配置 Python 项目路径。"
                                         << ChatProcessState::notConfigured;
        QTest::newRow("empty profile") << "" << true << false << badName << ChatProcessState::exited;
        QTest::newRow("dot") << "." << true << false << badName << ChatProcessState::exited;
        QTest::newRow("dot dot") << ".." << true << false << badName << ChatProcessState::exited;
        QTest::newRow("separator") << "../../elsewhere" << true << false << badName << ChatProcessState::exited;
        QTest::newRow("absolute") << "/tmp" << true << false << badName << ChatProcessState::exited;
        QTest::newRow("NUL") << QString::fromUtf16(u"a\0b", 3) << true << false << badName << ChatProcessState::exited;
        QTest::newRow("log folder blocked by a file") << "pellan" << true << true << QString()
                                                      << ChatProcessState::exited;
    }

    void refusesToStart()
    {
        QFETCH(QString, profile);
        QFETCH(bool, withRoot);
        QFETCH(bool, blockLogFolder);
        QFETCH(QString, error);
        QFETCH(ChatProcessState, state);

        // An earlier run leaves entries, an exit code and a state to keep.
        Project earlier;
        ChatProcessController controller;
        QVERIFY(startClient(controller, earlier, {out("kept\n")}));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);

        Project project;
        if (blockLogFolder) {
            QFile blocker(project.root() + "/runtime");
            QVERIFY(blocker.open(QIODevice::WriteOnly));
        }
        const QStringList before = project.topLevel();
        script({}, project.recordPath());
        QSignalSpy entriesCleared(&controller, &ChatProcessController::entriesCleared);

        QString thrown;
        try {
            controller.start(profileNamed(profile), ProfileLauncherSettings::makeDefault(), {},
                             configFor(withRoot ? project.root() : QString()));
        } catch (const std::exception &failure) {
            thrown = describeError(failure);
        }
        if (error.isEmpty())
            QVERIFY2(thrown.startsWith(project.root() + "/runtime"), qPrintable(thrown)); // the platform's text
        else
            QCOMPARE(thrown, error);
        QCOMPARE(controller.state(), state);
        QCOMPARE(entriesOf(controller), QStringList{"stdout|kept|"});
        QCOMPARE(controller.exitCode(), std::optional<int>(0));
        QCOMPARE(entriesCleared.count(), 0);
        QCOMPARE(project.topLevel(), before);
        QVERIFY(!QFile::exists(project.recordPath()));
    }

    // A child that cannot be started leaves a failed run with its reason, not a launch
    // in progress, and the next start works.
    void failedLaunchEndsTheRun()
    {
        Project project;
        ChatProcessController controller;
        StateTrail trail(controller);
        const QString secret = QStringLiteral("ticket-4711");

        QString thrown;
        try {
            startClient(controller, project, {}, project.root() + "/no-such-python", secret);
        } catch (const std::exception &failure) {
            thrown = describeError(failure);
        }
        QVERIFY(!thrown.isEmpty());
        QVERIFY2(!thrown.contains(secret), qPrintable(thrown));
        QCOMPARE(controller.state(), ChatProcessState::failed);
        QCOMPARE(controller.lastError(), OptionalText(thrown));
        QCOMPARE(controller.pid(), std::optional<qint32>());
        QVERIFY(!controller.isRunning());
        QCOMPARE(trail.states(), (QStringList{"launching", "failed"}));
        QCOMPARE(project.logFiles().size(), 1);
        QVERIFY(!isOpenHere(project.logFolder() + '/' + project.logFiles().first()));

        QVERIFY(startClient(controller, project, {out("again\n")}));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(controller.state(), ChatProcessState::exited);
        QCOMPARE(controller.lastError(), OptionalText());
    }

    // While a run goes on, start changes nothing and says so, whatever it is given.
    void startWhileRunningChangesNothing()
    {
        Project project;
        ChatProcessController controller;
        QVERIFY(startClient(controller, project, {out("one\n"), waitForSignal()}));
        QTRY_COMPARE_WITH_TIMEOUT(controller.entryCount(), 1, runTimeoutMs);
        const std::optional<qint32> pid = controller.pid();
        QSignalSpy states(&controller, &ChatProcessController::stateChanged);

        QVERIFY(!startClient(controller, project, {}));
        QVERIFY(!controller.start(profileNamed(".."), ProfileLauncherSettings::makeDefault(), {}, configFor(QString())));
        QCOMPARE(controller.state(), ChatProcessState::running);
        QCOMPARE(controller.pid(), pid);
        QCOMPARE(controller.entryCount(), 1);
        QCOMPARE(project.logFiles().size(), 1);
        QCOMPARE(states.count(), 0);

        controller.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
    }

    // An observer may start the next run as soon as it hears of the end; the ended run's
    // bookkeeping must not spill into the new one.
    void restartFromTheEndSignal()
    {
        Project project;
        ChatProcessController controller;
        bool restarted = false;
        connect(&controller, &ChatProcessController::stateChanged, this, [&] {
            if (controller.state() == ChatProcessState::failed && !restarted) {
                restarted = true;
                startClient(controller, project, {out("second\n"), waitForSignal()});
            }
        });
        QVERIFY(startClient(controller, project, {out("first\n"), exitWith(3)}));
        QTRY_VERIFY_WITH_TIMEOUT(restarted, runTimeoutMs);
        QTRY_COMPARE_WITH_TIMEOUT(entriesOf(controller), QStringList{"stdout|second|"}, runTimeoutMs);

        QCOMPARE(controller.state(), ChatProcessState::running);
        QCOMPARE(controller.exitCode(), std::optional<int>());
        QCOMPARE(controller.lastError(), OptionalText());
        QVERIFY(controller.pid().has_value());
        controller.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
    }

    // Quitting must not take the chat client down.
    void leavesTheClientRunningWhenDestroyed()
    {
        Project project;
        auto controller = std::make_unique<ChatProcessController>();
        QVERIFY(startClient(*controller, project, {out("up\n"), waitForSignal()}));
        QTRY_COMPARE_WITH_TIMEOUT(controller->entryCount(), 1, runTimeoutMs);
        const qint32 pid = *controller->pid();

        controller.reset();
        QTest::qWait(200);
        QVERIFY(processExists(pid));
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        QVERIFY(status.open(QIODevice::ReadOnly));
        QVERIFY(!status.readAll().contains("zombie"));

        ::kill(pid, SIGKILL); // the left-behind process still reaps its child
        QTRY_VERIFY_WITH_TIMEOUT(!processExists(pid), runTimeoutMs);
    }

    // A process the client left behind may hold its streams open after the client has
    // ended: the end is recorded as soon as the client's own output is in, well before that
    // process writes again (sooner than any fixed grace after the exit), and a start from the
    // end's signal is taken. What it writes later reaches the ended run's log file only.
    void endsWhileALeftBehindProcessWrites()
    {
        Project project;
        Project next;
        ChatProcessController controller;
        StateTrail trail(controller);
        QStringList entriesAtTheEnd;
        QByteArray loggedAtTheEnd;
        std::optional<int> exitCodeAtTheEnd;
        bool restarted = false;
        connect(&controller, &ChatProcessController::stateChanged, this, [&] {
            if (controller.state() != ChatProcessState::failed || restarted)
                return;
            entriesAtTheEnd = entriesOf(controller);
            loggedAtTheEnd = project.logBytes();
            exitCodeAtTheEnd = controller.exitCode();
            restarted = startClient(controller, next, {out("next\n")});
        });
        QVERIFY(startClient(controller, project,
                            {out("first\n"), QJsonObject{{"leave_behind", "late\n"}, {"after", 1.5}}, out("last\n"),
                             exitWith(4)}));
        QTRY_VERIFY_WITH_TIMEOUT(restarted, runTimeoutMs);
        QCOMPARE(entriesAtTheEnd, (QStringList{"stdout|first|", "stdout|last|"}));
        QCOMPARE(loggedAtTheEnd, QByteArray("first\nlast\n"));
        QCOMPARE(exitCodeAtTheEnd, std::optional<int>(4));

        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(trail.states(), (QStringList{"launching", "running", "failed", "launching", "running", "exited"}));
        QTRY_COMPARE_WITH_TIMEOUT(project.logBytes(), QByteArray("first\nlast\nlate\n"), runTimeoutMs);
        QCOMPARE(entriesOf(controller), QStringList{"stdout|next|"});
        QCOMPARE(next.logBytes(), QByteArray("next\n"));
    }

    // The relay may be slow with the client's last lines, held back here for longer than any
    // fixed grace after the exit: they all reach the entries, a fatal error among them, and
    // the end is recorded after them. Meanwhile the run is still one: a start is ignored, and
    // a stop waits for the end.
    void passesOnTheLastLinesHoweverLongTheRelayTakes()
    {
        Project project;
        ChatProcessController controller;
        StateTrail trail(controller);
        const QString go = project.root() + "/go";
        const QString hubDown = QStringLiteral("Hub 不可达");
        QVERIFY(startClient(controller, project,
                            {out("first\n"), awaitFile(go), out("one\n"), err(fatalLine(hubDown)), out("two\n")}));
        QTRY_COMPARE_WITH_TIMEOUT(controller.entryCount(), 1, runTimeoutMs);
        const qint32 client = *controller.pid();
        const QList<qint64> holders = holdersOf(project.logFolder() + '/' + project.logFiles().value(0)).keys();
        QCOMPARE(holders.size(), 1);
        const pid_t relay = pid_t(holders.first());
        QCOMPARE(::kill(relay, SIGSTOP), 0);
        const auto resume = qScopeGuard([relay] { ::kill(relay, SIGCONT); });

        QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(client), runTimeoutMs);
        QTest::qWait(3000); // the client has ended; its last lines wait in the held relay
        QCOMPARE(controller.state(), ChatProcessState::running);
        QCOMPARE(controller.entryCount(), 1);
        QVERIFY(!startClient(controller, project, {}));
        controller.stop();
        QCOMPARE(controller.state(), ChatProcessState::stopping);
        QVERIFY(controller.isRunning());

        qsizetype entriesAtTheEnd = -1;
        connect(&controller, &ChatProcessController::isRunningChanged, this,
                [&] { entriesAtTheEnd = controller.entryCount(); });
        QCOMPARE(::kill(relay, SIGCONT), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(entriesAtTheEnd, 4);
        QCOMPARE(entriesOf(controller), (QStringList{"stdout|first|", "stdout|one|", "stdout|two|",
                                                     "stderr|" + fatalLine(hubDown).chopped(1) + "|fatal_error"}));
        QCOMPARE(controller.state(), ChatProcessState::exited);
        QCOMPARE(controller.exitCode(), std::optional<int>(0));
        QCOMPARE(controller.lastError(), OptionalText(hubDown));
        QCOMPARE(trail.states(), (QStringList{"launching", "running", "stopping", "exited"}));
    }

    // Past a soft file-size limit, which the relay and the client inherit, the log file stops
    // growing as on a full disk: it holds the output up to the limit, the relay goes on, and
    // the client and its entries see nothing of it.
    void logFileStopsAtTheFileSizeLimit()
    {
        constexpr rlim_t limit = 4096;
        rlimit inherited;
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &inherited), 0);
        if (inherited.rlim_max != RLIM_INFINITY && inherited.rlim_max < limit)
            QSKIP("the hard file-size limit is lower still");
        const QString line = QStringLiteral("0123456789 聊天客户端日志 line\n");
        const QJsonArray steps{QJsonObject{{"stdout", line}, {"repeat", 150}}, pause(0.2),
                               QJsonObject{{"stderr", line}, {"repeat", 150}}, pause(0.2), out("last\n")};

        Project project;
        ChatProcessController controller;
        {
            rlimit lowered = inherited;
            lowered.rlim_cur = limit;
            QCOMPARE(::setrlimit(RLIMIT_FSIZE, &lowered), 0);
            const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_FSIZE, &inherited); });
            QVERIFY(startClient(controller, project, steps));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);

        QCOMPARE(controller.state(), ChatProcessState::exited);
        QCOMPARE(controller.lastError(), OptionalText());
        QCOMPARE(controller.entryCount(), 301);
        QCOMPARE(controller.entryAt(300).text, QStringLiteral("last"));
        const QByteArray written = line.toUtf8().repeated(300) + "last\n";
        QCOMPARE(project.logBytes(), written.first(qsizetype(limit)));
    }

    // The relay killed in the middle of a run: the last error names it and says the output
    // is no longer recorded, and so does the status line (outputLost), once all the relay
    // passed on before it went is in the entries (it is killed with its pipe to the
    // workbench full, which takes several turns to read). A fatal error the
    // client reported before stays the last error; the status line is told all the same. The
    // state follows the client: running while a client that passes over write errors runs
    // on, its end recorded when it ends, the last error kept over the exit status. A new
    // start relays and logs again.
    void tellsWhenTheRelayIsKilled_data()
    {
        QTest::addColumn<bool>("passesOverWriteErrors");
        QTest::addColumn<OptionalText>("reported"); // by a fatal_error event first
        QTest::newRow("client passes over write errors") << true << OptionalText();
        QTest::newRow("client ends at a write error") << false << OptionalText();
        QTest::newRow("fatal error, client passes over write errors") << true << OptionalText("数据库已损坏");
        QTest::newRow("fatal error, client ends at a write error") << false << OptionalText("数据库已损坏");
    }

    void tellsWhenTheRelayIsKilled()
    {
        QFETCH(bool, passesOverWriteErrors);
        QFETCH(OptionalText, reported);
        Project project;
        Project next;
        ChatProcessController controller;
        StateTrail trail(controller);
        QSignalSpy lost(&controller, &ChatProcessController::outputLost);
        const QString progress = project.root() + "/progress";
        const QString burst = QStringLiteral("relayed before the relay went, 中转\n");
        constexpr int burstLines = 1500; // twice what the workbench reads a turn
        QJsonArray steps{QJsonObject{{"stdout", burst}, {"repeat", burstLines}},
                         QJsonObject{{"ticks", 600}, {"every", 0.05}, {"progress", progress},
                                     {"ignore_errors", passesOverWriteErrors}}};
        if (reported)
            steps.prepend(err(fatalLine(reported)));
        qsizetype entriesAtLoss = -1;
        connect(&controller, &ChatProcessController::outputLost, &controller,
                [&] { entriesAtLoss = controller.entryCount(); });
        QVERIFY(startClient(controller, project, steps));
        // No event loop meanwhile: the relay fills its pipe to the workbench and waits.
        QDeadlineTimer ticking(runTimeoutMs);
        while (progressIn(progress) < 5 && !ticking.hasExpired())
            QThread::msleep(20);
        QVERIFY(progressIn(progress) >= 5);
        const QList<qint64> relay = holdersOf(project.logFolder() + '/' + project.logFiles().value(0)).keys();
        QCOMPARE(relay.size(), 1);
        QCOMPARE(::kill(pid_t(relay.first()), SIGKILL), 0);

        const OptionalText lastError = reported ? reported : OptionalText(relayEndedError());
        QTRY_COMPARE_WITH_TIMEOUT(lost.count(), 1, runTimeoutMs);
        QVERIFY2(entriesAtLoss > (reported ? 1 : 0) + burstLines / 2, qPrintable(QString::number(entriesAtLoss)));
        QCOMPARE(lost.first().first().toString(), relayEndedError());
        QCOMPARE(controller.lastError(), lastError);
        if (passesOverWriteErrors) {
            const qsizetype frozen = controller.entryCount();
            const int atLoss = progressIn(progress);
            QTRY_VERIFY_WITH_TIMEOUT(progressIn(progress) >= atLoss + 10, runTimeoutMs); // it writes into nothing
            QCOMPARE(controller.state(), ChatProcessState::running);
            QCOMPARE(controller.entryCount(), frozen);
            controller.stop();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(controller.state(), ChatProcessState::failed);
        QCOMPARE(controller.exitCode(), std::optional<int>(passesOverWriteErrors ? SIGTERM : 1));
        QCOMPARE(controller.lastError(), lastError);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(controller.entryCount(), entriesAtLoss);
        QCOMPARE(trail.states().first(2), (QStringList{"launching", "running"}));
        QCOMPARE(trail.states().last(), QStringLiteral("failed"));

        QVERIFY(startClient(controller, next, {out("again\n")}));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(entriesOf(controller), QStringList{"stdout|again|"});
        QCOMPARE(controller.state(), ChatProcessState::exited);
        QCOMPARE(controller.lastError(), OptionalText());
        QCOMPARE(next.logBytes(), QByteArray("again\n"));
        QCOMPARE(lost.count(), 1);
    }

    // The relay killed after the client has ended, while the client's last output still waits
    // in the relay's pipe: that output is lost, and the end says so, from the relay's
    // end as it was found at the run's end.
    void tellsOfARelayKilledAfterTheClientsEnd_data()
    {
        QTest::addColumn<OptionalText>("reported"); // by a fatal_error event first
        QTest::newRow("nothing reported") << OptionalText();
        QTest::newRow("a fatal error reported") << OptionalText("数据库已损坏");
    }

    void tellsOfARelayKilledAfterTheClientsEnd()
    {
        QFETCH(OptionalText, reported);
        Project project;
        ChatProcessController controller;
        QSignalSpy lost(&controller, &ChatProcessController::outputLost);
        const QString go = project.root() + "/go";
        QJsonArray steps{out("first\n"), awaitFile(go), out("last\n")};
        if (reported)
            steps.prepend(err(fatalLine(reported)));
        QVERIFY(startClient(controller, project, steps));
        const qsizetype first = reported ? 2 : 1;
        QTRY_COMPARE_WITH_TIMEOUT(controller.entryCount(), first, runTimeoutMs);
        const qint32 client = *controller.pid();
        const QList<qint64> holders = holdersOf(project.logFolder() + '/' + project.logFiles().value(0)).keys();
        QCOMPARE(holders.size(), 1);
        const pid_t relay = pid_t(holders.first());
        QCOMPARE(::kill(relay, SIGSTOP), 0);
        auto killRelay = qScopeGuard([relay] { ::kill(relay, SIGKILL); });

        QVERIFY(QFile(go).open(QIODevice::WriteOnly));
        // Reaped: the controller has seen the end, and "last" waits for the held relay.
        QTRY_VERIFY_WITH_TIMEOUT(!processExists(client), runTimeoutMs);
        QCOMPARE(controller.state(), ChatProcessState::running);
        QCOMPARE(lost.count(), 0);
        killRelay.dismiss();
        QCOMPARE(::kill(relay, SIGKILL), 0);

        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(lost.count(), 1);
        QCOMPARE(lost.first().first().toString(), relayEndedError());
        QCOMPARE(controller.lastError(), reported ? reported : OptionalText(relayEndedError()));
        QCOMPARE(controller.state(), ChatProcessState::exited);
        QCOMPARE(controller.exitCode(), std::optional<int>(0));
        QCOMPARE(controller.entryCount(), first);
        QVERIFY(!project.logBytes().contains("last"));
    }

    // A client may close its own output streams and run on: its relay then ends as it
    // should, which loses nothing and is not told of.
    void aClientThatClosesItsStreamsLosesNothing()
    {
        Project project;
        ChatProcessController controller;
        QSignalSpy lost(&controller, &ChatProcessController::outputLost);
        QVERIFY(startClient(controller, project, {out("up\n"), QJsonObject{{"close_streams", true}}, waitForSignal()}));
        QTRY_COMPARE_WITH_TIMEOUT(controller.entryCount(), 1, runTimeoutMs);
        const auto end = qScopeGuard([&controller] { // a client left by a failure ends with the test
            if (controller.pid())
                ::kill(*controller.pid(), SIGKILL);
        });
        const QString logPath = project.logFolder() + '/' + project.logFiles().value(0);
        QTRY_VERIFY_WITH_TIMEOUT(holdersOf(logPath).isEmpty(), runTimeoutMs); // the relay has ended
        QTest::qWait(300);
        QCOMPARE(controller.state(), ChatProcessState::running);
        QCOMPARE(controller.lastError(), OptionalText());

        controller.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(controller.exitCode(), std::optional<int>(SIGTERM));
        QCOMPARE(controller.lastError(), OptionalText("Python 客户端退出码 15"));
        QCOMPARE(lost.count(), 0);
    }

    // The relay is looked for only where the build or the installation puts it, beside the
    // program or among the installed helper programs (here a copy of the installed layout).
    // One that is not there, cannot start or ends before it relays fails the launch with an
    // error that names it, and no client starts.
    void findsTheRelayWhereTheProgramLies_data()
    {
        QTest::addColumn<QString>("folder");  // where the relay lies below the prefix; empty: nowhere
        QTest::addColumn<QByteArray>("relay"); // its content; empty: the built relay
        QTest::addColumn<QString>("error");   // empty: the client starts

        const QString relay = QStringLiteral("{prefix}/libexec/vantorel/vantorel-output-relay");
        QTest::newRow("installed") << "libexec/vantorel" << QByteArray() << QString();
        QTest::newRow("beside the program") << "bin" << QByteArray() << QString();
        QTest::newRow("installed without its relay")
            << QString() << QByteArray()
            << "找不到日志中转程序 vantorel-output-relay，它应在 {prefix}/bin 或 {prefix}/libexec/vantorel 中";
        QTest::newRow("a relay that ends at once") << "libexec/vantorel" << QByteArray("#!/bin/sh\nexit 0\n")
                                                   << "日志中转程序 " + relay + " 不能启动: 没有开始中转就结束了";
        QTest::newRow("a relay that is no program") << "libexec/vantorel" << QByteArray("no program\n")
                                                    << "日志中转程序 " + relay + " 不能启动: posix_spawn: ";
    }

    void findsTheRelayWhereTheProgramLies()
    {
        QFETCH(QString, folder);
        QFETCH(QByteArray, relay);
        QFETCH(QString, error);

        QTemporaryDir installed;
        const QString prefix = QFileInfo(installed.path()).canonicalFilePath();
        const QString host = prefix + "/bin/chat_client_host";
        QVERIFY(QDir().mkpath(prefix + "/bin") && QFile::copy(CHAT_CLIENT_HOST, host));
        if (!folder.isEmpty()) {
            const QString path = prefix + '/' + folder + "/vantorel-output-relay";
            QVERIFY(QDir().mkpath(prefix + '/' + folder));
            if (relay.isEmpty()) {
                QVERIFY(QFile::copy(QCoreApplication::applicationDirPath() + "/vantorel-output-relay", path));
            } else {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write(relay) == relay.size());
                QVERIFY(file.setPermissions(file.permissions() | QFileDevice::ExeOwner));
            }
        }
        error.replace("{prefix}", prefix);

        Project project;
        script({out("up\n")}, project.recordPath());
        QProcess started;
        startHost(started, host, {project.root(), TestSupport::fakePythonPath(), "exit", "1"});
        QVERIFY(TestSupport::waitForEnd(started, runTimeoutMs));
        const QStringList printed = QString::fromUtf8(started.readAllStandardOutput()).split(u'\n');
        if (error.isEmpty()) {
            QCOMPARE(started.exitCode(), 0);
            QVERIFY(printed.first().toLongLong() > 0);
            QVERIFY(QFile::exists(project.recordPath()));
            return;
        }
        QCOMPARE(started.exitCode(), 2);
        QCOMPARE(printed.value(0), QStringLiteral("failed"));
        QVERIFY2(printed.value(1).startsWith(error), qPrintable(printed.value(1)));
        QVERIFY(!QFile::exists(project.recordPath()));
        QCOMPARE(project.logBytes(), QByteArray());
    }

    // Near the descriptor limit, with a descriptor inherited without close-on-exec above
    // that limit and the places below it filled with more of them, the relay still holds
    // its own ends only.
    void relayHoldsOnlyItsOwnEndsNearTheLimit()
    {
        Project project;
        script({out("up\n"), waitForSignal()});
        QProcess host;
        startHost(host, CHAT_CLIENT_HOST, {project.root(), TestSupport::fakePythonPath(), "exit", "1", "64"});
        QVERIFY(TestSupport::waitForEnd(host, runTimeoutMs));
        QCOMPARE(host.exitCode(), 0);
        const qint64 pid = host.readAllStandardOutput().trimmed().toLongLong();
        QVERIFY(pid > 0);
        const auto end = qScopeGuard([pid] { ::kill(pid_t(pid), SIGTERM); });

        const QString logPath = project.logFolder() + '/' + project.logFiles().value(0);
        QTRY_COMPARE_WITH_TIMEOUT(relayEndsProblem(logPath, relayPlacesAlone), QString(), runTimeoutMs);
    }

    void clientOutlivesTheWorkbench_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<int>("groupSignal"); // sent to the workbench's process group; 0: none
        QTest::newRow("quit, everything destroyed") << "quit" << 0;
        QTest::newRow("exit, nothing destroyed") << "exit" << 0;
        QTest::newRow("killed") << "killed" << 0;
        QTest::newRow("Ctrl+C in its terminal") << "stay" << int(SIGINT);
        QTest::newRow("its terminal closed") << "stay" << int(SIGHUP);
    }

    // Whatever road the workbench goes, a terminal's signals to its whole process group
    // included, its client keeps running and writing, and the launch's log gets every line,
    // in order, until the client's last.
    void clientOutlivesTheWorkbench()
    {
        QFETCH(QString, road);
        QFETCH(int, groupSignal);
        Project project;
        const QString progress = project.root() + "/progress";
        script({QJsonObject{{"ticks", 600}, {"every", 0.1}, {"progress", progress}}});

        QProcess host;
        startHost(host, CHAT_CLIENT_HOST, {project.root(), TestSupport::fakePythonPath(), road, "6"});
        QByteArray printed;
        if (groupSignal) {
            // The process id, then a line once the first lines are in.
            QTRY_VERIFY_WITH_TIMEOUT((printed += host.readAllStandardOutput()).count('\n') >= 2, runTimeoutMs);
            QCOMPARE(::kill(-pid_t(host.processId()), groupSignal), 0);
        }
        QVERIFY(TestSupport::waitForEnd(host, runTimeoutMs));
        const int ending = road == "killed" ? SIGKILL : groupSignal;
        QCOMPARE(host.exitStatus(), ending ? QProcess::CrashExit : QProcess::NormalExit);
        QCOMPARE(host.exitCode(), ending);
        printed += host.readAllStandardOutput();
        const qint64 pid = printed.split('\n').value(0).toLongLong();
        QVERIFY(pid > 0);

        const auto written = [&] {
            QFile file(progress);
            return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
        };
        const int atQuit = written().toInt();
        // No write failed, and it goes on writing.
        QTRY_VERIFY_WITH_TIMEOUT(written().toInt() >= atQuit + 20 || !processRuns(pid), runTimeoutMs);
        QVERIFY(processRuns(pid));
        QVERIFY2(written().toInt() >= atQuit + 20, qPrintable(written() + " after " + QString::number(atQuit)));

        // The relay holds only its own ends, not the workbench's lock, files or output: the
        // standard streams lead nowhere, then come the client's two streams and the log file;
        // the two passed on and the client's end closed once the workbench had gone.
        const QString logPath = project.logFolder() + '/' + project.logFiles().value(0);
        const QString problem = relayEndsProblem(logPath, relayPlacesAlone);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QLockFile lock(project.root() + "/host.lock");
        QVERIFY(lock.tryLock(0));

        // A later workbench does not count the client as its own.
        ChatProcessController later;
        QVERIFY(!later.isRunning());
        QCOMPARE(later.pid(), std::optional<qint32>());

        ::kill(pid_t(pid), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(pid), runTimeoutMs);
        const int last = written().toInt();
        QVERIFY2(last > atQuit, qPrintable(written()));
        QTRY_VERIFY_WITH_TIMEOUT(holdersOf(logPath).isEmpty(), runTimeoutMs); // the relay has ended
        // Every line in its stream's order; the streams interleave by the chunk, as they came.
        const QByteArray logged = project.logBytes();
        QCOMPARE(logged.size(), tickLines(last).size());
        QList<int> odd, even;
        for (const QByteArray &line : logged.split('\n').mid(0, last))
            (line.mid(5).toInt() % 2 ? odd : even).append(line.mid(5).toInt());
        QCOMPARE(odd.size() + even.size(), last);
        for (qsizetype i = 0; i < odd.size(); ++i)
            QCOMPARE(odd[i], int(2 * i + 1));
        for (qsizetype i = 0; i < even.size(); ++i)
            QCOMPARE(even[i], int(2 * i + 2));
    }

    void leavesTheTerminalToTheShell_data()
    {
        QTest::addColumn<QString>("road");    // the workbench's: quit, or stay until the terminal ends it
        QTest::addColumn<QByteArray>("keys"); // typed into the terminal while the workbench runs
        QTest::addColumn<bool>("hangUp");     // then the terminal is closed
        QTest::addColumn<QString>("ended");   // the shell's word on the workbench's end
        QTest::newRow("workbench quits") << "quit" << QByteArray() << false << "ended 0";
        QTest::newRow("Ctrl+C") << "stay" << QByteArray("\x03") << false << "ended signal 2";
        QTest::newRow("terminal closed") << "stay" << QByteArray() << true << QString();
    }

    // Started from a terminal, the client gets no terminal: its standard input leads nowhere,
    // so its reads end at once and never stop it, while the workbench runs and once it has
    // gone (quit, Ctrl+C, the terminal closed); the client runs on, and what the person
    // types goes to the shell, however often the client reads.
    void leavesTheTerminalToTheShell()
    {
        QFETCH(QString, road);
        QFETCH(QByteArray, keys);
        QFETCH(bool, hangUp);
        QFETCH(QString, ended);
        Project project;
        const QString report = project.root() + "/stdin-reads";
        script({out("up\n"), QJsonObject{{"read_stdin", report}}});
        TerminalShell shell(project, road);
        QVERIFY(shell.waitForTheJob(runTimeoutMs));
        const qint64 workbench = shell.workbench();
        const qint64 client = shell.client();

        if (road == "stay") {
            QTRY_VERIFY_WITH_TIMEOUT(shell.said().contains("up"), runTimeoutMs);
            QTRY_VERIFY2_WITH_TIMEOUT(!readsIn(report).isEmpty() || processState(client) == 'T',
                                      qPrintable(QStringLiteral("the client's state: %1").arg(processState(client))),
                                      runTimeoutMs);
            QVERIFY(processState(client) != 'T');
            QVERIFY2(!anyRead(readsIn(report)), qPrintable(readsIn(report).join(", ")));
            QVERIFY(processRuns(workbench));
        }
        if (!keys.isEmpty())
            QVERIFY(shell.terminal().type(keys));
        if (hangUp)
            shell.terminal().close();
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(workbench), runTimeoutMs);
        if (hangUp)
            QVERIFY(TestSupport::waitForEnd(shell.process(), runTimeoutMs));
        else
            QTRY_VERIFY_WITH_TIMEOUT(shell.said().contains(ended), runTimeoutMs);

        // The client reads on, and takes nothing of what is typed now.
        const qsizetype before = readsIn(report).size();
        if (!hangUp)
            QVERIFY(shell.terminal().type("typed\n"));
        QTRY_VERIFY_WITH_TIMEOUT(readsIn(report).size() >= before + 3 || anyRead(readsIn(report)), runTimeoutMs);
        QVERIFY2(!anyRead(readsIn(report)), qPrintable(readsIn(report).join(", ")));
        QVERIFY(processRuns(client));
        QVERIFY(processState(client) != 'T');
        if (!hangUp) {
            QVERIFY(shell.letRead());
            QTRY_VERIFY_WITH_TIMEOUT(shell.said().contains("heard typed"), runTimeoutMs);
            QVERIFY(TestSupport::waitForEnd(shell.process(), runTimeoutMs));
            QCOMPARE(shell.process().exitCode(), 0);
        }

        ::kill(pid_t(client), SIGTERM);
        QTRY_VERIFY_WITH_TIMEOUT(!processRuns(client), runTimeoutMs);
    }

    void programsOfTheClientFindNoTerminal_data()
    {
        QTest::addColumn<QStringList>("needs");    // programs that must be installed
        QTest::addColumn<QStringList>("program");  // {root}: the project root
        QTest::addColumn<int>("status");           // -1: any failure of the program's own
        QTest::addColumn<QByteArray>("output");    // in the log; empty: not looked for

        QTest::newRow("interactive bash") << QStringList{"bash"} << QStringList{"bash", "-ic", "echo hi"} << 0
                                          << QByteArray("hi\n");
        QTest::newRow("interactive dash") << QStringList{"dash"} << QStringList{"dash", "-i", "-c", "echo hi"} << 0
                                          << QByteArray("hi\n");
        QTest::newRow("a prompt on /dev/tty") << QStringList{"python3"} << QStringList{"python3", clientProgram, "tty"}
                                              << 0 << QByteArray("tty ENXIO\n");
        QTest::newRow("a read of standard input once it can be read")
            << QStringList{"python3"} << QStringList{"python3", clientProgram, "stdin"} << 0 << QByteArray("stdin end\n");
        QTest::newRow("ssh-keygen asking for a key's passphrase")
            << QStringList{"ssh-keygen"}
            << QStringList{"sh", "-c",
                           "ssh-keygen -q -t ed25519 -N secret -f \"$0\" && exec env -u DISPLAY -u SSH_ASKPASS "
                           "-u SSH_ASKPASS_REQUIRE ssh-keygen -y -f \"$0\"",
                           "{root}/key"}
            << -1 << QByteArray();
    }

    // Started from a terminal, what the client runs finds no terminal to stop on, spin on or
    // ask on: an interactive shell runs its command and ends, a prompt on /dev/tty or a
    // passphrase asked for fails at once, a read of standard input ends. What the person typed
    // meanwhile stays for the shell.
    void programsOfTheClientFindNoTerminal()
    {
        QFETCH(QStringList, needs);
        QFETCH(QStringList, program);
        QFETCH(int, status);
        QFETCH(QByteArray, output);
        for (const QString &needed : needs) {
            if (QStandardPaths::findExecutable(needed).isEmpty())
                QSKIP(qPrintable(needed + " is not installed"));
        }
        Project project;
        program.replaceInStrings("{root}", project.root());
        const QString run = project.root() + "/run";
        const QString report = project.root() + "/program";
        script({out("up\n"), awaitFile(run), QJsonObject{{"run", QJsonArray::fromStringList(program)}, {"report", report}},
                waitForSignal()});
        TerminalShell shell(project, "stay");
        QVERIFY(shell.waitForTheJob(runTimeoutMs));
        QTRY_VERIFY_WITH_TIMEOUT(shell.said().contains("up"), runTimeoutMs);
        QVERIFY(shell.terminal().type("typed\n"));

        QVERIFY(QFile(run).open(QIODevice::WriteOnly));
        QTRY_VERIFY_WITH_TIMEOUT(programIn(report) > 0, runTimeoutMs);
        const qint64 pid = programIn(report);
        QTRY_VERIFY2_WITH_TIMEOUT(!programEndIn(report).isEmpty() || processState(pid) == 'T',
                                  qPrintable(QStringLiteral("the program's state: %1").arg(processState(pid))),
                                  runTimeoutMs);
        QVERIFY2(processState(pid) != 'T', "the program is stopped");
        const QString end = programEndIn(report);
        if (status >= 0) {
            QCOMPARE(end, "ended " + QString::number(status));
        } else {
            QVERIFY2(end.startsWith("ended ") && end != "ended 0" && !end.contains("signal"), qPrintable(end));
        }
        if (!output.isEmpty())
            QTRY_VERIFY2_WITH_TIMEOUT(project.logBytes().contains(output), project.logBytes().constData(), runTimeoutMs);
        QVERIFY(processRuns(shell.client()));

        // The workbench killed, the shell takes the terminal back and reads the typing.
        QCOMPARE(::kill(pid_t(shell.workbench()), SIGTERM), 0);
        QTRY_VERIFY_WITH_TIMEOUT(shell.said().contains("ended signal 15"), runTimeoutMs);
        QVERIFY(shell.letRead());
        QTRY_VERIFY_WITH_TIMEOUT(shell.said().contains("heard typed"), runTimeoutMs);
        QVERIFY(TestSupport::waitForEnd(shell.process(), runTimeoutMs));
    }

    void stoppedClientOutlivesTheWorkbench_data()
    {
        QTest::addColumn<bool>("child"); // a program of the client's is stopped, not the client
        QTest::addColumn<int>("stopSignal");
        QTest::addColumn<bool>("killed"); // the workbench is killed, rather than quits

        QTest::newRow("client stopped, workbench quits") << false << int(SIGSTOP) << false;
        QTest::newRow("client stopped, workbench killed") << false << int(SIGSTOP) << true;
        QTest::newRow("client sent SIGTSTP, workbench quits") << false << int(SIGTSTP) << false;
        QTest::newRow("client's program stopped, workbench quits") << true << int(SIGSTOP) << false;
        QTest::newRow("client's program sent SIGTSTP, workbench killed") << true << int(SIGTSTP) << true;
    }

    // A client stopped when the workbench ends, or a program of it stopped then, is not hung
    // up by the end: it stays stopped and goes on once continued. A SIGTSTP, which no terminal
    // of the client's can send, may be passed over.
    void stoppedClientOutlivesTheWorkbench()
    {
        QFETCH(bool, child);
        QFETCH(int, stopSignal);
        QFETCH(bool, killed);
        Project project;
        const QString progress = project.root() + "/progress";
        const QString report = project.root() + "/program";
        if (child)
            script({out("up\n"), QJsonObject{{"run", QJsonArray{"python3", clientProgram, "count", progress}},
                                             {"report", report}}});
        else
            script({out("up\n"), QJsonObject{{"ticks", 100000}, {"every", 0.05}, {"progress", progress}}});

        QProcess host;
        startHost(host, CHAT_CLIENT_HOST, {project.root(), TestSupport::fakePythonPath(), "await", "1"});
        QByteArray printed;
        QTRY_VERIFY_WITH_TIMEOUT((printed += host.readAllStandardOutput()).contains("up\n"), runTimeoutMs);
        const qint64 client = printed.split('\n').value(0).toLongLong();
        QVERIFY(client > 0);
        const auto end = qScopeGuard([client] { ::kill(-pid_t(client), SIGKILL); }); // the client and its program
        qint64 stopped = client;
        if (child) {
            QTRY_VERIFY_WITH_TIMEOUT(programIn(report) > 0, runTimeoutMs);
            stopped = programIn(report);
        }
        QTRY_VERIFY_WITH_TIMEOUT(progressIn(progress) > 0, runTimeoutMs);

        QCOMPARE(::kill(pid_t(stopped), stopSignal), 0);
        QTRY_VERIFY_WITH_TIMEOUT(processState(stopped) == 'T' || !signalPending(stopped, stopSignal), runTimeoutMs);
        const bool wasStopped = processState(stopped) == 'T';
        if (stopSignal == SIGSTOP)
            QVERIFY(wasStopped);
        if (killed)
            QCOMPARE(::kill(pid_t(host.processId()), SIGKILL), 0);
        else
            host.closeWriteChannel();
        QVERIFY(TestSupport::waitForEnd(host, runTimeoutMs));
        QCOMPARE(host.exitStatus(), killed ? QProcess::CrashExit : QProcess::NormalExit);

        // Neither hung up nor continued by the workbench's end.
        QVERIFY(processRuns(stopped));
        QCOMPARE(processState(stopped) == 'T', wasStopped);
        const int atContinue = progressIn(progress);
        QCOMPARE(::kill(pid_t(stopped), SIGCONT), 0);
        QTRY_VERIFY_WITH_TIMEOUT(progressIn(progress) > atContinue || !processRuns(stopped), runTimeoutMs);
        QVERIFY(processRuns(stopped));
        QVERIFY(processRuns(client));
    }

    void inheritsAStandardInputThatIsNoTerminal_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("inherited"); // else /dev/null
        QTest::newRow("a file") << "file" << true;
        QTest::newRow("a pipe") << "pipe" << true;
        QTest::newRow("/dev/null") << "null" << true;
        QTest::newRow("a terminal") << "terminal" << false;
    }

    // The workbench's standard input is the client's, unless it is a terminal: that is the
    // person's, and the client gets /dev/null instead.
    void inheritsAStandardInputThatIsNoTerminal()
    {
        QFETCH(QString, input);
        QFETCH(bool, inherited);
        Project project;
        PseudoTerminal terminal;
        FileDescriptor given;
        FileDescriptor pipeEnd;
        if (input == "file") {
            given.reset(::open(QFile::encodeName(project.root() + "/input").constData(), O_RDWR | O_CREAT, 0600));
        } else if (input == "pipe") {
            int ends[2];
            QCOMPARE(::pipe(ends), 0);
            given.reset(ends[0]);
            pipeEnd.reset(ends[1]);
        } else if (input == "null") {
            given.reset(::open("/dev/null", O_RDONLY));
        } else {
            given.reset(::open(QFile::encodeName(terminal.path()).constData(), O_RDWR | O_NOCTTY));
        }
        QVERIFY(given.isOpen());
        const FileDescriptor saved(::dup(STDIN_FILENO));
        QVERIFY(saved.isOpen());

        ChatProcessController controller;
        QString expected;
        {
            const auto restore = qScopeGuard([&] { ::dup2(saved.get(), STDIN_FILENO); });
            QCOMPARE(::dup2(given.get(), STDIN_FILENO), STDIN_FILENO);
            expected = inherited ? standardInputIdentity() : identityOf("/dev/null");
            QVERIFY(startClient(controller, project, {}));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(controller.state(), ChatProcessState::exited);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(project.record().value("stdin").toString(), expected);
    }
};

QTEST_GUILESS_MAIN(TestChatProcessController)
#include "TestChatProcessController.moc"
