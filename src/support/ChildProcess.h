#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <optional>

// One short-lived child process run to its end on the event loop: both output pipes
// drained while it runs, optional text on standard input, no time-out.
class ChildProcess final
{
public:
    enum class Input {
        Pipe,      // a pipe, closed after the optional text
        Inherited, // the workbench's own standard input
    };

    struct Request
    {
        QString program;
        QStringList arguments;
        QString workingDirectory; // empty: the workbench's own
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        Input input = Input::Pipe;
        std::optional<QByteArray> standardInput;
    };

    struct Result
    {
        bool started = false;
        QString startError; // the platform's description when the child could not start
        bool crashed = false;
        int status = 0; // exit code, or the signal number when a signal ended the child
        // In the pieces it arrived in: a large output is never copied into one block on
        // the event loop; whoever needs it whole joins it, off the main thread if need be.
        QByteArrayList standardOutput;
        QByteArray standardError;
        std::optional<QString> writeError; // writing standard input failed
    };

    static QCoro::Task<Result> run(Request request);

    // An output stream as text; bytes that are not valid UTF-8 count as no text at all.
    static QString textOf(const QByteArray &bytes);
};
