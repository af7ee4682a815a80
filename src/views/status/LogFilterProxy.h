#pragma once

#include <QSortFilterProxyModel>
#include <QString>

class LogListModel;
struct LogEntry;

// The rows of the log list that pass the page's filter, in the ring's order: "all",
// "stdout", "stderr", "event" (lines carrying an event) or "fatal" (fatal-error events and
// every stderr line); any other value passes everything.
class LogFilterProxy final : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit LogFilterProxy(LogListModel *source, QObject *parent = nullptr);

    QString filter() const { return m_filter; }
    void setFilter(const QString &filter);

    static bool accepts(const QString &filter, const LogEntry &entry);

    // The entry a row of this proxy shows, or null.
    const LogEntry *entry(int row) const;

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    LogListModel *m_source;
    QString m_filter = QStringLiteral("all");
};
