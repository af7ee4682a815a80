#include "TestSupport.h"

#include <QThread>

#include <time.h>

namespace TestSupport {

QString fixturesDir()
{
    return QStringLiteral(VANTOREL_FIXTURES_DIR);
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
