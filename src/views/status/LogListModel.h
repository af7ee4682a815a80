#pragma once

#include <QAbstractListModel>
#include <QElapsedTimer>
#include <QTimer>

class ChatProcessController;
struct LogEntry;

// The chat client's captured lines as rows, oldest first, following the controller's ring
// through its append, trim and clear signals. Appends and trims are announced in batches:
// a line after a quiet spell at the next turn of the event loop, a flood at most every
// batchIntervalMs, so a flood costs a view a few layouts a second rather than one per
// line. A clear, and the client's end, announce at once. A row reads, for a screen
// reader, as it shows: its tag, then its line.
class LogListModel final : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        streamRole = Qt::UserRole + 1, // "stdout" or "stderr"
        tagRole,                       // "event" for an event line, else the stream
        hasEventRole,
        idRole,
    };

    static constexpr int batchIntervalMs = 50;

    explicit LogListModel(ChatProcessController *controller, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // The entry a row shows; null while the row's entry has left the ring and the row's
    // removal is still to be announced.
    const LogEntry *entry(int row) const;

    // The tag shown before a line.
    static QString tag(const LogEntry &entry);

    // Announces the changes of the ring since the last batch now.
    void synchronize();

private:
    void schedule();

    ChatProcessController *m_controller;
    qsizetype m_rows = 0;    // rows announced
    qsizetype m_trimmed = 0; // entries dropped from the front since the last batch
    QTimer m_batch;
    QElapsedTimer m_sinceBatch;
};
