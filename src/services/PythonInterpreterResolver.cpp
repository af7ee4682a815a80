/*
 * Checks a Python interpreter by running it three times and turns the results into a status with a
 * one-line summary and the details of each run. validate awaits the runs one after another through
 * runPython, which reports a failed start as a result like any other, so the later runs still take
 * place. The text helpers cut what a started run printed down to its last useful lines and
 * characters.
 */
#include "PythonInterpreterResolver.h"

#include "PythonProcessSpec.h"
#include "support/ChildProcess.h"

#include <QTextBoundaryFinder>

namespace PythonInterpreterResolver {

namespace {

bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case u'\n': case u'\v': case u'\f': case u'\r': case 0x0085: case 0x2028: case 0x2029:
        return true;
    default:
        return false;
    }
}

// Splits at every newline character; "\r\n" is one break.
QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLineBreak(text.at(i)))
            continue;
        lines.append(text.sliced(start, i - start));
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        start = i + 1;
    }
    // Added even after a final break: "a\n" gives "a" and an empty line, and empty text gives one
    // empty line. The callers drop these through holdsSomething.
    lines.append(text.sliced(start));
    return lines;
}

bool holdsSomething(QStringView line)
{
    return !line.trimmed().isEmpty();
}

// Steps back from the end by grapheme, so the cut never splits a surrogate pair or a letter from
// its combining marks.
QString lastCharacters(const QString &text, int maxCharacters)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    qsizetype start = text.size();
    for (int kept = 0; kept < maxCharacters; ++kept) {
        const qsizetype previous = finder.toPreviousBoundary();
        // The finder gives -1 once it is asked to go before the start: "abc" with a limit of 5
        // steps to 2, 1, 0 and then -1, and is returned whole.
        if (previous < 0)
            return text;
        start = previous;
    }
    return text.sliced(start);
}

struct ProbeResult
{
    bool started = true;
    int status = 0;
    QString output;
};

// The parameters are taken by value because the coroutine outlives the call that made it;
// references could dangle after the first co_await.
QCoro::Task<ProbeResult> runPython(QString executable, QStringList arguments, QString projectRoot,
                                   QMap<QString, QString> environment)
{
    const PythonProcessSpec spec = PythonProcessBuilder::processSpec(executable, arguments);
    ChildProcess::Request request;
    request.program = spec.executablePath;
    request.arguments = spec.arguments;
    request.workingDirectory = projectRoot;
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        request.environment.insert(it.key(), it.value());
    request.input = ChildProcess::Input::Inherited;

    const ChildProcess::Result result = co_await ChildProcess::run(std::move(request));
    // 127 is what a shell reports for a command not found. Being non-zero, it fails the status
    // checks in validate without a look at started.
    if (!result.started)
        co_return ProbeResult{false, 127, result.startError};

    // Standard error comes last, so when the text is cut, the end of a traceback, which names the
    // exception, is what stays.
    co_return ProbeResult{true, result.status,
                          compactOutput(ChildProcess::textOf(result.standardOutput.join())
                                        + ChildProcess::textOf(result.standardError))};
}

} // namespace

QString compactOutput(const QString &text, int maxLines, int maxCharacters)
{
    QStringList kept;
    for (const QStringView line : splitLines(text)) {
        if (holdsSomething(line))
            kept.append(line.toString());
    }
    // With 8 lines kept and a limit of 6, sliced(2) leaves the last 6. A negative limit counts as
    // 0 and leaves none.
    if (kept.size() > maxLines)
        kept = kept.sliced(kept.size() - qMax(0, maxLines));
    return lastCharacters(kept.join(u'\n'), qMax(0, maxCharacters));
}

QString firstUsefulLine(const QString &text)
{
    for (const QStringView line : splitLines(text)) {
        if (holdsSomething(line))
            return line.toString();
    }
    return {};
}

QCoro::Task<PythonInterpreterStatus> validate(QString executable, QString projectRoot)
{
    const QStringList versionArguments{QStringLiteral("--version")};
    const QStringList controlArguments{QStringLiteral("-m"), QStringLiteral("src.app.control"),
                                       QStringLiteral("--project-root"), projectRoot,
                                       QStringLiteral("profile"), QStringLiteral("list")};
    const QMap<QString, QString> controlEnvironment{{QStringLiteral("PYTHONPATH"), projectRoot},
                                                    {QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1")}};
    const QStringList pySideArguments{QStringLiteral("-c"),
                                      QStringLiteral("import PySide6; print('PySide6 OK')")};

    const ProbeResult version = co_await runPython(executable, versionArguments, projectRoot, {});
    const ProbeResult control = co_await runPython(executable, controlArguments, projectRoot, controlEnvironment);
    const ProbeResult pySide = co_await runPython(executable, pySideArguments, projectRoot, {});

    PythonInterpreterStatus status;
    status.executable = executable;
    // A launch error is no version text, whatever its first line says.
    if (version.started)
        status.version = firstUsefulLine(version.output).remove(QStringLiteral("Python "));
    status.controlOK = control.status == 0;
    status.pySideOK = pySide.status == 0;
    // The control program is judged first, so when both checks fail the summary names only that
    // one and the PySide6 output is found in details.
    if (!status.controlOK)
        status.summary = QStringLiteral("control CLI 不可用");
    else if (status.pySideOK)
        status.summary = QStringLiteral("可用: Python ") + status.version;
    else
        status.summary = QStringLiteral("control 可用，但 PySide6 不可用");
    status.details = QStringLiteral("Python: ") + version.output + QStringLiteral("\n\ncontrol: ")
        + control.output + QStringLiteral("\n\nPySide6: ") + pySide.output;
    co_return status;
}

} // namespace PythonInterpreterResolver
