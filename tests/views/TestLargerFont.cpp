// Every page at a font up to 6 points larger, in the window at its minimum size: the page
// is no wider than its view, or shows a horizontal bar for the rest, and Tab brings each
// control and the label of its row whole into view across the page.

#include "LargerFont.h"
#include "WindowStates.h"

#include <QAbstractScrollArea>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using WindowStates::describe;

namespace {

// The first control of the screen in the chain, for the onboarding screen, which has no
// sidebar to start from.
QWidget *firstControl(QWidget *screen, QWidget *window)
{
    for (QWidget *w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain()) {
        if (screen->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

// Where a widget stands across a view, in the view's coordinates.
QString span(const QWidget *widget, const QWidget *view)
{
    const int left = widget->mapTo(view, QPoint(0, 0)).x();
    return QStringLiteral("%1..%2 of %3").arg(left).arg(left + widget->width()).arg(view->width());
}

// Whether a widget is shown whole across the page's view and across every list it sits in
// that has no horizontal bar to scroll it with.
bool whollyAcross(const QWidget *widget, const QWidget *view)
{
    for (const QWidget *around = widget->parentWidget(); around && around != view; around = around->parentWidget()) {
        const auto *list = qobject_cast<const QAbstractScrollArea *>(around->parentWidget());
        if (!list || list->viewport() != around || list->horizontalScrollBar()->isVisible())
            continue;
        const int left = widget->mapTo(around, QPoint(0, 0)).x();
        if (left < 0 || left + widget->width() > around->width())
            return false;
    }
    const int left = widget->mapTo(view, QPoint(0, 0)).x();
    return left >= 0 && left + widget->width() <= view->width();
}

} // namespace

class TestLargerFont final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // At each font one to six points larger, every screen of the window at its minimum
    // size: the page takes no more width than its view shows, unless it shows a bar to
    // scroll across with, and at each stop of a walk by Tab through the page, the focused
    // control and the label of its row stand whole in the view.
    void controlsStayWholeAtALargerFont_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("installMode");
        QTest::addColumn<QString>("variant");
        QTest::addColumn<int>("points");
        for (const WindowStates::Screen &screen : WindowStates::screens()) {
            for (int points = 1; points <= 6; ++points)
                QTest::newRow(qPrintable(screen.row + QStringLiteral(", +") + QString::number(points) + QStringLiteral(" pt")))
                    << screen.screen << screen.installMode << screen.variant << points;
        }
    }

    void controlsStayWholeAtALargerFont()
    {
        QFETCH(QString, screen);
        QFETCH(QString, installMode);
        QFETCH(QString, variant);
        QFETCH(int, points);
        const LargerFont larger(points);
        WindowStates::FilledWindow filled(screen, installMode, variant, QSize(980, 660));
        MainWindow &window = filled.window;
        QCOMPARE(window.size(), window.minimumSize());
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        QWidget *page = window.currentScreen();
        QVERIFY(page);
        // What shows the page across: its scroll area's view, or the page itself where it
        // has none (its lists scroll).
        auto *area = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QWidget *view = area ? area->viewport() : page;
        QStringList faults;
        const QRect central = window.centralWidget()->geometry();
        const int viewRight = view->mapTo(&window, QPoint(view->width(), 0)).x();
        if (viewRight > central.right() + 1)
            faults.append(QStringLiteral("the page ends at %1 in a window of %2").arg(viewRight).arg(central.right() + 1));
        if (area && area->widget()->width() > view->width() && !area->horizontalScrollBar()->isVisible())
            faults.append(QStringLiteral("the page is %1 px wide in a view of %2 px, with no horizontal bar")
                              .arg(area->widget()->width())
                              .arg(view->width()));

        QWidget *start = screen.isEmpty() ? firstControl(page, &window) : window.sidebar();
        QVERIFY(start);
        start->setFocus(Qt::TabFocusReason);
        if (!screen.isEmpty())
            QTest::keyClick(start, Qt::Key_Tab);
        WindowStates::settleEvents();
        QList<QWidget *> visited;
        for (QWidget *stop = QApplication::focusWidget(); stop && page->isAncestorOf(stop) && !visited.contains(stop);
             stop = QApplication::focusWidget()) {
            visited.append(stop);
            if (!whollyAcross(stop, view))
                faults.append(describe(stop) + QStringLiteral(" at ") + span(stop, view));
            // The title a row names its control by: the control's buddy or its row's.
            // Rows may be rebuilt as the focus moves, so they are looked up at each stop.
            for (const QLabel *label : page->findChildren<QLabel *>()) {
                const QWidget *buddy = label->buddy();
                if (buddy && label->isVisible() && (buddy == stop || buddy->isAncestorOf(stop))
                    && !whollyAcross(label, view))
                    faults.append(QStringLiteral("\"") + label->text() + QStringLiteral("\" of ") + describe(stop)
                                  + QStringLiteral(" at ") + span(label, view));
            }
            QTest::keyClick(stop, Qt::Key_Tab);
            WindowStates::settleEvents();
        }
        QVERIFY2(!visited.isEmpty(), "Tab reaches no control of the page");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(TestLargerFont)
#include "TestLargerFont.moc"
