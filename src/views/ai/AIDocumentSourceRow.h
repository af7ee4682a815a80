#pragma once

#include "models/AILibraryModels.h"
#include "views/components/DesignSystem.h"

#include <QWidget>

#include <functional>

struct PageContext;

// One record of the local document library: its status, name, path and details, buttons
// to open, reveal and copy the file, and either "恢复" for a record removed from this
// machine's index or "删除索引", which asks the page to confirm.
class AIDocumentSourceRow final : public QWidget
{
    Q_OBJECT

public:
    using DeleteRequest = std::function<void(const AIDocumentSource &)>;

    AIDocumentSourceRow(const PageContext &context, const AIDocumentSource &source, DeleteRequest onDelete,
                        QWidget *parent = nullptr);

    const AIDocumentSource &source() const { return m_source; }

    static DesignSystem::Tone statusColor(const QString &contentStatus);
    // "3 chunks  12 kB  <date>".
    static QString detailLine(const AIDocumentSource &source);
    // Unix seconds as a short date and time; "-" for none.
    static QString formatDate(double unixSeconds);

private:
    AIDocumentSource m_source;
};
