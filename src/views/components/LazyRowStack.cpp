#include "LazyRowStack.h"

#include <QApplication>
#include <QEvent>
#include <QScrollBar>

#include <algorithm>

LazyRowStack::LazyRowStack(int spacing, const QMargins &margins, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_spacing(spacing)
    , m_margins(margins)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(20);
}

void LazyRowStack::setRows(qsizetype count, MakeRow makeRow)
{
    for (QPointer<QWidget> &row : m_built) {
        if (!row)
            continue;
        // A row may be what replaced the list; it goes once control is back in the loop.
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
    m_makeRow = std::move(makeRow);
    m_heights.assign(size_t(count), -1);
    m_built.assign(size_t(count), nullptr);
    layoutRows();
}

QList<QWidget *> LazyRowStack::builtRows() const
{
    QList<QWidget *> rows;
    for (const QPointer<QWidget> &row : m_built)
        if (row)
            rows.append(row);
    return rows;
}

int LazyRowStack::estimatedHeight() const
{
    qint64 sum = 0;
    qsizetype known = 0;
    for (int height : m_heights) {
        if (height >= 0) {
            sum += height;
            ++known;
        }
    }
    return known > 0 ? int(sum / known) : 2 * fontMetrics().lineSpacing() + 8;
}

int LazyRowStack::contentHeight() const
{
    if (m_heights.empty())
        return m_margins.top() + m_margins.bottom();
    const int estimate = estimatedHeight();
    qint64 total = m_margins.top() + m_margins.bottom() + qint64(m_spacing) * qint64(m_heights.size() - 1);
    for (int height : m_heights)
        total += height >= 0 ? height : estimate;
    return int(std::min<qint64>(total, 16 * 1000 * 1000));
}

void LazyRowStack::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    // setRange clamps the value: a shorter list keeps as much of the position as it can.
    bar->setRange(0, std::max(0, contentHeight() - page));
    bar->setPageStep(page);
}

// Makes and places the rows in view (and one screen beyond either edge), and deletes the
// others. A row above the view that turns out taller or shorter than counted moves the
// position with it, so that what is in view stays put.
void LazyRowStack::layoutRows()
{
    if (m_laying)
        return;
    m_laying = true;
    const int width = std::max(1, viewport()->width() - m_margins.left() - m_margins.right());
    if (width != m_width) {
        m_width = width;
        std::fill(m_heights.begin(), m_heights.end(), -1);
    }
    const int page = std::max(1, viewport()->height());
    QWidget *focused = QApplication::focusWidget();

    std::vector<bool> wanted(m_heights.size(), false);
    // Measuring may shift the rows; a few passes settle them.
    for (int pass = 0; pass < 4; ++pass) {
        bool moved = false;
        updateScrollBar();
        const int value = verticalScrollBar()->value();
        const int estimate = estimatedHeight();
        int top = m_margins.top();
        for (size_t i = 0; i < m_heights.size(); ++i) {
            int height = m_heights[i] >= 0 ? m_heights[i] : estimate;
            if (top > value + 2 * page)
                break;
            if (top + height >= value - page) {
                wanted[i] = true;
                if (!m_built[i]) {
                    QWidget *row = m_makeRow(qsizetype(i));
                    row->setParent(viewport());
                    m_built[i] = row;
                }
                if (m_heights[i] < 0) {
                    QWidget *row = m_built[i];
                    const int measured = row->hasHeightForWidth() ? row->heightForWidth(width) : row->sizeHint().height();
                    m_heights[i] = std::max(0, measured);
                    if (top + height <= value && m_heights[i] != height) {
                        QScrollBar *bar = verticalScrollBar();
                        const int shifted = bar->value() + m_heights[i] - height;
                        bar->setRange(0, std::max(bar->maximum(), shifted));
                        bar->setValue(shifted);
                        moved = true;
                    }
                    height = m_heights[i];
                }
            }
            top += height + m_spacing;
        }
        if (!moved)
            break;
    }

    updateScrollBar();
    const int value = verticalScrollBar()->value();
    int top = m_margins.top();
    const int estimate = estimatedHeight();
    for (size_t i = 0; i < m_heights.size(); ++i) {
        const int height = m_heights[i] >= 0 ? m_heights[i] : estimate;
        QWidget *row = m_built[i];
        if (row) {
            const bool holdsFocus = focused && (row == focused || row->isAncestorOf(focused));
            if (wanted[i] || holdsFocus) {
                row->setGeometry(m_margins.left(), top - value, width, height);
                if (row->isHidden())
                    row->show();
            } else {
                row->hide();
                row->deleteLater();
                m_built[i] = nullptr;
                m_heights[i] = height;
            }
        }
        top += height + m_spacing;
    }
    m_laying = false;
    const int content = contentHeight();
    if (content != m_shownContentHeight) {
        m_shownContentHeight = content;
        emit contentHeightChanged();
    }
}

bool LazyRowStack::viewportEvent(QEvent *event)
{
    // A row's text or font changed its height.
    if (event->type() == QEvent::LayoutRequest && !m_laying) {
        for (size_t i = 0; i < m_built.size(); ++i)
            if (m_built[i])
                m_heights[i] = -1;
        layoutRows();
    }
    return QAbstractScrollArea::viewportEvent(event);
}

void LazyRowStack::scrollContentsBy(int, int)
{
    layoutRows();
}

void LazyRowStack::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}
