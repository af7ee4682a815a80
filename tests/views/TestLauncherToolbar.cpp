// The toolbar's texts and enabled states follow the controller's state, the resolving
// flag and the interpreter checks.

#include "Appearance.h"
#include "Contrast.h"
#include "RecordingWorkspace.h"
#include "services/ChatProcessController.h"
#include "stores/ViewModelTesting.h"
#include "views/components/IconProvider.h"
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
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        IconProvider::useFallbackTheme();
    }

    // Stop is a filled square in the toolbar's text colour.
    void stopIconIsAFilledSquare()
    {
        ViewModelFixture vm(projectConfig());
        LauncherToolbar toolbar(vm.viewModel());
        const QImage image = toolbar.stopAction()->icon().pixmap(QSize(16, 16), 1.0).toImage();
        const QColor text = toolbar.palette().color(QPalette::ButtonText);
        const QString off = Contrast::offColour(image, text);
        QVERIFY2(off.isEmpty(), qPrintable(off));
        QRect box;
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) >= 128) {
                    ++opaque;
                    box |= QRect(x, y, 1, 1);
                }
            }
        }
        QVERIFY2(box.width() >= 8 && qAbs(box.width() - box.height()) <= 1, qPrintable(QString::number(box.width())));
        QVERIFY2(opaque >= box.width() * box.height() * 9 / 10, qPrintable(QString::number(opaque)));
    }

    // Start reads against the toolbar in both palettes, also one that turned dark after the
    // toolbar was built, and looks unavailable when disabled.
    void startIconShowsItsState_data() { Appearance::rows(); }

    void startIconShowsItsState()
    {
        QFETCH(bool, dark);
        ViewModelFixture vm(projectConfig());
        LauncherToolbar toolbar(vm.viewModel());
        const Appearance::Switch appearance(dark);
        toolbar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
        auto *start = qobject_cast<QToolButton *>(toolbar.widgetForAction(toolbar.startAction()));
        QVERIFY(start);
        vm->setPythonStatus(pythonWith(true, true));
        QVERIFY(start->isEnabled());
        const Contrast::Ink available = Contrast::measureIn(start, Contrast::iconArea(start));
        vm->setPythonStatus(pythonWith(false, false));
        QVERIFY(!start->isEnabled());
        const Contrast::Ink unavailable = Contrast::measureIn(start, Contrast::iconArea(start));
        const QString drawn = QStringLiteral("%1 on %2, disabled %3")
                                  .arg(available.ink.name(), available.background.name(), unavailable.ink.name());
        QVERIFY2(available.ratio() >= 3.0, qPrintable(drawn));
        QVERIFY2(Contrast::ratio(available.ink, unavailable.ink) >= 1.5, qPrintable(drawn));
    }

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
