/*
 * Wraps a row of items onto as many lines as the width calls for. One routine, arrange, both
 * measures and places: heightForWidth runs it without touching the items, and setGeometry runs it
 * again to move them, so the height promised and the height used follow the same rules. The items'
 * size hints are asked for on every pass, and this class caches none of them.
 */
#include "FlowLayout.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_horizontalSpacing(horizontalSpacing)
    , m_verticalSpacing(verticalSpacing)
{
}

FlowLayout *FlowLayout::row(QWidget *parent, int horizontalSpacing, int verticalSpacing)
{
    auto *layout = new FlowLayout(new QWidget(parent), horizontalSpacing, verticalSpacing);
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

FlowLayout::~FlowLayout()
{
    // The layout owns its items, and QLayout leaves deleting them to the subclass. Widgets inside
    // them belong to their parent widget.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int FlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // Yields null past the end, which is how Qt's loops over a layout know to stop.
    return m_items.value(index);
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    // Ownership passes to the caller with the item.
    return m_items.takeAt(index);
}

Qt::Orientations FlowLayout::expandingDirections() const
{
    return Qt::Horizontal;
}

bool FlowLayout::hasHeightForWidth() const
{
    return true;
}

int FlowLayout::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

// As narrow as the widest item, which then has a line of its own.
QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

// Everything on one line.
QSize FlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = item->sizeHint();
        width += hint.width() + (shown++ > 0 ? horizontalGap() : 0);
        height = std::max(height, hint.height());
    }
    const QMargins margins = contentsMargins();
    return {width + margins.left() + margins.right(), height + margins.top() + margins.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int FlowLayout::horizontalGap() const
{
    // A negative spacing, the default, leaves the gap to the parent widget's style.
    if (m_horizontalSpacing >= 0)
        return m_horizontalSpacing;
    const QWidget *parent = parentWidget();
    return parent ? parent->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, parent) : 6;
}

int FlowLayout::verticalGap() const
{
    if (m_verticalSpacing >= 0)
        return m_verticalSpacing;
    const QWidget *parent = parentWidget();
    return parent ? parent->style()->pixelMetric(QStyle::PM_LayoutVerticalSpacing, nullptr, parent) : 6;
}

// Lays the items out line by line and returns the height they take.
int FlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    const int hGap = horizontalGap();
    const int vGap = verticalGap();

    // The lines first, so that each line's free space and height are known.
    struct Line
    {
        QList<QLayoutItem *> items;
        int width = 0;
        int height = 0;
    };
    QList<Line> lines(1);
    for (QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const int width = std::min(item->sizeHint().width(), area.width());
        Line *line = &lines.last();
        // With 200 to fill and gaps of 10, items of 90 and 80 share a line (180); a third of 50
        // would make 240 and starts the next. A line's first item is never moved on, however wide.
        if (!line->items.isEmpty() && line->width + hGap + width > area.width()) {
            lines.append(Line());
            // Fetched again, because the append may have moved the list's storage.
            line = &lines.last();
        }
        line->width += (line->items.isEmpty() ? 0 : hGap) + width;
        line->height = std::max(line->height, item->sizeHint().height());
        line->items.append(item);
    }

    int y = area.top();
    int bottom = area.top();
    for (const Line &line : lines) {
        if (line.items.isEmpty())
            continue;
        int x = area.left();
        bool pushed = false;
        for (QLayoutItem *item : line.items) {
            if (!pushed && (item->alignment() & Qt::AlignRight)) {
                // The free space is spent once a line, at the first right-aligned item; those
                // after it simply follow. In a width of 200, items of 90 and 50 with a gap of 10
                // leave 50, so a right-aligned second item starts at 150 and ends at the edge.
                x += std::max(0, area.width() - line.width);
                pushed = true;
            }
            const QSize hint = item->sizeHint();
            // The area's width caps the hint, but the item's minimum width wins over both.
            const int width = std::max(std::min(hint.width(), area.width()), item->minimumSize().width());
            const int height = item->hasHeightForWidth() ? item->heightForWidth(width) : hint.height();
            if (apply)
                item->setGeometry(QRect(x, y + (line.height - height) / 2, width, height));
            x += width + hGap;
        }
        bottom = y + line.height;
        y = bottom + vGap;
    }
    // Measured from the last line's bottom, so no gap trails it; without visible items only the
    // margins remain.
    return bottom - area.top() + contentsMargins().top() + contentsMargins().bottom();
}
