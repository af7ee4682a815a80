#pragma once

#include "AIDocumentSourceRow.h"
#include "models/AILibraryModels.h"

#include <QWidget>

struct PageContext;

// The local document library of the selected project: its counts, build and refresh,
// full-text search with its first hits, and the list of document records.
class AILibrarySection final : public QWidget
{
    Q_OBJECT

public:
    // onDelete asks the page to confirm removing a record from the index.
    AILibrarySection(const PageContext &context, AIDocumentSourceRow::DeleteRequest onDelete, QWidget *parent = nullptr);

    // "12/40 文件  380 chunks".
    static QString countsText(const AILibraryStatus &status);
    static constexpr int shownHits = 6;
};
