#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <time.h>

namespace TestSupport {

QString fixturesDir()
{
    return QStringLiteral(VANTOREL_FIXTURES_DIR);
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
