/*
 * Wraps a stack of rows in a scroll area whose preferred height follows its content between two
 * limits. setRows replaces the rows and asks for a new layout, which then reads sizeHint.
 */
#include "AIInsetList.h"

#include "AIRowStack.h"

#include <QFrame>
#include <QVBoxLayout>

#include <algorithm>

AIInsetList::AIInsetList(int minimumHeight, int maximumHeight, QWidget *parent)
    : QScrollArea(parent)
    , m_minimumHeight(minimumHeight)
    , m_maximumHeight(maximumHeight)
{
    // The content widget takes the viewport's width, so rows lay out to it and no sideways
    // scrolling is needed.
    setWidgetResizable(true);
    setFrameShape(QFrame::StyledPanel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumHeight(minimumHeight);
    setMaximumHeight(maximumHeight);
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("insetListContent"));
    content->setAutoFillBackground(true);
    content->setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(10, 6, 10, 6);
    m_rows = new AIRowStack(2, content);
    layout->addWidget(m_rows);
    // Takes the spare height, keeping few rows at the top.
    layout->addStretch();
    setWidget(content);
}

void AIInsetList::setRows(const QList<QWidget *> &rows)
{
    m_rows->setRows(rows);
    updateGeometry();
}

QList<QWidget *> AIInsetList::rows() const
{
    return m_rows->rows();
}

QSize AIInsetList::sizeHint() const
{
    // With limits 100 and 200 and a 1-pixel frame, content of 60 makes 62 and gives 100, and
    // content of 150 gives 152. The minimum must not exceed the maximum.
    const int content = widget()->sizeHint().height() + 2 * frameWidth();
    return {QScrollArea::sizeHint().width(), std::clamp(content, m_minimumHeight, m_maximumHeight)};
}
