// A page follows the focus only where the keyboard or the program moved it: a press and its
// release at a page's edge act on the control under the mouse, a drag in a tall selectable
// text selects where it started, Tab still brings a half-shown control into view, and the
// focus coming back from a menu of the menu bar or from the about dialog leaves the page
// where the person scrolled it, as does a focus the program gives back to where it was or
// one Qt hands on from a control disabled or hidden; a page wider than its view shows a
// horizontal bar, and a page scrolls sideways only where it shows one. The mouse goes
// through the window, as a person's does: a page that scrolled at the press would send
// the release elsewhere.

#include "WindowStates.h"
#include "views/components/FocusReturn.h"
#include "views/components/Labels.h"
#include "views/components/PageLayout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

#include <algorithm>

using WindowStates::actsOn;
using WindowStates::describe;
using WindowStates::settleEvents;

namespace {

enum class Edge { top, bottom };

// What the area shows of a control, in the area's viewport.
QRect shownPart(const QScrollArea *area, const QWidget *control)
{
    const QRect place(control->mapTo(area->viewport(), QPoint(0, 0)), control->size());
    return place.intersected(area->viewport()->rect());
}

bool wholeInView(const QScrollArea *area, const QWidget *control)
{
    return shownPart(area, control).size() == control->size();
}

// Scrolls the area so that half the control stands beyond the edge.
void showHalf(QScrollArea *area, const QWidget *control, Edge edge)
{
    const int top = control->mapTo(area->widget(), QPoint(0, 0)).y();
    const int middle = top + control->height() / 2;
    area->verticalScrollBar()->setValue(edge == Edge::top ? middle : middle - area->viewport()->height());
}

// A click as a person's: on the window the point lies in, whatever stands there then.
void clickOn(QWidget *widget, QPoint at)
{
    QWidget *window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, widget->mapTo(window, at));
}

// A page's scrolling area between two buttons outside it: twelve buttons with a long
// selectable message among them.
struct EdgePage
{
    EdgePage()
    {
        auto *outer = new QVBoxLayout(&window);
        before = new QPushButton(QStringLiteral("之前"), &window);
        outer->addWidget(before);
        auto *page = new QWidget(&window);
        outer->addWidget(page, 1);
        QVBoxLayout *body = PageLayout::scrolling(page);
        QStringList lines;
        for (int line = 1; line <= 40; ++line)
            lines.append(QStringLiteral("第 %1 行 日志 line %1").arg(line));
        for (int i = 0; i < 12; ++i) {
            if (i == 6) {
                message = Labels::selectable(lines.join(u'\n'), page);
                message->setWordWrap(true);
                body->addWidget(message);
            }
            auto *button = new QPushButton(QStringLiteral("按钮 %1").arg(i), page);
            button->setObjectName(QStringLiteral("button%1").arg(i));
            button->setMinimumHeight(40);
            body->addWidget(button);
            buttons.append(button);
        }
        after = new QPushButton(QStringLiteral("之后"), &window);
        outer->addWidget(after);
        window.resize(420, 380);
        window.show();
        area = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
    }

    QWidget window;
    QPushButton *before = nullptr;
    QPushButton *after = nullptr;
    QList<QPushButton *> buttons;
    QLabel *message = nullptr;
    QScrollArea *area = nullptr;
};

// The real window on a tall page at its minimum size, with a control focused as Tab leaves
// it and the page then scrolled so far that the control is out of view.
struct ScrolledAwayWindow
{
    ScrolledAwayWindow()
        : filled(QStringLiteral("ai"), QStringLiteral("automatic"), QString(), QSize(980, 660))
    {
        QWidget *page = filled.window.currentScreen();
        area = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        if (!area)
            return;
        QList<QWidget *> controls;
        for (QWidget *widget : area->widget()->findChildren<QWidget *>()) {
            if (actsOn(widget) && widget->isVisible() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus))
                controls.append(widget);
        }
        const auto higher = [this](const QWidget *a, const QWidget *b) {
            return a->mapTo(area->widget(), QPoint(0, 0)).y() < b->mapTo(area->widget(), QPoint(0, 0)).y();
        };
        const auto first = std::min_element(controls.cbegin(), controls.cend(), higher);
        control = first == controls.cend() ? nullptr : *first;
    }

    // True when the control has the focus, shown, and the page is then scrolled away.
    bool scrollAway()
    {
        if (!area || !control || !QTest::qWaitForWindowActive(&filled.window))
            return false;
        control->setFocus(Qt::TabFocusReason);
        settleEvents();
        if (QApplication::focusWidget() != control || !wholeInView(area, control))
            return false;
        area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
        away = area->verticalScrollBar()->value();
        return !shownPart(area, control).isValid();
    }

    QMenuBar *menuBar() const { return filled.window.menuBar(); }
    QMenu *menu() const { return menuBar()->findChild<QMenu *>(QStringLiteral("applicationMenu")); }

    void clickMenuTitle() const { clickOn(menuBar(), menuBar()->actionGeometry(menu()->menuAction()).center()); }

    WindowStates::FilledWindow filled;
    QScrollArea *area = nullptr;
    QWidget *control = nullptr;
    int away = -1;
};

} // namespace

Q_DECLARE_METATYPE(Edge)

class TestScrollToFocus final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A press and its release on a button half beyond the edge of the page: the button
    // takes the focus and is clicked, and the page stays where it is.
    void clickAtTheEdgeActs_data()
    {
        QTest::addColumn<Edge>("edge");
        QTest::addColumn<bool>("oneClick");
        for (const auto &[name, edge] : {std::pair{"top", Edge::top}, std::pair{"bottom", Edge::bottom}}) {
            QTest::newRow((QByteArray(name) + ", click").constData()) << edge << true;
            QTest::newRow((QByteArray(name) + ", press, then release").constData()) << edge << false;
        }
    }

    void clickAtTheEdgeActs()
    {
        QFETCH(Edge, edge);
        QFETCH(bool, oneClick);
        EdgePage page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QVERIFY(page.area);
        // With the page's length beyond the edge: the message below or above it.
        QPushButton *button = page.buttons.at(edge == Edge::top ? 3 : 8);
        page.before->setFocus(Qt::TabFocusReason);
        showHalf(page.area, button, edge);
        settleEvents();
        const int scrolled = page.area->verticalScrollBar()->value();
        const QRect shown = shownPart(page.area, button);
        QVERIFY2(shown.isValid() && shown.height() < button->height(), qPrintable(QString::number(shown.height())));

        // Amid the part that shows.
        const QPoint at = button->mapFrom(page.area->viewport(), shown.center());
        const QPoint inWindow = button->mapTo(&page.window, at);
        QSignalSpy clicked(button, &QPushButton::clicked);
        if (oneClick) {
            QTest::mouseClick(page.window.windowHandle(), Qt::LeftButton, {}, inWindow);
        } else {
            QTest::mousePress(page.window.windowHandle(), Qt::LeftButton, {}, inWindow);
            settleEvents();
            QCOMPARE(page.area->verticalScrollBar()->value(), scrolled);
            QTest::mouseRelease(page.window.windowHandle(), Qt::LeftButton, {}, inWindow);
        }
        settleEvents();
        QCOMPARE(clicked.count(), 1);
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(page.area->verticalScrollBar()->value(), scrolled);
    }

    // A press in a message taller than the page takes the focus without a scroll, and the
    // drag that follows selects on the line it started on.
    void pressInATallMessageSelectsWhereItStarted()
    {
        EdgePage page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QVERIFY(page.area);
        QLabel *message = page.message;
        QVERIFY(message->height() > page.area->viewport()->height());
        // Its first lines in the lower half of the page, the rest below the edge.
        const int top = message->mapTo(page.area->widget(), QPoint(0, 0)).y();
        page.area->verticalScrollBar()->setValue(top - page.area->viewport()->height() / 2);
        settleEvents();
        const int scrolled = page.area->verticalScrollBar()->value();
        QVERIFY(!wholeInView(page.area, message));

        const int lineHeight = message->fontMetrics().lineSpacing();
        QWindow *window = page.window.windowHandle();
        const QPoint start = message->mapTo(&page.window, QPoint(4, 2 * lineHeight + lineHeight / 2));
        QTest::mousePress(window, Qt::LeftButton, {}, start);
        settleEvents();
        QCOMPARE(page.area->verticalScrollBar()->value(), scrolled);
        QCOMPARE(QApplication::focusWidget(), message);
        QTest::mouseMove(window, start + QPoint(60, 0));
        QTest::mouseMove(window, start + QPoint(120, 0));
        QTest::mouseRelease(window, Qt::LeftButton, {}, start + QPoint(120, 0));
        settleEvents();
        QCOMPARE(page.area->verticalScrollBar()->value(), scrolled);
        const QString selected = message->selectedText();
        QVERIFY(!selected.isEmpty());
        QVERIFY2(QStringLiteral("第 3 行 日志 line 3").startsWith(selected), qPrintable(selected));
    }

    // Focus the keyboard or the page brought to a control half beyond the edge shows the
    // whole control: Tab and Shift+Tab within the area and into it from outside, and the
    // page's own move. The stops: -1 the button above the area, 12 the one below it.
    void keyboardFocusComesIntoView_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("target");
        QTest::addColumn<Edge>("edge");
        QTest::newRow("Tab within the page") << "Tab" << 6 << 7 << Edge::bottom;
        QTest::newRow("Tab from above the page") << "Tab" << -1 << 0 << Edge::top;
        QTest::newRow("Shift+Tab within the page") << "Shift+Tab" << 4 << 3 << Edge::top;
        QTest::newRow("Shift+Tab from below the page") << "Shift+Tab" << 12 << 11 << Edge::bottom;
        QTest::newRow("set by the page") << "program" << 2 << 3 << Edge::top;
    }

    void keyboardFocusComesIntoView()
    {
        QFETCH(QString, how);
        QFETCH(int, from);
        QFETCH(int, target);
        QFETCH(Edge, edge);
        EdgePage page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QVERIFY(page.area);
        const auto stop = [&page](int index) -> QWidget * {
            return index < 0 ? page.before : index >= page.buttons.size() ? page.after : page.buttons.at(index);
        };
        QWidget *control = stop(target);
        stop(from)->setFocus(Qt::OtherFocusReason);
        showHalf(page.area, control, edge);
        settleEvents();
        const QRect shown = shownPart(page.area, control);
        QVERIFY2(shown.isValid() && shown.height() < control->height(), qPrintable(QString::number(shown.height())));

        if (how == u"program")
            control->setFocus(Qt::OtherFocusReason);
        else
            QTest::keyClick(stop(from), Qt::Key_Tab, how == u"Shift+Tab" ? Qt::ShiftModifier : Qt::NoModifier);
        settleEvents();
        QCOMPARE(QApplication::focusWidget(), control);
        QVERIFY2(wholeInView(page.area, control), qPrintable(QString::number(shownPart(page.area, control).height())));
    }

    // A focus the program gives back to a control scrolled out of view leaves the page
    // where the person has it; the next Tab from there brings its control into view again.
    void focusGivenBackLeavesThePage()
    {
        EdgePage page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QVERIFY(page.area);
        QPushButton *button = page.buttons.at(3);
        button->setFocus(Qt::TabFocusReason);
        page.before->setFocus(Qt::MouseFocusReason);
        page.area->verticalScrollBar()->setValue(page.area->verticalScrollBar()->maximum());
        settleEvents();
        const int away = page.area->verticalScrollBar()->value();
        QVERIFY(!shownPart(page.area, button).isValid());

        FocusReturn::giveBack(button);
        settleEvents();
        QCOMPARE(QApplication::focusWidget(), button);
        QCOMPARE(page.area->verticalScrollBar()->value(), away);

        QTest::keyClick(button, Qt::Key_Tab);
        settleEvents();
        QCOMPARE(QApplication::focusWidget(), page.buttons.at(4));
        QVERIFY(wholeInView(page.area, page.buttons.at(4)));
    }

    // A control disabled or hidden while it has the focus, scrolled out of view: Qt hands
    // the focus on to the next one with Tab's reason, and the page stays where the person
    // has it; the next Tab from there brings its control into view again.
    void focusHandedOnLeavesThePage_data()
    {
        QTest::addColumn<bool>("hidden");
        QTest::newRow("disabled") << false;
        QTest::newRow("hidden") << true;
    }

    void focusHandedOnLeavesThePage()
    {
        QFETCH(bool, hidden);
        EdgePage page;
        QVERIFY(QTest::qWaitForWindowActive(&page.window));
        QVERIFY(page.area);
        QPushButton *button = page.buttons.at(3);
        button->setFocus(Qt::TabFocusReason);
        // Amid the long message, far from either end: a control that goes leaves the value.
        const int message = page.message->mapTo(page.area->widget(), QPoint(0, 0)).y();
        page.area->verticalScrollBar()->setValue(message + 40);
        settleEvents();
        const int away = page.area->verticalScrollBar()->value();
        QCOMPARE(away, message + 40);
        QVERIFY(away + 2 * button->height() < page.area->verticalScrollBar()->maximum());
        QVERIFY(!shownPart(page.area, page.buttons.at(4)).isValid());

        if (hidden)
            button->hide();
        else
            button->setEnabled(false);
        settleEvents();
        QCOMPARE(QApplication::focusWidget(), page.buttons.at(4));
        QCOMPARE(page.area->verticalScrollBar()->value(), away);

        QTest::keyClick(page.buttons.at(4), Qt::Key_Tab);
        settleEvents();
        QCOMPARE(QApplication::focusWidget(), page.buttons.at(5));
        QVERIFY(wholeInView(page.area, page.buttons.at(5)));
    }

    // Tab to a control beyond the right edge of a page wider than its window: the page
    // shows a horizontal bar of itself and scrolls sideways to the control; an area whose
    // bar is turned off never scrolls sideways, with no bar to scroll back with.
    void sidewaysOnlyWithABar_data()
    {
        QTest::addColumn<bool>("barShown");
        QTest::newRow("bar turned off") << false;
        QTest::newRow("the page's own bar") << true;
    }

    void sidewaysOnlyWithABar()
    {
        QFETCH(bool, barShown);
        QWidget window;
        auto *outer = new QVBoxLayout(&window);
        auto *page = new QWidget(&window);
        outer->addWidget(page);
        QVBoxLayout *body = PageLayout::scrolling(page);
        auto *wide = new QWidget(page);
        auto *row = new QHBoxLayout(wide);
        auto *left = new QPushButton(QStringLiteral("左"), wide);
        auto *right = new QPushButton(QStringLiteral("右"), wide);
        row->addWidget(left);
        row->addStretch();
        row->addWidget(right);
        wide->setMinimumWidth(800);
        body->addWidget(wide);
        auto *area = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QVERIFY(area);
        if (!barShown)
            area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        window.resize(420, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(area->horizontalScrollBar()->isVisible(), barShown);
        QVERIFY(area->horizontalScrollBar()->maximum() > 0);

        left->setFocus(Qt::TabFocusReason);
        QTest::keyClick(left, Qt::Key_Tab);
        settleEvents();
        QCOMPARE(QApplication::focusWidget(), right);
        if (barShown)
            QVERIFY(wholeInView(area, right));
        else
            QCOMPARE(area->horizontalScrollBar()->value(), 0);
    }

    // The menu of the menu bar, opened and closed by keys or by the mouse, gives the focus
    // back to the control the person left, and the page stays where they scrolled it;
    // the about dialog opened from it too.
    void focusBackFromTheMenuLeavesThePage_data()
    {
        QTest::addColumn<QString>("how");
        for (const char *how : {"F10, Escape", "Alt+V, Escape", "Alt alone, Escape", "mouse, a click on the title",
                                "mouse, Escape", "about by keys", "about by mouse"})
            QTest::newRow(how) << how;
    }

    void focusBackFromTheMenuLeavesThePage()
    {
        QFETCH(QString, how);
        ScrolledAwayWindow window;
        QVERIFY(window.area);
        QVERIFY(window.control);
        QVERIFY2(window.scrollAway(), qPrintable(describe(window.control)));
        QMenu *menu = window.menu();
        QVERIFY(menu);
        QAction *about = window.filled.window.findChild<QAction *>(QStringLiteral("menuAbout"));
        QVERIFY(about && menu->actions().contains(about));

        // What the platform does at the menu's showing happens while it shows.
        const auto opened = [menu] {
            if (!QTest::qWaitFor([menu] { return menu->isVisible(); }))
                return false;
            settleEvents();
            return true;
        };
        if (how == u"F10, Escape" || how == u"Alt+V, Escape" || how == u"about by keys") {
            QTest::keyClick(window.control, how == u"F10, Escape" ? Qt::Key_F10 : Qt::Key_V,
                            how == u"F10, Escape" ? Qt::NoModifier : Qt::AltModifier);
            QVERIFY(opened());
            if (how == u"about by keys") {
                // About is the first entry, where the key put the menu.
                QCOMPARE(menu->activeAction(), about);
                QTest::keyClick(menu, Qt::Key_Return);
            } else {
                QTest::keyClick(menu, Qt::Key_Escape);
            }
        } else if (how == u"Alt alone, Escape") {
            QTest::keyClick(window.control, Qt::Key_Alt, Qt::AltModifier);
            QCOMPARE(QApplication::focusWidget(), window.menuBar());
        } else {
            window.clickMenuTitle();
            QVERIFY(opened());
            if (how == u"mouse, a click on the title")
                window.clickMenuTitle();
            else if (how == u"mouse, Escape")
                QTest::keyClick(menu, Qt::Key_Escape);
            else
                clickOn(menu, menu->actionGeometry(about).center());
        }
        QTRY_VERIFY(!menu->isVisible());

        if (how.startsWith(u"about")) {
            QPointer<QMessageBox> box;
            QTRY_VERIFY((box = window.filled.window.findChild<QMessageBox *>()) && QApplication::activeWindow() == box);
            QAbstractButton *ok = box->button(QMessageBox::Ok);
            QVERIFY(ok);
            if (how == u"about by keys")
                QTest::keyClick(box, Qt::Key_Return);
            else
                clickOn(ok, ok->rect().center());
            QTRY_VERIFY(box.isNull());
            // The desktop gives the window back the front, as the platform of the tests
            // does not by itself.
            window.filled.window.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&window.filled.window));
        }
        // The menu bar keeps the focus while its keys walk it; Escape gives it back.
        for (int press = 0; press < 2 && QApplication::focusWidget() == window.menuBar(); ++press)
            QTest::keyClick(window.menuBar(), Qt::Key_Escape);
        settleEvents();
        QCOMPARE(QApplication::focusWidget(), window.control);
        QCOMPARE(window.area->verticalScrollBar()->value(), window.away);
    }
};

QTEST_MAIN(TestScrollToFocus)
#include "TestScrollToFocus.moc"
