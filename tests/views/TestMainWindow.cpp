// The window: initial load once per window, routing of the sidebar rows, the stored
// selection, onboarding ⇄ split view, the refresh command and several windows over one
// view model.

#include "AssistiveInput.h"
#include "Appearance.h"
#include "Contrast.h"
#include "RecordingWorkspace.h"
#include "models/SidebarItem.h"
#include "stores/ViewModelTesting.h"
#include "views/shell/LauncherToolbar.h"
#include "views/shell/MainWindow.h"
#include "views/shell/PageRoutes.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

using namespace ViewModelTesting;

namespace {

QAction *menuAction(MainWindow &window, const char *name)
{
    return window.menuBar()->findChild<QAction *>(QString::fromLatin1(name));
}

EnvironmentCheckReport reportWithStatus(const QString &status)
{
    EnvironmentCheckReport report;
    report.status = status;
    return report;
}

// Lets deleteLater and queued work run.
void settleEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A configuration whose actions all end before they wait: no project root, no interpreter.
GlobalLauncherConfig idleConfig(bool onboarded = true)
{
    GlobalLauncherConfig config = projectConfig();
    config.projectRoot.clear();
    config.pythonExecutable.clear();
    config.hasCompletedOnboarding = onboarded;
    return config;
}

// A row for each page of the sidebar: its raw value, page, title and row.
void addPageRows()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("row");
    const QList<SidebarItem> items = SidebarItems::allCases();
    for (int row = 0; row < items.size(); ++row) {
        const SidebarItem item = items[row];
        QTest::newRow(qPrintable(SidebarItems::rawValue(item)))
            << SidebarItems::rawValue(item) << PageRoutes::pageName(item) << SidebarItems::title(item) << row;
    }
}

// Waits until the fake has started no run for a while, so that every job has ended before
// the test's view model goes (in the program it outlives them all).
void waitUntilQuiet(const FakeControlProgram &fake)
{
    qsizetype seen = -1;
    for (int quietTurns = 0; quietTurns < 8;) {
        QTest::qWait(100);
        const qsizetype runs = fake.runs().size();
        quietTurns = runs == seen && TestSupport::childProcessCount() == 0 ? quietTurns + 1 : 0;
        seen = runs;
    }
}

QString accessibleName(QWidget *window)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(window);
    return face ? face->text(QAccessible::Name) : QString();
}

int indexOf(const QStringList &lines, const QString &prefix, int from = 0)
{
    for (int i = from; i < lines.size(); ++i) {
        if (lines[i].startsWith(prefix))
            return i;
    }
    return -1;
}

} // namespace

class TestMainWindow final : public QObject
{
    Q_OBJECT

private slots:
    // The sidebar keeps the window's colour behind its rows after the appearance switches,
    // and the selected row's text reads on its highlight, in both appearances.
    void listsFollowTheAppearance_data() { Appearance::rows(); }

    void listsFollowTheAppearance()
    {
        QFETCH(bool, dark);
        ViewModelFixture vm(idleConfig());
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace, QStringLiteral("profiles"));
        const Appearance::Switch appearance(dark);
        QCOMPARE(window.sidebar()->palette().color(QPalette::Base),
                 QApplication::palette().color(QPalette::Window));
        auto *profiles = window.currentScreen()->findChild<QListWidget *>(QStringLiteral("profileList"));
        QVERIFY(profiles);
        for (QWidget *list : {static_cast<QWidget *>(window.sidebar()), static_cast<QWidget *>(profiles)}) {
            for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
                const QPalette palette = list->palette();
                const double ratio = Contrast::ratio(palette.color(group, QPalette::HighlightedText),
                                                     palette.color(group, QPalette::Highlight));
                QVERIFY2(ratio >= 4.5, qPrintable(list->objectName() + u' ' + QString::number(ratio)));
            }
        }
    }

    void firstShowRunsTheInitialLoad()
    {
        FakeControlProgram fake;
        fake.answer("profile list", reply(profilesReply({})));
        fake.answer("environment check", reply(ok({{"report", reportJson("ok")}})));
        fake.answer("environment manual-commands", reply(commandsReply({"python3 -m venv .venv"})));
        ViewModelFixture vm(projectConfig());
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace);
        QCOMPARE(window.windowTitle(), QStringLiteral("概览"));
        QCOMPARE(window.minimumSize(), QSize(980, 660));
        QVERIFY(commandLines(fake).isEmpty());

        window.show();

        // The load's last step fills the manual commands.
        QTRY_VERIFY_WITH_TIMEOUT(!vm->bootstrapResult().copyableCommands.isEmpty(), 60000);
        const QStringList expected{"profile list", "profile list", "environment check",
                                   "environment verify --venv-path " + venv(),
                                   "environment manual-commands --profile pellan --venv-path " + venv()};
        QCOMPARE(commandLines(fake), expected);
        QVERIFY(vm->environmentReport().has_value());
        QCOMPARE(vm->pythonStatus().summary, QStringLiteral("可用: Python 3.11.6"));
    }

    // Without a project root and an interpreter every step ends before it waits, so the
    // whole load is over when show() returns.
    void oncePerWindow()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        const QString loaded = QStringLiteral("请先配置 Python 项目路径。");

        RecordingWorkspace workspace;
        MainWindow first(vm.viewModel(), workspace);
        first.show();
        QCOMPARE(vm->statusMessage(), loaded);

        vm->setStatusMessage(QString());
        first.hide();
        first.show();
        QCOMPARE(vm->statusMessage(), QString());

        // A second window shares the view model, opens on the overview and loads again.
        first.setSelectionRaw(QStringLiteral("logs"));
        QPointer<MainWindow> second = first.openNewWindow();
        QCOMPARE(vm->statusMessage(), loaded);
        QCOMPARE(second->selectionRaw(), QStringLiteral("overview"));
        QCOMPARE(second->currentScreen()->objectName(), QStringLiteral("OverviewView"));
        QCOMPARE(first.selectionRaw(), QStringLiteral("logs"));
        second->close();
        settleEvents();
        QVERIFY(second.isNull());
    }

    void routing_data()
    {
        addPageRows();
        QTest::newRow("unknown text") << "settings-v2" << "OverviewView" << "概览" << 0;
        QTest::newRow("other case") << "Logs" << "OverviewView" << "概览" << 0;
        QTest::newRow("empty") << "" << "OverviewView" << "概览" << 0;
    }

    void routing()
    {
        QFETCH(QString, stored);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(int, row);
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace, stored);
        window.show();

        QVERIFY(!window.isShowingOnboarding());
        QCOMPARE(window.currentScreen()->objectName(), page);
        // The page itself, not something standing in under its name.
        QCOMPARE(QString::fromLatin1(window.currentScreen()->metaObject()->className()), page);
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.sidebar()->currentRow(), row);
        QCOMPARE(window.sidebar()->item(row)->text(), title);
        // The stored text stays as it was until the user picks a row.
        QCOMPARE(window.selectionRaw(), stored);
    }

    void pickingRows()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace, QStringLiteral("settings-v2"));
        window.show();
        QListWidget *sidebar = window.sidebar();
        QPointer<QWidget> overview = window.currentScreen();

        // Clicking the highlighted row replaces an unknown text, and keeps the page.
        const QRect first = sidebar->visualItemRect(sidebar->item(0));
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, first.center());
        QCOMPARE(window.selectionRaw(), QStringLiteral("overview"));
        settleEvents();
        QCOMPARE(window.currentScreen(), overview.data());

        // The keyboard selects as well; every change of page creates the page anew.
        sidebar->setFocus();
        QTest::keyClick(sidebar, Qt::Key_Down);
        QCOMPARE(window.selectionRaw(), QStringLiteral("profiles"));
        QCOMPARE(window.currentScreen()->objectName(), QStringLiteral("ProfilesView"));
        QCOMPARE(window.windowTitle(), QStringLiteral("Profiles"));
        QTest::keyClick(sidebar, Qt::Key_Up);
        settleEvents();
        QVERIFY(overview.isNull());
        QCOMPARE(window.currentScreen()->objectName(), QStringLiteral("OverviewView"));

        // Re-picking the current row does nothing.
        QPointer<QWidget> again = window.currentScreen();
        QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, first.center());
        settleEvents();
        QCOMPARE(window.currentScreen(), again.data());
    }

    // Whatever the user or an assistive tool does in the sidebar, the window shows the page
    // of the one highlighted row, under that page's title, and only a change of page moves
    // the highlight. A tool selects a row through the selection model or the row's toggle
    // action, neither of which moves the current row.
    void sidebarKeepsThePageHighlighted_data()
    {
        QTest::addColumn<QString>("gesture");
        QTest::addColumn<QString>("page");
        QTest::newRow("ctrl+click on the highlighted row") << "ctrl-click" << "logs";
        QTest::newRow("click below the last row") << "click-below" << "logs";
        QTest::newRow("ctrl+space") << "ctrl-space" << "logs";
        QTest::newRow("space") << "space" << "logs";
        QTest::newRow("ctrl+click on another row") << "ctrl-click-other" << "profiles";
        QTest::newRow("selection model, current row unmoved") << "select hub" << "hub";
        QTest::newRow("selection model, added to the selection") << "add hub" << "hub";
        QTest::newRow("selection model, shown row deselected") << "deselect logs" << "logs";
        QTest::newRow("accessible toggle of a row") << "toggle ai" << "ai";
        QTest::newRow("accessible toggle of the shown row") << "toggle logs" << "logs";
    }

    void sidebarKeepsThePageHighlighted()
    {
        QFETCH(QString, gesture);
        QFETCH(QString, page);
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace, QStringLiteral("logs"));
        window.show();
        QListWidget *sidebar = window.sidebar();
        sidebar->setFocus();
        const QRect logsRow = sidebar->visualItemRect(sidebar->item(int(SidebarItem::logs)));
        const QRect lastRow = sidebar->visualItemRect(sidebar->item(sidebar->count() - 1));
        const QPoint below(lastRow.center().x(), lastRow.bottom() + 40);
        QVERIFY(below.y() < sidebar->viewport()->height());
        QVERIFY(!sidebar->indexAt(below).isValid());
        const QString way = gesture.section(u' ', 0, 0);
        const int targetRow = int(SidebarItems::fromRawValue(gesture.section(u' ', 1)).value_or(SidebarItem::logs));
        const QModelIndex target = sidebar->model()->index(targetRow, 0);

        if (way == u"ctrl-click") {
            QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, Qt::ControlModifier, logsRow.center());
        } else if (way == u"click-below") {
            QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, {}, below);
        } else if (way == u"ctrl-space") {
            QTest::keyClick(sidebar, Qt::Key_Space, Qt::ControlModifier);
        } else if (way == u"space") {
            QTest::keyClick(sidebar, Qt::Key_Space);
        } else if (way == u"ctrl-click-other") {
            const QRect profilesRow = sidebar->visualItemRect(sidebar->item(int(SidebarItem::profiles)));
            QTest::mouseClick(sidebar->viewport(), Qt::LeftButton, Qt::ControlModifier, profilesRow.center());
        } else if (way == u"select") {
            sidebar->selectionModel()->select(target, QItemSelectionModel::ClearAndSelect);
        } else if (way == u"add") {
            sidebar->selectionModel()->select(target, QItemSelectionModel::Select);
        } else if (way == u"deselect") {
            sidebar->selectionModel()->select(target, QItemSelectionModel::Deselect);
        } else {
            QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sidebar);
            QVERIFY(list && list->tableInterface());
            QVERIFY(AssistiveInput::act(list->tableInterface()->cellAt(targetRow, 0),
                                        QAccessibleActionInterface::toggleAction()));
        }
        settleEvents();

        const SidebarItem shown = SidebarItems::fromRawValue(page).value();
        QCOMPARE(window.selection(), shown);
        QCOMPARE(window.currentScreen()->objectName(), PageRoutes::pageName(shown));
        QCOMPARE(window.windowTitle(), SidebarItems::title(shown));
        QCOMPARE(accessibleName(&window), SidebarItems::title(shown));
        const int row = int(shown);
        QCOMPARE(sidebar->currentRow(), row);
        const QList<QListWidgetItem *> selected = sidebar->selectedItems();
        QCOMPARE(selected.size(), 1);
        QCOMPARE(sidebar->row(selected.first()), row);
    }

    void onboardingOrSplitView()
    {
        GlobalLauncherConfig config = idleConfig(false);
        ViewModelFixture vm(config);
        vm->setConfig(config);
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace, QStringLiteral("logs"));
        window.show();
        QVERIFY(window.isShowingOnboarding());
        QCOMPARE(window.currentScreen()->objectName(), QStringLiteral("OnboardingView"));
        QVERIFY(window.toolbar()->isHidden());
        // Never untitled: where no page names the window, the program does, for a screen
        // reader too.
        QCOMPARE(window.windowTitle(), QStringLiteral("Vantorel 工作台"));
        QCOMPARE(accessibleName(&window), QStringLiteral("Vantorel 工作台"));

        // Finished in an earlier run: only a report with "error" brings onboarding back.
        config.hasCompletedOnboarding = true;
        vm->setConfig(config);
        QVERIFY(!window.isShowingOnboarding());
        QCOMPARE(window.currentScreen()->objectName(), QStringLiteral("LogsView"));
        QVERIFY(!window.toolbar()->isHidden());
        QCOMPARE(window.windowTitle(), QStringLiteral("日志"));
        QCOMPARE(accessibleName(&window), QStringLiteral("日志"));
        vm->setEnvironmentReport(reportWithStatus(QStringLiteral("warning")));
        QVERIFY(!window.isShowingOnboarding());
        vm->setEnvironmentReport(reportWithStatus(QStringLiteral("error")));
        QVERIFY(window.isShowingOnboarding());
        QCOMPARE(window.windowTitle(), QStringLiteral("Vantorel 工作台"));

        // No rebuild while the choice stays the same.
        QPointer<QWidget> onboarding = window.currentScreen();
        EnvironmentCheckReport other = reportWithStatus(QStringLiteral("error"));
        other.profile = QStringLiteral("pellan");
        vm->setEnvironmentReport(other);
        settleEvents();
        QCOMPARE(window.currentScreen(), onboarding.data());

        // Once left during this run, the split view stays whatever later reports say.
        vm->skipOnboarding();
        QVERIFY(!window.isShowingOnboarding());
        settleEvents();
        QVERIFY(onboarding.isNull());
        vm->setEnvironmentReport(reportWithStatus(QStringLiteral("warning")));
        vm->setEnvironmentReport(reportWithStatus(QStringLiteral("error")));
        QVERIFY(!window.isShowingOnboarding());
        QCOMPARE(window.currentScreen()->objectName(), QStringLiteral("LogsView"));
    }

    // A window that opens on a page while onboarding shows keeps that page once onboarding
    // is left: the sidebar, which gets the focus then, does not pick its first row.
    void pageSurvivesOnboarding_data() { addPageRows(); }

    void pageSurvivesOnboarding()
    {
        QFETCH(QString, stored);
        QFETCH(QString, page);
        QFETCH(QString, title);
        QFETCH(int, row);
        ViewModelFixture vm(idleConfig(false));
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace, stored);
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(window.isShowingOnboarding());

        vm->skipOnboarding();
        settleEvents();
        QVERIFY(!window.isShowingOnboarding());
        QVERIFY(window.sidebar()->hasFocus());
        QCOMPARE(window.currentScreen()->objectName(), page);
        QCOMPARE(window.windowTitle(), title);
        QCOMPARE(window.sidebar()->currentRow(), row);
        QCOMPARE(window.selectionRaw(), stored);
    }

    // Each press is its own job: the profile list first, then, once its reload is over,
    // the selected profile's state. Also while onboarding shows.
    void refreshCommand()
    {
        FakeControlProgram fake;
        fake.answer("profile list", QJsonObject{{"json", profilesReply({"pellan"})}, {"sleep", 0.2}});
        GlobalLauncherConfig config = projectConfig(QStringLiteral("pellan"));
        config.hasCompletedOnboarding = false;
        ViewModelFixture vm(config);
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace);
        QVERIFY(window.isShowingOnboarding());
        QAction *refresh = menuAction(window, "menuRefresh");
        QVERIFY(refresh);
        QCOMPARE(refresh->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
        QVERIFY(refresh->isEnabled());

        // Without showing the window, so that only the two presses run.
        refresh->trigger();
        refresh->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(commandLines(fake), QStringList({"profile list", "profile list"}), 30000);

        // Two profile reloads (from selecting the profile), two per-profile reloads after them.
        QTRY_COMPARE_WITH_TIMEOUT(commandLines(fake).filter(QStringLiteral("environment manual-commands")).size(), 2,
                                  60000);
        QTRY_COMPARE_WITH_TIMEOUT(commandLines(fake).filter(QStringLiteral("launcher get")).size(), 4, 60000);
        const QStringList lines = commandLines(fake);
        const int firstManual = indexOf(lines, QStringLiteral("environment manual-commands"));
        const int thirdLauncher =
            indexOf(lines, QStringLiteral("launcher get"),
                    indexOf(lines, QStringLiteral("launcher get"), indexOf(lines, QStringLiteral("launcher get")) + 1) + 1);
        QVERIFY2(firstManual >= 0 && firstManual < thirdLauncher, qPrintable(lines.join(u'\n')));
        waitUntilQuiet(fake);
    }

    void menu()
    {
        ViewModelFixture vm(idleConfig());
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace);
        const QList<QAction *> actions = window.menuBar()->actions().first()->menu()->actions();
        QStringList texts;
        for (QAction *action : actions) {
            if (!action->isSeparator())
                texts.append(action->text());
        }
        QCOMPARE(texts, QStringList({"关于 Vantorel 工作台", "刷新状态", "新建窗口", "退出 Vantorel 工作台"}));
        QCOMPARE(menuAction(window, "menuAbout")->menuRole(), QAction::AboutRole);
        QCOMPARE(menuAction(window, "menuNewWindow")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        QCOMPARE(menuAction(window, "menuQuit")->menuRole(), QAction::QuitRole);
    }

    // Pages come and go while slow jobs they started finish behind them, and onboarding
    // flips meanwhile: nothing may touch a page that has gone (the sanitizer build checks).
    void churn()
    {
        FakeControlProgram fake;
        fake.answerEveryCommand(QJsonObject{{"json", ok()}, {"sleep", 0.05}});
        fake.answer("profile list", QJsonObject{{"json", profilesReply({"pellan"})}, {"sleep", 0.05}});
        ViewModelFixture vm(projectConfig(QStringLiteral("pellan")));
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace);
        window.show();
        const QList<SidebarItem> items = SidebarItems::allCases();
        for (int round = 0; round < 4; ++round) {
            for (SidebarItem item : items) {
                window.setSelectionRaw(SidebarItems::rawValue(item));
                QTest::qWait(15);
                if (int(item) % 5 == round % 5) {
                    vm->setEnvironmentReport(reportWithStatus(QStringLiteral("error")));
                    QTest::qWait(10);
                    vm->setEnvironmentReport(reportWithStatus(QStringLiteral("ok")));
                }
            }
        }
        // Let the last jobs end behind the last pages.
        waitUntilQuiet(fake);
        settleEvents();
        QVERIFY(!window.isShowingOnboarding());
        QCOMPARE(window.currentScreen()->objectName(), PageRoutes::pageName(items.last()));
    }
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
