#pragma once

// A lazy column of rows scrolled as a person scrolls it: by wheel notches, by keys and by
// dragging its scroll bar, with what it shows read from the rows it has placed.

#include "views/components/LazyRowStack.h"

#include <QApplication>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <functional>

namespace RowScrolling {

// The gap between rows and the margin around them, as the set-up log has them.
constexpr int spacing = 8;
constexpr int margin = 10;

using IndexOf = std::function<qsizetype(const QWidget *row)>;

struct ShownRow
{
    qsizetype index = 0;
    QRect geometry;
    const QWidget *widget = nullptr;

    bool operator==(const ShownRow &other) const { return index == other.index && geometry == other.geometry; }
};

inline void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The rows drawn in the viewport, top to bottom.
inline QList<ShownRow> shownRows(const LazyRowStack *stack, const IndexOf &indexOf)
{
    QList<ShownRow> shown;
    for (const QWidget *row : stack->builtRows()) {
        if (row->isVisible() && row->geometry().intersects(stack->viewport()->rect()))
            shown.append({indexOf(row), row->geometry(), row});
    }
    std::sort(shown.begin(), shown.end(), [](const ShownRow &a, const ShownRow &b) { return a.index < b.index; });
    return shown;
}

// The view is covered by rows laid out one below the other, each at its own height:
// no gap, no overlap, nothing cut off, and the first and last rows end at the margins.
inline void verifyLaidOut(const LazyRowStack *stack, const QList<ShownRow> &shown)
{
    const int page = stack->viewport()->height();
    QVERIFY2(!shown.isEmpty(), "no row in view");
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const ShownRow &row = shown[i];
        QCOMPARE(row.geometry.height(), row.widget->heightForWidth(row.geometry.width()));
        if (i > 0) {
            QCOMPARE(row.index, shown[i - 1].index + 1);
            QCOMPARE(row.geometry.top(), shown[i - 1].geometry.bottom() + 1 + spacing);
        }
    }
    // The view's top may fall between two rows.
    QVERIFY(shown.first().geometry.top() <= (shown.first().index == 0 ? margin : spacing));
    if (shown.last().index == stack->count() - 1)
        QVERIFY(shown.last().geometry.bottom() + 1 + margin >= page);
    else
        QVERIFY(shown.last().geometry.bottom() + 1 >= page - spacing);
}

enum class Step { wheel, pageKeys, arrowKeys };

inline int stepLength(const LazyRowStack *stack, Step step)
{
    const QScrollBar *bar = stack->verticalScrollBar();
    switch (step) {
    case Step::wheel:
        return QApplication::wheelScrollLines() * bar->singleStep();
    case Step::pageKeys:
        return bar->pageStep();
    case Step::arrowKeys:
        return bar->singleStep();
    }
    return 0;
}

// One notch of the wheel over the middle of the view, or one key press.
inline void step(LazyRowStack *stack, Step step, bool down)
{
    if (step == Step::wheel) {
        // Where a notch over a row ends up: a row's widgets leave wheel events to the area.
        QWidget *viewport = stack->viewport();
        const QPoint at = viewport->rect().center();
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
        return;
    }
    if (step == Step::pageKeys)
        QTest::keyClick(stack, down ? Qt::Key_PageDown : Qt::Key_PageUp);
    else
        QTest::keyClick(stack, down ? Qt::Key_Down : Qt::Key_Up);
}

// Steps down to the end and back up to the first row. Every step moves the rows in view
// by its length, all alike (by less only on reaching an end), no row is passed over
// unseen, and both ends are reached. On the way back every row has been measured, so the
// scroll bar's range stays as it is.
inline void walkToTheEndAndBack(LazyRowStack *stack, Step kind, const IndexOf &indexOf)
{
    stack->setFocus();
    const int length = stepLength(stack, kind);
    const int page = stack->viewport()->height();
    for (const bool down : {true, false}) {
        QList<ShownRow> before = shownRows(stack, indexOf);
        verifyLaidOut(stack, before);
        if (QTest::currentTestFailed())
            return;
        const int maximum = stack->verticalScrollBar()->maximum();
        int steps = 0;
        for (;; ++steps) {
            QVERIFY2(steps < 5000, "the steps never reach the end");
            step(stack, kind, down);
            settle();
            const QList<ShownRow> after = shownRows(stack, indexOf);
            verifyLaidOut(stack, after);
            if (QTest::currentTestFailed())
                return;
            if (after == before)
                break;
            if (!down)
                QCOMPARE(stack->verticalScrollBar()->maximum(), maximum);
            int moved = -1;
            for (const ShownRow &row : after) {
                const auto was = std::find_if(before.begin(), before.end(),
                                              [&row](const ShownRow &old) { return old.index == row.index; });
                if (was == before.end())
                    continue;
                const int by = down ? was->geometry.top() - row.geometry.top() : row.geometry.top() - was->geometry.top();
                if (moved < 0)
                    moved = by;
                QCOMPARE(by, moved);
            }
            if (moved < 0) {
                // A step from one gap between rows to the next: the very next row is at the top.
                QCOMPARE(down ? after.first().index : after.last().index,
                         down ? before.last().index + 1 : before.first().index - 1);
            } else {
                QVERIFY2(moved > 0 && moved <= length, qPrintable(QString::number(moved)));
                const bool atEnd = down ? after.last().index == stack->count() - 1 : after.first().index == 0;
                if (moved < length)
                    QVERIFY2(atEnd, qPrintable(QStringLiteral("moved %1 of %2").arg(moved).arg(length)));
            }
            before = after;
        }
        QVERIFY(steps > 0);
        if (down) {
            QCOMPARE(before.last().index, stack->count() - 1);
            QCOMPARE(before.last().geometry.bottom() + 1 + margin, page);
        } else {
            QCOMPARE(before.first().index, 0);
            QCOMPARE(before.first().geometry.top(), margin);
            QCOMPARE(stack->verticalScrollBar()->value(), 0);
        }
    }
}

// The scroll bar's handle and the groove it moves in.
inline QStyleOptionSlider sliderOption(const QScrollBar *bar)
{
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.subControls = QStyle::SC_All;
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return option;
}

inline QRect handleRect(const QScrollBar *bar)
{
    const QStyleOptionSlider option = sliderOption(bar);
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
}

// Where the handle's middle is when it stands at that part of its way down.
inline QPoint handlePlace(const QScrollBar *bar, double part)
{
    const QStyleOptionSlider option = sliderOption(bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const QRect handle = handleRect(bar);
    const int travel = groove.height() - handle.height();
    return {handle.center().x(), groove.top() + handle.height() / 2 + int(part * travel)};
}

} // namespace RowScrolling

Q_DECLARE_METATYPE(RowScrolling::Step)
