// The window starts the initial load against the shared view model when it is first
// shown, once per window.

#include "stores/ViewModelTesting.h"
#include "views/shell/MainWindow.h"
#include "RecordingWorkspace.h"

#include <QStandardPaths>
#include <QTest>

using namespace ViewModelTesting;

class TestMainWindow final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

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
        GlobalLauncherConfig config = projectConfig();
        config.projectRoot.clear();
        config.pythonExecutable.clear();
        ViewModelFixture vm(config);
        vm->setConfig(config);
        const QString loaded = QStringLiteral("请先配置 Python 项目路径。");

        RecordingWorkspace workspace;
        MainWindow first(vm.viewModel(), workspace);
        first.show();
        QCOMPARE(vm->statusMessage(), loaded);

        vm->setStatusMessage(QString());
        first.hide();
        first.show();
        QCOMPARE(vm->statusMessage(), QString());

        MainWindow second(vm.viewModel(), workspace);
        second.show();
        QCOMPARE(vm->statusMessage(), loaded);
    }
};

QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"
