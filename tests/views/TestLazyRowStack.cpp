// The lazy column of rows as a person uses it, with rows of mixed heights: wheel notches
// and keys move it steadily to either end, also after the scroll bar's own menu, a drag
// of its scroll bar shows the rows at that place at once and nothing moves afterwards,
// every jump to the end shows the last row whole before it was ever measured, a resize
// keeps the row at the top, new rows keep the place, and a focus in a row stays in the
// list when the rows are replaced.

#include "RowScrolling.h"
#include "views/components/LazyRowStack.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

using namespace RowScrolling;

namespace {

// Lines of a row: mostly a few, the third one (near the top) a long output, and every
// 97th a longer one further down. Each line wraps in a narrower window.
int linesOf(qsizetype index)
{
    if (index == 2)
        return 80;
    if (index % 97 == 50)
        return 30;
    return 1 + int(index * 7 % 5);
}

// A row as the set-up log has them: a selectable heading and a wrapping selectable text.
QWidget *makeRow(qsizetype index, int round)
{
    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("row"));
    row->setProperty("index", index);
    auto *layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *title = new QLabel(QStringLiteral("第 %1 条，第 %2 轮").arg(index).arg(round), row);
    title->setObjectName(QStringLiteral("title"));
    title->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(title);
    QStringList lines;
    for (int line = 0; line < linesOf(index); ++line)
        lines.append(QStringLiteral("line %1 of entry %2: ").arg(line).arg(index) + QString(50, u'x'));
    auto *text = new QLabel(lines.join(u'\n'), row);
    text->setObjectName(QStringLiteral("text"));
    text->setTextFormat(Qt::PlainText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(text);
    return row;
}

qsizetype indexOf(const QWidget *row)
{
    return row->property("index").value<qsizetype>();
}

// The column in a window, between two buttons in the focus chain.
struct Column
{
    explicit Column(qsizetype count)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(new QPushButton(QStringLiteral("之前"), &window));
        stack = new LazyRowStack(spacing, QMargins(margin, margin, margin, margin), &window);
        stack->setObjectName(QStringLiteral("stack"));
        stack->setFocusPolicy(Qt::StrongFocus);
        stack->setFixedHeight(260);
        layout->addWidget(stack);
        after = new QPushButton(QStringLiteral("之后"), &window);
        layout->addWidget(after);
        setRows(count);
        window.resize(460, 380);
        window.show();
        window.activateWindow();
    }

    void setRows(qsizetype count)
    {
        const int round = ++rounds;
        stack->setRows(count, [this, round](qsizetype index) {
            ++made;
            return makeRow(index, round);
        });
    }

    QList<ShownRow> shown() const { return shownRows(stack, indexOf); }
    QScrollBar *bar() const { return stack->verticalScrollBar(); }

    // A value set from outside, as a jump of the bar: the rows above stay unmeasured.
    void jumpToTheMiddle()
    {
        bar()->setValue(bar()->maximum() / 2);
        settle();
    }

    QWidget window;
    LazyRowStack *stack = nullptr;
    QPushButton *after = nullptr;
    int made = 0;
    int rounds = 0;
};

// Everything that would show a move or a remade row.
struct Picture
{
    QList<ShownRow> shown;
    int value = 0;
    int maximum = 0;
    int made = 0;

    bool operator==(const Picture &other) const
    {
        return shown == other.shown && value == other.value && maximum == other.maximum && made == other.made;
    }
};

Picture picture(const Column &column)
{
    return {column.shown(), column.bar()->value(), column.bar()->maximum(), column.made};
}

// The event loop runs a while and nothing changes.
void verifyStill(const Column &column)
{
    const Picture before = picture(column);
    for (int i = 0; i < 5; ++i) {
        QTest::qWait(40);
        settle();
        QVERIFY2(picture(column) == before, qPrintable(QStringLiteral("moved after %1 ms").arg(40 * (i + 1))));
    }
}

// A press in the groove puts the handle there at once, as on the Mac.
class JumpingStyle final : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget, QStyleHintReturn *returned) const override
    {
        if (hint == SH_ScrollBar_LeftClickAbsolutePosition)
            return true;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The bar's menu's entry for the bottom clicked: 底部 in Qt's Chinese, Bottom in its own
// words. Without one, the menu is closed.
bool chooseBottom(QMenu *menu)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == u"底部" || action->text() == u"Bottom") {
            QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            return true;
        }
    }
    menu->close();
    return false;
}

// The bar's own menu, opened by the mouse over it, and its entry for the bottom chosen.
void chooseBottomFromTheMenu(QScrollBar *bar)
{
    bool chosen = false;
    QTimer::singleShot(0, bar, [&chosen] {
        if (auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            chosen = chooseBottom(menu);
    });
    const QPoint at = bar->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar->mapToGlobal(at));
    QApplication::sendEvent(bar, &event);
    QVERIFY2(chosen, "no entry for the bottom in the bar's menu");
}

// The bar's own menu as a person opens it: a press of the right button on the bar, whose
// release goes to the menu, then Escape or its entry for the bottom.
void closeTheMenuOfAPress(QScrollBar *bar, const QString &how)
{
    bool closed = false;
    QTimer::singleShot(0, bar, [&closed, how] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        // Over a line between its entries: the release chooses nothing.
        const QList<QAction *> entries = menu->actions();
        const auto gap = std::find_if(entries.cbegin(), entries.cend(), [](const QAction *a) { return a->isSeparator(); });
        if (gap == entries.cend()) {
            menu->close();
            return;
        }
        QTest::mouseRelease(menu->windowHandle(), Qt::RightButton, {}, menu->actionGeometry(*gap).center());
        if (how == u"Escape") {
            QTest::keyClick(menu, Qt::Key_Escape);
            closed = true;
        } else {
            closed = chooseBottom(menu);
        }
    });
    QWidget *window = bar->window();
    QTest::mousePress(window->windowHandle(), Qt::RightButton, {}, bar->mapTo(window, bar->rect().center()));
    QVERIFY2(closed, "the press on the bar opened no menu, or it had no entry for the bottom");
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

// Wheel notches up: the rows in view move by a notch each, also where the rows above
// were never measured.
void verifyWheelStepsUp(const Column &column, int notches)
{
    QList<ShownRow> before = column.shown();
    for (int i = 0; i < notches; ++i) {
        step(column.stack, Step::wheel, false);
        settle();
        const QList<ShownRow> after = column.shown();
        verifyLaidOut(column.stack, after);
        if (QTest::currentTestFailed())
            return;
        const ShownRow &kept = before.first();
        const auto now = std::find_if(after.begin(), after.end(), [&](const ShownRow &row) { return row.index == kept.index; });
        if (now != after.end())
            QCOMPARE(now->geometry.top(), kept.geometry.top() + stepLength(column.stack, Step::wheel));
        else
            QCOMPARE(after.last().index, kept.index - 1);
        before = after;
    }
}

} // namespace

class TestLazyRowStack final : public QObject
{
    Q_OBJECT

private slots:
    void stepsMoveSteadilyToEitherEnd_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("count");
        QTest::newRow("wheel, 30 entries, a long one near the top") << Step::wheel << 30;
        QTest::newRow("PageDown and PageUp, 30 entries") << Step::pageKeys << 30;
        QTest::newRow("arrow keys, 30 entries") << Step::arrowKeys << 30;
        QTest::newRow("PageDown and PageUp, 600 entries") << Step::pageKeys << 600;
    }

    void stepsMoveSteadilyToEitherEnd()
    {
        QFETCH(Step, step);
        QFETCH(int, count);
        Column column(count);
        QVERIFY(QTest::qWaitForWindowExposed(&column.window));
        settle();
        walkToTheEndAndBack(column.stack, step, indexOf);
    }

    // After a jump to the middle the rows above have not been measured: stepping up
    // measures them one by one, and the rows in view never move but by the step.
    void stepsAfterAJumpMeasureWithoutMovingTheView()
    {
        Column column(2000);
        QVERIFY(QTest::qWaitForWindowExposed(&column.window));
        column.jumpToTheMiddle();
        const qsizetype top = column.shown().first().index;
        QVERIFY(top > 500 && top < 1500);
        column.stack->setFocus();
        verifyWheelStepsUp(column, 40);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(column.shown().first().index < top);
    }

    // The bar's menu, opened by a press of the right button, takes that button's release:
    // the wheel afterwards still steps, from where the menu left the view and from its
    // bottom, and a drag of the bar still jumps.
    void wheelStepsAfterTheBarsMenu_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("closed with Escape") << "Escape";
        QTest::newRow("its bottom") << "bottom";
    }

    void wheelStepsAfterTheBarsMenu()
    {
        QFETCH(QString, how);
        Column column(2000);
        QVERIFY(QTest::qWaitForWindowActive(&column.window));
        column.jumpToTheMiddle();
        QScrollBar *bar = column.bar();
        const ShownRow middle = column.shown().first();
        closeTheMenuOfAPress(bar, how);
        settle();
        if (how == u"Escape") {
            QCOMPARE(column.shown().first(), middle);
        } else {
            QCOMPARE(column.shown().last().index, qsizetype(1999));
            QCOMPARE(bar->value(), bar->maximum());
        }
        column.stack->setFocus();
        verifyWheelStepsUp(column, 40);
        if (QTest::currentTestFailed())
            return;

        QTest::mousePress(bar, Qt::LeftButton, {}, handleRect(bar).center());
        QTest::mouseMove(bar, handlePlace(bar, 0.2));
        QTest::mouseRelease(bar, Qt::LeftButton, {}, handlePlace(bar, 0.2));
        settle();
        const qsizetype top = column.shown().first().index;
        QVERIFY2(std::abs(double(top) / 2000 - 0.2) < 0.1, qPrintable(QString::number(top)));
    }

    // A drag to far places: the rows there show at once, each at its own height, and once
    // the mouse rests nothing moves, is remade or changes the bar.
    void dragShowsTheRowsThereAtOnce()
    {
        Column column(2000);
        QVERIFY(QTest::qWaitForWindowExposed(&column.window));
        settle();
        QScrollBar *bar = column.bar();
        QVERIFY(bar->isVisible() && bar->maximum() > 10000);
        QTest::mousePress(bar, Qt::LeftButton, {}, handleRect(bar).center());
        QVERIFY(bar->isSliderDown());
        int value = bar->value();
        for (const double part : {0.9, 0.15, 0.55, 1.0, 0.02, 0.7, 0.35}) {
            QTest::mouseMove(bar, handlePlace(bar, part));
            QVERIFY2(bar->value() != value, qPrintable(QString::number(part)));
            value = bar->value();
            verifyLaidOut(column.stack, column.shown());
            if (QTest::currentTestFailed())
                return;
            const qsizetype top = column.shown().first().index;
            QVERIFY2(std::abs(double(top) / 2000 - part) < 0.1, qPrintable(QStringLiteral("%1 at %2").arg(top).arg(part)));
            verifyStill(column);
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, handlePlace(bar, 0.35));
        settle();
        verifyLaidOut(column.stack, column.shown());
        verifyStill(column);
        QVERIFY2(column.stack->builtRows().size() < 40, qPrintable(QString::number(column.stack->builtRows().size())));
    }

    // One jump to the end of rows never scrolled through, by the bar's menu, by a drag of
    // the handle to the bottom in one move, by a click that jumps and by a double click
    // whose first click the bar never had (from the top of 2,000 rows, and from two screens
    // above the end of 52, where the tall row 50 was never measured): the last row shows
    // whole, at the bottom margin, and nothing moves afterwards.
    void jumpToTheEndShowsTheLastRowWhole_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("fromNearTheEnd");
        QTest::newRow("the menu's bottom") << "menu" << 2000 << false;
        QTest::newRow("a drag to the bottom") << "drag" << 2000 << false;
        QTest::newRow("a click that jumps") << "click" << 2000 << false;
        QTest::newRow("a click that jumps, from near the end") << "click" << 52 << true;
        QTest::newRow("a double click that jumps") << "double click" << 2000 << false;
        QTest::newRow("a double click that jumps, from near the end") << "double click" << 52 << true;
    }

    void jumpToTheEndShowsTheLastRowWhole()
    {
        QFETCH(QString, how);
        QFETCH(int, count);
        QFETCH(bool, fromNearTheEnd);
        JumpingStyle jumping;
        Column column(count);
        QScrollBar *bar = column.bar();
        if (how.endsWith(u"click"))
            bar->setStyle(&jumping);
        QVERIFY(QTest::qWaitForWindowExposed(&column.window));
        settle();
        if (fromNearTheEnd) {
            // Two screens above the end as the estimates count it.
            bar->setValue(bar->maximum() - 2 * bar->pageStep());
            settle();
            QVERIFY(column.shown().last().index < count - 1);
        }
        if (how == u"menu") {
            chooseBottomFromTheMenu(bar);
        } else if (how == u"drag") {
            QTest::mousePress(bar, Qt::LeftButton, {}, handleRect(bar).center());
            QTest::mouseMove(bar, QPoint(handleRect(bar).center().x(), bar->height() + 40));
            QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(handleRect(bar).center().x(), bar->height() + 40));
        } else {
            const QStyleOptionSlider option = sliderOption(bar);
            const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
            const QPoint at(groove.center().x(), groove.bottom() - 1);
            // A double click's first press may go to what stood under the pointer before
            // (a row beside the bar, a menu it closed); the bar has its second alone.
            if (how == u"click")
                QTest::mousePress(bar, Qt::LeftButton, {}, at);
            else
                QTest::mouseDClick(bar, Qt::LeftButton, {}, at);
            QTest::mouseRelease(bar, Qt::LeftButton, {}, at);
        }
        settle();
        const QList<ShownRow> shown = column.shown();
        verifyLaidOut(column.stack, shown);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(shown.last().index, count - 1);
        QCOMPARE(shown.last().geometry.bottom() + 1 + margin, column.stack->viewport()->height());
        QCOMPARE(bar->value(), bar->maximum());
        verifyStill(column);
    }

    // The row at the top stays there when the width changes its rows' heights, and when
    // the view grows or shrinks.
    void resizeKeepsTheRowAtTheTop_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("narrower") << 300 << 260;
        QTest::newRow("wider") << 900 << 260;
        QTest::newRow("lower") << 460 << 160;
    }

    void resizeKeepsTheRowAtTheTop()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        Column column(2000);
        QVERIFY(QTest::qWaitForWindowExposed(&column.window));
        column.jumpToTheMiddle();
        const qsizetype top = column.shown().first().index;
        const int rowWidth = column.shown().first().geometry.width();
        // There and back.
        for (const QSize &size : {QSize(width, height), QSize(460, 260)}) {
            column.stack->setFixedHeight(size.height());
            column.window.resize(size.width(), 380);
            settle();
            verifyLaidOut(column.stack, column.shown());
            if (QTest::currentTestFailed())
                return;
            QCOMPARE(column.shown().first().index, top);
            verifyStill(column);
        }
        QCOMPARE(column.shown().first().geometry.width(), rowWidth);
    }

    // New rows keep the row at the top where it was, even after a jump left the rows above
    // unmeasured; fewer rows end the view with their last one.
    void newRowsKeepThePlace_data()
    {
        QTest::addColumn<int>("after");
        QTest::newRow("as many") << 2000;
        QTest::newRow("more") << 3000;
        QTest::newRow("fewer, past the top row") << 300;
    }

    void newRowsKeepThePlace()
    {
        QFETCH(int, after);
        Column column(2000);
        QVERIFY(QTest::qWaitForWindowExposed(&column.window));
        column.jumpToTheMiddle();
        const QList<ShownRow> before = column.shown();
        column.setRows(after);
        settle();
        const QList<ShownRow> shown = column.shown();
        verifyLaidOut(column.stack, shown);
        if (QTest::currentTestFailed())
            return;
        if (before.first().index < after) {
            QCOMPARE(shown.first().index, before.first().index);
            QCOMPARE(shown.first().geometry.top(), before.first().geometry.top());
        } else {
            QCOMPARE(shown.last().index, after - 1);
            QCOMPARE(column.bar()->value(), column.bar()->maximum());
        }
        verifyStill(column);
    }

    // A row's text that is selected and focused: new rows take the focus on the row of
    // the same index, or in the column itself when there is none; it never goes on to the
    // next control.
    void focusStaysInTheColumnWhenRowsAreReplaced_data()
    {
        QTest::addColumn<int>("focusedRow");
        QTest::addColumn<int>("after");
        QTest::newRow("same entry, in view") << 1 << 30;
        QTest::newRow("the entry is gone") << 1 << 1;
        QTest::newRow("scrolled out of view") << 0 << 30;
        QTest::newRow("none left") << 0 << 0;
    }

    void focusStaysInTheColumnWhenRowsAreReplaced()
    {
        QFETCH(int, focusedRow);
        QFETCH(int, after);
        Column column(30);
        QVERIFY(QTest::qWaitForWindowActive(&column.window));
        settle();
        const QList<ShownRow> shown = column.shown();
        QVERIFY(shown.size() > focusedRow);
        auto *title = shown[focusedRow].widget->findChild<QLabel *>(QStringLiteral("title"));
        QTest::mouseClick(title, Qt::LeftButton, {}, QPoint(4, 4));
        QCOMPARE(column.window.focusWidget(), title);
        if (focusedRow == 0) {
            // Row 0 leaves the view; holding the focus, it is kept.
            column.bar()->setValue(column.bar()->maximum());
            settle();
            QVERIFY(column.shown().first().index > 0);
            QCOMPARE(column.window.focusWidget(), title);
        }
        const QPointer<QLabel> old = title;
        column.setRows(after);
        settle();
        QVERIFY(!old);
        QWidget *focused = column.window.focusWidget();
        QVERIFY(focused);
        if (focusedRow < after) {
            QCOMPARE(focused->objectName(), QStringLiteral("title"));
            QCOMPARE(indexOf(focused->parentWidget()), qsizetype(focusedRow));
            QCOMPARE(static_cast<QLabel *>(focused)->text(), QStringLiteral("第 %1 条，第 2 轮").arg(focusedRow));
            QVERIFY(column.stack->isAncestorOf(focused));
        } else {
            QCOMPARE(focused, column.stack);
        }
        // The place in the column stays as it was.
        if (focusedRow == 0 && after > 0)
            QVERIFY(column.shown().first().index > 0);
    }
};

QTEST_MAIN(TestLazyRowStack)
#include "TestLazyRowStack.moc"
