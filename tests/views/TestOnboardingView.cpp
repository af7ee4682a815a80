// The onboarding screen over the real view model and the fake project: its badge, its
// mode picker and hint, the skip button, the embedded wizard and the work it starts on
// every showing.

#include "SetupPageTesting.h"
#include "views/components/StatusBadge.h"
#include "views/setup/InstallWizardView.h"
#include "views/setup/OnboardingView.h"
#include "views/shell/MainWindow.h"

#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>

#include <memory>

using namespace SetupPageTesting;
using namespace ViewModelTesting;

namespace {

GlobalLauncherConfig firstRun(const QString &root = QString())
{
    GlobalLauncherConfig config = projectConfig(QStringLiteral("pellan"));
    config.projectRoot = root;
    config.hasCompletedOnboarding = false;
    return config;
}

using Screen = ShownPage<OnboardingView>;

} // namespace

class TestOnboardingView final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void badge_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("done") << "done" << "已完成";
        QTest::newRow("failed") << "failed" << "失败";
        QTest::newRow("skippable") << "skippable" << "可稍后配置";
        QTest::newRow("needs_action") << "needs_action" << "需要操作";
        QTest::newRow("Done") << "Done" << "需要操作";
        QTest::newRow("FAILED") << "FAILED" << "需要操作";
        QTest::newRow("empty") << "" << "需要操作";
    }

    void badge()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        ViewModelFixture vm(firstRun());
        vm->setConfig(firstRun());
        Screen screen(vm);
        auto *badge = find<StatusBadge>(screen.get(), "onboardingStatusBadge");
        // Nothing verified yet.
        QCOMPARE(badge->label(), QStringLiteral("需要操作"));
        QCOMPARE(badge->status(), QStringLiteral("needs_action"));

        EnvironmentBootstrapResult result = EnvironmentBootstrapResult::empty();
        result.status = status;
        vm->setBootstrapResult(result);
        QCOMPARE(badge->label(), label);
        QCOMPARE(badge->status(), status);
    }

    void hintByMode_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("hint");
        const QString automatic = QStringLiteral("Launcher 会在确认后创建 venv、安装 requirements.txt，并验证客户端前置条件。");
        const QString manual = QStringLiteral("Launcher 只提供可复制命令，不写入依赖或运行安装流程。");
        QTest::newRow("automatic") << "automatic" << automatic;
        QTest::newRow("manual") << "manual" << manual;
        QTest::newRow("Automatic") << "Automatic" << manual;
        QTest::newRow("empty") << "" << manual;
    }

    void hintByMode()
    {
        QFETCH(QString, mode);
        QFETCH(QString, hint);
        ViewModelFixture vm(firstRun());
        GlobalLauncherConfig config = firstRun();
        config.installMode = mode;
        vm->setConfig(config);
        Screen screen(vm);
        QCOMPARE(labelText(screen.get(), "modeHint"), hint);
    }

    // The choice goes through setInstallMode(): saved, and the wizard below follows at once.
    void modePicker()
    {
        ViewModelFixture vm(firstRun());
        vm->setConfig(firstRun());
        Screen screen(vm);
        auto *picker = find<QComboBox>(screen.get(), "modePicker");
        QCOMPARE(picker->itemText(0), QStringLiteral("自动配置"));
        QCOMPARE(picker->itemText(1), QStringLiteral("手动配置"));
        QCOMPARE(picker->currentIndex(), 0);
        QVERIFY(shown(screen.get(), "automaticCard"));

        picker->setCurrentIndex(1);
        QCOMPARE(vm->config().installMode, QStringLiteral("manual"));
        QCOMPARE(vm.savedConfig().installMode, QStringLiteral("manual"));
        QVERIFY(shown(screen.get(), "manualCard"));
        QVERIFY(!shown(screen.get(), "automaticCard"));
        QCOMPARE(labelText(screen.get(), "modeHint"),
                 QStringLiteral("Launcher 只提供可复制命令，不写入依赖或运行安装流程。"));
        // The wizard's own picker shows the same setting.
        QCOMPARE(find<QComboBox>(screen.get(), "summaryModePicker")->currentIndex(), 1);
    }

    void embeddedWizard()
    {
        ViewModelFixture vm(firstRun());
        vm->setConfig(firstRun());
        Screen screen(vm);
        auto *wizard = screen.get()->findChild<InstallWizardView *>();
        QVERIFY(wizard);
        QVERIFY(wizard->isOnboarding());
        QVERIFY(!find(wizard, "wizardHeader"));
        QVERIFY(!wizard->findChild<QScrollArea *>(QStringLiteral("pageScroll")));
        // The screen's own scroll area holds it.
        auto *scroll = screen.get()->findChild<QScrollArea *>(QStringLiteral("pageScroll"));
        QVERIFY(scroll && scroll->isAncestorOf(wizard));
        QVERIFY(find(screen.get(), "onboardingContent")->maximumWidth() == 1160);
    }

    // Never disabled, also while a set-up runs.
    void skip()
    {
        ViewModelFixture vm(firstRun());
        vm->setConfig(firstRun());
        Screen screen(vm);
        vm->setIsBootstrapping(true);
        auto *skip = find<QPushButton>(screen.get(), "skipOnboardingButton");
        QCOMPARE(skip->text(), QStringLiteral("跳过并进入 Launcher"));
        QVERIFY(skip->isEnabled());
        skip->click();
        QVERIFY(vm->onboardingDismissedForSession());
        QVERIFY(vm.savedConfig().hasCompletedOnboarding);
        QCOMPARE(vm->statusMessage(), QStringLiteral("已跳过安装向导，可随时从安装工作台重新打开"));
        QVERIFY(vm->isBootstrapping());
    }

    // Every showing verifies and loads the commands, whatever is already there; the
    // embedded wizard adds nothing while both lists are filled.
    void everyShowingVerifiesAndLoads()
    {
        FakeControlProgram fake;
        fake.answer("environment verify",
                    reply(ok({{"status", "done"},
                              {"steps", QJsonArray{stepJson("python")}},
                              {"copyable_commands", QJsonArray{QJsonObject{{"title", "venv"}, {"command", "python3 -m venv"}}}}})));
        const GlobalLauncherConfig config = firstRun(root());
        ViewModelFixture vm(config);
        vm->setBootstrapResult(result({step("a")}, {command("t", "c")}));
        for (int showing = 1; showing <= 2; ++showing) {
            Screen screen(vm);
            QTRY_COMPARE_WITH_TIMEOUT(runsOf(fake, "environment manual-commands"), showing, 60000);
            settleRuns(fake);
            QCOMPARE(runsOf(fake, "environment verify"), showing);
            QCOMPARE(runsOf(fake, "environment manual-commands"), showing);
        }
        // The next showing starts from what the last verification left.
        Screen next(vm);
        QCOMPARE(find<StatusBadge>(next.get(), "onboardingStatusBadge")->label(), QStringLiteral("已完成"));
        settleRuns(fake);
    }

    // From the window, both ways into the workbench: the automatic set-up against the fake
    // project and then its finish button, or the manual mode's own button.
    void bothRoadsIntoTheWorkbench_data()
    {
        QTest::addColumn<bool>("automatic");
        QTest::newRow("automatic set-up") << true;
        QTest::newRow("manual commands") << false;
    }

    void bothRoadsIntoTheWorkbench()
    {
        QFETCH(bool, automatic);
        FakeControlProgram fake;
        fake.answer("environment check", reply(ok({{"report", reportJson("ok")}})));
        fake.answer("environment manual-commands", reply(commandsReply({"python3 -m venv .venv"})));
        fake.answer("environment bootstrap",
                    reply(ok({{"status", "done"}, {"steps", QJsonArray{stepJson("venv"), stepJson("client")}}})));
        ViewModelFixture vm(firstRun(root()));
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace);
        window.show();
        QVERIFY(window.isShowingOnboarding());
        QPointer<QWidget> screen = window.currentScreen();
        QCOMPARE(screen->objectName(), QStringLiteral("OnboardingView"));
        settleRuns(fake);

        if (automatic) {
            find<QPushButton>(screen, "bootstrapButton")->click();
            find<QPushButton>(screen, "confirmBootstrapButton")->click();
            QTRY_COMPARE_WITH_TIMEOUT(vm->statusMessage(), QStringLiteral("自动配置已完成"), 60000);
            QCOMPARE(runsOf(fake, "environment bootstrap"), 1);
            QCOMPARE(rowNames(find(screen, "stepsList")), QStringList({"InstallStepRow", "divider", "InstallStepRow"}));
            QCOMPARE(find<StatusBadge>(screen, "onboardingStatusBadge")->label(), QStringLiteral("已完成"));
            find<QPushButton>(screen, "finishButton")->click();
        } else {
            find<QComboBox>(screen, "modePicker")->setCurrentIndex(1);
            QTRY_COMPARE(labelText(screen, "commandText"), QStringLiteral("python3 -m venv .venv"));
            find<QPushButton>(screen, "manualFinishButton")->click();
            QCOMPARE(runsOf(fake, "environment bootstrap"), 0);
        }
        QVERIFY(!window.isShowingOnboarding());
        QVERIFY(vm.savedConfig().hasCompletedOnboarding);
        QTRY_VERIFY(screen.isNull());
        settleRuns(fake);
    }
};

QTEST_MAIN(TestOnboardingView)
#include "TestOnboardingView.moc"
