#pragma once

#include "models/ChatProcessState.h"
#include "models/LogEntry.h"
#include "services/OutputLineBuffer.h"
#include "support/FileDescriptor.h"

#include <QByteArrayView>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <deque>
#include <memory>
#include <optional>

class PipeReader;
class QProcess;
struct GlobalLauncherConfig;
struct ProfileLauncherSettings;
struct ProfileSummary;

// Supervises at most one run of the chat client: launches it, copies both output
// streams into one log file per launch and into the newest log entries, records how the
// run ended and stops it on request. The streams pass through an OutputRelay, so a client
// left running when the workbench goes keeps its pipes and its log. Main thread only;
// every property has its own change signal.
class ChatProcessController final : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxEntries = 2000;
    // An entry keeps at most this much of a longer line, then cutMark, and so does each text
    // of its event; the file keeps all.
    static constexpr qsizetype maxEntryBytes = 64 * 1024;
    static QString cutMark(qsizetype lineBytes);

    explicit ChatProcessController(QObject *parent = nullptr);
    ~ChatProcessController() override;

    ChatProcessState state() const { return m_state; }
    std::optional<qint32> pid() const { return m_pid; }
    std::optional<QDateTime> startedAt() const { return m_startedAt; }
    std::optional<int> exitCode() const { return m_exitCode; }
    std::optional<QString> lastError() const { return m_lastError; }
    // Launching, running or stopping.
    bool isRunning() const { return isRunning(m_state); }

    // The newest entries, oldest first; a list model follows them through the entry signals.
    qsizetype entryCount() const { return qsizetype(m_logs.size()); }
    const LogEntry &entryAt(qsizetype index) const { return m_logs[size_t(index)]; }
    QList<LogEntry> logs() const;
    // Empties the entries only; state, exit code, last error and log file stay.
    void clearEntries();
    // What the streams' unfinished last lines hold allocated; nothing once the run has ended.
    qsizetype unfinishedLineCapacity() const;

    // Returns true when the client was launched and false, changing nothing, when a run
    // is still going. Throws a UserFacingError when nothing was launched: no project root,
    // a profile name that is no folder name, a log file that cannot be opened, or an output
    // relay or a child that cannot be started (the state is then failed).
    bool start(const ProfileSummary &profile, const ProfileLauncherSettings &settings,
               const std::optional<QString> &launchTicket, const GlobalLauncherConfig &config);
    // Terminates the running client, continuing it should it be stopped, and kills it when it
    // still runs 3 seconds later. A client that has ended while its last output is still on
    // its way is left to its end, which is recorded once that output is in; the state is
    // stopping meanwhile.
    void stop();

Q_SIGNALS:
    void stateChanged();
    void isRunningChanged();
    void pidChanged();
    void startedAtChanged();
    void exitCodeChanged();
    void lastErrorChanged();
    // The new entry is the last one; when the cap is passed, entriesTrimmed follows.
    void entryAppended();
    void entriesTrimmed(qsizetype count); // that many of the oldest entries are gone
    void entriesCleared();
    // The output relay ended while the client ran: what it writes from then on is recorded
    // nowhere. The error names the relay; it is the last error too, unless the client has
    // reported a fatal error, which stays.
    void outputLost(const QString &error);

private:
    enum class Stream { standardOutput, standardError };

    struct Published
    {
        ChatProcessState state;
        std::optional<qint32> pid;
        std::optional<QDateTime> startedAt;
        std::optional<int> exitCode;
        std::optional<QString> lastError;
    };

    static bool isRunning(ChatProcessState state);
    Published published() const;
    void announceChanges(const Published &before);

    QString makeLogFileURL(const QString &profile, const QString &projectRoot) const;
    // The run ends as failed, with the error as its last error, which is then thrown.
    [[noreturn]] void failLaunch(const Published &launching, const QString &error);
    void scheduleReading(QProcess *child);
    // One bounded chunk of each stream; once both are read out after the end, the end.
    void readPending();
    // Hands at most one chunk of the stream to appendOutput; true when more is waiting.
    bool readChunk(PipeReader &reader, Stream stream);
    bool outputEnded() const;
    // Tells when the relay has ended without its word that the child's streams had closed.
    void watchRelayLife();
    void appendOutput(QByteArrayView chunk, Stream stream);
    void appendLine(QByteArrayView line, const QString &stream);
    void finishProcess(int status);
    void clearLogs();

    ChatProcessState m_state = ChatProcessState::notConfigured;
    std::optional<qint32> m_pid;
    std::optional<QDateTime> m_startedAt;
    std::optional<int> m_exitCode;
    std::optional<QString> m_lastError;
    std::deque<LogEntry> m_logs;

    QProcess *m_process = nullptr; // owned; see the destructor
    quint64 m_run = 0;             // counts launches, so a delayed kill finds its own child
    std::optional<int> m_endStatus; // the child has ended; recorded once its output is read
    QTimer m_readTimer;
    // Closed once the child has ended: the relay then passes on the child's last output and
    // ends both streams, also while a process the child left behind holds them open.
    FileDescriptor m_clientEnded;
    std::unique_ptr<PipeReader> m_stdoutReader;
    std::unique_ptr<PipeReader> m_stderrReader;
    std::unique_ptr<PipeReader> m_relayLife; // until the run's end or the relay's
    QString m_relayProgram;
    OutputLineBuffer m_stdoutBuffer;
    OutputLineBuffer m_stderrBuffer;
};
