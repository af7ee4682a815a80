// The window by keyboard alone: Tab reaches every enabled control once, in the order they
// stand, and each shows its focus at 3:1 against what is around it; Shift+Tab goes back
// the same way; a button that disables itself (the toolbar's start and stop too) keeps the
// focus in its place, where Tab goes on and a screen reader finds the button, and gets it
// back; a binding row opens its menu by the Menu key and by Shift+F10; at the minimum
// size the page scrolls to the focus the keyboard or the program moved; a screen reader
// finds what each stop is and no focus ring.

#include "Appearance.h"
#include "BusyWindow.h"
#include "Contrast.h"
#include "FakeClientRun.h"
#include "RecordingWorkspace.h"
#include "WindowStates.h"
#include "stores/ViewModelTesting.h"
#include "support/FakeControlProgram.h"
#include "views/PageTesting.h"
#include "views/shell/LauncherToolbar.h"
#include "views/components/RowList.h"
#include "views/components/Stepper.h"
#include "views/shell/MainWindow.h"

#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QButtonGroup>
#include <QJsonArray>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>

using namespace ViewModelTesting;
using WindowStates::actsOn;
using WindowStates::describe;
using WindowStates::settleEvents;

namespace {

// The rows that arrive after the page is built, for the walks that follow them.
using Arrival = std::function<void(LauncherViewModel &)>;

struct WalkState
{
    QString row;
    QString screen; // a sidebar raw value; empty for the onboarding screen
    QString installMode;
    QString variant;
    Arrival arrive;
};

// A binding with its shared folder, so with its buttons.
SyncOverview sharedBinding(const char *groupId)
{
    SyncOverview item = Records::syncItem(QString::fromLatin1(groupId));
    SharedFolderInfo folder;
    folder.groupId = item.groupId;
    folder.localPath = QStringLiteral("/srv/sync/") + item.groupId;
    item.sharedFolder = folder;
    item.localPathExists = true;
    return item;
}

// A file the index found that is there to open.
ProjectFileSearchResult foundFile(const char *name)
{
    ProjectFileSearchResult hit = Records::fileHit(QString::fromLatin1(name), name, QStringLiteral("docs/") + QLatin1String(name));
    hit.exists = true;
    return hit;
}

// Every screen of the window walks, and then the states whose rows come later. Each state
// whose rows arrive after the page is one row more here.
QList<WalkState> walkStates()
{
    QList<WalkState> states;
    for (const WindowStates::Screen &screen : WindowStates::screens())
        states.append({screen.row, screen.screen, screen.installMode, screen.variant, {}});
    const auto arriving = [&states](const char *row, const char *screen, Arrival arrive) {
        states.append({QString::fromUtf8(row), QString::fromLatin1(screen), QStringLiteral("automatic"), QString(),
                       std::move(arrive)});
    };
    arriving("sync, bindings arrive", "sync", [](LauncherViewModel &vm) { vm.setSyncItems({sharedBinding("g1"), sharedBinding("g2")}); });
    // The search results stand above the bindings: they come first in the chain too.
    arriving("sync, search results arrive", "sync",
             [](LauncherViewModel &vm) {
                 vm.setSyncItems({sharedBinding("g1")});
                 settleEvents();
                 vm.setFileSearchResults({foundFile("notes.md"), foundFile("plan.md")});
             });
    arriving("ai, file results arrive", "ai",
             [](LauncherViewModel &vm) {
                 vm.setAiFileSearchResults({Records::fileHit(QStringLiteral("f2"), "notes.md", "docs/notes.md")});
             });
    // The library's rows stand above the file results.
    arriving("ai, library rows arrive", "ai",
             [](LauncherViewModel &vm) {
                 vm.setAiDocumentSources({Records::documentSource(QStringLiteral("s1"), "docs/a.md", "/p/docs/a.md"),
                                          Records::documentSource(QStringLiteral("s3"), "docs/c.md", "/p/docs/c.md")});
                 vm.setAiLibrarySearchResults({Records::ragSource(QStringLiteral("s3"), "docs/c.md", "/p/docs/c.md")});
             });
    // A summary a person reads and scrolls.
    arriving("ai, summary arrives", "ai",
             [](LauncherViewModel &vm) { vm.setAiSummary(QStringLiteral("项目说明\n").repeated(40)); });
    return states;
}

// What a person reaches by Tab: every shown, enabled control (a stepper by its two
// buttons, a segmented picker by its chosen segment, whose arrows choose the others), a
// row that has a context menu and a scroll area a person reads.
bool isTabStop(const QWidget *widget)
{
    if (!widget->isVisible() || !widget->isEnabled())
        return false;
    if (widget->objectName() == u"qt_toolbar_ext_button" || qobject_cast<const Stepper *>(widget))
        return false;
    if (auto *button = qobject_cast<const QAbstractButton *>(widget)) {
        const bool exclusive = button->autoExclusive() || (button->group() && button->group()->exclusive());
        if (exclusive && button->isCheckable() && !button->isChecked())
            return false;
    }
    if (actsOn(widget))
        return true;
    const bool menuRow = widget->contextMenuPolicy() == Qt::CustomContextMenu;
    const bool read = qobject_cast<const QAbstractScrollArea *>(widget) && (widget->focusPolicy() & Qt::TabFocus);
    return menuRow || read;
}

QList<QWidget *> reachableControls(QWidget *window)
{
    QList<QWidget *> found;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (isTabStop(widget))
            found.append(widget);
    }
    return found;
}

bool isInside(const QWidget *widget, const QWidget *ancestor)
{
    for (const QWidget *w = widget; w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// Tab (or Shift+Tab) from the focused control until the focus is back where it started;
// visit sees each control as the key left it, scrolled into view.
QList<QWidget *> tabCycle(bool forward, const std::function<void(QWidget *)> &visit = {}, int limit = 400)
{
    QWidget *start = QApplication::focusWidget();
    QList<QWidget *> visited;
    for (int step = 0; step < limit; ++step) {
        QWidget *current = QApplication::focusWidget();
        if (!current)
            break;
        QTest::keyClick(current, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QWidget *now = QApplication::focusWidget();
        if (!now || now == start || now == current)
            break;
        visited.append(now);
        if (visit) {
            settleEvents();
            visit(now);
        }
    }
    return visited;
}

// How the focus shows on a control: its box and a little around it, drawn with the focus
// on it and without.
struct FocusLook
{
    int changed = 0;
    int legible = 0; // changed pixels at 3:1 against what was there or around it
    int wanted = 0;
    QString ground;
};

FocusLook focusLook(QWidget *window, QWidget *control)
{
    const QRect box = QRect(control->mapTo(window, QPoint(0, 0)), control->size()).adjusted(-5, -5, 5, 5)
                          .intersected(window->rect());
    const QImage focused = window->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    control->clearFocus();
    settleEvents();
    const QImage plain = window->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
    control->setFocus(Qt::TabFocusReason);
    settleEvents();

    // Around it: the colour most of the unfocused picture's edge has.
    QHash<QRgb, int> edge;
    for (int x = 0; x < plain.width(); ++x) {
        ++edge[plain.pixel(x, 0)];
        ++edge[plain.pixel(x, plain.height() - 1)];
    }
    for (int y = 0; y < plain.height(); ++y) {
        ++edge[plain.pixel(0, y)];
        ++edge[plain.pixel(plain.width() - 1, y)];
    }
    QRgb around = 0;
    int most = -1;
    for (auto it = edge.cbegin(); it != edge.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            around = it.key();
        }
    }

    FocusLook look;
    look.ground = QColor::fromRgb(around).name();
    for (int y = 0; y < focused.height() && y < plain.height(); ++y) {
        for (int x = 0; x < focused.width() && x < plain.width(); ++x) {
            const QRgb now = focused.pixel(x, y);
            const QRgb before = plain.pixel(x, y);
            if (now == before)
                continue;
            ++look.changed;
            const QColor shown = QColor::fromRgb(now);
            if (Contrast::ratio(shown, QColor::fromRgb(before)) >= 3.0 || Contrast::ratio(shown, QColor::fromRgb(around)) >= 3.0)
                ++look.legible;
        }
    }
    // As much as a line around the control, or around one row of a tall list.
    look.wanted = 2 * (std::min(control->width(), 300) + std::min(control->height(), 40));
    return look;
}

// Where a control stands on its page: in the page's own coordinates, scrolled or not.
QRect onPage(const QWidget *control, const QWidget *page)
{
    return QRect(control->mapTo(page, QPoint(0, 0)), control->size());
}

// A before b in reading order: b is not wholly above a, nor beside it to its left.
bool readsBefore(const QRect &a, const QRect &b)
{
    if (b.bottom() < a.top())
        return false;
    const bool sameLine = b.top() <= a.bottom() && a.top() <= b.bottom();
    return !(sameLine && b.right() < a.left() && b.top() >= a.top());
}

QString names(const QList<QWidget *> &widgets)
{
    QStringList found;
    for (const QWidget *widget : widgets)
        found.append(describe(widget));
    return found.join(QStringLiteral(", "));
}

// The window on one state of the walk, shown, active and with its records in place.
struct WalkWindow
{
    explicit WalkWindow(const WalkState &state)
        : filled(state.screen, state.installMode, state.variant, QSize(1200, 900))
    {
        if (state.arrive) {
            state.arrive(filled.vm.viewModel());
            settleEvents();
        }
        QApplication::setActiveWindow(&filled.window);
        filled.window.activateWindow();
    }

    WindowStates::FilledWindow filled;
};

// One self-disabling button: its page, its name, and what makes it enabled first.
struct BusyButton
{
    const char *screen;
    const char *name;
    std::function<void(LauncherViewModel &)> prepare;
    // Set once the loads that preparing started have ended.
    QString question;
};

QList<BusyButton> busyButtons()
{
    const auto project = [](LauncherViewModel &vm) { vm.setAiSelectedGroupID(QStringLiteral("g1")); };
    return {
        {"hub", "discoverHubsButton", {}},
        {"overview", "overviewStart", {}},
        {"overview", "toolbarStartButton", {}},
        {"syncthing", "testSyncthingButton", {}},
        {"sync", "scanIndexButton", {}},
        {"sync", "fileSearchButton", {}},
        {"sync", "indexRowButton", [](LauncherViewModel &vm) { vm.setSyncItems({sharedBinding("g1")}); }},
        {"ai", "testConnectionButton", project},
        {"ai", "summarizeProjectButton", project},
        {"ai", "searchFilesButton", project},
        {"ai", "summarizeFileButton",
         [project](LauncherViewModel &vm) {
             project(vm);
             vm.setAiSelectedFile(foundFile("notes.md"));
         }},
        {"ai", "buildLibraryButton", project},
        {"ai", "searchLibraryButton", project},
        {"ai", "askButton", project, QStringLiteral("怎么部署？")},
    };
}

// The control Tab (or Shift+Tab) reaches from a control: the next one in the chain that
// takes Tab, shown and enabled.
QWidget *neighbourInChain(QWidget *from, bool forward)
{
    for (QWidget *w = forward ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && !w->focusProxy() && w->isVisible() && w->isEnabled())
            return w;
    }
    return nullptr;
}

// Whether a screen reader walking the tree from the widget's parent finds it.
bool inAccessibleTree(QWidget *widget)
{
    QAccessibleInterface *parent = widget->parentWidget() ? QAccessible::queryAccessibleInterface(widget->parentWidget()) : nullptr;
    for (int i = 0; parent && i < parent->childCount(); ++i) {
        if (QAccessibleInterface *child = parent->child(i); child && child->object() == widget)
            return true;
    }
    return false;
}

} // namespace

class TestKeyboard final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { Appearance::use(false); }

    // From the sidebar (or the onboarding screen's first control), Tab visits every
    // enabled control once: the page's in reading order, then the toolbar's, and back to
    // the start. Each shows that it has the focus at 3:1. Shift+Tab goes back the same way.
    void tabWalksEveryControlInOrder_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("dark");
        const QList<WalkState> states = walkStates();
        for (bool dark : {false, true}) {
            for (int i = 0; i < states.size(); ++i)
                QTest::newRow(qPrintable(states[i].row + (dark ? QStringLiteral(", dark") : QStringLiteral(", light"))))
                    << i << dark;
        }
    }

    void tabWalksEveryControlInOrder()
    {
        QFETCH(int, state);
        QFETCH(bool, dark);
        Appearance::use(dark);
        const WalkState walk = walkStates().at(state);
        WalkWindow shown(walk);
        MainWindow &window = shown.filled.window;
        QWidget *page = window.currentScreen();
        QVERIFY(page);
        const bool onboarding = walk.screen.isEmpty();

        const QList<QWidget *> controls = reachableControls(&window);
        QWidget *start = nullptr;
        if (onboarding) {
            // The first control in the chain.
            const QList<QWidget *> chain = controls;
            for (QWidget *w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain()) {
                if (chain.contains(w) && (w->focusPolicy() & Qt::TabFocus)) {
                    start = w;
                    break;
                }
            }
            QVERIFY(start);
            start->setFocus(Qt::TabFocusReason);
        } else {
            start = window.sidebar();
            start->setFocus(Qt::TabFocusReason);
        }
        settleEvents();
        QVERIFY2(start && QApplication::focusWidget() == start, "the walk's start has no focus");

        QStringList faults;
        // Each stop shows its focus.
        const auto showsFocus = [&window, &faults](QWidget *stop) {
            const FocusLook look = focusLook(&window, stop);
            if (look.changed == 0)
                faults.append(describe(stop) + QStringLiteral(" looks the same focused"));
            else if (look.legible < look.wanted)
                faults.append(describe(stop) + QStringLiteral(" shows its focus faintly: ") + QString::number(look.legible)
                              + QStringLiteral(" of ") + QString::number(look.wanted) + QStringLiteral(" pixels at 3:1 on ")
                              + look.ground);
        };
        const QList<QWidget *> forward = tabCycle(true, showsFocus);
        // Back at the start by Tab, as a person would find it.
        showsFocus(start);
        QList<QWidget *> expected = controls;
        expected.removeAll(start);

        // Every control once, nothing else.
        for (QWidget *control : expected) {
            const qsizetype times = forward.count(control);
            if (times != 1)
                faults.append(describe(control) + QStringLiteral(" visited ") + QString::number(times) + u'x');
        }
        for (QWidget *stop : forward) {
            if (!expected.contains(stop))
                faults.append(QStringLiteral("stop that is no control: ") + describe(stop));
        }

        // The page's controls in reading order, then the toolbar's.
        LauncherToolbar *toolbar = window.toolbar();
        bool inToolbar = false;
        QWidget *previous = nullptr;
        for (QWidget *stop : forward) {
            const bool onToolbar = isInside(stop, toolbar);
            if (inToolbar && !onToolbar)
                faults.append(describe(stop) + QStringLiteral(" after the toolbar"));
            inToolbar = inToolbar || onToolbar;
            if (previous && isInside(stop, page) && isInside(previous, page)
                && !readsBefore(onPage(previous, page), onPage(stop, page)))
                faults.append(describe(previous) + QStringLiteral(" before ") + describe(stop) + QStringLiteral(", above or left of it"));
            previous = stop;
        }
        if (!onboarding) {
            QList<QWidget *> toolbarStops;
            for (QWidget *stop : forward)
                if (isInside(stop, toolbar))
                    toolbarStops.append(stop);
            QList<QWidget *> toolbarExpected;
            for (QAction *action : {toolbar->refreshAction(), toolbar->startAction(), toolbar->stopAction()})
                if (action->isEnabled())
                    toolbarExpected.append(toolbar->widgetForAction(action));
            if (toolbarStops != toolbarExpected)
                faults.append(QStringLiteral("toolbar: ") + names(toolbarStops));
        }

        // And back.
        start->setFocus(Qt::TabFocusReason);
        settleEvents();
        const QList<QWidget *> backward = tabCycle(false);
        QList<QWidget *> reversed(forward.crbegin(), forward.crend());
        if (backward != reversed)
            faults.append(QStringLiteral("Shift+Tab: ") + names(backward));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }

    // The sidebar's row of the shown page is filled in the accent while the sidebar has
    // the focus and quietly grey while the focus is on the page, its title legible in both.
    void sidebarSelectionShowsTheFocus_data() { Appearance::rows(); }
    void sidebarSelectionShowsTheFocus()
    {
        QFETCH(bool, dark);
        Appearance::use(dark);
        WindowStates::FilledWindow filled(QStringLiteral("hub"), QStringLiteral("automatic"), QString(), QSize(1200, 900));
        QApplication::setActiveWindow(&filled.window);
        QListWidget *sidebar = filled.window.sidebar();
        const QRect row = sidebar->visualItemRect(sidebar->currentItem());
        const auto drawnRow = [sidebar, &row] {
            settleEvents();
            return Contrast::measure(sidebar->viewport()->grab().toImage(), row.adjusted(8, 6, -8, -6));
        };
        sidebar->setFocus(Qt::OtherFocusReason);
        const Contrast::Ink focused = drawnRow();
        filled.window.currentScreen()->findChild<QWidget *>(QStringLiteral("hubAddressField"))->setFocus();
        QVERIFY(!sidebar->hasFocus());
        const Contrast::Ink unfocused = drawnRow();
        QVERIFY2(focused.ratio() >= 4.5, qPrintable(QString::number(focused.ratio())));
        QVERIFY2(unfocused.ratio() >= 4.5, qPrintable(QString::number(unfocused.ratio()) + u' ' + unfocused.ink.name() + u' ' + unfocused.background.name()));
        const double apart = std::hypot(focused.background.red() - unfocused.background.red(),
                                        focused.background.green() - unfocused.background.green(),
                                        focused.background.blue() - unfocused.background.blue());
        QVERIFY2(apart >= 80, qPrintable(focused.background.name() + QStringLiteral(" vs ") + unfocused.background.name()));
    }

    // A button whose job disables it keeps the focus on its page while the job runs (the
    // next arrow key must not change the page from the sidebar) and has it back after.
    void busyButtonKeepsTheFocus_data()
    {
        QTest::addColumn<int>("entry");
        QTest::addColumn<bool>("dark");
        // Each button in one appearance, by turns: what the focus does is the same in both.
        const QList<BusyButton> buttons = busyButtons();
        for (int i = 0; i < buttons.size(); ++i) {
            const bool dark = i % 2 == 1;
            QTest::newRow((QByteArray(buttons[i].screen) + ' ' + buttons[i].name + (dark ? ", dark" : ", light")).constData())
                << i << dark;
        }
    }

    void busyButtonKeepsTheFocus()
    {
        QFETCH(int, entry);
        QFETCH(bool, dark);
        Appearance::use(dark);
        const BusyButton button = busyButtons().at(entry);
        BusyWindow busy(QString::fromLatin1(button.screen));
        FakeControlProgram &fake = busy.fake;
        ViewModelFixture &vm = busy.vm;
        MainWindow &window = *busy.window;
        if (button.prepare) {
            button.prepare(vm.viewModel());
            PageTesting::waitUntilQuiet(fake, 500);
        }
        if (!button.question.isEmpty())
            vm->setAiQuestion(button.question);
        // From now on every run takes a while.
        fake.answerEveryCommand(QJsonObject{{"json", ok()}, {"sleep", 1.5}});
        settleEvents();

        QWidget *page = window.currentScreen();
        auto *pushButton = window.findChild<QAbstractButton *>(QString::fromLatin1(button.name));
        QVERIFY(pushButton);
        const bool onPage = isInside(pushButton, page);
        QTRY_VERIFY(pushButton->isEnabled());
        pushButton->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), pushButton);
        QSignalSpy focusMoves(qApp, &QApplication::focusChanged);
        QTest::keyClick(pushButton, Qt::Key_Space);

        QTRY_VERIFY2(!pushButton->isEnabled(), qPrintable(vm->statusMessage() + u'|' + vm->aiQuestion()));
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(!onPage || isInside(focus, page), qPrintable(describe(focus)));
        QVERIFY2(isInside(focus, pushButton->parentWidget()), qPrintable(describe(focus)));
        // Straight to the button's place, with no stop on the way for a screen reader to
        // announce; there it reads as the busy button, focused.
        QCOMPARE(focusMoves.size(), 1);
        QCOMPARE(focusMoves.first().at(1).value<QWidget *>(), focus);
        QAccessibleInterface *place = QAccessible::queryAccessibleInterface(focus);
        QAccessibleInterface *busyButton = QAccessible::queryAccessibleInterface(pushButton);
        QCOMPARE(place->role(), busyButton->role());
        QCOMPARE(place->text(QAccessible::Name), busyButton->text(QAccessible::Name));
        QCOMPARE(place->rect(), busyButton->rect());
        QVERIFY(place->state().focused);
        QVERIFY(place->state().disabled);

        // Tab goes on to the control after the button, Shift+Tab to the one before it.
        QWidget *after = neighbourInChain(pushButton, true);
        QWidget *before = neighbourInChain(pushButton, false);
        QVERIFY(after && before);
        QTest::keyClick(focus, Qt::Key_Tab);
        QCOMPARE(describe(QApplication::focusWidget()), describe(after));
        focus->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focus, Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(describe(QApplication::focusWidget()), describe(before));
        focus->setFocus(Qt::OtherFocusReason);

        // An arrow key there leaves the page as it was.
        QTest::keyClick(focus, Qt::Key_Down);
        QCOMPARE(window.currentScreen(), page);

        QTRY_VERIFY_WITH_TIMEOUT(pushButton->isEnabled(), 20000);
        QCOMPARE(QApplication::focusWidget(), pushButton);
        PageTesting::waitUntilQuiet(fake, 500);
    }

    // The set-up button asks first; once the question is answered by the keyboard, the
    // focus is back on the page while the set-up runs, and on the button after it.
    void bootstrapButtonKeepsTheFocusPastItsQuestion()
    {
        BusyWindow busy(QStringLiteral("install"));
        FakeControlProgram &fake = busy.fake;
        MainWindow &window = *busy.window;
        fake.answerEveryCommand(QJsonObject{{"json", ok()}, {"sleep", 1.5}});
        QWidget *page = window.currentScreen();
        auto *button = page->findChild<QPushButton *>(QStringLiteral("bootstrapButton"));
        QVERIFY(button);
        QTRY_VERIFY(button->isEnabled());
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        QMessageBox *box = nullptr;
        QTRY_VERIFY((box = page->findChild<QMessageBox *>(QStringLiteral("confirmBootstrapDialog"))) && box->isVisible());
        QApplication::setActiveWindow(box);
        QTest::keyClick(box, Qt::Key_Return);
        // The window's own focus: the one its next activation restores.
        QTRY_VERIFY(!button->isEnabled());
        QTRY_VERIFY(window.focusWidget() && isInside(window.focusWidget(), page));
        QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 20000);
        QCOMPARE(window.focusWidget(), button);
        PageTesting::waitUntilQuiet(fake, 500);
    }

    // Where the person moved the focus while the job ran, it stays.
    void busyButtonLeavesAMovedFocus()
    {
        BusyWindow busy(QStringLiteral("hub"));
        FakeControlProgram &fake = busy.fake;
        MainWindow &window = *busy.window;
        fake.answerEveryCommand(QJsonObject{{"json", ok()}, {"sleep", 1.5}});
        auto *discover = window.currentScreen()->findChild<QPushButton *>(QStringLiteral("discoverHubsButton"));
        QVERIFY(discover);
        discover->setFocus(Qt::TabFocusReason);
        QTest::keyClick(discover, Qt::Key_Space);
        QTRY_VERIFY(!discover->isEnabled());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *moved = QApplication::focusWidget();
        QVERIFY(moved && moved != discover);
        QTRY_VERIFY_WITH_TIMEOUT(discover->isEnabled(), 20000);
        QCOMPARE(QApplication::focusWidget(), moved);
        PageTesting::waitUntilQuiet(fake, 500);
    }

    // A binding row without a shared folder has no button; the keyboard reaches it and
    // opens its menu, the only way to its actions.
    void bindingRowOpensItsMenuByKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }

    void bindingRowOpensItsMenuByKey()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        WindowStates::FilledWindow filled(QStringLiteral("sync"), QStringLiteral("automatic"), QString(), QSize(1200, 900));
        SyncOverview bare = Records::syncItem(QStringLiteral("g9"));
        bare.sharedFolder.reset();
        filled.vm->setSyncItems({bare});
        settleEvents();
        QApplication::setActiveWindow(&filled.window);
        QWidget *row = filled.window.currentScreen()->findChild<QWidget *>(QStringLiteral("SyncOverviewRow"));
        QVERIFY(row);
        QVERIFY(row->focusPolicy() & Qt::TabFocus);
        row->setFocus(Qt::TabFocusReason);
        QCOMPARE(QApplication::focusWidget(), row);

        QTest::keyClick(row, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = row->findChild<QMenu *>(QStringLiteral("bindingMenu"))) && menu->isVisible());
        QStringList actions;
        for (QAction *action : menu->actions())
            actions.append(action->text());
        QCOMPARE(actions, (QStringList{"刷新此项目", "索引此项目", "搜索此项目", "删除绑定"}));
        menu->close();
    }

    // ---- The library's rows, rebuilt by their own job ----------------------------------

    // 恢复, and 删除索引 once confirmed, rebuild the records while their job runs. The
    // focus stays at the row's place all along, not on another row's button or the
    // sidebar, and is on the row's button again when the job ends; the list keeps the
    // height its rows need and shows the focused row.
    void libraryRowKeepsTheFocusAtItsPlace_data()
    {
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("dark");
        for (bool dark : {false, true}) {
            const char *look = dark ? ", dark" : ", light";
            QTest::newRow((QByteArray("恢复") + look).constData()) << true << dark;
            QTest::newRow((QByteArray("删除索引, confirmed") + look).constData()) << false << dark;
        }
    }

    void libraryRowKeepsTheFocusAtItsPlace()
    {
        QFETCH(bool, restore);
        QFETCH(bool, dark);
        Appearance::use(dark);
        // More records than the list shows at once; the last one is acted on.
        const auto records = [](const char *lastStatus) {
            QJsonArray sources;
            for (int i = 1; i <= 6; ++i) {
                QJsonObject source = Replies::documentSource(QStringLiteral("s%1").arg(i),
                                                             QStringLiteral("docs/%1.md").arg(i),
                                                             QStringLiteral("/p/docs/%1.md").arg(i));
                if (i == 6)
                    source.insert(QStringLiteral("content_status"), QString::fromLatin1(lastStatus));
                sources.append(source);
            }
            return Replies::ok("result", QJsonObject{{"group_id", "g1"}, {"project_id", "p1"}, {"status", ""},
                                                     {"query", ""}, {"sources", sources},
                                                     {"count", sources.size()}, {"real_files_deleted", false}});
        };
        BusyWindow busy(QStringLiteral("ai"));
        FakeControlProgram &fake = busy.fake;
        ViewModelFixture &vm = busy.vm;
        MainWindow &window = *busy.window;
        fake.answer("ai library list", records(restore ? "deleted_local" : "indexed"));
        vm->setAiSelectedGroupID(QStringLiteral("g1"));
        PageTesting::waitUntilQuiet(fake, 500);
        auto *list = window.currentScreen()->findChild<RowList *>(QStringLiteral("documentRecords"));
        QVERIFY(list);
        QTRY_COMPARE(list->rows().size(), 6);
        // The job takes a while, and the records come back with the last one changed.
        QJsonObject slowly = Replies::ok("result", Replies::sourceMutation());
        slowly.insert(QStringLiteral("sleep"), 0.8);
        fake.answer(restore ? "ai library restore" : "ai library delete", slowly);
        fake.answer("ai library list", records(restore ? "pending" : "deleted_local"));

        QWidget *row = list->rows().last();
        const char *before = restore ? "restoreDocument" : "deleteDocument";
        const char *after = restore ? "deleteDocument" : "restoreDocument";
        auto *button = row->findChild<QPushButton *>(QString::fromLatin1(before));
        QVERIFY(button);
        QTRY_VERIFY(button->isEnabled());
        button->setFocus(Qt::TabFocusReason);
        QTest::keyClick(button, Qt::Key_Space);
        if (!restore) {
            QMessageBox *alert = nullptr;
            QTRY_VERIFY((alert = window.findChild<QMessageBox *>(QStringLiteral("deleteSourceAlert"))) && alert->isVisible());
            QApplication::setActiveWindow(alert);
            auto *confirm = alert->findChild<QPushButton *>(QStringLiteral("confirmDeleteButton"));
            confirm->setFocus(Qt::TabFocusReason);
            QTest::keyClick(confirm, Qt::Key_Space);
            QApplication::setActiveWindow(&window);
        }
        QTRY_VERIFY(!button->isEnabled());
        QTRY_VERIFY(window.focusWidget() && isInside(window.focusWidget(), row));

        // Rebuilt while the job runs: the focus is in the new row, and on its button again
        // once the job has ended.
        QTRY_VERIFY_WITH_TIMEOUT(list->rows().last() != row, 20000);
        QWidget *newRow = list->rows().last();
        QTRY_VERIFY(window.focusWidget() && isInside(window.focusWidget(), newRow));
        auto *again = newRow->findChild<QPushButton *>(QString::fromLatin1(after));
        QVERIFY(again);
        QTRY_VERIFY_WITH_TIMEOUT(again->isEnabled(), 20000);
        // The window's own focus: the one its next activation restores.
        QCOMPARE(window.focusWidget(), again);
        settleEvents();
        QCOMPARE(list->height(), list->maximumHeight());
        auto *scroll = list->findChild<QScrollArea *>();
        QVERIFY(scroll);
        const QRect shown(again->mapTo(scroll->viewport(), QPoint(0, 0)), again->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown),
                 qPrintable(QString::number(shown.y()) + QStringLiteral(" of ") + QString::number(scroll->viewport()->height())));
        PageTesting::waitUntilQuiet(fake, 500);
    }

    // The toolbar's 停止 disables itself once the chat client has gone; pressed by Space,
    // it keeps the focus in the window as the page's busy buttons do.
    void toolbarStopKeepsTheFocus_data() { Appearance::rows(); }

    void toolbarStopKeepsTheFocus()
    {
        QFETCH(bool, dark);
        Appearance::use(dark);
        BusyWindow busy(QStringLiteral("hub"));
        MainWindow &window = *busy.window;
        FakeClientRun client;
        QVERIFY(client.start(*busy.vm->processController(), {FakeClientRun::waitForSignal()}));
        auto *stop = window.findChild<QAbstractButton *>(QStringLiteral("toolbarStopButton"));
        QVERIFY(stop);
        QTRY_VERIFY(stop->isEnabled());
        QWidget *page = window.currentScreen();
        stop->setFocus(Qt::TabFocusReason);
        QTest::keyClick(stop, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!stop->isEnabled(), 20000);

        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        QVERIFY2(isInside(focus, window.toolbar()), qPrintable(describe(focus)));
        QTest::keyClick(focus, Qt::Key_Down);
        QCOMPARE(window.currentScreen(), page);
        QCOMPARE(window.selectionRaw(), QStringLiteral("hub"));
        QTest::keyClick(focus, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), neighbourInChain(stop, true));
        PageTesting::waitUntilQuiet(busy.fake, 500);
    }

    // At the window's minimum size the page scrolls the focused control into view and
    // rings it, however the keyboard or the program moved the focus: from outside the page
    // by Tab or Shift+Tab, or set by the program.
    void pageScrollsTheFocusIntoView_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("dark");
        for (bool dark : {false, true}) {
            const char *look = dark ? ", dark" : ", light";
            QTest::newRow(qPrintable(QStringLiteral("overview, first Tab from the sidebar") + look))
                << "overview" << "tab" << dark;
            QTest::newRow(qPrintable(QStringLiteral("ai, Shift+Tab from the toolbar") + look)) << "ai" << "backtab" << dark;
            QTest::newRow(qPrintable(QStringLiteral("profiles, set by the program") + look)) << "profiles" << "program" << dark;
        }
    }

    void pageScrollsTheFocusIntoView()
    {
        QFETCH(QString, screen);
        QFETCH(QString, how);
        QFETCH(bool, dark);
        Appearance::use(dark);
        WindowStates::FilledWindow filled(screen, QStringLiteral("automatic"), QString(), QSize(980, 660));
        MainWindow &window = filled.window;
        // A usable project root: no notice above the overview's actions.
        GlobalLauncherConfig config = filled.vm->config();
        config.projectRoot = TestSupport::fakeProjectDir();
        filled.vm->setConfig(config);
        settleEvents();
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        QCOMPARE(window.size(), QSize(980, 660));
        QWidget *page = window.currentScreen();
        auto *scroll = page->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QVERIFY(scroll);
        QWidget *viewport = scroll->viewport();
        const auto shown = [viewport](const QWidget *control) {
            return viewport->rect().contains(QRect(control->mapTo(viewport, QPoint(0, 0)), control->size()));
        };

        QWidget *control = nullptr;
        if (how == u"tab") {
            window.sidebar()->setFocus(Qt::TabFocusReason);
            control = neighbourInChain(window.sidebar(), true);
            QVERIFY(control && isInside(control, page));
            QVERIFY2(!shown(control), qPrintable(describe(control) + QStringLiteral(" is in view already")));
            QTest::keyClick(window.sidebar(), Qt::Key_Tab);
        } else if (how == u"backtab") {
            QWidget *refresh = window.toolbar()->widgetForAction(window.toolbar()->refreshAction());
            refresh->setFocus(Qt::TabFocusReason);
            control = neighbourInChain(refresh, false);
            QVERIFY(control && isInside(control, page));
            QVERIFY2(!shown(control), qPrintable(describe(control) + QStringLiteral(" is in view already")));
            QTest::keyClick(refresh, Qt::Key_Tab, Qt::ShiftModifier);
        } else {
            const QList<QWidget *> controls = reachableControls(page);
            const auto hidden = std::find_if(controls.crbegin(), controls.crend(), [&](QWidget *w) { return !shown(w); });
            QVERIFY(hidden != controls.crend());
            control = *hidden;
            control->setFocus(Qt::OtherFocusReason);
        }
        QCOMPARE(QApplication::focusWidget(), control);
        settleEvents();
        QVERIFY2(shown(control), qPrintable(describe(control) + QStringLiteral(" out of view")));
        // A button shows its ring once the keyboard moved the focus.
        if (how == u"program")
            return;
        const FocusLook look = focusLook(&window, control);
        QVERIFY2(look.legible >= look.wanted, qPrintable(describe(control) + u' ' + QString::number(look.legible)
                                                         + QStringLiteral(" of ") + QString::number(look.wanted)));
    }

    // What a screen reader finds at each stop of a walk: the binding row says it is a list
    // item; the focus ring is no control of the tree.
    void screenReaderFindsEachStop_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<bool>("dark");
        for (bool dark : {false, true}) {
            for (const char *screen : {"sync", "overview", "ai"})
                QTest::newRow((QByteArray(screen) + (dark ? ", dark" : ", light")).constData()) << screen << dark;
        }
    }

    void screenReaderFindsEachStop()
    {
        QFETCH(QString, screen);
        QFETCH(bool, dark);
        Appearance::use(dark);
        WindowStates::FilledWindow filled(screen, QStringLiteral("automatic"), QString(), QSize(1200, 900));
        MainWindow &window = filled.window;
        QApplication::setActiveWindow(&window);
        window.activateWindow();
        window.sidebar()->setFocus(Qt::TabFocusReason);
        QStringList faults;
        int rings = 0;
        int rows = 0;
        tabCycle(true, [&](QWidget *stop) {
            QAccessibleInterface *face = QAccessible::queryAccessibleInterface(stop);
            if (!face || !face->state().focused)
                faults.append(describe(stop) + QStringLiteral(" not read as focused"));
            if (stop->objectName() == u"SyncOverviewRow") {
                ++rows;
                if (face->role() != QAccessible::ListItem || face->text(QAccessible::Name) != stop->accessibleName())
                    faults.append(QStringLiteral("binding row read as role ") + QString::number(face->role()) + u' '
                                  + face->text(QAccessible::Name));
            }
            for (QWidget *ring : window.findChildren<QWidget *>(QStringLiteral("focusRing"))) {
                if (!ring->isVisible())
                    continue;
                ++rings;
                if (inAccessibleTree(ring))
                    faults.append(QStringLiteral("the ring around ") + describe(stop) + QStringLiteral(" is in the tree"));
            }
        });
        QVERIFY(rings > 0);
        QCOMPARE(rows > 0, screen == u"sync");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    }
};

QTEST_MAIN(TestKeyboard)
#include "TestKeyboard.moc"
