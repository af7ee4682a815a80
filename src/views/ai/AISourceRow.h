#pragma once

#include "AITintedPanel.h"
#include "models/AIQuestionModels.h"

struct PageContext;

// One retrieved passage: its title and line range, buttons to open, reveal and copy its
// file or a citation of it, and its snippet cut to two lines. Used for an answer's
// sources and for the library's search hits.
class AISourceRow final : public AITintedPanel
{
    Q_OBJECT

public:
    AISourceRow(const PageContext &context, const AIRAGSource &source, QWidget *parent = nullptr);

    const AIRAGSource &source() const { return m_source; }

    // "[index] path", or the bare path without an index.
    static QString title(const AIRAGSource &source);

private:
    AIRAGSource m_source;
};
