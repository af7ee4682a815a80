#include "LazyRowStack.h"

#include "FocusReturn.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdlib>
#include <utility>

namespace {

size_t lowestBit(size_t i)
{
    return i & (~i + 1);
}

// The widgets of a row that can take the focus, the row first, in the order they were made:
// the same for every row made from the same kind of entry.
QList<QWidget *> focusStops(QWidget *row)
{
    QList<QWidget *> stops;
    if (row->focusPolicy() != Qt::NoFocus)
        stops.append(row);
    for (QWidget *child : row->findChildren<QWidget *>())
        if (child->focusPolicy() != Qt::NoFocus)
            stops.append(child);
    return stops;
}

bool holdsFocus(const QWidget *row, const QWidget *focused)
{
    return focused && (row == focused || row->isAncestorOf(focused));
}

} // namespace

void LazyRowStack::HeightSums::assign(const std::vector<qint64> &heights)
{
    m_tree.assign(heights.size() + 1, 0);
    for (size_t i = 1; i < m_tree.size(); ++i) {
        m_tree[i] += heights[i - 1];
        const size_t parent = i + lowestBit(i);
        if (parent < m_tree.size())
            m_tree[parent] += m_tree[i];
    }
}

void LazyRowStack::HeightSums::add(qsizetype index, qint64 delta)
{
    for (size_t i = size_t(index) + 1; i < m_tree.size(); i += lowestBit(i))
        m_tree[i] += delta;
}

qint64 LazyRowStack::HeightSums::before(qsizetype index) const
{
    qint64 sum = 0;
    for (size_t i = size_t(index); i > 0; i -= lowestBit(i))
        sum += m_tree[i];
    return sum;
}

qsizetype LazyRowStack::HeightSums::indexAt(qint64 y) const
{
    const size_t count = m_tree.size() - 1;
    size_t step = 1;
    while (step * 2 <= count)
        step *= 2;
    // The most rows from the first whose heights together reach no further than y.
    size_t rows = 0;
    for (; step > 0; step /= 2) {
        if (rows + step <= count && m_tree[rows + step] <= y) {
            rows += step;
            y -= m_tree[rows];
        }
    }
    return qsizetype(std::min(rows, count - 1));
}

LazyRowStack::LazyRowStack(int spacing, const QMargins &margins, QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_spacing(spacing)
    , m_margins(margins)
    , m_estimate(2 * fontMetrics().lineSpacing() + 8)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    QScrollBar *bar = verticalScrollBar();
    bar->setSingleStep(20);
    bar->installEventFilter(this);
    // Told before the value changes: a step (a wheel notch, a key, the bar's arrows and page
    // clicks), unlike a drag of the bar or a click that puts its handle there, goes by its
    // length.
    connect(bar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) {
        const bool step = action == QAbstractSlider::SliderSingleStepAdd || action == QAbstractSlider::SliderSingleStepSub
                          || action == QAbstractSlider::SliderPageStepAdd || action == QAbstractSlider::SliderPageStepSub
                          || (action == QAbstractSlider::SliderMove && !bar->isSliderDown() && m_barButton == Qt::NoButton);
        m_stepTarget = step ? std::optional<int>(bar->sliderPosition()) : std::nullopt;
    });
}

void LazyRowStack::setRows(qsizetype count, MakeRow makeRow)
{
    const std::optional<FocusPlace> focus = focusPlace();
    const std::map<qsizetype, QPointer<QWidget>> replaced = std::exchange(m_built, {});
    m_makeRow = std::move(makeRow);
    m_heights.assign(size_t(count), -1);
    resetSums();
    // The row at the top stays there; past the new end, the view ends with the last row.
    if (count == 0) {
        m_topRow = 0;
        m_topOffset = -m_margins.top();
    } else if (m_topRow >= count) {
        m_topRow = count - 1;
        m_topOffset = 0;
    }
    layoutRows();
    // Before the old rows go, so that Qt does not pass the focus on along the chain.
    if (focus)
        restoreFocus(*focus);
    for (const auto &[index, row] : replaced) {
        if (!row)
            continue;
        // A row may be what replaced the list; it goes once control is back in the loop.
        row->hide();
        row->setParent(nullptr);
        row->deleteLater();
    }
}

std::optional<LazyRowStack::FocusPlace> LazyRowStack::focusPlace() const
{
    // The window's own focus: also the one a dialog that has the keyboard gives back.
    QWidget *focused = window()->focusWidget();
    for (const auto &[index, row] : m_built) {
        if (row && holdsFocus(row, focused))
            return FocusPlace{index, std::max<qsizetype>(0, focusStops(row).indexOf(focused))};
    }
    return std::nullopt;
}

void LazyRowStack::restoreFocus(const FocusPlace &place)
{
    if (place.row < count()) {
        QWidget *row = builtRow(place.row);
        const QList<QWidget *> stops = focusStops(row);
        if (!stops.isEmpty()) {
            FocusReturn::giveBack(stops[std::min(place.stop, stops.size() - 1)]);
            // Kept and placed, in view or not, while it holds the focus.
            layoutRows();
            return;
        }
    }
    FocusReturn::giveBack(this);
}

QList<QWidget *> LazyRowStack::builtRows() const
{
    QList<QWidget *> rows;
    for (const auto &[index, row] : m_built)
        if (row)
            rows.append(row);
    return rows;
}

int LazyRowStack::contentHeight() const
{
    return int(std::min<qint64>(totalHeight(), INT_MAX));
}

qint64 LazyRowStack::totalHeight() const
{
    const qint64 margins = m_margins.top() + m_margins.bottom();
    return m_heights.empty() ? margins : margins + m_sums.before(count()) - m_spacing;
}

qint64 LazyRowStack::rowTop(qsizetype index) const
{
    return m_margins.top() + m_sums.before(index);
}

int LazyRowStack::countedHeight(qsizetype index) const
{
    const int height = m_heights[size_t(index)];
    return height >= 0 ? height : m_estimate;
}

void LazyRowStack::resetSums()
{
    std::vector<qint64> heights(m_heights.size());
    for (size_t i = 0; i < heights.size(); ++i)
        heights[i] = countedHeight(qsizetype(i)) + m_spacing;
    m_sums.assign(heights);
}

void LazyRowStack::setMeasured(qsizetype index, int height)
{
    const int counted = countedHeight(index);
    m_heights[size_t(index)] = height;
    m_sums.add(index, height - counted);
}

QWidget *LazyRowStack::builtRow(qsizetype index)
{
    QPointer<QWidget> &slot = m_built[index];
    if (!slot) {
        QWidget *row = m_makeRow(index);
        row->setParent(viewport());
        // Measured as it will be drawn, in the fonts it inherits.
        row->ensurePolished();
        slot = row;
    }
    return slot;
}

int LazyRowStack::measure(QWidget *row) const
{
    return std::max(0, row->hasHeightForWidth() ? row->heightForWidth(m_width) : row->sizeHint().height());
}

int LazyRowStack::heightOf(qsizetype index)
{
    if (m_heights[size_t(index)] < 0)
        setMeasured(index, measure(builtRow(index)));
    return m_heights[size_t(index)];
}

// A row's layout asks again whenever it is shown or moved: its height stays as measured
// unless its content changed.
bool LazyRowStack::remeasureBuiltRows()
{
    bool changed = false;
    for (const auto &[index, row] : m_built) {
        if (!row || m_heights[size_t(index)] < 0)
            continue;
        const int height = measure(row);
        if (height != m_heights[size_t(index)]) {
            setMeasured(index, height);
            changed = true;
        }
    }
    return changed;
}

// Moves the view's top by delta through the rows' own heights, measuring the rows it
// passes, and stops at the first row's top.
void LazyRowStack::moveBy(qint64 delta)
{
    if (m_heights.empty())
        return;
    qint64 offset = m_topOffset + delta;
    qsizetype row = m_topRow;
    for (;;) {
        if (offset < 0 && row > 0) {
            --row;
            offset += heightOf(row) + m_spacing;
        } else if (row + 1 < count() && offset >= heightOf(row) + m_spacing) {
            offset -= m_heights[size_t(row)] + m_spacing;
            ++row;
        } else {
            break;
        }
    }
    m_topRow = row;
    m_topOffset = int(std::clamp<qint64>(offset, row == 0 ? -m_margins.top() : 0, INT_MAX));
}

// The view's top at the place a value of the scroll bar stands for, as the heights count it.
// The bar's end stands for the last row's end, however the rows not measured yet count.
void LazyRowStack::moveTo(int value)
{
    if (value > 0 && value >= verticalScrollBar()->maximum() && !m_heights.empty()) {
        showEnd(std::max(1, viewport()->height()));
        return;
    }
    const qint64 y = qint64(value) - m_margins.top();
    if (m_heights.empty() || y < 0) {
        m_topRow = 0;
        m_topOffset = int(std::max<qint64>(y, -m_margins.top()));
        return;
    }
    m_topRow = m_sums.indexAt(y);
    m_topOffset = int(y - m_sums.before(m_topRow));
    // Measured now, the row may end above that place.
    moveBy(0);
}

// The view ends with the last row's bottom margin, measuring the rows up from there.
void LazyRowStack::showEnd(int page)
{
    m_topRow = count() - 1;
    m_topOffset = heightOf(m_topRow) + m_margins.bottom() - page;
    moveBy(0);
}

// The view ends with the last row, not below it.
void LazyRowStack::keepViewFilled(int page)
{
    qint64 y = -qint64(m_topOffset);
    qsizetype row = m_topRow;
    while (row < count() && y < page)
        y += heightOf(row++) + m_spacing;
    if (row < count())
        return;
    const qint64 bottom = y - m_spacing + m_margins.bottom();
    if (bottom < page)
        moveBy(bottom - page);
}

void LazyRowStack::layoutRows()
{
    if (m_laying) {
        m_layAgain = true;
        return;
    }
    m_laying = true;
    // The scroll bar that comes or goes changes the width: once more at the new one.
    for (int pass = 0; pass < 3; ++pass) {
        m_layAgain = false;
        layoutPass();
        if (!m_layAgain)
            break;
    }
    m_laying = false;
    const int content = contentHeight();
    if (content != m_shownContentHeight) {
        m_shownContentHeight = content;
        emit contentHeightChanged();
    }
}

void LazyRowStack::layoutPass()
{
    const int width = std::max(1, viewport()->width() - m_margins.left() - m_margins.right());
    if (width != m_width) {
        // Heights differ at another width. The row at the top stays, as far into it as it was.
        const int topHeight = m_topRow < count() ? m_heights[size_t(m_topRow)] : -1;
        m_width = width;
        std::fill(m_heights.begin(), m_heights.end(), -1);
        m_estimateSettled = false;
        resetSums();
        if (topHeight > 0 && m_topOffset > 0) {
            const int height = heightOf(m_topRow);
            m_topOffset = int(std::min<qint64>(qint64(m_topOffset) * height / topHeight, std::max(0, height - 1)));
        }
    }
    const int page = std::max(1, viewport()->height());
    moveBy(0);
    keepViewFilled(page);
    if (!m_estimateSettled)
        settleEstimate();
    placeRows(page);
    updateScrollBar();
}

// Rows not measured count as the middle height of the first ones measured at this width,
// from then on, so that the scroll bar's range changes only by the rows measured later.
void LazyRowStack::settleEstimate()
{
    std::vector<int> measured;
    for (const auto &[index, row] : m_built)
        if (m_heights[size_t(index)] >= 0)
            measured.push_back(m_heights[size_t(index)]);
    if (measured.empty())
        return;
    const auto middle = measured.begin() + std::ptrdiff_t(measured.size() / 2);
    std::nth_element(measured.begin(), middle, measured.end());
    m_estimate = *middle;
    m_estimateSettled = true;
    resetSums();
}

// Makes and places the rows in view; those made already stay up to a screen above and below
// it, so that a step back makes nothing. Deletes the others, except one holding the focus.
void LazyRowStack::placeRows(int page)
{
    const auto place = [this](QWidget *row, qint64 top, int height) {
        row->setGeometry(m_margins.left(), int(std::clamp<qint64>(top, INT_MIN / 2, INT_MAX / 2)), m_width, height);
        if (row->isHidden())
            row->show();
    };
    qint64 top = -qint64(m_topOffset);
    qsizetype end = m_topRow;
    for (; end < count() && top < page; ++end) {
        const int height = heightOf(end);
        place(builtRow(end), top, height);
        top += height + m_spacing;
    }
    for (; end < count() && top < 2 * qint64(page); ++end) {
        const auto below = m_built.find(end);
        if (below == m_built.end() || !below->second)
            break;
        const int height = heightOf(end);
        place(below->second, top, height);
        top += height + m_spacing;
    }
    top = -qint64(m_topOffset);
    qsizetype begin = m_topRow;
    while (begin > 0 && top > -qint64(page)) {
        const auto above = m_built.find(begin - 1);
        if (above == m_built.end() || !above->second)
            break;
        --begin;
        const int height = heightOf(begin);
        top -= height + m_spacing;
        place(above->second, top, height);
    }

    QWidget *focused = window()->focusWidget();
    for (auto it = m_built.begin(); it != m_built.end();) {
        QWidget *row = it->second;
        const qsizetype index = it->first;
        if (row && index >= begin && index < end) {
            ++it;
        } else if (row && holdsFocus(row, focused)) {
            const int height = heightOf(index);
            place(row, rowTop(index) - rowTop(m_topRow) - m_topOffset, height);
            ++it;
        } else {
            if (row) {
                row->hide();
                row->deleteLater();
            }
            it = m_built.erase(it);
        }
    }
}

void LazyRowStack::updateScrollBar()
{
    QScrollBar *bar = verticalScrollBar();
    const int page = viewport()->height();
    const int maximum = int(std::clamp<qint64>(totalHeight() - page, 0, INT_MAX));
    const QScopedValueRollback updating(m_updatingBar, true);
    bar->setRange(0, maximum);
    bar->setPageStep(page);
    bar->setValue(int(std::clamp<qint64>(rowTop(m_topRow) + m_topOffset, 0, maximum)));
    m_shownValue = bar->value();
}

bool LazyRowStack::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == verticalScrollBar()) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseMove:
        case QEvent::Wheel: {
            // A wheel over the rows passes the bar too, and tells the buttons as they are.
            const auto *pointer = static_cast<const QSinglePointEvent *>(event);
            if (!(pointer->buttons() & m_barButton))
                m_barButton = Qt::NoButton;
            const bool press = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
            if (press && m_barButton == Qt::NoButton)
                m_barButton = pointer->button();
            break;
        }
        default:
            break;
        }
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

bool LazyRowStack::viewportEvent(QEvent *event)
{
    if (event->type() == QEvent::LayoutRequest && !m_laying && remeasureBuiltRows())
        layoutRows();
    return QAbstractScrollArea::viewportEvent(event);
}

void LazyRowStack::scrollContentsBy(int, int)
{
    if (m_updatingBar)
        return;
    const int value = verticalScrollBar()->value();
    const std::optional<int> stepTarget = std::exchange(m_stepTarget, std::nullopt);
    const qint64 delta = qint64(value) - m_shownValue;
    // A step goes by its length through the rows' own heights. A drag, a value set from
    // outside or a step longer than a few screens goes to the row the value stands for.
    if (stepTarget == value && std::abs(delta) <= 3 * qint64(std::max(1, viewport()->height())))
        moveBy(delta);
    else
        moveTo(value);
    layoutRows();
}

void LazyRowStack::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    layoutRows();
}
