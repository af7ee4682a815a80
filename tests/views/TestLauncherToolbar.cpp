// The toolbar's texts and enabled states follow the controller's state, the resolving
// flag and the interpreter checks.

#include "RecordingWorkspace.h"
#include "services/ChatProcessController.h"
#include "stores/ViewModelTesting.h"
#include "views/shell/LauncherToolbar.h"

#include <QAction>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ViewModelTesting;

namespace {

PythonInterpreterStatus pythonWith(bool controlOK, bool pySideOK)
{
    PythonInterpreterStatus status;
    status.controlOK = controlOK;
    status.pySideOK = pySideOK;
    return status;
}

} // namespace

class TestLauncherToolbar final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void withoutARunningClient_data()
    {
        QTest::addColumn<bool>("controlOK");
        QTest::addColumn<bool>("pySideOK");
        QTest::addColumn<bool>("resolving");
        QTest::addColumn<bool>("startEnabled");
        QTest::addColumn<QString>("startText");
        QTest::newRow("before any check") << false << false << false << false << "启动";
        QTest::newRow("PySide6 missing") << true << false << false << false << "启动";
        QTest::newRow("control program unusable") << false << true << false << false << "启动";
        QTest::newRow("usable") << true << true << false << true << "启动";
        QTest::newRow("resolving the Hub") << true << true << true << false << "连接中";
        QTest::newRow("resolving, unusable") << false << false << true << false << "连接中";
    }

    void withoutARunningClient()
    {
        QFETCH(bool, controlOK);
        QFETCH(bool, pySideOK);
        QFETCH(bool, resolving);
        QFETCH(bool, startEnabled);
        QFETCH(QString, startText);
        ViewModelFixture vm(projectConfig());
        LauncherToolbar toolbar(vm.viewModel());
        QCOMPARE(vm->processController()->state(), ChatProcessState::notConfigured);

        vm->setPythonStatus(pythonWith(controlOK, pySideOK));
        vm->setIsResolvingHubForLaunch(resolving);

        QCOMPARE(toolbar.startAction()->isEnabled(), startEnabled);
        QCOMPARE(toolbar.startAction()->text(), startText);
        QVERIFY(!toolbar.stopAction()->isEnabled());
        QVERIFY(toolbar.refreshAction()->isEnabled());
    }

    // Running and stopping keep start disabled and stop enabled; after the exit it turns.
    void followsTheClient()
    {
        QTemporaryDir project;
        QVERIFY(QFile::link(TestSupport::fakeProjectDir() + "/src", project.path() + "/src"));
        qputenv("FAKE_CLIENT_STEPS",
                QJsonDocument(QJsonArray{QJsonObject{{"ignore_sigterm", true}}, QJsonObject{{"sleep", 0.6}}})
                    .toJson(QJsonDocument::Compact));
        ViewModelFixture vm(projectConfig());
        LauncherToolbar toolbar(vm.viewModel());
        vm->setPythonStatus(pythonWith(true, true));
        ChatProcessController *controller = vm->processController();
        ProfileSummary profile;
        profile.profile = QStringLiteral("pellan");
        profile.hasIdentity = true;
        GlobalLauncherConfig config = projectConfig();
        config.projectRoot = project.path();

        QVERIFY(controller->start(profile, ProfileLauncherSettings::makeDefault(), std::nullopt, config));
        QTRY_COMPARE_WITH_TIMEOUT(controller->state(), ChatProcessState::running, 10000);
        QVERIFY(!toolbar.startAction()->isEnabled());
        QVERIFY(toolbar.stopAction()->isEnabled());

        toolbar.stopAction()->trigger();
        QCOMPARE(controller->state(), ChatProcessState::stopping);
        QVERIFY(!toolbar.startAction()->isEnabled());
        QVERIFY(toolbar.stopAction()->isEnabled());

        QTRY_VERIFY_WITH_TIMEOUT(!controller->isRunning(), 10000);
        QVERIFY(toolbar.startAction()->isEnabled());
        QVERIFY(!toolbar.stopAction()->isEnabled());
        qunsetenv("FAKE_CLIENT_STEPS");
    }
};

QTEST_MAIN(TestLauncherToolbar)
#include "TestLauncherToolbar.moc"
