#pragma once

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QMap>
#include <QProcess>
#include <QString>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace TestSupport {

// Root of tests/fixtures in the source tree.
QString fixturesDir();
// The fake chat-system project (marker files, control program, chat client).
QString fakeProjectDir();
// The fake interpreter script handed to the real process path.
QString fakePythonPath();

// Waits until a deadline intervalMs from now would fall pastSecondMs milliseconds after a
// whole second of the monotonic clock. A coarse timer may fire up to 5 % early and
// prefers whole seconds, so a deadline just past one is where it comes early.
void alignDeadlineJustPastSecond(qint64 intervalMs, qint64 pastSecondMs);

// What each open descriptor of the process ("self" for this one) leads to, from /proc.
QMap<int, QString> descriptorsOf(const QString &process);
// The processes that hold the file open, each with what its descriptors lead to.
QMap<qint64, QMap<int, QString>> holdersOf(const QString &path);

// Runs the event loop until the process has ended, whether or not its end has already been
// seen: QProcess::waitForFinished() is false for a process whose end an earlier event loop
// handled. False when it does not end in time or never started.
bool waitForEnd(QProcess &process, int timeoutMs = 30000);

// How many child processes this process has right now.
int childProcessCount();
// Runs the event loop until no child process has run for idleMs (the jobs that waited on
// children have then resumed and ended), or limitMs has passed. Fixtures call it before
// their view model goes, since in the program the view model outlives every job.
void waitForChildProcesses(int idleMs = 300, int limitMs = 120000);

namespace Detail {

// What a task awaited by await() leaves behind. It lives as long as the task, which may end
// after await() has given up waiting and returned.
template <typename T>
struct AwaitedTask
{
    QEventLoop *loop = nullptr; // absent once await() has returned
    bool done = false;
    std::exception_ptr error;
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> value{};
};

// A plain coroutine: its parameters live in its own frame, unlike a lambda's captures.
template <typename T>
QCoro::Task<> runToEnd(QCoro::Task<T> task, std::shared_ptr<AwaitedTask<T>> state)
{
    try {
        if constexpr (std::is_void_v<T>)
            co_await std::move(task);
        else
            state->value = co_await std::move(task);
    } catch (...) {
        state->error = std::current_exception();
    }
    state->done = true;
    if (state->loop)
        state->loop->quit();
}

} // namespace Detail

// Runs a task to its end on a local event loop and returns its value or rethrows its
// exception. QVERIFY cannot stand inside a coroutine, so tests await through this.
template <typename T>
T await(QCoro::Task<T> task, int timeoutMs = 60000)
{
    QEventLoop loop;
    const auto state = std::make_shared<Detail::AwaitedTask<T>>();
    state->loop = &loop;
    auto running = Detail::runToEnd(std::move(task), state);
    if (!state->done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    state->loop = nullptr;
    if (!state->done)
        throw std::runtime_error("task did not finish in time");
    if (state->error)
        std::rethrow_exception(state->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*state->value);
}

// The description of the exception a task ends with, or an empty text when it succeeds.
template <typename T>
QString awaitError(QCoro::Task<T> task, int timeoutMs = 60000);

} // namespace TestSupport

#include "support/UserFacingError.h"

template <typename T>
QString TestSupport::awaitError(QCoro::Task<T> task, int timeoutMs)
{
    try {
        await(std::move(task), timeoutMs);
    } catch (const std::exception &error) {
        return describeError(error);
    }
    return {};
}
