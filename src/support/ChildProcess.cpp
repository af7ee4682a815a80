#include "ChildProcess.h"

#include <QProcess>
#include <QStringDecoder>

#include <coroutine>
#include <memory>
#include <utility>

namespace {

// Resumes the waiting coroutine once, from the event loop rather than from inside the
// QProcess signal, so the coroutine may destroy the process as soon as it resumes.
class Completion final
{
public:
    explicit Completion(QObject *context)
        : m_context(context)
    {
    }
    Completion(const Completion &) = delete;
    Completion &operator=(const Completion &) = delete;

    void finish()
    {
        if (m_done)
            return;
        m_done = true;
        if (auto waiting = std::exchange(m_waiting, {}))
            QMetaObject::invokeMethod(m_context, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }

    // Awaited through a pointer: g++ 12 may copy an awaited lvalue before suspending, which
    // would leave the waiting handle in the copy and the coroutine never resumed.
    struct Awaiter
    {
        Completion *completion;
        bool await_ready() const noexcept { return completion->m_done; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { completion->m_waiting = waiting; }
        void await_resume() const noexcept {}
    };
    Awaiter wait() { return Awaiter{this}; }

private:
    QObject *m_context;
    bool m_done = false;
    std::coroutine_handle<> m_waiting;
};

} // namespace

QCoro::Task<ChildProcess::Result> ChildProcess::run(Request request)
{
    // The coroutine resumes inside a queued call delivered to the process itself, so the
    // process must outlive that delivery.
    const auto deleteLater = [](QProcess *process) { process->deleteLater(); };
    std::unique_ptr<QProcess, decltype(deleteLater)> process(new QProcess, deleteLater);
    QProcess *const child = process.get();
    child->setProgram(request.program);
    child->setArguments(request.arguments);
    if (!request.workingDirectory.isEmpty())
        child->setWorkingDirectory(request.workingDirectory);
    child->setProcessEnvironment(request.environment);
    if (request.input == Input::Inherited)
        child->setInputChannelMode(QProcess::ForwardedInputChannel);

    Result result;
    Completion completion(child);
    QObject::connect(child, &QProcess::readyReadStandardOutput, child,
                     [&] { result.standardOutput.append(child->readAllStandardOutput()); });
    QObject::connect(child, &QProcess::readyReadStandardError, child,
                     [&] { result.standardError += child->readAllStandardError(); });
    QObject::connect(child, &QProcess::errorOccurred, child, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            result.startError = child->errorString();
            completion.finish();
        } else if (error == QProcess::WriteError && !result.writeError) {
            result.writeError = child->errorString();
        }
    });
    QObject::connect(child, &QProcess::finished, child, [&](int exitCode, QProcess::ExitStatus status) {
        result.started = true;
        result.crashed = status == QProcess::CrashExit;
        result.status = exitCode;
        completion.finish();
    });

    child->start();
    if (request.input == Input::Pipe && child->state() != QProcess::NotRunning) {
        if (request.standardInput && !request.standardInput->isEmpty())
            child->write(*request.standardInput);
        child->closeWriteChannel(); // the child sees the end right after the text
    }

    co_await completion.wait();

    if (QByteArray rest = child->readAllStandardOutput(); !rest.isEmpty())
        result.standardOutput.append(std::move(rest));
    result.standardError += child->readAllStandardError();
    if (result.crashed && result.status == 0)
        result.status = -1; // a crash never reads as success
    co_return result;
}

QString ChildProcess::textOf(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return decoder.hasError() ? QString() : text;
}
