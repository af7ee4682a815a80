/*
 * Narrows the log rows to those matching one filter string, keeping the source order. The base
 * class asks filterAcceptsRow about source rows, which passes each entry to accepts. Views use
 * filtered row numbers, so entry maps them back first.
 */
#include "LogFilterProxy.h"

#include "LogListModel.h"
#include "models/LogEntry.h"

LogFilterProxy::LogFilterProxy(LogListModel *source, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_source(source)
{
    setSourceModel(source);
}

void LogFilterProxy::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    // Must be stored before invalidateFilter, which tests the rows against m_filter.
    m_filter = filter;
    invalidateFilter();
}

bool LogFilterProxy::accepts(const QString &filter, const LogEntry &entry)
{
    if (filter == u"stdout" || filter == u"stderr")
        return entry.stream == filter;
    if (filter == u"event")
        return entry.event.has_value();
    if (filter == u"fatal")
        return (entry.event && entry.event->type == u"fatal_error") || entry.stream == u"stderr";
    return true;
}

const LogEntry *LogFilterProxy::entry(int row) const
{
    // An out-of-range row maps to source row -1, which yields null.
    return m_source->entry(mapToSource(index(row, 0)).row());
}

bool LogFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex &) const
{
    const LogEntry *entry = m_source->entry(sourceRow);
    return entry && accepts(m_filter, *entry);
}
