// One program per user, with the real executable: a second start hands over and ends
// without touching the configuration, two starts at once leave one program, and a program
// killed with SIGKILL leaves nothing that stops the next start.

#include "app/SingleInstance.h"
#include "stores/GlobalConfigStore.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

constexpr int startTimeoutMs = 60000;

// A configuration the view model would rewrite as soon as it read it: an interpreter named
// "python3" and an install mode that is none.
const QByteArray unnormalisedConfig = R"({"projectRoot":"","pythonExecutable":"python3","selectedProfile":"",)"
                                      R"("venvPath":"","hasCompletedOnboarding":true,"installMode":"sometimes"})";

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

// The number of windows the running program reports after a handover.
int reportedWindows(QProcess &start)
{
    const QString output = QString::fromUtf8(start.readAllStandardOutput());
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("共 (\\d+) 个窗口")).match(output);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

} // namespace

class TestSingleInstance final : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_home;
    std::vector<std::unique_ptr<QProcess>> m_programs;

    QString configPath() const { return GlobalConfigStore().configPath(); }

    QProcess *start()
    {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(m_home.path());
        process->start(QStringLiteral(VANTOREL_EXECUTABLE), QStringList());
        m_programs.push_back(std::move(process));
        return m_programs.back().get();
    }

    // Until the program answers on its socket: its first window is open and it has read
    // and normalised the configuration.
    bool waitUntilListening(QProcess &program)
    {
        QDeadlineTimer deadline(startTimeoutMs);
        while (!deadline.hasExpired()) {
            if (program.state() == QProcess::NotRunning)
                return false;
            QLocalSocket probe;
            probe.connectToServer(SingleInstance::serverPath(configPath()));
            if (probe.waitForConnected(200)) {
                probe.disconnectFromServer();
                return true;
            }
            QTest::qWait(100);
        }
        return false;
    }

    static bool ended(QProcess &program) { return program.waitForFinished(startTimeoutMs); }

    void stopAll()
    {
        for (const auto &program : m_programs) {
            if (program->state() != QProcess::NotRunning) {
                program->kill();
                program->waitForFinished();
            }
        }
        m_programs.clear();
    }

private slots:
    // One temporary HOME for the whole test, its folders under it; the programs inherit it.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        const QString home = m_home.path();
        const QString runtime = home + QStringLiteral("/runtime");
        QVERIFY(QDir().mkpath(runtime));
        QVERIFY(QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        qputenv("HOME", home.toUtf8());
        qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toUtf8());
        qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toUtf8());
        qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/.cache")).toUtf8());
        qputenv("XDG_STATE_HOME", (home + QStringLiteral("/.local/state")).toUtf8());
        qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Nothing leads the programs to a project: their loads end before they wait.
        qunsetenv("QLM_PROJECT_ROOT");
        qunsetenv("SESSION_MANAGER");
        QVERIFY(configPath().startsWith(home));
    }

    void cleanup() { stopAll(); }

    void secondStartHandsOver()
    {
        QProcess *first = start();
        QVERIFY(waitUntilListening(*first));
        // Only the user may ask it for windows.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                          | QFile::WriteOther | QFile::ExeOther;
        QCOMPARE(QFileInfo(SingleInstance::serverPath(configPath())).permissions() & others, QFile::Permissions());
        // The first has read the file and never reads it again.
        write(configPath(), unnormalisedConfig);

        QProcess *second = start();
        QVERIFY(ended(*second));
        QCOMPARE(second->exitStatus(), QProcess::NormalExit);
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(reportedWindows(*second), 2);
        QCOMPARE(readAll(configPath()), unnormalisedConfig);

        QProcess *third = start();
        QVERIFY(ended(*third));
        QCOMPARE(third->exitCode(), 0);
        QCOMPARE(reportedWindows(*third), 3);
        QCOMPARE(readAll(configPath()), unnormalisedConfig);
        QCOMPARE(first->state(), QProcess::Running);
    }

    void killedProgramIsTakenOver()
    {
        QProcess *first = start();
        QVERIFY(waitUntilListening(*first));
        first->kill(); // SIGKILL: no clean-up of any kind
        QVERIFY(first->waitForFinished());
        QVERIFY(QFile::exists(SingleInstance::lockPath(configPath())));
        QVERIFY(QFile::exists(SingleInstance::serverPath(configPath())));

        QProcess *next = start();
        QVERIFY(waitUntilListening(*next));
        QCOMPARE(next->state(), QProcess::Running);
        qint64 holder = 0;
        QString host;
        QString name;
        QVERIFY(QLockFile(SingleInstance::lockPath(configPath())).getLockInfo(&holder, &host, &name));
        QCOMPARE(holder, next->processId());

        QProcess *later = start();
        QVERIFY(ended(*later));
        QCOMPARE(later->exitCode(), 0);
        QCOMPARE(reportedWindows(*later), 2);
    }

    // A holder that never answers (here this test, holding the lock without listening) is
    // still a running program: a start neither becomes a second one nor reports success.
    void silentHolder()
    {
        write(configPath(), unnormalisedConfig);
        QLockFile lock(SingleInstance::lockPath(configPath()));
        QVERIFY(lock.tryLock(0));
        QProcess *start = this->start();
        QVERIFY(ended(*start));
        QCOMPARE(start->exitStatus(), QProcess::NormalExit);
        QCOMPARE(start->exitCode(), 1);
        QVERIFY(!QString::fromUtf8(start->readAllStandardError()).isEmpty());
        QCOMPARE(readAll(configPath()), unnormalisedConfig);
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
