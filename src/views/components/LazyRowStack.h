#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QMargins>
#include <QPointer>

#include <functional>
#include <map>
#include <optional>
#include <vector>

// A column of rows that scrolls within its own height and makes only the rows in view: its
// cost follows the rows shown, not the list's length. A row's height
// is kept once it has been measured at the current width; a row never measured counts as
// an estimate. The view holds on to the row at its top and how far into it the view
// starts, so measuring rows above never moves what is in view; the scroll bar's value
// follows from the heights. A step (wheel, keys, the bar's arrows and page clicks) moves
// the view by its length through the rows' own heights; a drag or a jump (also a click in
// the groove where the style puts the handle there) goes to the row that the bar's place
// stands for, and the bar's end shows the last row whole, measured or not. Rows that
// leave the view are deleted, except one holding the focus. New rows keep the row at the
// top: the area never scrolls by itself.
class LazyRowStack final : public QAbstractScrollArea
{
    Q_OBJECT

public:
    using MakeRow = std::function<QWidget *(qsizetype index)>;

    LazyRowStack(int spacing, const QMargins &margins, QWidget *parent = nullptr);

    // Replaces the rows: count of them, each made by makeRow(index) when it comes into
    // view, without a parent. A focus in a row stays on the row of the same index, or on
    // the area when there is none.
    void setRows(qsizetype count, MakeRow makeRow);
    qsizetype count() const { return qsizetype(m_heights.size()); }

    // The rows made so far, top to bottom.
    QList<QWidget *> builtRows() const;
    // The height of all rows with the margins, as far as it is known.
    int contentHeight() const;

signals:
    void contentHeightChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Running sums of the rows' heights, each with the spacing below it (a Fenwick tree):
    // a row's place and the row at a place in logarithmic time.
    class HeightSums
    {
    public:
        void assign(const std::vector<qint64> &heights);
        void add(qsizetype index, qint64 delta);
        // The sum of the rows before index.
        qint64 before(qsizetype index) const;
        // The row at y, counted from the first row's top: the last one that starts there
        // or above.
        qsizetype indexAt(qint64 y) const;

    private:
        std::vector<qint64> m_tree;
    };

    // Where the focus was in a row: its index and which of its focusable widgets.
    struct FocusPlace
    {
        qsizetype row = 0;
        qsizetype stop = 0;
    };

    void layoutRows();
    void layoutPass();
    void settleEstimate();
    void placeRows(int page);
    void updateScrollBar();

    QWidget *builtRow(qsizetype index);
    int measure(QWidget *row) const;
    int heightOf(qsizetype index);
    int countedHeight(qsizetype index) const;
    void setMeasured(qsizetype index, int height);
    void resetSums();
    bool remeasureBuiltRows();
    qint64 rowTop(qsizetype index) const;
    qint64 totalHeight() const;

    void moveBy(qint64 delta);
    void moveTo(int value);
    void showEnd(int page);
    void keepViewFilled(int page);

    std::optional<FocusPlace> focusPlace() const;
    void restoreFocus(const FocusPlace &place);

    int m_spacing;
    QMargins m_margins;
    MakeRow m_makeRow;
    // -1 while the row has not been measured at m_width.
    std::vector<int> m_heights;
    HeightSums m_sums;
    // What a row not measured counts as; settled once rows have been measured at m_width.
    int m_estimate;
    bool m_estimateSettled = false;
    std::map<qsizetype, QPointer<QWidget>> m_built;
    int m_width = -1;
    // The view's top: this row, and how far below its top the view starts (into the top
    // margin, above the first row, when negative).
    qsizetype m_topRow = 0;
    int m_topOffset = 0;
    // The scroll bar's value as last set here, and the value a step is going to.
    int m_shownValue = 0;
    std::optional<int> m_stepTarget;
    // The button of a press on the bar while it is down: a move the bar makes then is no
    // step. Its release may go elsewhere (the bar's own menu takes it), so any later event
    // on the bar with that button up ends the press too.
    Qt::MouseButton m_barButton = Qt::NoButton;
    bool m_updatingBar = false;
    bool m_laying = false;
    bool m_layAgain = false;
    int m_shownContentHeight = -1;
};
