#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QThread>

#include <time.h>
#include <unistd.h>

namespace TestSupport {

QString fixturesDir()
{
    return QStringLiteral(VANTOREL_FIXTURES_DIR);
}

namespace {

QString linkTarget(const QString &link)
{
    char target[4096];
    const ssize_t size = ::readlink(QFile::encodeName(link).constData(), target, sizeof target);
    return size < 0 ? QString() : QFile::decodeName(QByteArray(target, size));
}

} // namespace

QMap<int, QString> descriptorsOf(const QString &process)
{
    QMap<int, QString> targets;
    const QString fds = QStringLiteral("/proc/") + process + QStringLiteral("/fd");
    for (const QString &fd : QDir(fds).entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        targets.insert(fd.toInt(), linkTarget(fds + u'/' + fd));
    return targets;
}

QMap<qint64, QMap<int, QString>> holdersOf(const QString &path)
{
    const QString wanted = QFileInfo(path).canonicalFilePath();
    QMap<qint64, QMap<int, QString>> holders;
    const QStringList processes = QDir(QStringLiteral("/proc")).entryList({QStringLiteral("[0-9]*")}, QDir::Dirs);
    for (const QString &process : processes) {
        const QMap<int, QString> targets = descriptorsOf(process);
        if (targets.values().contains(wanted))
            holders.insert(process.toLongLong(), targets);
    }
    return holders;
}

bool waitForEnd(QProcess &process, int timeoutMs)
{
    const bool ended = QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, timeoutMs);
    return ended && process.error() != QProcess::FailedToStart;
}

int childProcessCount()
{
    int count = 0;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile children(tasks.filePath(task + QStringLiteral("/children")));
        if (!children.open(QIODevice::ReadOnly))
            continue;
        const QByteArray pids = children.readAll().simplified();
        if (!pids.isEmpty())
            count += int(pids.count(' ')) + 1;
    }
    return count;
}

void waitForChildProcesses(int idleMs, int limitMs)
{
    QElapsedTimer total;
    total.start();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < idleMs && total.elapsed() < limitMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
        if (childProcessCount() > 0)
            idle.restart();
    }
    QCoreApplication::processEvents();
}

QString fakeProjectDir()
{
    return fixturesDir() + QStringLiteral("/fake_project");
}

QString fakePythonPath()
{
    return fixturesDir() + QStringLiteral("/fake_python");
}

void alignDeadlineJustPastSecond(qint64 intervalMs, qint64 pastSecondMs)
{
    // The clock the event loop's timers read.
    const auto phase = [&] {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        return (qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000 + intervalMs - pastSecondMs) % 1000;
    };
    const qint64 waitMs = (1000 - phase()) % 1000;
    if (waitMs > 0)
        QThread::msleep(quint64(waitMs));
    while (phase() > 500) // woke up a little early
        QThread::usleep(200);
}

} // namespace TestSupport
