#include "ChatProcessController.h"

#include "models/GlobalLauncherConfig.h"
#include "models/ProfileModels.h"
#include "services/ControlCLIError.h"
#include "services/OutputRelay.h"
#include "services/PipeReader.h"
#include "services/PythonProcessSpec.h"
#include "support/UserFacingError.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUuid>

#include <csignal>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <unistd.h>

namespace {

constexpr int killDelayMs = 3000;

// At most this much of each stream is handled per turn of the event loop, so a flood of
// output never holds the loop for long; what is left waits for the next turn.
constexpr qint64 chunkBytes = 32 * 1024;

// At most maxEntryBytes of the text, cut before a character that would be split, and a
// mark with the whole line's length; the log file holds the rest.
QString boundedText(QByteArrayView utf8, qsizetype lineBytes)
{
    if (utf8.size() <= ChatProcessController::maxEntryBytes)
        return QString::fromUtf8(utf8);
    qsizetype end = ChatProcessController::maxEntryBytes;
    // Back off from continuation bytes (10xxxxxx) to the start of the split character.
    for (qsizetype back = 0; back < 4 && end > 0 && (uchar(utf8[end]) & 0xC0) == 0x80; ++back)
        --end;
    return QString::fromUtf8(utf8.first(end)) + ChatProcessController::cutMark(lineBytes);
}

void bindText(QString &text, qsizetype lineBytes)
{
    // A UTF-16 unit takes at most three bytes of UTF-8: most texts need no conversion.
    if (text.size() * 3 <= ChatProcessController::maxEntryBytes)
        return;
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() > ChatProcessController::maxEntryBytes)
        text = boundedText(utf8, lineBytes);
}

template <typename Value>
void bindField(Value &, qsizetype)
{
}

void bindField(QString &text, qsizetype lineBytes)
{
    bindText(text, lineBytes);
}

void bindField(std::optional<QString> &text, qsizetype lineBytes)
{
    if (text)
        bindText(*text, lineBytes);
}

// Every text of the event within the entries' bound, so that an entry holds no more than
// what the entries show of a line.
void bindEvent(LauncherEvent &event, qsizetype lineBytes)
{
    std::apply([&](const auto &...field) { (bindField(event.*field.member, lineBytes), ...); },
               LauncherEvent::fields());
}

QString standardOutputName()
{
    return QStringLiteral("stdout");
}

QString standardErrorName()
{
    return QStringLiteral("stderr");
}

// The name becomes one folder below runtime/profiles, so it must not lead anywhere else.
bool isFolderName(const QString &profile)
{
    return !profile.isEmpty() && profile != u"." && profile != u".." && !profile.contains(u'/')
        && !profile.contains(QChar(u'\0'));
}

} // namespace

ChatProcessController::ChatProcessController(QObject *parent)
    : QObject(parent)
{
    // A zero interval fires once the events already waiting have been handled.
    m_readTimer.setSingleShot(true);
    m_readTimer.setInterval(0);
    connect(&m_readTimer, &QTimer::timeout, this, &ChatProcessController::readPending);
}

ChatProcessController::~ChatProcessController()
{
    if (!m_process)
        return;
    if (m_process->state() == QProcess::NotRunning) {
        delete m_process; // ended, only its last output was still being read
        return;
    }
    // QProcess's destructor kills its child, and the chat client must outlive the
    // workbench: the running child's QProcess is left alive until the child ends on its own
    // (at exit it is never destroyed). Its output goes on into the log through the relay,
    // which stops passing it here once the readers and the client-ended end below have closed.
    QProcess *const orphan = std::exchange(m_process, nullptr);
    disconnect(orphan, nullptr, this, nullptr);
    connect(orphan, &QProcess::finished, orphan, &QObject::deleteLater);
}

bool ChatProcessController::isRunning(ChatProcessState state)
{
    return state == ChatProcessState::launching || state == ChatProcessState::running
        || state == ChatProcessState::stopping;
}

QString ChatProcessController::cutMark(qsizetype lineBytes)
{
    return QStringLiteral("…（已截断，整行共 ") + QString::number(lineBytes) + QStringLiteral(" 字节，完整内容见日志文件）");
}

QList<LogEntry> ChatProcessController::logs() const
{
    return QList<LogEntry>(m_logs.begin(), m_logs.end());
}

void ChatProcessController::clearEntries()
{
    clearLogs();
}

qsizetype ChatProcessController::unfinishedLineCapacity() const
{
    return m_stdoutBuffer.capacity() + m_stderrBuffer.capacity();
}

void ChatProcessController::clearLogs()
{
    if (m_logs.empty())
        return;
    m_logs.clear();
    Q_EMIT entriesCleared();
}

bool ChatProcessController::start(const ProfileSummary &profile, const ProfileLauncherSettings &settings,
                                  const std::optional<QString> &launchTicket, const GlobalLauncherConfig &config)
{
    // Checked first: a running child must keep its state whatever else is wrong. An ended
    // child whose last output is still being read counts as running.
    if (isRunning() || m_process)
        return false;

    const Published before = published();
    const QString &projectRoot = config.projectRoot;
    if (projectRoot.isEmpty()) {
        m_state = ChatProcessState::notConfigured;
        announceChanges(before);
        throw ControlCLIError::missingProjectRoot();
    }
    const QString &name = profile.profile;
    if (!isFolderName(name))
        throw UserFacingError(QStringLiteral("profile 名称无效，不能用作文件夹名"));

    const PythonProcessSpec spec = PythonProcessBuilder::processSpec(
        config.pythonExecutable, PythonProcessBuilder::chatClientArguments(name, projectRoot, settings, launchTicket));

    const QString logPath = makeLogFileURL(name, projectRoot);
    QFile logFile(logPath);
    if (!logFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        throw PlatformError(logPath + QStringLiteral(": ") + logFile.errorString());

    m_state = ChatProcessState::launching;
    m_lastError.reset();
    m_exitCode.reset();
    clearLogs();
    m_stdoutBuffer.clear();
    m_stderrBuffer.clear();
    announceChanges(before);
    const Published launching = published();

    OutputRelay::Ends relay;
    try {
        relay = OutputRelay::launch(logFile.handle());
    } catch (const PlatformError &error) {
        failLaunch(launching, error.description());
    }
    // The relay writes the file from here on; the workbench keeps no handle of it.
    logFile.close();

    auto process = std::make_unique<QProcess>();
    QProcess *const child = process.get();
    child->setProgram(spec.executablePath);
    child->setArguments(spec.arguments);
    child->setWorkingDirectory(projectRoot);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONPATH"), projectRoot);
    environment.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    child->setProcessEnvironment(environment);
    // A file or a pipe as standard input is the client's; a terminal is the person's, which
    // the client, out of the terminal's session, could otherwise read as freely as the shell.
    if (::isatty(STDIN_FILENO))
        child->setStandardInputFile(QProcess::nullDevice());
    else
        child->setInputChannelMode(QProcess::ForwardedInputChannel);
    // The child writes into the relay's pipes, not into pipes of QProcess's own, which
    // would close with the workbench.
    child->setProcessChannelMode(QProcess::ForwardedChannels);
    child->setChildProcessModifier([output = relay.childOutput.get(), error = relay.childError.get()] {
        ::dup2(output, STDOUT_FILENO);
        ::dup2(error, STDERR_FILENO);
        // A session of its own, without a controlling terminal: the terminal's Ctrl+C and
        // hang-up, which reach the workbench's job, miss it, and neither the client nor what
        // it runs finds a terminal to stop on, spin on or ask on (/dev/tty cannot be opened).
        // Its group is orphaned from the start, so a stopped member is never hung up when the
        // workbench ends. Job-control signals come at their defaults, whatever the workbench
        // was given. A fork's child leads no group, so setsid cannot fail.
        ::setsid();
        ::signal(SIGTTIN, SIG_DFL);
        ::signal(SIGTTOU, SIG_DFL);
    });
    auto stdoutReader = std::make_unique<PipeReader>(std::move(relay.output));
    auto stderrReader = std::make_unique<PipeReader>(std::move(relay.error));
    auto relayLife = std::make_unique<PipeReader>(std::move(relay.life));
    // Output and the end are only noted here; readPending does the work, a bounded part a turn.
    connect(stdoutReader.get(), &PipeReader::readyRead, this, [this, child] { scheduleReading(child); });
    connect(stderrReader.get(), &PipeReader::readyRead, this, [this, child] { scheduleReading(child); });
    connect(relayLife.get(), &PipeReader::readyRead, this, [this, child] {
        if (child == m_process && !m_endStatus)
            watchRelayLife();
    });
    connect(child, &QProcess::finished, this, [this, child](int exitCode) {
        if (child != m_process)
            return;
        m_endStatus = exitCode;
        // All the child wrote is in the relay's pipes now; the relay passes it on and then
        // ends the streams, and the end is recorded after the last of it.
        m_clientEnded.reset();
        scheduleReading(child);
    });

    child->start();
    // Returns as soon as the program has been executed or has failed to; no time-out.
    const bool started = child->waitForStarted(-1);
    // Only the child holds the writing ends now: the relay ends when the child's streams do.
    relay.childOutput.reset();
    relay.childError.reset();
    if (!started) {
        const QString error = child->errorString();
        process.reset(); // it never ran, so its destructor has nothing to kill
        failLaunch(launching, error);
    }

    m_process = process.release();
    m_stdoutReader = std::move(stdoutReader);
    m_stderrReader = std::move(stderrReader);
    m_relayLife = std::move(relayLife);
    m_relayProgram = relay.program;
    m_clientEnded = std::move(relay.clientEnded);
    ++m_run;
    m_pid = qint32(child->processId());
    m_startedAt = QDateTime::currentDateTime();
    m_state = ChatProcessState::running;
    announceChanges(launching);
    return true;
}

void ChatProcessController::stop()
{
    const Published before = published();
    if (m_process) {
        m_state = ChatProcessState::stopping;
        // An ended child is not signalled again: the run ends once its last output is in.
        if (!m_endStatus && m_process->state() != QProcess::NotRunning) {
            m_process->terminate();
            // A stopped client would hold the request until the kill; continued, it takes it.
            ::kill(pid_t(m_process->processId()), SIGCONT);
            // Precise: a coarse timer may kill up to 5 % before the grace period is over.
            QTimer::singleShot(killDelayMs, Qt::PreciseTimer, this, [this, run = m_run] {
                if (run == m_run && m_process && m_process->state() != QProcess::NotRunning)
                    m_process->kill();
            });
        }
    } else {
        m_state = ChatProcessState::stopped;
    }
    announceChanges(before);
}

void ChatProcessController::failLaunch(const Published &launching, const QString &error)
{
    m_state = ChatProcessState::failed;
    m_lastError = error;
    announceChanges(launching);
    throw PlatformError(error);
}

ChatProcessController::Published ChatProcessController::published() const
{
    return {m_state, m_pid, m_startedAt, m_exitCode, m_lastError};
}

// Signals go out only once every field holds its new value, so an observer that reacts,
// even by starting the next run, sees one consistent state.
void ChatProcessController::announceChanges(const Published &before)
{
    if (before.state != m_state)
        Q_EMIT stateChanged();
    if (isRunning(before.state) != isRunning())
        Q_EMIT isRunningChanged();
    if (before.pid != m_pid)
        Q_EMIT pidChanged();
    if (before.startedAt != m_startedAt)
        Q_EMIT startedAtChanged();
    if (before.exitCode != m_exitCode)
        Q_EMIT exitCodeChanged();
    if (before.lastError != m_lastError)
        Q_EMIT lastErrorChanged();
}

QString ChatProcessController::makeLogFileURL(const QString &profile, const QString &projectRoot) const
{
    const QString folder = PythonProcessBuilder::profileDataDirectory(projectRoot, profile) + QStringLiteral("/logs");
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(folder).toStdString()), error);
    if (error)
        throw PlatformError(folder + QStringLiteral(": ") + QString::fromStdString(error.message()));
    return folder + QStringLiteral("/client-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))
        + QStringLiteral(".log");
}

void ChatProcessController::scheduleReading(QProcess *child)
{
    if (child == m_process && !m_readTimer.isActive())
        m_readTimer.start();
}

void ChatProcessController::readPending()
{
    if (!m_process)
        return;
    const bool outputLeft = readChunk(*m_stdoutReader, Stream::standardOutput);
    const bool errorLeft = readChunk(*m_stderrReader, Stream::standardError);
    if (outputLeft || errorLeft) {
        m_readTimer.start();
    } else if (outputEnded()) {
        // A relay killed shortly before the client met its broken pipe is told of first,
        // so that the end keeps that reason rather than the bare exit status.
        watchRelayLife();
        // The end is recorded once the relay has passed on the child's last output.
        if (m_endStatus)
            finishProcess(*m_endStatus);
    }
}

bool ChatProcessController::readChunk(PipeReader &reader, Stream stream)
{
    const QByteArrayView chunk = reader.read(chunkBytes);
    if (!chunk.isEmpty())
        appendOutput(chunk, stream);
    return reader.hasMore();
}

bool ChatProcessController::outputEnded() const
{
    return m_stdoutReader->atEnd() && m_stderrReader->atEnd();
}

void ChatProcessController::watchRelayLife()
{
    if (!m_relayLife)
        return;
    // The relay's word that it ended with the child's streams, as a child that closes them
    // while it runs makes it: nothing is lost.
    const bool endedWithTheStreams = !m_relayLife->read(1).isEmpty();
    if (!endedWithTheStreams && !m_relayLife->atEnd())
        return; // it still relays
    // Told once what it passed on before it went is in, so no entry comes after the word
    // that the output is lost; readPending looks again when the streams end.
    if (!endedWithTheStreams && !outputEnded())
        return;
    m_relayLife.reset();
    if (endedWithTheStreams)
        return;
    const QString error = OutputRelay::endedError(m_relayProgram);
    // A fatal error the client reported says more of the run than the lost output does.
    if (!m_lastError) {
        const Published before = published();
        m_lastError = error;
        announceChanges(before);
    }
    Q_EMIT outputLost(error);
}

void ChatProcessController::appendOutput(QByteArrayView chunk, Stream stream)
{
    const QString name = stream == Stream::standardOutput ? standardOutputName() : standardErrorName();
    OutputLineBuffer &buffer = stream == Stream::standardOutput ? m_stdoutBuffer : m_stderrBuffer;
    buffer.append(chunk, [&](QByteArrayView line) { appendLine(line, name); });
}

void ChatProcessController::appendLine(QByteArrayView line, const QString &stream)
{
    static const QByteArray eventPrefix = LauncherEvent::linePrefix.toUtf8();
    LogEntry entry{QUuid::createUuid(), QDateTime::currentDateTimeUtc(), stream, boundedText(line, line.size()),
                   std::nullopt};
    // The event is read from the whole line, then its texts are bounded as the entry's is.
    if (line.startsWith(eventPrefix)) {
        entry.event = LauncherEvent::fromLine(line.size() <= maxEntryBytes ? entry.text : QString::fromUtf8(line));
        if (entry.event)
            bindEvent(*entry.event, line.size());
    }

    if (entry.event && entry.event->type == u"fatal_error") {
        const Published before = published();
        m_lastError = entry.event->error;
        announceChanges(before);
    }

    m_logs.push_back(std::move(entry));
    Q_EMIT entryAppended();
    if (m_logs.size() > size_t(maxEntries)) {
        const qsizetype excess = qsizetype(m_logs.size()) - maxEntries;
        m_logs.erase(m_logs.begin(), m_logs.begin() + excess);
        Q_EMIT entriesTrimmed(excess);
    }
}

void ChatProcessController::finishProcess(int status)
{
    QProcess *const child = std::exchange(m_process, nullptr);
    const Published before = published();
    m_exitCode = status;
    m_pid.reset();
    m_endStatus.reset();
    child->deleteLater(); // its child has ended, so there is nothing left to kill
    // What the relay still has goes to the log file only.
    m_stdoutReader.reset();
    m_stderrReader.reset();
    m_relayLife.reset();
    // A last line without its line feed never becomes an entry: its memory goes back now.
    m_stdoutBuffer.clear();
    m_stderrBuffer.clear();
    m_state = status == 0 ? ChatProcessState::exited : ChatProcessState::failed;
    if (status != 0 && !m_lastError)
        m_lastError = QStringLiteral("Python 客户端退出码 ") + QString::number(status);
    announceChanges(before);
}
