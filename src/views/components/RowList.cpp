#include "RowList.h"

#include "DesignSystem.h"
#include "FocusKeeper.h"
#include "FocusReturn.h"
#include "PageLayout.h"

#include <QApplication>
#include <QLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using namespace DesignSystem;

namespace {

// A thin line between two rows, kept clear of the list's rounded edges.
class InsetSeparator final : public QWidget
{
public:
    explicit InsetSeparator(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("divider"));
        setFixedHeight(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect().adjusted(12, 0, -12, 0), color(Tone::secondary, palette(), 0.2));
    }
};

// The widgets of a row that take Tab, in the order its layouts place them: top to bottom,
// left to right.
void collectTabStops(QWidget *widget, QList<QWidget *> &stops);

void collectTabStops(QLayout *layout, QList<QWidget *> &stops)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (QWidget *child = item->widget())
            collectTabStops(child, stops);
        else if (QLayout *inner = item->layout())
            collectTabStops(inner, stops);
    }
}

void collectTabStops(QWidget *widget, QList<QWidget *> &stops)
{
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
        stops.append(widget);
    if (QLayout *layout = widget->layout())
        collectTabStops(layout, stops);
}

} // namespace

RowList::RowList(const Look &look, QWidget *parent)
    : QFrame(parent)
    , m_look(look)
{
    m_holder = new QVBoxLayout;
    m_holder->setContentsMargins(0, 0, 0, 0);
    m_holder->setSpacing(0);
    if (look.frame == Frame::none) {
        setLayout(m_holder);
    } else {
        auto *outer = new QVBoxLayout(this);
        outer->setContentsMargins(look.frame == Frame::rounded ? QMargins(1, 4, 1, 4) : QMargins());
        m_scroll = new QScrollArea(this);
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(look.frame == Frame::panel ? QFrame::StyledPanel : QFrame::NoFrame);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // It holds the rows' controls: Tab goes to them, and the area scrolls to the focused one.
        m_scroll->setFocusPolicy(Qt::NoFocus);
        m_scroll->viewport()->setAutoFillBackground(false);
        auto *content = new QWidget(m_scroll);
        content->setObjectName(QStringLiteral("rowListContent"));
        if (look.frame == Frame::panel) {
            content->setAutoFillBackground(true);
            content->setBackgroundRole(QPalette::Base);
        }
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addLayout(m_holder);
        m_scroll->setWidget(content);
        outer->addWidget(m_scroll);
        if (look.frame == Frame::panel) {
            content->installEventFilter(this);
            setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        }
    }
    m_container = makeContainer({});
    m_holder->addWidget(m_container);
}

QWidget *RowList::makeContainer(const QList<QWidget *> &rows) const
{
    auto *container = new QWidget;
    container->setObjectName(QStringLiteral("rowListRows"));
    auto *column = new QVBoxLayout(container);
    column->setContentsMargins(m_look.margins);
    column->setSpacing(m_look.spacing);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (i > 0 && m_look.dividers == Dividers::line)
            column->addWidget(PageLayout::divider(container));
        else if (i > 0 && m_look.dividers == Dividers::insetLine)
            column->addWidget(new InsetSeparator(container));
        column->addWidget(rows[i]);
    }
    column->addStretch();
    return container;
}

void RowList::setRows(const QList<QWidget *> &rows)
{
    // Built while it has no parent: nothing on screen is laid out for each row.
    QWidget *fresh = makeContainer(rows);
    QWidget *old = m_container;
    // The window's own focus: also the one a dialog that has the keyboard gives back.
    QWidget *focused = window()->focusWidget();
    const bool hadFocus = focused && old->isAncestorOf(focused);
    qsizetype focusedRow = 0;
    while (hadFocus && focusedRow < m_rows.size() && !m_rows[focusedRow]->isAncestorOf(focused)
           && m_rows[focusedRow] != focused)
        ++focusedRow;
    qsizetype focusedStop = 0;
    if (hadFocus && focusedRow < m_rows.size()) {
        QList<QWidget *> stops;
        collectTabStops(m_rows[focusedRow], stops);
        // A widget that is no stop (a busy button's placeholder) stands for the stop at
        // its place.
        QWidget *row = m_rows[focusedRow];
        const QPoint place = focused->mapTo(row, QPoint(0, 0));
        focusedStop = stops.indexOf(focused);
        for (qsizetype i = 0; focusedStop < 0 && i < stops.size(); ++i) {
            if (QRect(stops[i]->mapTo(row, QPoint(0, 0)), stops[i]->size()).contains(place))
                focusedStop = i;
        }
        focusedStop = std::max<qsizetype>(0, focusedStop);
    }

    // One step: the old container leaves the page at once (and the focus chain), the new
    // one takes its place; the old rows are deleted later.
    const bool scrolls = m_scroll != nullptr;
    if (!scrolls)
        holdPicture();
    m_holder->removeWidget(old);
    old->hide();
    old->setParent(nullptr);
    old->deleteLater();
    fresh->setParent(m_holder->parentWidget());
    // At the old rows' width from the start, so that its first layout pass is at the width
    // that the page then gives it.
    fresh->setGeometry(old->geometry());
    m_holder->addWidget(fresh);
    // In a column of the page it is shown by the layout's queued call, within the page's
    // next layout pass: showing it here would lay the page out once more, at once, for
    // nothing. A list that scrolls is laid out on its own: shown now, its content never
    // goes without rows, so the scroll position stays and the list's height follows.
    if (scrolls)
        fresh->show();
    m_container = fresh;
    m_rows = rows;
    ++m_rebuilds;
    orderTabs(rows);
    // Focus stays at the same place of the list rather than falling out of the page.
    if (hadFocus && !rows.isEmpty())
        focusRowStop(rows[std::clamp<qsizetype>(focusedRow, 0, rows.size() - 1)], focusedStop);
    updateGeometry();
}

// Until the new rows show, the list keeps its old picture rather than a frame without
// rows. Released on the next turn of the event loop, by which the layout's queued call has
// shown them: a list that is hidden meanwhile, or rebuilt again, never keeps updates off.
void RowList::holdPicture()
{
    if (!isVisible()) {
        releasePicture();
        return;
    }
    if (m_pictureHeld)
        return;
    m_pictureHeld = true;
    setUpdatesEnabled(false);
    QMetaObject::invokeMethod(this, &RowList::releasePicture, Qt::QueuedConnection);
}

void RowList::releasePicture()
{
    if (!m_pictureHeld)
        return;
    m_pictureHeld = false;
    // Rebuilt again after the call was queued: the last rows' show may still be waiting.
    if (isVisible() && m_container->isHidden())
        m_container->show();
    setUpdatesEnabled(true);
}

// The stop at that place of the row. One that is disabled now (its row's job runs) keeps the
// focus in its place until it is enabled again, as every busy button does; any other
// disabled stop hands it to its nearest enabled neighbour in the row.
void RowList::focusRowStop(QWidget *row, qsizetype position)
{
    QList<QWidget *> stops;
    collectTabStops(row, stops);
    if (stops.isEmpty())
        return;
    const qsizetype at = std::clamp<qsizetype>(position, 0, stops.size() - 1);
    QWidget *focus = stops[at];
    if (!focus->isEnabled() && !FocusKeeper::holdInPlace(focus)) {
        focus = nullptr;
        for (qsizetype distance = 1; !focus && distance < stops.size(); ++distance) {
            for (qsizetype i : {at - distance, at + distance}) {
                if (i >= 0 && i < stops.size() && stops[i]->isEnabled()) {
                    focus = stops[i];
                    break;
                }
            }
        }
        if (!focus)
            return;
    }
    if (focus->isEnabled())
        FocusReturn::giveBack(focus);
    if (m_scroll)
        QMetaObject::invokeMethod(this, &RowList::scrollFocusIntoView, Qt::QueuedConnection);
}

// Focus given by a program does not scroll the area as Tab does.
void RowList::scrollFocusIntoView()
{
    QWidget *focused = window()->focusWidget();
    if (focused && m_container->isAncestorOf(focused))
        m_scroll->ensureWidgetVisible(focused, 0, 0);
}

void RowList::orderTabs(const QList<QWidget *> &rows)
{
    QList<QWidget *> stops;
    for (QWidget *row : rows)
        collectTabStops(row, stops);
    if (stops.isEmpty())
        return;
    // New widgets join the end of the window's chain. The list's own place in the chain
    // is where the page built it, among its widgets in their order, and it stays there:
    // the rows go right after it, so that Tab comes to them from the widget before the
    // list and goes on from them to the widget after it. setTabOrder moves only between
    // widgets that take focus, so the list takes it for the moment.
    const Qt::FocusPolicy policy = focusPolicy();
    setFocusPolicy(Qt::TabFocus);
    QWidget *before = this;
    for (QWidget *stop : std::as_const(stops)) {
        QWidget::setTabOrder(before, stop);
        before = stop;
    }
    setFocusPolicy(policy);
}

bool RowList::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scroll && watched == m_scroll->widget() && event->type() == QEvent::LayoutRequest) {
        // Rows that change their height change the list's.
        updateGeometry();
    }
    return QFrame::eventFilter(watched, event);
}

QSize RowList::sizeHint() const
{
    const QSize hint = QFrame::sizeHint();
    if (m_look.frame != Frame::panel)
        return hint;
    // As tall as the rows, within the list's own bounds.
    const int content = m_scroll->widget()->sizeHint().height() + 2 * m_scroll->frameWidth();
    return {hint.width(), std::clamp(content, minimumHeight(), std::max(minimumHeight(), maximumHeight()))};
}

void RowList::paintEvent(QPaintEvent *event)
{
    if (m_look.frame != Frame::rounded) {
        QFrame::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), Spacing::cardRadius, Spacing::cardRadius);
    painter.fillPath(path, palette().color(QPalette::Base));
    painter.setPen(QPen(color(Tone::secondary, palette(), 0.25), 1.0));
    painter.drawPath(path);
}
