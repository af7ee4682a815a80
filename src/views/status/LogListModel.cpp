#include "LogListModel.h"

#include "models/LogEntry.h"
#include "services/ChatProcessController.h"

#include <algorithm>

LogListModel::LogListModel(ChatProcessController *controller, QObject *parent)
    : QAbstractListModel(parent)
    , m_controller(controller)
    , m_rows(controller->entryCount())
{
    m_batch.setSingleShot(true);
    connect(&m_batch, &QTimer::timeout, this, &LogListModel::synchronize);
    connect(controller, &ChatProcessController::entryAppended, this, &LogListModel::schedule);
    connect(controller, &ChatProcessController::entriesTrimmed, this, [this](qsizetype count) {
        m_trimmed += count;
        schedule();
    });
    // The client's last lines show as soon as it has ended: no more are coming to batch.
    connect(controller, &ChatProcessController::isRunningChanged, this, [this] {
        if (!m_controller->isRunning() && m_batch.isActive())
            synchronize();
    });
    connect(controller, &ChatProcessController::entriesCleared, this, [this] {
        m_batch.stop();
        beginResetModel();
        m_rows = m_controller->entryCount();
        m_trimmed = 0;
        endResetModel();
    });
}

int LogListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows);
}

const LogEntry *LogListModel::entry(int row) const
{
    // Until the batch is announced, the announced rows sit m_trimmed places before the
    // ring's current front.
    const qsizetype index = qsizetype(row) - m_trimmed;
    if (row < 0 || row >= m_rows || index < 0 || index >= m_controller->entryCount())
        return nullptr;
    return &m_controller->entryAt(index);
}

QString LogListModel::tag(const LogEntry &entry)
{
    return entry.event ? QStringLiteral("event") : entry.stream;
}

QVariant LogListModel::data(const QModelIndex &index, int role) const
{
    const LogEntry *line = index.isValid() ? entry(index.row()) : nullptr;
    if (!line)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return line->text;
    case Qt::AccessibleTextRole:
        // The tag the row paints before the line, read with it; built only when asked.
        return line->text.isEmpty() ? tag(*line) : tag(*line) + QStringLiteral(", ") + line->text;
    case streamRole:
        return line->stream;
    case tagRole:
        return tag(*line);
    case hasEventRole:
        return line->event.has_value();
    case idRole:
        return line->id;
    default:
        return {};
    }
}

void LogListModel::schedule()
{
    if (m_batch.isActive())
        return;
    const qint64 since = m_sinceBatch.isValid() ? m_sinceBatch.elapsed() : batchIntervalMs;
    m_batch.start(int(std::max<qint64>(0, batchIntervalMs - since)));
}

void LogListModel::synchronize()
{
    m_batch.stop();
    m_sinceBatch.start();
    const qsizetype gone = std::min(m_trimmed, m_rows);
    if (gone > 0) {
        beginRemoveRows(QModelIndex(), 0, int(gone - 1));
        m_rows -= gone;
        m_trimmed = 0;
        endRemoveRows();
    }
    // Entries both appended and dropped since the last batch were never announced.
    m_trimmed = 0;
    const qsizetype count = m_controller->entryCount();
    if (count > m_rows) {
        beginInsertRows(QModelIndex(), int(m_rows), int(count - 1));
        m_rows = count;
        endInsertRows();
    }
}
