#pragma once

// The real window on one screen over the fake program, its first loads done, for the tests
// of the buttons that are busy while their job runs: those make every run take a while.

#include "RecordingWorkspace.h"
#include "stores/ViewModelTesting.h"
#include "support/FakeControlProgram.h"
#include "views/PageTesting.h"
#include "views/shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QTest>

#include <functional>
#include <optional>

struct BusyWindow
{
    explicit BusyWindow(const QString &screen, QSize size = QSize(1200, 900))
    {
        fake.answer("profile list", ViewModelTesting::reply(ViewModelTesting::profilesReply({"ada"})));
        window.emplace(vm.viewModel(), workspace, screen);
        window->resize(size);
        window->show();
        QApplication::setActiveWindow(&*window);
        PageTesting::waitUntilQuiet(fake, 500);
    }

    QScrollArea *pageArea() const
    {
        QWidget *page = window->currentScreen();
        return page ? page->findChild<QScrollArea *>(QStringLiteral("pageScroll")) : nullptr;
    }

    // A person starts the button's job with the mouse where the button stands just below
    // the top of the page, answers its question (confirm, when it asks one), and scrolls
    // the page to its end to watch something else while the job runs. The page stays
    // where they have it, as the job starts and as it ends, and the button has the focus
    // back.
    void runWatchingElsewhere(QAbstractButton *button, const std::function<void()> &confirm = {})
    {
        QScrollArea *area = pageArea();
        QVERIFY(area && area->widget()->isAncestorOf(button));
        QScrollBar *bar = area->verticalScrollBar();
        QTRY_VERIFY(button->isEnabled());
        // Where a page that followed the focus would scroll by the margin it keeps around.
        const auto aboveButton = [&] { return button->mapTo(area->widget(), QPoint(0, 0)).y() - 10; };
        // The page laid out with what it holds, which takes longer on a loaded machine.
        QTRY_VERIFY(bar->maximum() >= aboveButton());
        QTest::qWait(50);
        const int justAbove = aboveButton();
        bar->setValue(justAbove);
        const int started = bar->value();
        QCOMPARE(started, justAbove);
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                          button->mapTo(&*window, button->rect().center()));
        if (confirm)
            confirm();
        QTRY_VERIFY(!button->isEnabled());
        QApplication::setActiveWindow(&*window);
        QTest::qWait(50);
        QCOMPARE(bar->value(), started);

        bar->setValue(bar->maximum());
        const int away = bar->value();
        QVERIFY2(button->mapTo(area->viewport(), QPoint(0, button->height())).y() < 0, "the page is too short");
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 20000);
        QTest::qWait(50);
        QCOMPARE(window->focusWidget(), button);
        QCOMPARE(bar->value(), away);
        PageTesting::waitUntilQuiet(fake, 500);
    }

    FakeControlProgram fake;
    ViewModelTesting::ViewModelFixture vm{ViewModelTesting::projectConfig(QStringLiteral("ada"))};
    RecordingWorkspace workspace;
    std::optional<MainWindow> window;
};
