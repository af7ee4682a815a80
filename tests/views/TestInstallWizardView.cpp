// The install wizard over the real view model and the fake project: its cards by mode and
// use, the summary, the interpreter chooser, the confirmation before the set-up, the work
// it starts when shown and the three result lists.

#include "Appearance.h"
#include "BusyWindow.h"
#include "Contrast.h"
#include "RowScrolling.h"
#include "SelectionRoads.h"
#include "SetupPageTesting.h"
#include "views/components/CopyableLabel.h"
#include "views/components/DesignSystem.h"
#include "views/components/LazyRowStack.h"
#include "views/components/StatusBadge.h"
#include "views/setup/InstallWizardView.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QJsonArray>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolButton>

#include <algorithm>
#include <memory>

using namespace SetupPageTesting;
using namespace ViewModelTesting;

namespace {

// No project root: the page's own loads end before they wait and run nothing.
GlobalLauncherConfig idleConfig(const QString &mode = QStringLiteral("automatic"))
{
    // Everything but the root and the mode comes from projectConfig(). The mode is stored as
    // given, so a test can pass "Manual" or "other", which match neither known mode.
    GlobalLauncherConfig config = projectConfig(QStringLiteral("pellan"));
    config.projectRoot.clear();
    config.installMode = mode;
    return config;
}

using Page = ShownPage<InstallWizardView>;

// Looks the button up anew at each call, so it also finds buttons in rows that arrived after the
// page was built.
QPushButton *button(const Page &page, const char *name)
{
    return find<QPushButton>(page.get(), name);
}

// The page, shown, with one log entry of a detail.
struct DetailShown
{
    // Members are set up in the order they are declared: the page needs the view model, so the
    // view model stands first. Destruction runs the other way and takes the page away before it.
    ViewModelFixture vm{idleConfig()};
    Page page{vm, false};
    // Belongs to the page and is looked up once, so it is valid while no later result replaces the
    // log.
    QLabel *label = nullptr;

    // A QVERIFY in the constructor would return from the constructor and let the test go on, so
    // the outcome is kept here for the test to check.
    bool exposed = false;

    explicit DetailShown(const QString &detail)
    {
        vm->setConfig(idleConfig());
        // The page is on screen before the entry arrives, so its row is built and laid out the way
        // an arriving result does it.
        exposed = QTest::qWaitForWindowExposed(page.get());
        EnvironmentBootstrapResult logged = result({});
        logged.logs = {BootstrapLogEntry{"error", "安装依赖", "pip install -r requirements.txt", detail, 1}};
        vm->setBootstrapResult(logged);
        // The row exists once the result is set, so the label can be looked up here and not
        // earlier.
        label = find<QLabel>(page.get(), "logDetail");
    }

    QString copiedByKeys() const
    {
        // Cleared first, so text left by an earlier copy cannot pass for this one. An empty return
        // then means that the keys copied nothing.
        QGuiApplication::clipboard()->clear();
        QTest::keySequence(label, QKeySequence::Copy);
        return QGuiApplication::clipboard()->text();
    }

    // What the clipboard holds after the detail's menu item of that name and text.
    QString copiedByMenu(const QString &name, const QString &text) const
    {
        // Trouble comes back as a marker in place of the text, "<no menu>" or for example "<no
        // 复制>", so the caller's comparison fails and its output names what was absent.
        QGuiApplication::clipboard()->clear();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(4, 4), label->mapToGlobal(QPoint(4, 4)));
        // sendEvent() delivers before it returns, so the menu can be looked up on the next line.
        // That needs a menu which opens without blocking; one run with exec() would hold the test
        // here.
        QCoreApplication::sendEvent(label, &menuEvent);
        auto *menu = label->findChild<QMenu *>(QStringLiteral("logDetailMenu"));
        if (!menu)
            return QStringLiteral("<no menu>");
        QAction *copy = menu->findChild<QAction *>(name);
        // The item has to be present, enabled and labelled as expected before it is triggered, so
        // a right action under a wrong text does not pass.
        if (!copy || !copy->isEnabled() || copy->text() != text)
            return QStringLiteral("<no ") + text + u'>';
        copy->trigger();
        menu->close();
        return QGuiApplication::clipboard()->text();
    }
};

// The box is looked up straight after the click, so the page has to create it within the click and
// open it without blocking. It is a child of the page, which is how the tests find it and why it
// goes when the page goes.
QMessageBox *openConfirmation(const Page &page)
{
    button(page, "bootstrapButton")->click();
    return find<QMessageBox>(page.get(), "confirmBootstrapDialog");
}

// Reads the colour set on the widget, not pixels, so it works for a label whether or not it has
// been painted.
QColor foreground(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// Resolved against the application's current palette, so the expected colour follows a light or a
// dark appearance.
QColor tone(DesignSystem::Tone tone)
{
    return DesignSystem::color(tone, QGuiApplication::palette());
}

// A set-up log of count entries, told apart by round.
EnvironmentBootstrapResult logResult(int count, int round)
{
    // The message carries the index and the command the round: entry 1 of logResult(40, 1) reads
    // "第 1 条" and "$ step 1". No entry has a detail, so the rows are alike in build and a test
    // adds a detail where it wants a taller one.
    EnvironmentBootstrapResult logged = EnvironmentBootstrapResult::empty();
    for (int i = 0; i < count; ++i)
        logged.logs.append(BootstrapLogEntry{"info", QStringLiteral("第 ") + QString::number(i) + QStringLiteral(" 条"),
                                             QStringLiteral("step ") + QString::number(round), QString(), 0});
    return logged;
}

// Which entry a log row shows, by its message "第 <n> 条".
qsizetype logIndexOf(const QWidget *row)
{
    // "第 7 条" split at blanks gives "第", "7" and "条", and the middle part becomes 7. Text without
    // a number there gives 0, the same as the first entry.
    return labelText(row, "logMessage").section(u' ', 1, 1).toLongLong();
}

} // namespace

// Tests of the page alone use idleConfig() and put results into the view model by hand. Tests of
// started work use FakeControlProgram and projectConfig(), wait for the expected run and then call
// settleRuns() before counting, so a surplus run is seen as well. The view model is declared
// before the page in either kind, so the page is destroyed first.
class TestInstallWizardView final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test and keeps paths from QStandardPaths away from the user's own
    // files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The mode is compared exactly: "Manual" with a capital is not "manual" and gets the cards of
    // the automatic mode. The use changes the frame around the cards but not which cards show.
    void cardsByModeAndUse_data()
    {
        QTest::addColumn<bool>("isOnboarding");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QStringList>("cards");
        const QStringList automatic{"summaryCard", "automaticCard", "stepsCard", "logCard"};
        const QStringList manual{"summaryCard", "manualCard"};
        for (bool onboarding : {false, true}) {
            const char *use = onboarding ? "onboarding" : "sidebar";
            QTest::addRow("%s automatic", use) << onboarding << "automatic" << automatic;
            QTest::addRow("%s manual", use) << onboarding << "manual" << manual;
            QTest::addRow("%s other mode", use) << onboarding << "Manual" << automatic;
        }
    }

    void cardsByModeAndUse()
    {
        QFETCH(bool, isOnboarding);
        QFETCH(QString, mode);
        QFETCH(QStringList, cards);
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig(mode));
        Page page(vm, isOnboarding);

        QCOMPARE(page->objectName(), QStringLiteral("InstallWizardView"));
        QCOMPARE(page->isOnboarding(), isOnboarding);
        // Names are gathered in the order of the list below, not in screen order. The comparison
        // therefore tells which cards show and says nothing about how they are arranged.
        QStringList visible;
        for (const char *name : {"summaryCard", "automaticCard", "stepsCard", "logCard", "manualCard"}) {
            if (shown(page.get(), name))
                visible.append(QString::fromLatin1(name));
        }
        QCOMPARE(visible, cards);
        // Inside the onboarding screen: no header, scroll area or margin of its own.
        QCOMPARE(shown(page.get(), "wizardHeader"), !isOnboarding);
        // Inside onboarding the scroll area must not exist at all; a hidden one would fail here
        // too.
        QCOMPARE(page->findChild<QScrollArea *>(QStringLiteral("pageScroll")) != nullptr, !isOnboarding);
        if (isOnboarding)
            QCOMPARE(page->layout()->contentsMargins(), QMargins());
    }

    // Both pickers go through setInstallMode(): the cards follow at once, the mode is saved.
    void modePicker()
    {
        ViewModelFixture vm(idleConfig());
        // setConfig() changes the model's copy and leaves the saved one alone, which the check of
        // savedConfig() further down relies on.
        vm->setConfig(idleConfig());
        Page page(vm, false);
        auto *picker = find<QComboBox>(page.get(), "summaryModePicker");
        QCOMPARE(picker->count(), 2);
        QCOMPARE(picker->itemText(0), QStringLiteral("自动"));
        QCOMPARE(picker->itemText(1), QStringLiteral("手动"));
        QCOMPARE(picker->currentIndex(), 0);

        // The model moving it is no choice of the user's: nothing is saved.
        vm->setConfig(idleConfig(QStringLiteral("manual")));
        QCOMPARE(picker->currentIndex(), 1);
        // The picker moved, but by the model. If its index change were taken for a user's choice,
        // "manual" would have been saved here.
        QCOMPARE(vm.savedConfig().installMode, QStringLiteral("automatic"));
        vm->setConfig(idleConfig());
        QCOMPARE(picker->currentIndex(), 0);

        picker->setCurrentIndex(1); // as a choice in its list does
        // Both copies are checked: the model's for the page now, the saved one for the next start.
        QCOMPARE(vm->config().installMode, QStringLiteral("manual"));
        QCOMPARE(vm.savedConfig().installMode, QStringLiteral("manual"));
        QVERIFY(shown(page.get(), "manualCard"));
        QVERIFY(!shown(page.get(), "automaticCard"));

        // A mode outside the two shows no selection.
        vm->setConfig(idleConfig(QStringLiteral("other")));
        QCOMPARE(picker->currentIndex(), -1);
    }

    // An empty root or venv shows "未配置", while an empty interpreter leaves its line empty. The
    // last row holds tags and an entity that rich text would swallow or convert.
    void summaryTexts_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("venv");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("all set") << "/srv/chat" << "/srv/chat/.venv/bin/python3" << "/srv/chat/.venv"
                                 << QStringList{"/srv/chat", "/srv/chat/.venv/bin/python3", "/srv/chat/.venv"};
        QTest::newRow("none set") << "" << "" << "" << QStringList{"未配置", "", "未配置"};
        QTest::newRow("markup stays text") << "<b>root</b>" << "python3 &amp;" << "<i>v</i>"
                                           << QStringList{"<b>root</b>", "python3 &amp;", "<i>v</i>"};
    }

    void summaryTexts()
    {
        QFETCH(QString, root);
        QFETCH(QString, python);
        QFETCH(QString, venv);
        // In this method the local name hides the shown() helper.
        QFETCH(QStringList, shown);
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        // Shown first, so that its loads are over before there is a root to load from.
        Page page(vm, false);
        GlobalLauncherConfig config = idleConfig();
        config.projectRoot = root;
        config.pythonExecutable = python;
        config.venvPath = venv;
        vm->setConfig(config);
        QStringList texts;
        for (const char *name : {"summaryProjectRoot", "summaryPython", "summaryVenv"}) {
            auto *label = find<QLabel>(page.get(), name);
            QCOMPARE(label->textFormat(), Qt::PlainText);
            // The paths can be marked with the mouse, so a user can copy them from the summary.
            QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            texts.append(label->text());
        }
        QCOMPARE(texts, shown);
    }

    // The flag is set in the model directly and no set-up runs, so the check is of how the page
    // follows the flag, both up and down.
    void bootstrapButtonFollowsBusyFlag()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        Page page(vm, false);
        QPushButton *start = button(page, "bootstrapButton");
        QCOMPARE(start->text(), QStringLiteral("一键配置 / 修复"));
        QVERIFY(start->isEnabled());
        QVERIFY(!shown(page.get(), "bootstrapBusy"));

        vm->setIsBootstrapping(true);
        QCOMPARE(start->text(), QStringLiteral("配置中"));
        QVERIFY(!start->isEnabled());
        QVERIFY(shown(page.get(), "bootstrapBusy"));
        // Everything else stays usable.
        for (const char *name : {"finishButton", "checkPythonButton", "choosePythonButton", "copyBrewButton"})
            QVERIFY2(button(page, name)->isEnabled(), name);

        vm->setIsBootstrapping(false);
        QCOMPARE(start->text(), QStringLiteral("一键配置 / 修复"));
        QVERIFY(start->isEnabled());
        QVERIFY(!shown(page.get(), "bootstrapBusy"));
    }

    // The finish button is blocked by exactly "failed". Other letter cases, such as "Failed", are
    // other values and leave it enabled, as does needs_action.
    void finishFollowsStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("failed") << "failed" << false;
        QTest::newRow("needs_action") << "needs_action" << true;
        QTest::newRow("done") << "done" << true;
        QTest::newRow("skippable") << "skippable" << true;
        QTest::newRow("Failed") << "Failed" << true;
        QTest::newRow("FAILED") << "FAILED" << true;
    }

    void finishFollowsStatus()
    {
        QFETCH(QString, status);
        QFETCH(bool, enabled);
        GlobalLauncherConfig config = idleConfig();
        // Starts as not completed, so that the three checks after the click can show a change.
        config.hasCompletedOnboarding = false;
        ViewModelFixture vm(config);
        vm->setConfig(config);
        Page page(vm, false);
        vm->setBootstrapResult(result({}, {}, status));
        QPushButton *finish = button(page, "finishButton");
        QCOMPARE(finish->isEnabled(), enabled);
        if (!enabled)
            return;
        // Finishing has three effects: completed in the model, dismissed for this session and
        // completed in the saved configuration, so the wizard stays away now and after a restart.
        finish->click();
        QVERIFY(vm->config().hasCompletedOnboarding);
        QVERIFY(vm->onboardingDismissedForSession());
        QVERIFY(vm.savedConfig().hasCompletedOnboarding);
    }

    // The finishing button's check is drawn in the button's text colour and reads on it in
    // both palettes, also one that turned dark after the page was built.
    void finishIconIsInTheButtonsTextColour_data() { Appearance::rows(); }

    void finishIconIsInTheButtonsTextColour()
    {
        QFETCH(bool, dark);
        GlobalLauncherConfig config = idleConfig();
        ViewModelFixture vm(config);
        Page page(vm, false);
        // Makes sure the button is enabled, since a disabled one is drawn in other colours than
        // the text colour compared below.
        vm->setBootstrapResult(result({}, {}, QStringLiteral("done")));
        // The page above already exists when the palette switches, so an icon drawn once in the
        // earlier colour would show up in the measurement.
        const Appearance::Switch appearance(dark);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        QPushButton *finish = button(page, "finishButton");
        QVERIFY(finish->isEnabled());
        const Contrast::Ink ink = Contrast::measureIn(finish, Contrast::iconArea(finish));
        const QColor text = finish->palette().color(QPalette::ButtonText);
        const QString drawn = QStringLiteral("%1 on %2, text %3").arg(ink.ink.name(), ink.background.name(), text.name());
        // A contrast ratio of 1 means equal colours. The limit of 1.1 leaves room for small
        // differences in drawing, while the next line asks that the icon stands out from the
        // button's background.
        QVERIFY2(Contrast::ratio(ink.ink, text) < 1.1, qPrintable(drawn));
        QVERIFY2(ink.ratio() >= 3.0, qPrintable(drawn));
    }

    // With both values empty the blanks around them stay, giving "使用  在  创建". The last row guards
    // against filling the text by chained arg() calls: after the first call has put in "%1
    // <b>py</b>", a second would replace that "%1" with the venv and leave the real "%2" behind.
    void confirmationText_data()
    {
        QTest::addColumn<QString>("python");
        QTest::addColumn<QString>("venv");
        QTest::addColumn<QString>("message");
        QTest::newRow("both set") << "/usr/local/bin/python3" << "/srv/chat/.venv"
                                  << "将使用 /usr/local/bin/python3 在 /srv/chat/.venv 创建或复用 venv。安装依赖会访问 "
                                     "Python package index。";
        QTest::newRow("both empty") << "" << ""
                                    << "将使用  在  创建或复用 venv。安装依赖会访问 Python package index。";
        QTest::newRow("placeholders stay") << "%1 <b>py</b>" << "%2"
                                           << "将使用 %1 <b>py</b> 在 %2 创建或复用 venv。安装依赖会访问 Python "
                                              "package index。";
    }

    // Built from the configuration when shown; the button only opens it.
    void confirmationText()
    {
        QFETCH(QString, python);
        QFETCH(QString, venv);
        QFETCH(QString, message);
        ViewModelFixture vm(idleConfig());
        GlobalLauncherConfig config = idleConfig();
        // The page is built with this value and the configuration changes afterwards, so a message
        // prepared too early would still contain "earlier".
        config.pythonExecutable = QStringLiteral("earlier");
        vm->setConfig(config);
        Page page(vm, false);
        config.pythonExecutable = python;
        config.venvPath = venv;
        vm->setConfig(config);
        QSignalSpy busy(&vm.viewModel(), &LauncherViewModel::isBootstrappingChanged);

        QMessageBox *box = openConfirmation(page);
        QVERIFY(box);
        QVERIFY(box->isVisible());
        QCOMPARE(box->windowTitle(), QStringLiteral("确认自动配置 Python 环境"));
        QCOMPARE(box->text(), message);
        // The interpreter path is user text, so tags in it have to appear as characters.
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QStringList buttons;
        for (QAbstractButton *choice : box->buttons())
            buttons.append(choice->text());
        // Button order may differ between platforms, so both sides are sorted by code unit: "创"
        // (U+521B) comes before "取" (U+53D6).
        buttons.sort();
        QCOMPARE(buttons, QStringList({"创建 venv 并安装依赖", "取消"}));
        // Return accepts and Escape cancels. pageHoldsStillWhileASetUpRuns() confirms with Return
        // and depends on this default.
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("创建 venv 并安装依赖"));
        QCOMPARE(box->buttonRole(box->defaultButton()), QMessageBox::AcceptRole);
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("取消"));
        // Opening the box must not start the set-up; that waits for the accepting button.
        QCOMPARE(busy.count(), 0);

        // One confirmation at a time.
        button(page, "bootstrapButton")->click();
        // The second click finds the box already open and has to leave it as the single one.
        QCOMPARE(page->findChildren<QMessageBox *>().size(), 1);
    }

    void cancelRunsNothing()
    {
        FakeControlProgram fake;
        ViewModelFixture vm(projectConfig(QStringLiteral("pellan")));
        Page page(vm, false);
        // The page's own loads end first, so the spy made next watches nothing but the
        // confirmation.
        settleRuns(fake);
        QSignalSpy busy(&vm.viewModel(), &LauncherViewModel::isBootstrappingChanged);
        QMessageBox *box = openConfirmation(page);
        // QPointer turns null when its object is deleted. Waiting for that shows that the box is
        // really gone and not merely hidden, so the next click would build a new one.
        QPointer<QMessageBox> watched = box;
        find<QPushButton>(box, "cancelBootstrapButton")->click();
        QTRY_VERIFY(watched.isNull());
        // A set-up would have raised the busy flag before its first wait.
        QCOMPARE(busy.count(), 0);
        settleRuns(fake);
        // Counted after the runs have settled, so a set-up that started late would be seen too.
        QCOMPARE(runsOf(fake, "environment bootstrap"), 0);
    }

    // The flags begin with a blank because they are appended straight to the venv path. With both
    // toggles off nothing follows the path.
    void confirmPassesToggles_data()
    {
        QTest::addColumn<bool>("installDeps");
        QTest::addColumn<bool>("verifyClient");
        QTest::addColumn<QString>("flags");
        QTest::newRow("both on") << true << true << " --install-deps --verify-client";
        QTest::newRow("install only") << true << false << " --install-deps";
        QTest::newRow("verify only") << false << true << " --verify-client";
        QTest::newRow("both off") << false << false << "";
    }

    void confirmPassesToggles()
    {
        QFETCH(bool, installDeps);
        QFETCH(bool, verifyClient);
        QFETCH(QString, flags);
        FakeControlProgram fake;
        // Registered before the page exists, so the set-up finds its answer whenever it starts.
        fake.answer("environment bootstrap", reply(ok({{"status", "done"}})));
        ViewModelFixture vm(projectConfig(QStringLiteral("pellan")));
        Page page(vm, false);
        auto *deps = find<QCheckBox>(page.get(), "installDepsToggle");
        auto *verify = find<QCheckBox>(page.get(), "verifyClientToggle");
        // Both toggles start on, so a click below is needed just for those that the row wants off.
        QVERIFY(deps->isChecked());
        QVERIFY(verify->isChecked());
        if (!installDeps)
            deps->click();
        if (!verifyClient)
            verify->click();
        QCOMPARE(deps->isChecked(), installDeps);
        QCOMPARE(verify->isChecked(), verifyClient);

        QMessageBox *box = openConfirmation(page);
        find<QPushButton>(box, "confirmBootstrapButton")->click();
        // Checked without a wait: the busy flag has to go up within the click, which keeps a
        // second set-up from being started in between.
        QVERIFY(vm->isBootstrapping());
        QCOMPARE(button(page, "bootstrapButton")->text(), QStringLiteral("配置中"));
        QTRY_VERIFY_WITH_TIMEOUT(!vm->isBootstrapping(), 60000);
        settleRuns(fake);
        // The page's loads are logged as well, so the list is reduced to set-up lines. Comparing
        // it with a list of one also proves that the set-up ran once.
        QCOMPARE(commandLines(fake).filter(QStringLiteral("environment bootstrap")),
                 QStringList{"environment bootstrap --profile pellan --venv-path " + venv() + flags});
        QCOMPARE(vm->statusMessage(), QStringLiteral("自动配置已完成"));
    }

    // Page-local: a page created anew starts with both toggles on again.
    void togglesStartOnForEachPage()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        {
            Page first(vm, false);
            find<QCheckBox>(first.get(), "installDepsToggle")->click();
            find<QCheckBox>(first.get(), "verifyClientToggle")->click();
            // Shows that the click took effect; otherwise the new page's toggles would prove
            // nothing.
            QVERIFY(!find<QCheckBox>(first.get(), "installDepsToggle")->isChecked());
        }
        // The first page is gone by the end of the block above, but the view model is the same.
        // Were the toggles kept in it, this page would start with them off.
        Page second(vm, false);
        QVERIFY(find<QCheckBox>(second.get(), "installDepsToggle")->isChecked());
        QVERIFY(find<QCheckBox>(second.get(), "verifyClientToggle")->isChecked());
    }

    // A symbolic link stays as chosen: a venv's interpreter is one.
    void chooserSetsInterpreterAndSaves()
    {
        FakeControlProgram fake;
        ViewModelFixture vm(projectConfig(QStringLiteral("pellan")));
        Page page(vm, false);
        settleRuns(fake);
        const QString link = vm.path(QStringLiteral("python3"));
        QVERIFY(QFile::link(TestSupport::fakePythonPath(), link));
        // Stands for the file the user picks. Without an entry, as in
        // cancelledChooserChangesNothing(), the request ends as if the user had cancelled.
        page.workspace.chooserAnswers.append(link);
        QSignalSpy changes(&vm.viewModel(), &LauncherViewModel::configChanged);

        button(page, "choosePythonButton")->click();

        QCOMPARE(page.workspace.chooserRequests.size(), 1);
        const Workspace::ChooserOptions options = page.workspace.chooserRequests.first();
        QCOMPARE(options.kind, Workspace::ChooserKind::file);
        QCOMPARE(options.acceptLabel, QStringLiteral("选择"));
        // A venv often lies in a folder such as ".venv", whose leading dot hides it, so the
        // chooser has to show hidden entries.
        QVERIFY(options.showHidden);
        QVERIFY(options.startFolder.isEmpty());
        // Picking an interpreter is one change of the configuration, not a separate one for the
        // value and for the save.
        QCOMPARE(changes.count(), 1);
        // The link's own path is kept. Resolving it would give the fake interpreter's path, and
        // for a venv the base interpreter in place of the venv's.
        QCOMPARE(vm->config().pythonExecutable, link);
        QCOMPARE(vm.savedConfig().pythonExecutable, link);
        QCOMPARE(vm->statusMessage(), QStringLiteral("全局配置已保存"));
        QCOMPARE(labelText(page.get(), "summaryPython"), link);
        // The save's follow-up checks the new interpreter and the set-up.
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(fake, "environment verify"), 1, 60000);
        // Lets the follow-up runs end before the fixtures they use are destroyed.
        settleRuns(fake);
    }

    void cancelledChooserChangesNothing()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        // The saved file is compared byte for byte, so a change in a field this test does not name
        // would be noticed too.
        const QByteArray saved = vm.savedBytes();
        Page page(vm, false);
        QSignalSpy changes(&vm.viewModel(), &LauncherViewModel::configChanged);
        button(page, "choosePythonButton")->click();
        // The chooser was really asked, so the unchanged state below comes from the cancelling and
        // not from a button that did nothing.
        QCOMPARE(page.workspace.chooserRequests.size(), 1);
        QCOMPARE(changes.count(), 0);
        QCOMPARE(vm.savedBytes(), saved);
        QCOMPARE(vm->statusMessage(), QString());
    }

    // Verification runs when there are no steps, and the commands are loaded when there are none
    // after it. "commands, no steps" still loads once: the verification's reply has no commands,
    // and its result replaces the one that had them. "verification brings commands" is the
    // opposite case and needs no load. Without a project root neither runs.
    void onShowWork_data()
    {
        QTest::addColumn<bool>("withRoot");
        QTest::addColumn<bool>("steps");
        QTest::addColumn<bool>("commands");
        QTest::addColumn<bool>("verifyBringsCommands");
        QTest::addColumn<int>("verifies");
        QTest::addColumn<int>("loads");
        QTest::newRow("nothing yet") << true << false << false << false << 1 << 1;
        QTest::newRow("verification brings commands") << true << false << false << true << 1 << 0;
        QTest::newRow("steps, no commands") << true << true << false << false << 0 << 1;
        QTest::newRow("commands, no steps") << true << false << true << false << 1 << 1;
        QTest::newRow("both present") << true << true << true << false << 0 << 0;
        QTest::newRow("no project root") << false << false << false << false << 0 << 0;
    }

    // The second step reads the result anew after the first.
    void onShowWork()
    {
        QFETCH(bool, withRoot);
        QFETCH(bool, steps);
        QFETCH(bool, commands);
        QFETCH(bool, verifyBringsCommands);
        QFETCH(int, verifies);
        QFETCH(int, loads);
        FakeControlProgram fake;
        // The reply brings a step, so a verification changes what the page sees. Commands come
        // with it just in the case that asks for them.
        QJsonObject verified{{"status", "needs_action"}, {"steps", QJsonArray{stepJson("python")}}};
        if (verifyBringsCommands)
            verified.insert("copyable_commands", QJsonArray{QJsonObject{{"title", "venv"}, {"command", "python3 -m venv"}}});
        fake.answer("environment verify", reply(ok(verified)));
        GlobalLauncherConfig config = projectConfig(QStringLiteral("pellan"));
        if (!withRoot)
            config.projectRoot.clear();
        ViewModelFixture vm(config);
        vm->setConfig(config);
        vm->setBootstrapResult(result(steps ? QList<BootstrapStep>{step("a")} : QList<BootstrapStep>{},
                                      commands ? QList<CopyableCommand>{command("t", "c")} : QList<CopyableCommand>{}));

        // The page is built by hand here and not through Page, which shows it at once, because the
        // time between building and showing is checked.
        RecordingWorkspace workspace;
        InstallWizardView page(PageContext{vm.viewModel(), workspace}, false);
        // Building the page starts nothing; the work belongs to the first show.
        QCOMPARE(runsOf(fake, "environment verify") + runsOf(fake, "environment manual-commands"), 0);
        page.show();
        // Waits until at least the expected runs are there. The exact counts are compared after
        // settling, which is what catches a run too many.
        QTRY_VERIFY_WITH_TIMEOUT(runsOf(fake, "environment verify") >= verifies
                                     && runsOf(fake, "environment manual-commands") >= loads,
                                 60000);
        settleRuns(fake);
        QCOMPARE(runsOf(fake, "environment verify"), verifies);
        QCOMPARE(runsOf(fake, "environment manual-commands"), loads);

        // Showing the same page again starts nothing more.
        page.hide();
        page.show();
        QTRY_VERIFY_WITH_TIMEOUT(runsOf(fake, "environment verify") >= verifies
                                     && runsOf(fake, "environment manual-commands") >= loads,
                                 60000);
        // The wait above is met by the runs from the first show, so it is this settling that gives
        // a repeated run time to appear.
        settleRuns(fake);
        QCOMPARE(runsOf(fake, "environment verify"), verifies);
        QCOMPARE(runsOf(fake, "environment manual-commands"), loads);
    }

    // The buttons' jobs have no conditions.
    void buttonsVerifyAndLoad()
    {
        FakeControlProgram fake;
        fake.answer("environment verify", reply(ok({{"status", "done"}})));
        ViewModelFixture vm(projectConfig(QStringLiteral("pellan")));
        // With steps and commands both present the page has nothing to do when shown, so the log
        // of command lines starts empty and the counts below belong to the buttons.
        vm->setBootstrapResult(result({step("a")}, {command("t", "c")}));
        Page page(vm, false);
        settleRuns(fake);
        QVERIFY(commandLines(fake).isEmpty());

        button(page, "recheckButton")->click();
        // The recheck button does both jobs although steps and commands were there already. The
        // wait is for the load, and the verification is counted once things have settled.
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(fake, "environment manual-commands"), 1, 60000);
        settleRuns(fake);
        QCOMPARE(runsOf(fake, "environment verify"), 1);

        button(page, "checkPythonButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(fake, "environment verify"), 2, 60000);
        settleRuns(fake);
        // The interpreter check verifies and stops there: the count of loads stays at the 1 left
        // by the recheck button.
        QCOMPARE(runsOf(fake, "environment manual-commands"), 1);
    }

    // A status outside the known ones, such as "Failed", reads as "需要操作". The hint is red for
    // exactly "failed" and orange otherwise. The tone travels as an int and is cast back for the
    // comparison.
    void stepRows_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("hintTone");
        QTest::newRow("done") << "done" << "已完成" << int(DesignSystem::Tone::orange);
        QTest::newRow("failed") << "failed" << "失败" << int(DesignSystem::Tone::red);
        QTest::newRow("skippable") << "skippable" << "可跳过" << int(DesignSystem::Tone::orange);
        QTest::newRow("needs_action") << "needs_action" << "需要操作" << int(DesignSystem::Tone::orange);
        QTest::newRow("Failed") << "Failed" << "需要操作" << int(DesignSystem::Tone::orange);
    }

    void stepRows()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(int, hintTone);
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        Page page(vm, false);
        vm->setBootstrapResult(result({step("a", status, QStringLiteral("重新安装 <b>pip</b>"))}));
        auto *row = find(page.get(), "InstallStepRow");
        QVERIFY(row);
        auto *badge = find<StatusBadge>(row, "stepBadge");
        QCOMPARE(badge->label(), label);
        // The badge keeps the raw status next to the translated label, so "Failed" stays "Failed"
        // even though it is labelled as needing action.
        QCOMPARE(badge->status(), status);
        QCOMPARE(labelText(row, "stepTitle"), QStringLiteral("步骤 a"));
        auto *hint = find<QLabel>(row, "stepRepairHint");
        QCOMPARE(hint->text(), QStringLiteral("重新安装 <b>pip</b>"));
        // The hint contains tags, which have to show as typed.
        QCOMPARE(hint->textFormat(), Qt::PlainText);
        QCOMPARE(foreground(hint), tone(DesignSystem::Tone(hintTone)));
    }

    void stepList()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        Page page(vm, false);
        QWidget *list = find(page.get(), "stepsList");
        // The placeholder is a row of the list itself, so it has to go when the first steps
        // arrive.
        QCOMPARE(rowNames(list), QStringList{"stepsEmpty"});
        QCOMPARE(labelText(list, "stepsEmpty"), QStringLiteral("尚未运行安装检查。"));

        // No divider under a row that carries the last step's key.
        vm->setBootstrapResult(result({step("a"), step("z"), step("b", "failed"), step("z")}));
        // The divider is decided by comparing keys, not positions. The last key is "z": "a" gets a
        // divider, the first "z" none, "b" one, and the last "z" none, which gives the six names
        // here.
        QCOMPARE(rowNames(list), QStringList({"InstallStepRow", "divider", "InstallStepRow", "InstallStepRow",
                                              "divider", "InstallStepRow"}));
        // No hint line for an empty hint; the message keeps its line even when empty.
        vm->setBootstrapResult(result({BootstrapStep{"k", "标题", "done", "", ""}}));
        // A single step is also the last one, so no divider follows it.
        QCOMPARE(rowNames(list), QStringList{"InstallStepRow"});
        QVERIFY(!find(list, "stepRepairHint"));
        QVERIFY(shown(list, "stepMessage"));
    }

    void logList()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        Page page(vm, false);
        QCOMPARE(labelText(page.get(), "logCount"), QStringLiteral("0 条日志"));
        QVERIFY(!button(page, "copyLogsButton")->isEnabled());
        // The area keeps a height of at least 160 even when empty; further down it stays at or
        // below 260 with three entries.
        QVERIFY(find(page.get(), "logArea")->height() >= 160);

        EnvironmentBootstrapResult logged = result({});
        // The first entry has a command and no detail, the second a detail and no command, the
        // third neither, so both optional lines are seen present and absent.
        logged.logs = {BootstrapLogEntry{"info", "创建 venv", "python3 -m venv .venv", "", 0},
                       BootstrapLogEntry{"error", "安装失败", "", "pip: <error>", 1},
                       BootstrapLogEntry{"Error", "只有消息", "", "", std::nullopt}};
        vm->setBootstrapResult(logged);
        QCOMPARE(labelText(page.get(), "logCount"), QStringLiteral("3 条日志"));
        QWidget *list = find(page.get(), "logList");
        const QList<QWidget *> rows = list->findChildren<QWidget *>(QStringLiteral("BootstrapLogRow"));
        QCOMPARE(rows.size(), 3);
        QStringList levels;
        for (QWidget *row : rows) {
            auto *badge = find<StatusBadge>(row, "logLevel");
            levels.append(badge->label() + u'/' + badge->status());
        }
        // The label is the level in capitals, while the status compares the level as it came:
        // "error" is failed, but "Error" gives the label ERROR with the status done.
        QCOMPARE(levels, QStringList({"INFO/done", "ERROR/failed", "ERROR/done"}));
        QCOMPARE(labelText(rows[0], "logCommand"), QStringLiteral("$ python3 -m venv .venv"));
        QVERIFY(!find(rows[0], "logDetail"));
        // Empty parts get no widget at all, so they take no space in the row.
        QVERIFY(!find(rows[1], "logCommand"));
        QCOMPARE(labelText(rows[1], "logDetail"), QStringLiteral("pip: <error>"));
        QVERIFY(!find(rows[2], "logCommand") && !find(rows[2], "logDetail"));
        QVERIFY(find<QLabel>(rows[0], "logCommand")->textInteractionFlags() & Qt::TextSelectableByMouse);
        QVERIFY(find(page.get(), "logArea")->height() <= 260);

        QPushButton *copy = button(page, "copyLogsButton");
        QVERIFY(copy->isEnabled());
        copy->click();
        // An entry is "[level] message", then "$ command" and the detail where there are any, with
        // a blank line between entries. The level keeps its own letter case here, unlike on the
        // badge.
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("[info] 创建 venv\n$ python3 -m venv .venv\n\n[error] 安装失败\npip: <error>\n\n[Error] 只有消息"));
        QCOMPARE(vm->statusMessage(), QStringLiteral("安装日志已复制"));
    }

    // The log scrolls within its own height and keeps its place when new entries arrive,
    // clamped to their length; it never scrolls by itself.
    void logKeepsItsScrollPosition_data()
    {
        // The three lengths cover a log that grows from 40 entries, one that shrinks and still may
        // scroll, and one that fits completely.
        QTest::addColumn<int>("after");
        QTest::newRow("more entries") << 60;
        QTest::newRow("fewer entries") << 12;
        QTest::newRow("fewer than it shows") << 2;
    }

    void logKeepsItsScrollPosition()
    {
        QFETCH(int, after);
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        Page page(vm, false);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        vm->setBootstrapResult(logResult(40, 0));
        // Called after each change of the log in these tests, so that the rows being replaced are
        // gone before anything is measured or counted.
        dropReplacedRows();
        auto *log = find<QAbstractScrollArea>(page.get(), "logList");
        QVERIFY(log);
        QScrollBar *bar = log->verticalScrollBar();
        // Makes sure there is enough to scroll; with a short range the middle would lie too close
        // to an end to tell a kept position from a reset one.
        QVERIFY(bar->maximum() > 400);
        bar->setValue(bar->maximum() / 2);
        const int middle = bar->value();

        vm->setBootstrapResult(logResult(after, 1));
        dropReplacedRows();
        // The old position counts if it still exists, otherwise the new end. Had the middle been
        // 900 and the new maximum 300, 300 would be expected; with two entries both are 0.
        QCOMPARE(bar->value(), std::min(middle, bar->maximum()));
        if (after == 2)
            QCOMPARE(bar->maximum(), 0);
    }

    // 30 entries, one with a long output near the top: each wheel notch and each PageDown
    // moves the log by its length to the last entry, and back up to the first, over every
    // entry in between.
    void logScrollsSteadilyOverEntriesOfMixedHeights_data()
    {
        // Both ways of scrolling share one walk, so they are held to the same rules over the same
        // entries.
        QTest::addColumn<RowScrolling::Step>("step");
        QTest::newRow("wheel") << RowScrolling::Step::wheel;
        QTest::newRow("PageDown and PageUp") << RowScrolling::Step::pageKeys;
    }

    void logScrollsSteadilyOverEntriesOfMixedHeights()
    {
        QFETCH(RowScrolling::Step, step);
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        Page page(vm, false);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        EnvironmentBootstrapResult logged = logResult(30, 0);
        QStringList output;
        // 120 lines in entry 2 make its row far taller than the log's area. A stack that estimates
        // heights of unbuilt rows from the others would be most off around it.
        for (int line = 0; line < 120; ++line)
            output.append(QStringLiteral("Collecting package-") + QString::number(line));
        logged.logs[2].detail = output.join(u'\n');
        vm->setBootstrapResult(logged);
        dropReplacedRows();
        auto *log = find<LazyRowStack>(page.get(), "logList");
        // logIndexOf gives the walk a way to tell which entry a row shows, so it can notice
        // skipped ones.
        RowScrolling::walkToTheEndAndBack(log, step, logIndexOf);
    }

    // An entry's text has the focus when a new result replaces the log: the focus stays on
    // the entry of the same place, or on the log itself when there is none. The person
    // has scrolled the page away from the log meanwhile, and the page stays there.
    void logKeepsTheFocusWhenItsEntriesAreReplaced_data()
    {
        QTest::addColumn<int>("after");
        QTest::newRow("the entry is still there") << 40;
        QTest::newRow("fewer entries") << 1;
    }

    void logKeepsTheFocusWhenItsEntriesAreReplaced()
    {
        QFETCH(int, after);
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        Page page(vm, false);
        // Low enough for the page itself to scroll, which is needed to move the log completely out
        // of view.
        page->resize(980, 560);
        // Waits for an active window and not just an exposed one, because keyboard focus depends
        // on it.
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        vm->setBootstrapResult(logResult(40, 0));
        dropReplacedRows();
        auto *log = find<LazyRowStack>(page.get(), "logList");
        auto *area = find<QScrollArea>(page.get(), "pageScroll");
        QVERIFY(area);
        QScrollBar *pageBar = area->verticalScrollBar();
        // mapTo() the scrolled content gives a position that does not depend on the current
        // scrolling, so this value puts the log's top at the top of the viewport.
        pageBar->setValue(log->mapTo(area->widget(), QPoint(0, 0)).y());
        QWidget *row = nullptr;
        // Rows are made for the entries near the view, so the one wanted is found by its entry's
        // index and not by its place in the list of built rows.
        for (QWidget *built : log->builtRows())
            if (logIndexOf(built) == 1)
                row = built;
        QVERIFY(row);
        auto *command = find<QLabel>(row, "logCommand");
        QTest::mouseClick(command, Qt::LeftButton, {}, QPoint(4, 4));
        // The click on the selectable text has to have given it the focus, or the replacement
        // below would have nothing to keep.
        QCOMPARE(page->focusWidget(), command);
        // Away from the log, to the cards above it.
        pageBar->setValue(0);
        // The part of the log inside the viewport, in the viewport's coordinates. It has to be
        // empty, so that following the focus would visibly move the page.
        const QRect logShown = QRect(log->mapTo(area->viewport(), QPoint(0, 0)), log->size()).intersected(area->viewport()->rect());
        QVERIFY2(logShown.isEmpty(), qPrintable(QString::number(logShown.height())));

        vm->setBootstrapResult(logResult(after, 1));
        dropReplacedRows();
        QWidget *focused = page->focusWidget();
        QVERIFY(focused);
        // With 40 new entries the focus is on entry 1 again, and "$ step 1" proves it is the new
        // row, since the old one said "$ step 0". With one new entry only index 0 exists, so the
        // log takes the focus.
        if (after > 1) {
            QCOMPARE(focused->objectName(), QStringLiteral("logCommand"));
            QCOMPARE(static_cast<QLabel *>(focused)->text(), QStringLiteral("$ step 1"));
            QCOMPARE(logIndexOf(focused->parentWidget()), 1);
        } else {
            QCOMPARE(focused, log);
        }
        // Focus was set again without a person asking for it, so the page must not scroll down to
        // show it.
        QCOMPARE(pageBar->value(), 0);
    }

    // 2,000 entries on the shown page: only the entries in view (and a screen beyond) are
    // made, and scrolling to the end shows the last one.
    void logMakesOnlyTheEntriesInView()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        Page page(vm, false);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        vm->setBootstrapResult(logResult(2000, 0));
        dropReplacedRows();
        QCOMPARE(labelText(page.get(), "logCount"), QStringLiteral("2000 条日志"));
        auto *log = find<QAbstractScrollArea>(page.get(), "logList");
        // Counts afresh at each call, so the same check serves before and after the scrolling.
        const auto made = [log] { return log->findChildren<QWidget *>(QStringLiteral("BootstrapLogRow")).size(); };
        QVERIFY2(made() > 0 && made() < 60, qPrintable(QString::number(made())));

        // By keyboard, as a person reads it: End, then the last entry is in view.
        log->setFocus();
        // The maximum is read again in each round because it can change as rows of real height
        // replace estimated ones. The limit of 400 ends the loop if the end is not reached; 2,000
        // entries in 400 steps need 5 entries a step.
        for (int i = 0; i < 400 && log->verticalScrollBar()->value() < log->verticalScrollBar()->maximum(); ++i) {
            QTest::keyClick(log, Qt::Key_PageDown);
            dropReplacedRows();
        }
        // Rows left behind while scrolling have to be given up, otherwise the number would grow
        // with the distance covered.
        QVERIFY2(made() < 60, qPrintable(QString::number(made())));
        QStringList messages;
        for (QWidget *row : log->findChildren<QWidget *>(QStringLiteral("BootstrapLogRow"))) {
            // Rows made ahead of the view are passed over, so the last entry counts when it can be
            // seen and not merely when it was built.
            if (row->isVisible() && log->viewport()->rect().intersects(row->geometry()))
                messages.append(labelText(row, "logMessage"));
        }
        QVERIFY2(messages.contains(QStringLiteral("第 1999 条")), qPrintable(messages.join(u'|')));
    }

    // A detail of any size shows its end, where the error stands, and says how much is
    // left out; copying it, by key or by menu, and 复制日志 give every character.
    void longDetailShowsItsEnd_data()
    {
        // Two limits show in the rows. The 14,000 lines and the error line make 14,001, of which
        // 13,801 are left out and 200 shown. A single long line is cut by length instead, to
        // 16,000 characters.
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("lastLine");
        QTest::addColumn<QString>("leftOut");
        QString lines;
        for (int i = 0; i < 14000; ++i)
            lines += QStringLiteral("building wheel for package ") + QString::number(i) + u' ' + QString(40, u'.') + u'\n';
        lines += QStringLiteral("error: command 'gcc' failed");
        QTest::newRow("14,000 lines, 1 MB") << lines << QStringLiteral("error: command 'gcc' failed")
                                            << QStringLiteral("…（前 13801 行未显示，复制可得全文）");
        // The closing words with their leading blank have 17 characters, so 16,000 - 17 = 15,983
        // of the "x" remain before them. The line that is cut in two counts as one line not shown.
        const QString oneLine = QString(1000 * 1000, u'x') + QStringLiteral(" error at the end");
        QTest::newRow("one line of 1 MB") << oneLine << QString(16000 - 17, u'x') + QStringLiteral(" error at the end")
                                          << QStringLiteral("…（前 1 行未显示，复制可得全文）");
        // The last 16,000 characters would start inside a character, that many code units
        // before the end of what stands before the last line: within CR LF, between an
        // emoji's halves, before an accent; before a mark that the text after the cut alone
        // would take for a Myanmar or Devanagari run's, which stands alone there; before a
        // Burmese asat, where Qt's finder has a boundary, and its visarga, where Unicode's
        // rules have one: the line shown would start with half a syllable.
        const struct
        {
            // Becomes part of the row's name, after "cut inside".
            const char *name;
            // The text around the cut, placed between the long run of "x" and the line that must
            // remain.
            QString before;
            // How many code units at the end of that text fall within the last 16,000 characters.
            int into;
        } cuts[] = {
            {"CR LF", QStringLiteral("\r\n"), 1},
            {"emoji", QStringLiteral("\U0001F600"), 1},
            {"accent", QStringLiteral("e\u0301"), 1},
            {"a blank with a Myanmar medial", QStringLiteral(" \u103C"), 1},
            {"a digit with a Devanagari sign and an accent", QStringLiteral("1\u093F\u0301"), 1},
            {"a Burmese syllable, before its asat", QStringLiteral(" \u1004\u103A\u1038"), 2},
            {"a Burmese syllable, before its visarga", QStringLiteral(" \u1004\u103A\u1038"), 1},
        };
        for (const auto &[name, before, into] : cuts) {
            // The line is 16,000 - into characters long, so the plain limit would reach into the
            // text before it. For CR LF that is 1, leaving the cut between the two, and 15,999
            // characters may show. For the asat it is 2, leaving 15,998. The cut has to move
            // forward past the whole cluster.
            const QString lastLine = QString(16000 - 17 - into, u'y') + QStringLiteral(" error at the end");
            QTest::newRow((QByteArray("cut inside ") + name).constData())
                << QString(20000, u'x') + before + lastLine << lastLine
                << QStringLiteral("…（前 1 行未显示，复制可得全文）");
        }
    }

    void longDetailShowsItsEnd()
    {
        QFETCH(QString, detail);
        QFETCH(QString, lastLine);
        QFETCH(QString, leftOut);
        DetailShown rig(detail);
        QVERIFY(rig.exposed);
        QLabel *label = rig.label;
        QVERIFY(label);
        // The label holds the mark in its first line and the end of the detail after it.
        const QStringList shown = label->text().split(u'\n');
        QCOMPARE(shown.first(), leftOut);
        QCOMPARE(shown.last(), lastLine);
        // A line end cut in half would leave a lone LF at the start of the shown text and with it
        // an empty second line.
        QVERIFY2(!shown.value(1).isEmpty(), "a blank line after the mark");
        // The 16,000 characters and the mark fit below this; the label must not hold the full
        // megabyte.
        QVERIFY(label->text().size() < 17000);
        QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);

        // Five characters are selected, yet the copies below give the whole detail: once a detail
        // is shown cut, a selection in it stands for the full text.
        label->setSelection(0, 5);
        QCOMPARE(rig.copiedByKeys(), detail);
        QCOMPARE(rig.copiedByMenu(QStringLiteral("copyWholeText"), QStringLiteral("复制全文")), detail);
        // The button for the whole log works from the entry itself and not from what its label
        // displays, so it adds the heading and the command to the uncut detail.
        button(rig.page, "copyLogsButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 QStringLiteral("[error] 安装依赖\n$ pip install -r requirements.txt\n") + detail);
    }

    // A detail's selection, made with the mouse, leaves by Ctrl+C, 复制, the X primary
    // selection and a drag with its own line ends, which pip's output has as CRs; from a
    // detail shown cut, whole. A triple click selects one of its lines; dragged on to the
    // next, those two lines and not the one after, which may share QLabel's text block.
    void detailSelectionKeepsItsLineEnds_data()
    {
        // Each kind of line end comes twice: once with three short lines shown whole, once with
        // 800 progress lines before them, which is too long to show. The last kind mixes two line
        // ends, so a copy that used one for both would differ.
        QTest::addColumn<QString>("detail");
        QTest::addColumn<bool>("cut");
        const struct
        {
            const char *name;
            QString end;
            QString secondEnd;
        } ends[] = {{"CR LF", QStringLiteral("\r\n"), QStringLiteral("\r\n")},
                    {"CR", QStringLiteral("\r"), QStringLiteral("\r")},
                    {"U+2028", QStringLiteral("\u2028"), QStringLiteral("\u2028")},
                    {"U+2029", QStringLiteral("\u2029"), QStringLiteral("\u2029")},
                    {"LF, then U+2028", QStringLiteral("\n"), QStringLiteral("\u2028")}};
        for (const auto &[name, end, secondEnd] : ends) {
            const QString lines = QStringLiteral("Collecting wheel") + end
                + QStringLiteral("Downloading wheel-0.43.0-py3-none-any.whl (65 kB)") + secondEnd
                + QStringLiteral("Installing collected packages: wheel");
            QTest::newRow((QByteArray(name) + ", whole").constData()) << lines << false;
            QTest::newRow((QByteArray(name) + ", cut").constData())
                << (QStringLiteral("   ━━━━━━━━━━━━━━━━ 12.0/65.0 kB") + end).repeated(800) + lines << true;
        }
    }

    void detailSelectionKeepsItsLineEnds()
    {
        QFETCH(QString, detail);
        QFETCH(bool, cut);
        DetailShown rig(detail);
        QVERIFY(rig.exposed);
        // The line ends depend on this class; a plain QLabel would hand out its own version of the
        // selection.
        auto *label = qobject_cast<CopyableLabel *>(rig.label);
        QVERIFY(label);
        // Confirms the row's premise: the text equals the detail when shown whole and differs from
        // it when cut.
        QCOMPARE(label->text() != detail, cut);

        // From the start of its first line to the start of its last.
        const QRect inner = label->contentsRect();
        // Ends at the left edge of the last line, so that line is not part of the selection but
        // the line end before it is.
        SelectionRoads::selectByMouse(label, inner.topLeft() + QPoint(1, 1), inner.bottomLeft() + QPoint(1, -1));
        QVERIFY(label->hasSelectedText());
        // Everything before "Installing", which includes the second line's own line end. A cut
        // detail gives the full text again.
        const QString expected = cut ? detail : detail.left(detail.indexOf(QStringLiteral("Installing")));

        QCOMPARE(rig.copiedByKeys(), expected);
        // The menu names what it will do: "复制全文" for a detail shown cut, "复制" for a selection in
        // one shown whole.
        QCOMPARE(cut ? rig.copiedByMenu(QStringLiteral("copyWholeText"), QStringLiteral("复制全文"))
                     : rig.copiedByMenu(QStringLiteral("copySelection"), QStringLiteral("复制")),
                 expected);

        // No HTML version may go along, since a receiver that prefers it would get converted line
        // ends.
        const QStringList plainText{QStringLiteral("text/plain")};
        const SelectionRoads::Carried primary = SelectionRoads::primarySelection(label);
        QCOMPARE(primary.text, expected);
        QCOMPARE(primary.formats, plainText);
        // Half a line spacing down is the middle of the first line, and one and a half is the
        // middle of the second: with a spacing of 16 that is 8 and 24. The 20 to the right keeps
        // the point on the text.
        const QPoint onFirstLine(inner.left() + 20, inner.top() + label->fontMetrics().lineSpacing() / 2);
        const SelectionRoads::Carried dragged = SelectionRoads::dragged(label, onFirstLine);
        QCOMPARE(dragged.text, expected);
        QCOMPARE(dragged.formats, plainText);

        // A triple click on the second line takes that line of the detail, without its line end.
        const QPoint onSecondLine(inner.left() + 20, inner.top() + label->fontMetrics().lineSpacing() * 3 / 2);
        // Qt takes a click that soon follows a double click at the same place as a triple click,
        // which selects a line.
        QTest::mouseDClick(label, Qt::LeftButton, {}, onSecondLine);
        QTest::mouseClick(label, Qt::LeftButton, {}, onSecondLine);
        QCOMPARE(rig.copiedByKeys(), cut ? detail : QStringLiteral("Downloading wheel-0.43.0-py3-none-any.whl (65 kB)"));

        // A triple click on the first line, its button held down on to the second.
        QTest::mouseDClick(label, Qt::LeftButton, {}, onFirstLine);
        // This press is the third one and stays down, so the move extends the selection by lines
        // and not by characters.
        QTest::mousePress(label, Qt::LeftButton, {}, onFirstLine);
        QTest::mouseMove(label, onSecondLine);
        QTest::mouseRelease(label, Qt::LeftButton, {}, onSecondLine);
        // " (65 kB)" has 8 characters, so adding 8 to its position ends the text right after the
        // second line, without its line end and without the third line.
        const QString twoLines = cut ? detail : detail.left(detail.indexOf(QStringLiteral(" (65 kB)")) + 8);
        QCOMPARE(rig.copiedByKeys(), twoLines);
        // The other ways out of the label have to agree with the keys for a selection made by
        // lines, too.
        QCOMPARE(SelectionRoads::primarySelection(label).text, twoLines);
        QCOMPARE(SelectionRoads::dragged(label, onFirstLine).text, twoLines);
    }

    // Rows that arrive while the page shows join the Tab order where the list is: after
    // the refresh button above them and before the finish button below, top to bottom.
    // Built later, they would otherwise come last in the window's chain.
    void tabOrderFollowsArrivingRows()
    {
        // The command rows belong to the manual card, so the mode has to be manual for them to be
        // reachable.
        GlobalLauncherConfig config = idleConfig(QStringLiteral("manual"));
        ViewModelFixture vm(config);
        vm->setConfig(config);
        Page page(vm, false);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        // The first round fills an empty list, the second replaces rows that already had a place
        // in the chain. The round in the title shows that the walk meets the new rows.
        for (int round = 0; round < 2; ++round) {
            vm->setBootstrapResult(result({}, {command("创建 venv " + QString::number(round), "python3 -m venv .venv"),
                                               command("安装", "pip install -r requirements.txt")}));
            dropReplacedRows();
            QWidget *reload = find(page.get(), "reloadCommandsButton");
            QStringList walk;
            QWidget *at = reload;
            for (int step = 0; step < 3; ++step) {
                // The focus chain also holds widgets that Tab passes over. Skipping those without
                // Tab focus, hidden or disabled gives the stops a user gets.
                do
                    at = at->nextInFocusChain();
                while (!(at->focusPolicy() & Qt::TabFocus) || !at->isVisibleTo(page.get()) || !at->isEnabled());
                // The copy buttons share one object name, so the title from their row is added to
                // tell the first from the second.
                const bool copy = at->objectName() == u"copyCommandButton";
                walk.append(at->objectName() + u'|' + (copy ? labelText(at->parentWidget(), "commandTitle") : QString()));
            }
            QCOMPARE(walk, QStringList({"copyCommandButton|创建 venv " + QString::number(round), "copyCommandButton|安装",
                                        "manualFinishButton|"}));
        }
    }

    void manualCommands()
    {
        GlobalLauncherConfig config = idleConfig(QStringLiteral("manual"));
        config.hasCompletedOnboarding = false;
        ViewModelFixture vm(config);
        vm->setConfig(config);
        Page page(vm, false);
        // With no commands the list is hidden as a whole, unlike the step list, which shows a
        // placeholder.
        QVERIFY(!shown(page.get(), "commandList"));

        // Even a single command gets its divider.
        vm->setBootstrapResult(result({}, {command("创建 <venv>", "python3 -m venv .venv")}));
        QWidget *list = find(page.get(), "commandList");
        QVERIFY(shown(page.get(), "commandList"));
        // The step list leaves out the divider after its last row; this list has one after the
        // last row as well, since it is followed by more of the card.
        QCOMPARE(rowNames(list), QStringList({"CopyableCommandRow", "divider"}));
        vm->setBootstrapResult(result({}, {command("创建 <venv>", "python3 -m venv .venv"),
                                           command("安装", "pip install -r requirements.txt")}));
        QCOMPARE(rowNames(list), QStringList({"CopyableCommandRow", "divider", "CopyableCommandRow", "divider"}));
        QCOMPARE(labelText(list, "commandTitle"), QStringLiteral("创建 <venv>"));

        auto *copy = find<QToolButton>(list, "copyCommandButton");
        // The title contains angle brackets, which have to reach the tool tip as characters and
        // not be taken for a tag.
        QCOMPARE(PageTesting::shownToolTip(copy), QStringLiteral("复制 创建 <venv>"));
        QCOMPARE(copy->text(), QStringLiteral("复制"));
        copy->click();
        // The copied text is the command by itself, without the title.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("python3 -m venv .venv"));
        QCOMPARE(vm->statusMessage(), QStringLiteral("命令已复制"));

        // The manual card has its own finish button, which has to lead to the same saved and
        // session state as the one in the automatic mode.
        button(page, "manualFinishButton")->click();
        QVERIFY(vm->onboardingDismissedForSession());
        QVERIFY(vm.savedConfig().hasCompletedOnboarding);
    }

    // The refresh fills an empty list and leaves a filled one as it is.
    void reloadCommands()
    {
        FakeControlProgram fake;
        fake.answer("environment manual-commands", reply(commandsReply({"python3 -m venv .venv"})));
        GlobalLauncherConfig config = projectConfig(QStringLiteral("pellan"));
        config.installMode = QStringLiteral("manual");
        ViewModelFixture vm(config);
        // Steps and a command are already there, so showing the page starts no load and the count
        // below belongs to the button.
        vm->setBootstrapResult(result({step("a")}, {command("已有", "echo kept")}));
        Page page(vm, false);
        settleRuns(fake);
        button(page, "reloadCommandsButton")->click();
        // The program is run even though the list is filled; it is the answer that is then not
        // taken over.
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(fake, "environment manual-commands"), 1, 60000);
        settleRuns(fake);
        QCOMPARE(vm->bootstrapResult().copyableCommands, QList<CopyableCommand>{command("已有", "echo kept")});

        // The commands are emptied and the step stays, so the next answer has room to fill in.
        vm->setBootstrapResult(result({step("a")}));
        button(page, "reloadCommandsButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(labelText(page.get(), "commandText"), QStringLiteral("python3 -m venv .venv"), 60000);
        settleRuns(fake);
    }

    // The button copies a fixed line and runs nothing, so the idle configuration is enough.
    void copyBrewCommand()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        Page page(vm, false);
        button(page, "copyBrewButton")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("brew install python@3.11"));
        QCOMPARE(vm->statusMessage(), QStringLiteral("Homebrew Python 命令已复制"));
    }

    // In the real window at its smallest, the page holds still while a set-up runs: at
    // its start, and at its end when the person has scrolled down to the log meanwhile.
    void pageHoldsStillWhileASetUpRuns()
    {
        // The real window is used because the page's scrolling and the passing on of focus depend
        // on what surrounds the page.
        BusyWindow busy(QStringLiteral("install"), QSize(980, 660));
        // The same steps and commands below the button before the set-up and after it: what
        // moves the page then is the focus alone.
        QList<BootstrapStep> steps;
        QList<CopyableCommand> commands;
        QJsonArray stepsJson;
        QJsonArray commandsJson;
        // The model's objects and the JSON are filled from the same key in one loop, so the result
        // after the set-up has the same rows as the one before it.
        for (int i = 0; i < 12; ++i) {
            const QString key = QStringLiteral("step%1").arg(i);
            steps.append(BootstrapStep{key, key, QStringLiteral("failed"), QString(), QString()});
            stepsJson.append(stepJson(key, QStringLiteral("failed")));
            commands.append(command(key, QStringLiteral("echo ") + key));
            commandsJson.append(QJsonObject{{"title", key}, {"command", QStringLiteral("echo ") + key}});
        }
        busy.vm->setBootstrapResult(result(steps, commands));
        // Any command gets this answer, the page's own loads included, and the sleep keeps the
        // set-up running long enough to be watched.
        busy.fake.answerEveryCommand(QJsonObject{
            {"json", ok({{"status", "needs_action"}, {"steps", stepsJson}, {"copyable_commands", commandsJson}})},
            {"sleep", 1.5}});
        QWidget *page = busy.window->currentScreen();
        QVERIFY(page);
        auto *start = page->findChild<QPushButton *>(QStringLiteral("bootstrapButton"));
        QVERIFY(start);
        // The function passed in answers the confirmation that the click opens. Return presses the
        // box's default button, which is the accepting one.
        busy.runWatchingElsewhere(start, [page] {
            QMessageBox *box = nullptr;
            QTRY_VERIFY((box = page->findChild<QMessageBox *>(QStringLiteral("confirmBootstrapDialog"))) && box->isVisible());
            // Makes the box the active window, so that the key press has a focused target in it.
            QApplication::setActiveWindow(box);
            QTest::keyClick(box, Qt::Key_Return);
        });
    }

    // A result that disables the focused button: Qt hands the focus on along the chain with
    // Tab's reason, but no person moved it, so the page stays where they have it. A Tab
    // from there is followed again.
    void pageHoldsStillWhenAResultDisablesTheFocusedButton_data()
    {
        // The two rows disable different buttons: an emptied log takes away the copying, and a
        // failed set-up takes away the finishing while the log stays.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("failed");
        QTest::addColumn<bool>("logged");
        QTest::newRow("复制日志, the log emptied") << "copyLogsButton" << false << false;
        QTest::newRow("完成并进入 Launcher, the set-up failed") << "finishButton" << true << true;
    }

    void pageHoldsStillWhenAResultDisablesTheFocusedButton()
    {
        // In this method the local name hides the button() helper, so the button is looked up with
        // findChild().
        QFETCH(QString, button);
        QFETCH(bool, failed);
        QFETCH(bool, logged);
        BusyWindow busy(QStringLiteral("install"), QSize(980, 660));
        QList<BootstrapStep> steps;
        for (int i = 0; i < 12; ++i)
            steps.append(step(QStringLiteral("step%1").arg(i), QStringLiteral("failed")));
        // Builds both results from the same steps, so they differ in the status and the log alone
        // and the page keeps most of its layout.
        const auto withSteps = [&steps](const QString &status, bool withLogs) {
            EnvironmentBootstrapResult value = result(steps, {}, status);
            if (withLogs)
                value.logs = logResult(3, 1).logs;
            return value;
        };
        busy.vm->setBootstrapResult(withSteps(QStringLiteral("needs_action"), true));
        QWidget *page = busy.window->currentScreen();
        QVERIFY(page);
        auto *focused = page->findChild<QPushButton *>(button);
        QVERIFY(focused);
        QTRY_VERIFY(focused->isEnabled());
        QScrollArea *area = busy.pageArea();
        QVERIFY(area);
        QScrollBar *bar = area->verticalScrollBar();
        // Gives the layout time to settle before positions are read from it.
        QTest::qWait(50);
        // Reached by Tab, then the page scrolled to have it just below the top.
        focused->setFocus(Qt::TabFocusReason);
        // The page scrolls after the focus is set, since a focus change by Tab may scroll it as
        // well. A button at 700 gives 690, which leaves it 10 pixels below the top edge.
        bar->setValue(focused->mapTo(area->widget(), QPoint(0, 0)).y() - 10);
        QTest::qWait(50);
        const int scrolled = bar->value();
        // At 0 the page could not move up, so a kept position would say less.
        QVERIFY(scrolled > 0);

        busy.vm->setBootstrapResult(withSteps(failed ? QStringLiteral("failed") : QStringLiteral("needs_action"), logged));
        QTest::qWait(50);
        QVERIFY(!focused->isEnabled());
        // The focus must really have moved to another widget; otherwise there was no occasion on
        // which the page could have scrolled.
        QWidget *handedOn = busy.window->focusWidget();
        QVERIFY(handedOn && handedOn != focused);
        QCOMPARE(bar->value(), scrolled);

        // Scrolled to the end, below the controls above, Shift+Tab brings the one before it
        // into view.
        bar->setValue(bar->maximum());
        QTest::qWait(50);
        const int away = bar->value();
        // A real key press, so this time a person moves the focus and the page has to follow.
        QTest::keyClick(handedOn, Qt::Key_Tab, Qt::ShiftModifier);
        QTest::qWait(50);
        QWidget *next = busy.window->focusWidget();
        // The new focus has to lie within the scrolled content. One in the window around the page
        // would not call for scrolling.
        QVERIFY(next && next != handedOn && area->widget()->isAncestorOf(next));
        QVERIFY(bar->value() != away);
        // The part of the control inside the viewport; an empty intersection would mean that the
        // page moved but not to the control.
        const QRect shown = QRect(next->mapTo(area->viewport(), QPoint(0, 0)), next->size()).intersected(area->viewport()->rect());
        QVERIFY2(shown.isValid(), qPrintable(next->objectName()));
    }

    // The page may go while its confirmation is open or its loads still run: nothing may
    // touch it afterwards (the sanitizer build checks).
    void pageGoesWhileBusy()
    {
        FakeControlProgram fake;
        // The delay keeps the page's own loads running while the page is taken away.
        fake.answerEveryCommand(QJsonObject{{"json", ok()}, {"sleep", 0.3}});
        ViewModelFixture vm(projectConfig(QStringLiteral("pellan")));
        auto page = std::make_unique<Page>(vm, false);
        // Watched through a QPointer because the box is destroyed together with its parent page
        // and a plain pointer would dangle.
        QPointer<QMessageBox> box = openConfirmation(*page);
        QVERIFY(box);
        // The widget is released before it is deleted later, so its holder does not delete it
        // again. The holder stays to the end of the test.
        page->widget.release()->deleteLater();
        QTRY_VERIFY(box.isNull());
        // The load belongs to the view model and still runs although the page that asked for it is
        // gone.
        QTRY_COMPARE_WITH_TIMEOUT(runsOf(fake, "environment manual-commands"), 1, 60000);
        settleRuns(fake);
        // A box that vanishes with its page must not count as accepted.
        QCOMPARE(runsOf(fake, "environment bootstrap"), 0);
        QCOMPARE(runsOf(fake, "environment manual-commands"), 1);
    }
};

// Provides main() and the application object. The moc output has to be included after the class
// because the class is declared in this .cpp.
QTEST_MAIN(TestInstallWizardView)
#include "TestInstallWizardView.moc"
