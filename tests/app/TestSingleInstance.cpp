// One program per user, with the real executable: a second start hands over and ends
// without touching the configuration, two starts at once leave one program, a program
// killed with SIGKILL leaves nothing that stops the next start, a lock held on another
// machine is left alone while one this machine wrote under another host name is not, and
// the socket lies only where no other user can write.

#include "app/PrivateSocketPath.h"
#include "app/SingleInstance.h"
#include "stores/GlobalConfigStore.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <memory>
#include <optional>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int startTimeoutMs = 60000;
// Well below the 20 s a start waits for a program that does not answer.
constexpr int promptlyMs = 10000;

// A configuration the view model would rewrite as soon as it read it: an interpreter named
// "python3" and an install mode that is none.
const QByteArray unnormalisedConfig = R"({"projectRoot":"","pythonExecutable":"python3","selectedProfile":"",)"
                                      R"("venvPath":"","hasCompletedOnboarding":true,"installMode":"sometimes"})";

const QString otherMachine = QStringLiteral("vantorel-other-machine");
const QByteArray otherMachineId = "0123456789abcdef0123456789abcdef";
// What a start says when a program it cannot reach may still hold the lock, and when the
// program it reached does not answer.
const QString deleteAdvice = QStringLiteral("请删除该锁文件");
const QString noAnswer = QStringLiteral("没有应答");
// Another user's id, for folders that user made.
constexpr uid_t otherUser = 65534;

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A lock file's lines as QLockFile writes them; ids are the machine id and the boot id,
// which older programs did not write.
QByteArray lockFile(qint64 process, const QString &program, const QString &host, const QByteArrayList &ids = {})
{
    QByteArray lines = QByteArray::number(process) + '\n' + program.toUtf8() + '\n' + host.toUtf8() + '\n';
    for (const QByteArray &id : ids)
        lines += id + '\n';
    return lines;
}

bool makePrivateFolder(const QString &path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The number of windows the running program reports after a handover.
int reportedWindows(QProcess &start)
{
    const QString output = QString::fromUtf8(start.readAllStandardOutput());
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("共 (\\d+) 个窗口")).match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

// Linux lists every end of a connection made to a listening socket, accepted or not, under
// the name that socket was bound with (Qt binds in a folder of its own, then renames): the
// number of those ends for the socket that process listens on, -1 where none is shown.
int connectionEnds(qint64 process)
{
    QSet<QByteArray> inodes;
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(process);
    for (const QString &entry : QDir(descriptors).entryList(QDir::System | QDir::NoDotAndDotDot)) {
        char target[64] = {};
        const QByteArray link = QFile::encodeName(descriptors + u'/' + entry);
        if (::readlink(link.constData(), target, sizeof target - 1) > 0 && std::strncmp(target, "socket:[", 8) == 0)
            inodes.insert(QByteArray(target + 8).chopped(1));
    }
    QFile table(QStringLiteral("/proc/net/unix"));
    if (inodes.isEmpty() || !table.open(QIODevice::ReadOnly))
        return -1;
    QList<QList<QByteArray>> rows;
    for (const QByteArray &line : table.readAll().split('\n'))
        rows << line.simplified().split(' ');
    constexpr int flags = 3, inode = 6, name = 7;
    constexpr int listening = 0x10000;
    QByteArray bound;
    for (const auto &row : rows) {
        if (row.size() > name && inodes.contains(row[inode]) && (row[flags].toInt(nullptr, 16) & listening))
            bound = row[name];
    }
    if (bound.isEmpty())
        return -1;
    return int(std::count_if(rows.cbegin(), rows.cend(), [&](const auto &row) { return row.size() > name && row[name] == bound; }));
}

} // namespace

class TestSingleInstance final : public QObject
{
    Q_OBJECT

private:
    QByteArray m_originalTemp = qgetenv("TMPDIR");
    std::unique_ptr<QTemporaryDir> m_home;
    std::vector<std::unique_ptr<QProcess>> m_programs;

    QString home() const { return m_home->path(); }
    QString configPath() const { return GlobalConfigStore().configPath(); }
    QString lockPath() const { return SingleInstance::lockPath(configPath()); }
    QString socketPath() const { return PrivateSocketPath::find(configPath()).value_or(QString()); }

    QProcess *start(const QString &program = QStringLiteral(VANTOREL_EXECUTABLE), const QStringList &arguments = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(home());
        process->start(program, arguments);
        m_programs.push_back(std::move(process));
        return m_programs.back().get();
    }

    static bool answers(const QString &socket)
    {
        QLocalSocket probe;
        probe.connectToServer(socket);
        if (!probe.waitForConnected(200))
            return false;
        probe.disconnectFromServer();
        return true;
    }

    // Until the program answers on its socket: its first window is open and it has read
    // and normalised the configuration.
    static bool waitUntilListening(QProcess &program, const QString &socket)
    {
        QDeadlineTimer deadline(startTimeoutMs);
        while (!deadline.hasExpired()) {
            if (program.state() == QProcess::NotRunning)
                return false;
            if (answers(socket))
                return true;
            QTest::qWait(100);
        }
        return false;
    }
    bool waitUntilListening(QProcess &program) const { return waitUntilListening(program, socketPath()); }

    static bool ended(QProcess &program, int timeoutMs = startTimeoutMs) { return TestSupport::waitForEnd(program, timeoutMs); }

    // A further start hands over to the running program and ends, reporting windows open.
    void laterStartHandsOver(int windows) { handsOver(*start(), windows); }

    static void handsOver(QProcess &later, int windows)
    {
        QVERIFY(ended(later));
        QCOMPARE(later.exitStatus(), QProcess::NormalExit);
        QCOMPARE(later.exitCode(), 0);
        QCOMPARE(reportedWindows(later), windows);
        const QString said = QString::fromUtf8(later.readAllStandardError());
        QVERIFY2(!said.contains(deleteAdvice), qPrintable(said));
    }

    // unshare's options that give a program a host name of its own (with ownFiles, also files
    // mounted over its view of the system's), as root or else in a user namespace; nothing
    // where neither works here.
    static std::optional<QStringList> namespaceOptions(bool ownFiles)
    {
        QStringList options{QStringLiteral("--uts")};
        if (ownFiles)
            options << QStringLiteral("--mount");
        for (const QStringList &tried : {options, QStringList{QStringLiteral("--map-root-user")} + options}) {
            QProcess probe;
            probe.start(QStringLiteral("unshare"), tried + QStringList{QStringLiteral("true")});
            if (ended(probe, promptlyMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                return tried;
        }
        return std::nullopt;
    }

    // A start under hostName, with the machine id in machineIdFile where one is given: as on
    // this machine after its host name changed, or as on another machine. Nothing where this
    // system gives no process a host name of its own.
    QProcess *startUnderHostName(const QString &hostName, const QString &machineIdFile = {})
    {
        const std::optional<QStringList> options = namespaceOptions(!machineIdFile.isEmpty());
        if (!options)
            return nullptr;
        QString script = QStringLiteral("hostname \"$0\" && exec \"$1\"");
        if (!machineIdFile.isEmpty())
            script.prepend(QStringLiteral("for id in /etc/machine-id /var/lib/dbus/machine-id; do "
                                          "[ ! -e \"$id\" ] || mount --bind \"$2\" \"$id\" || exit 1; done; "));
        return start(QStringLiteral("unshare"), *options + QStringList{QStringLiteral("sh"), QStringLiteral("-c"), script,
                                                                       hostName, QStringLiteral(VANTOREL_EXECUTABLE),
                                                                       machineIdFile});
    }

    // A start in a pid namespace of its own, where it is process 2 (after the shell that
    // waits for it) as in a sandbox where every start has that id; nothing where no such
    // namespace can be made here. Killing the start ends its whole namespace.
    QProcess *startInPidNamespace()
    {
        const QStringList options{QStringLiteral("--pid"), QStringLiteral("--fork"), QStringLiteral("--mount-proc"),
                                  QStringLiteral("--kill-child")};
        for (const QStringList &tried : {options, QStringList{QStringLiteral("--map-root-user")} + options}) {
            QProcess probe;
            probe.start(QStringLiteral("unshare"), tried + QStringList{QStringLiteral("true")});
            if (ended(probe, promptlyMs) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
                return start(QStringLiteral("unshare"), tried + QStringList{QStringLiteral("sh"), QStringLiteral("-c"),
                                                                            QStringLiteral("\"$0\"; :"),
                                                                            QStringLiteral(VANTOREL_EXECUTABLE)});
        }
        return nullptr;
    }

    static qint64 lockHolder(const QString &lock)
    {
        qint64 holder = 0;
        return QLockFile(lock).getLockInfo(&holder, nullptr, nullptr) ? holder : 0;
    }

    static bool holds(QProcess &program, const QString &lock)
    {
        qint64 holder = 0;
        return QLockFile(lock).getLockInfo(&holder, nullptr, nullptr) && holder == program.processId();
    }

    // Until the program has written text on its standard error, within a bound far below a
    // start's wait for an answer.
    static bool waitUntilSaid(QProcess &program, const QString &text)
    {
        QByteArray said;
        QDeadlineTimer deadline(promptlyMs);
        for (bool running = true; running && !deadline.hasExpired(); QTest::qWait(50)) {
            running = program.state() != QProcess::NotRunning;
            said += program.readAllStandardError();
            if (QString::fromUtf8(said).contains(text))
                return true;
        }
        qWarning("%s", said.constData());
        return false;
    }

    static void sendSignal(QProcess &program, int number) { QCOMPARE(::kill(pid_t(program.processId()), number), 0); }

    // Until a start has connected to the frozen program and waits for its answer.
    static void waitUntilWaitingFor(QProcess &frozen, int endsBefore)
    {
        if (endsBefore < 0) {
            QTest::qWait(3000); // long past a start's first connection attempt
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(connectionEnds(frozen.processId()) > endsBefore, startTimeoutMs);
    }

    void stopAll()
    {
        for (const auto &program : m_programs) {
            if (program->state() != QProcess::NotRunning) {
                ::kill(pid_t(program->processId()), SIGCONT);
                program->kill();
                ended(*program);
            }
        }
        m_programs.clear();
    }

    static bool isRoot() { return ::geteuid() == 0; }

    // A folder of another user's, with nothing of this user's inside.
    static void makeForeignFolder(const QString &path)
    {
        QVERIFY(makePrivateFolder(path));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), otherUser, otherUser), 0);
    }

    static QString deepFolder(const QString &base)
    {
        return base + u'/' + QString(PrivateSocketPath::longestPath(), u'd');
    }

private slots:
    // One temporary HOME for every test and row, its folders under it; the programs inherit it.
    void init()
    {
        if (m_originalTemp.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", m_originalTemp);
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        const QString runtime = home() + QStringLiteral("/runtime");
        QVERIFY(makePrivateFolder(runtime));
        QVERIFY(QDir().mkpath(home() + QStringLiteral("/tmp")));
        qputenv("HOME", home().toUtf8());
        qputenv("TMPDIR", (home() + QStringLiteral("/tmp")).toUtf8());
        qputenv("XDG_CONFIG_HOME", (home() + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home() + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home() + QStringLiteral("/.cache")).toUtf8());
        qputenv("XDG_STATE_HOME", (home() + QStringLiteral("/.local/state")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Nothing leads the programs to a project: their loads end before they wait.
        qunsetenv("QLM_PROJECT_ROOT");
        qunsetenv("SESSION_MANAGER");
        QVERIFY(configPath().startsWith(home()));
        QVERIFY(socketPath().startsWith(runtime));
    }

    void cleanup()
    {
        stopAll();
        // Folders of another user's are removed as any other.
        m_home.reset();
    }

    void secondStartHandsOver()
    {
        QProcess *first = start();
        QVERIFY(waitUntilListening(*first));
        // Only the user may ask it for windows.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(socketPath()).permissions() & others, QFile::Permissions());
        // The first has read the file and never reads it again.
        write(configPath(), unnormalisedConfig);

        laterStartHandsOver(2);
        QCOMPARE(readAll(configPath()), unnormalisedConfig);
        laterStartHandsOver(3);
        QCOMPARE(readAll(configPath()), unnormalisedConfig);
        QCOMPARE(first->state(), QProcess::Running);
    }

    void killedProgramIsTakenOver()
    {
        QProcess *first = start();
        QVERIFY(waitUntilListening(*first));
        first->kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(ended(*first));
        QVERIFY(QFile::exists(lockPath()));
        QVERIFY(QFile::exists(socketPath()));

        QProcess *next = start();
        QVERIFY(waitUntilListening(*next));
        QCOMPARE(next->state(), QProcess::Running);
        QVERIFY(holds(*next, lockPath()));

        laterStartHandsOver(2);
    }

    // No program of ours wrote such a lock file, or it was cut off, or its holder ran before
    // this machine last started; nothing holds it.
    void lockOfNoHolderIsTakenOver_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a lock\n");
        QTest::newRow("no process id") << QByteArray("\nvantorel\n");
        QTest::newRow("binary") << QByteArray("\x00\xff\xfe\x01", 4);
        // Its process id now belongs to a running program of the name it records: this test.
        QTest::newRow("of an earlier boot of this machine")
            << lockFile(QCoreApplication::applicationPid(), QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                        QSysInfo::machineHostName(),
                        {QSysInfo::machineUniqueId(), "00000000-0000-4000-8000-000000000000"});
    }

    void lockOfNoHolderIsTakenOver()
    {
        QFETCH(QByteArray, content);
        write(lockPath(), content);
        QProcess *first = start();
        QVERIFY(waitUntilListening(*first));
        QVERIFY(holds(*first, lockPath()));
        laterStartHandsOver(2);
    }

    // In a pid namespace every start has the same process id, so the lock a killed program
    // left names the next start itself: no other process can be that one, so the lock is
    // taken over at once. A holder of that id that still runs, in a namespace of its own,
    // is asked for a window as any other.
    void lockNamingTheStartItself()
    {
        constexpr qint64 idInNamespace = 2;
        QProcess *first = startInPidNamespace();
        if (!first)
            QSKIP("no pid namespace for a process here: unshare --pid needs root or user namespaces");
        QVERIFY2(waitUntilListening(*first), first->readAllStandardError().constData());
        QCOMPARE(lockHolder(lockPath()), idInNamespace);

        handsOver(*startInPidNamespace(), 2);
        QCOMPARE(first->state(), QProcess::Running);

        first->kill(); // and with it, at once, the program in its namespace
        QVERIFY(ended(*first));
        QTRY_VERIFY_WITH_TIMEOUT(!answers(socketPath()), promptlyMs);
        QCOMPARE(lockHolder(lockPath()), idInNamespace);

        QProcess *next = startInPidNamespace();
        QVERIFY2(waitUntilListening(*next), next->readAllStandardError().constData());
        QCOMPARE(lockHolder(lockPath()), idInNamespace);
        handsOver(*startInPidNamespace(), 2);
    }

    // A holder that never answers (here this test, holding the lock without listening) is
    // still a running program: a start neither becomes a second one nor reports success. Nor
    // does it take this machine's holder for another machine's when the host name the lock
    // records is no longer this machine's.
    void silentHolder_data()
    {
        QTest::addColumn<QString>("lockHost"); // empty: the host name as the lock was written
        QTest::newRow("under this host name") << QString();
        QTest::newRow("under a former host name of this machine") << QStringLiteral("vantorel-former-name");
    }

    void silentHolder()
    {
        QFETCH(QString, lockHost);
        write(configPath(), unnormalisedConfig);
        QLockFile lock(lockPath());
        QVERIFY(lock.tryLock(0));
        if (!lockHost.isEmpty()) {
            QList<QByteArray> lines = readAll(lockPath()).split('\n');
            QVERIFY(lines.size() > 2);
            lines[2] = lockHost.toUtf8();
            write(lockPath(), lines.join('\n'));
        }
        const QByteArray written = readAll(lockPath());
        QProcess *start = this->start();
        QVERIFY(ended(*start));
        QCOMPARE(start->exitStatus(), QProcess::NormalExit);
        QCOMPARE(start->exitCode(), 1);
        const QString said = QString::fromUtf8(start->readAllStandardError());
        QVERIFY2(said.contains(noAnswer) && !said.contains(deleteAdvice), qPrintable(said));
        QCOMPARE(readAll(configPath()), unnormalisedConfig);
        QCOMPARE(readAll(lockPath()), written);
    }

    // The host name has changed under the running program, as a laptop's does with its
    // network: a start under the new name hands over as one under the old name does.
    void secondStartUnderAnotherHostNameHandsOver_data()
    {
        QTest::addColumn<QString>("hostName"); // empty: the one the first started under
        QTest::newRow("same host name") << QString();
        QTest::newRow("host name changed since the first start") << QStringLiteral("vantorel-renamed");
    }

    void secondStartUnderAnotherHostNameHandsOver()
    {
        QFETCH(QString, hostName);
        QProcess *first = start();
        QVERIFY(waitUntilListening(*first));
        QString lockHost;
        QVERIFY(QLockFile(lockPath()).getLockInfo(nullptr, &lockHost, nullptr));
        QVERIFY(lockHost != hostName);

        QProcess *later = hostName.isEmpty() ? start() : startUnderHostName(hostName);
        if (!later)
            QSKIP("no host name of its own for a process here: unshare --uts needs root or user namespaces");
        handsOver(*later, 2);
        QCOMPARE(first->state(), QProcess::Running);
        QVERIFY(holds(*first, lockPath()));
    }

    // The other machine shares the home folder, not its runtime folder: its program cannot be
    // reached from here, and whether it still runs cannot be told. The start ends at once,
    // names the machine and the lock file, and leaves the lock alone. Its machine id tells it
    // from this one, even under this one's host name; a lock of an older program, which
    // records none, is told by its host name.
    void lockOfAnotherMachineIsLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: written by a program running there
        QTest::addColumn<QString>("host");
        // Its process id means nothing here.
        const QByteArrayList ids{otherMachineId, "fedcba98-7654-3210-fedc-ba9876543210"};
        const QString program = QStringLiteral("vantorel");
        const QString ownHost = QSysInfo::machineHostName();
        QTest::newRow("left behind") << lockFile(4242, program, otherMachine, ids) << otherMachine;
        QTest::newRow("left behind under this machine's host name") << lockFile(4242, program, ownHost, ids) << ownHost;
        QTest::newRow("left behind by an older program") << lockFile(4242, program, otherMachine) << otherMachine;
        QTest::newRow("running under its own host name and machine id") << QByteArray() << otherMachine;
    }

    void lockOfAnotherMachineIsLeftAlone()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, host);
        QVERIFY(QSysInfo::machineHostName() != otherMachine);
        QProcess *there = nullptr;
        if (content.isEmpty()) {
            const QString machineIdFile = home() + QStringLiteral("/other-machine-id");
            write(machineIdFile, otherMachineId + '\n');
            const QString runtime = home() + QStringLiteral("/other-machine-runtime");
            QVERIFY(makePrivateFolder(runtime));
            const QByteArray ownRuntime = qgetenv("XDG_RUNTIME_DIR");
            qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
            const QString thereSocket = socketPath();
            there = startUnderHostName(otherMachine, machineIdFile);
            qputenv("XDG_RUNTIME_DIR", ownRuntime);
            if (!there)
                QSKIP("no host name and files of its own for a process here: unshare needs root or user namespaces");
            QVERIFY2(waitUntilListening(*there, thereSocket), there->readAllStandardError().constData());
            const QList<QByteArray> lines = readAll(lockPath()).split('\n');
            QVERIFY(lines.size() > 3);
            QCOMPARE(lines[2], otherMachine.toUtf8());
            QCOMPARE(lines[3], otherMachineId);
        } else {
            write(lockPath(), content);
        }
        const QByteArray lock = readAll(lockPath());
        write(configPath(), unnormalisedConfig);

        QProcess *here = start();
        QVERIFY(ended(*here, promptlyMs));
        QCOMPARE(here->exitStatus(), QProcess::NormalExit);
        QCOMPARE(here->exitCode(), 1);
        const QString said = QString::fromUtf8(here->readAllStandardError());
        QVERIFY2(said.contains(host) && said.contains(lockPath()) && said.contains(deleteAdvice), qPrintable(said));
        QCOMPARE(readAll(lockPath()), lock);
        QCOMPARE(readAll(configPath()), unnormalisedConfig);
        if (there)
            QCOMPARE(there->state(), QProcess::Running);
    }

    // The start is waiting for the frozen program's answer when that program is killed: it
    // takes the lock and comes up as the first.
    void holderGoneWhileAStartWaits()
    {
        QProcess *first = start();
        QVERIFY(waitUntilListening(*first));
        QTest::qWait(300); // the probe's connection closed on both ends
        sendSignal(*first, SIGSTOP);
        const int endsBefore = connectionEnds(first->processId());

        QProcess *waiting = start();
        waitUntilWaitingFor(*first, endsBefore);
        QCOMPARE(waiting->state(), QProcess::Running);
        first->kill();
        QVERIFY(ended(*first));

        QVERIFY(waitUntilListening(*waiting));
        QVERIFY(holds(*waiting, lockPath()));
        laterStartHandsOver(2);
    }

    // A start that gave up on a frozen program has gone when the program wakes: its request
    // opens nothing. This test stands in for that start, asking as it asks and leaving.
    void requestOfAStartThatLeftOpensNothing()
    {
        QProcess *first = start();
        QVERIFY(waitUntilListening(*first));
        sendSignal(*first, SIGSTOP);
        {
            QLocalSocket asker;
            asker.connectToServer(socketPath());
            QVERIFY(asker.waitForConnected(5000));
            asker.write("open-window\n");
            QVERIFY(asker.waitForBytesWritten(5000));
        }
        sendSignal(*first, SIGCONT);
        QVERIFY(waitUntilListening(*first));
        QTest::qWait(300);

        laterStartHandsOver(2);
    }

    // Where the socket can go. Qt's own fallback for a missing runtime folder is a fixed name
    // in the temporary folder, which another user may have made first; then, and when the
    // runtime folder's path is too long for a socket's name, a short folder of the user's own
    // stands in. With none to be had the program runs without the guard and says so at once.
    void socketFolder_data()
    {
        QTest::addColumn<QString>("runtime");   // "foreign fallback", "too long", "socket taken"
        QTest::addColumn<QString>("temporary"); // "free", "foreign", "too long"
        QTest::addColumn<bool>("guarded");
        QTest::newRow("no runtime folder, Qt's fallback another user's") << "foreign fallback" << "free" << true;
        QTest::newRow("runtime folder path too long") << "too long" << "free" << true;
        QTest::newRow("no folder of the user's own") << "foreign fallback" << "foreign" << false;
        QTest::newRow("every path too long") << "too long" << "too long" << false;
        QTest::newRow("a folder where the socket goes") << "socket taken" << "free" << false;
    }

    void socketFolder()
    {
        QFETCH(QString, runtime);
        QFETCH(QString, temporary);
        QFETCH(bool, guarded);
        QString temp = home() + QStringLiteral("/tmp");
        if (temporary == "too long") {
            temp = deepFolder(temp);
            QVERIFY(QDir().mkpath(temp));
            qputenv("TMPDIR", temp.toUtf8());
        }
        const passwd *user = ::getpwuid(::geteuid());
        QVERIFY(user);
        const QString userName = QString::fromLocal8Bit(user->pw_name);
        if (runtime == "foreign fallback" || temporary == "foreign") {
            if (!isRoot())
                QSKIP("making another user's folder needs root");
        }
        if (runtime == "foreign fallback") {
            qunsetenv("XDG_RUNTIME_DIR");
            makeForeignFolder(temp + QStringLiteral("/runtime-") + userName);
        } else if (runtime == "too long") {
            const QString deep = deepFolder(home() + QStringLiteral("/runtime"));
            QVERIFY(makePrivateFolder(deep));
            qputenv("XDG_RUNTIME_DIR", deep.toUtf8());
        } else {
            QVERIFY(QDir().mkpath(socketPath()));
        }
        const QString own = temp + QStringLiteral("/vantorel-") + QString::number(::geteuid());
        if (temporary == "foreign")
            makeForeignFolder(own);

        QProcess *first = start();
        if (guarded) {
            QVERIFY(socketPath().startsWith(own + u'/'));
            QVERIFY(waitUntilListening(*first));
            struct stat folder {};
            QCOMPARE(::lstat(QFile::encodeName(own).constData(), &folder), 0);
            QCOMPARE(folder.st_uid, ::geteuid());
            QCOMPARE(mode_t(folder.st_mode & 0777), mode_t(0700));
            laterStartHandsOver(2);
            return;
        }
        // Every start says so and comes up, none waits for another.
        QProcess *later = start();
        for (QProcess *program : {first, later}) {
            QVERIFY(waitUntilSaid(*program, QStringLiteral("本次启动不检查")));
            QCOMPARE(program->state(), QProcess::Running);
        }
        QTest::qWait(1000);
        QCOMPARE(later->state(), QProcess::Running);
        QCOMPARE(first->state(), QProcess::Running);
    }

    // Whichever takes the lock is the program; the other hands over to it.
    void simultaneousStarts()
    {
        QProcess *one = start();
        QProcess *other = start();
        QDeadlineTimer deadline(startTimeoutMs);
        while (one->state() != QProcess::NotRunning && other->state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(50);
        QProcess *ended = one->state() == QProcess::NotRunning ? one : other;
        QProcess *running = ended == one ? other : one;
        QCOMPARE(ended->state(), QProcess::NotRunning);
        QCOMPARE(ended->exitCode(), 0);
        QCOMPARE(reportedWindows(*ended), 2);
        QTest::qWait(500);
        QCOMPARE(running->state(), QProcess::Running);
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "TestSingleInstance.moc"
