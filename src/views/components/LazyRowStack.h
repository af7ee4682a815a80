#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <vector>

// A column of rows that scrolls within its own height and makes only the rows in view:
// its cost follows the rows shown, not the list's length. A row's height is known once it
// has been made (at the current width); the others count as the average of those. Rows
// that leave the view are deleted, except one holding the focus. New rows keep the scroll
// position, clamped to their length: the area never scrolls by itself.
class LazyRowStack final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using MakeRow = std::function<QWidget *(qsizetype index)>;

    LazyRowStack(int spacing, const QMargins &margins, QWidget *parent = nullptr);

    // Replaces the rows: count of them, each made by makeRow(index) when it comes into
    // view, without a parent.
    void setRows(qsizetype count, MakeRow makeRow);
    qsizetype count() const { return qsizetype(m_heights.size()); }

    // The rows made so far, top to bottom.
    QList<QWidget *> builtRows() const;
    // The height of all rows with the margins, as far as it is known.
    int contentHeight() const;

signals:
    void contentHeightChanged();

protected:
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutRows();
    int estimatedHeight() const;
    void updateScrollBar();

    int m_spacing;
    QMargins m_margins;
    MakeRow m_makeRow;
    // -1 while the row has not been measured at m_width.
    std::vector<int> m_heights;
    std::vector<QPointer<QWidget>> m_built;
    int m_width = -1;
    bool m_laying = false;
    int m_shownContentHeight = -1;
};
