// When the program quits and when it opens a window by itself, for both platforms.

#include "RecordingWorkspace.h"
#include "stores/ViewModelTesting.h"
#include "views/shell/MainWindow.h"
#include "views/shell/WindowLifecycle.h"
#include "views/shell/WindowSession.h"

#include <QAction>
#include <QApplication>
#include <QMenuBar>
#include <QTest>

using namespace ViewModelTesting;

class TestWindowLifecycle final : public QObject
{
    Q_OBJECT

private slots:
    void lifecycle_data()
    {
        QTest::addColumn<ShellPlatform>("platform");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("openWindows");
        QTest::addColumn<bool>("opensWindow");
        const auto desktop = ShellPlatform::linuxDesktop;
        const auto mac = ShellPlatform::macOS;
        QTest::newRow("mac, Dock click without windows") << mac << int(Qt::ApplicationActive) << 0 << true;
        QTest::newRow("mac, activated with a window") << mac << int(Qt::ApplicationActive) << 1 << false;
        QTest::newRow("mac, activated with two windows") << mac << int(Qt::ApplicationActive) << 2 << false;
        QTest::newRow("mac, deactivated without windows") << mac << int(Qt::ApplicationInactive) << 0 << false;
        QTest::newRow("mac, hidden without windows") << mac << int(Qt::ApplicationHidden) << 0 << false;
        QTest::newRow("Linux, activated without windows") << desktop << int(Qt::ApplicationActive) << 0 << false;
        QTest::newRow("Linux, activated with a window") << desktop << int(Qt::ApplicationActive) << 1 << false;
    }

    void lifecycle()
    {
        QFETCH(ShellPlatform, platform);
        QFETCH(int, state);
        QFETCH(int, openWindows);
        QFETCH(bool, opensWindow);
        QCOMPARE(WindowLifecycle::opensWindowOnStateChange(platform, Qt::ApplicationState(state), openWindows),
                 opensWindow);
        // The Mac keeps running without windows; Linux quits with the last one.
        QCOMPARE(WindowLifecycle::quitsOnLastWindowClosed(platform), platform != ShellPlatform::macOS);
    }

    // The Mac's way, followed on Linux: no window, then an activation opens one on the
    // overview, which runs the initial load; a further activation opens none. While no
    // window is open the shared menu bar still opens one.
    void activationOpensAWindow()
    {
        GlobalLauncherConfig config = projectConfig();
        config.projectRoot.clear();
        config.pythonExecutable.clear();
        ViewModelFixture vm(config);
        vm->setConfig(config);
        RecordingWorkspace workspace;
        WindowLifecycle::follow(vm.viewModel(), workspace, ShellPlatform::macOS);
        QVERIFY(!QGuiApplication::quitOnLastWindowClosed());
        QCOMPARE(WindowSession::openWindowCount(), 0);
        QMenuBar *shared = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == u"sharedMenuBar")
                shared = qobject_cast<QMenuBar *>(widget);
        }
        QVERIFY(shared);
        const auto sharedAction = [shared](const char *name) {
            return shared->findChild<QAction *>(QString::fromLatin1(name));
        };
        for (const char *name : {"menuCloseWindow", "menuMinimize", "menuZoom"})
            QVERIFY2(!sharedAction(name)->isEnabled(), name);
        QVERIFY(sharedAction("menuNewWindow")->isEnabled());
        QVERIFY(sharedAction("menuRefresh")->isEnabled());

        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(WindowSession::openWindowCount(), 1);
        MainWindow *window = nullptr;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<MainWindow *>(widget))
                window = found;
        }
        QVERIFY(window);
        QCOMPARE(window->currentScreen()->objectName(), QStringLiteral("OverviewView"));
        // Without a project root the load's steps end before they wait.
        QCOMPARE(vm->statusMessage(), QStringLiteral("请先配置 Python 项目路径。"));

        emit qApp->applicationStateChanged(Qt::ApplicationInactive);
        emit qApp->applicationStateChanged(Qt::ApplicationActive);
        QCOMPARE(WindowSession::openWindowCount(), 1);

        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(WindowSession::openWindowCount(), 0);
        sharedAction("menuNewWindow")->trigger();
        QCOMPARE(WindowSession::openWindowCount(), 1);
        QApplication::closeAllWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(WindowSession::openWindowCount(), 0);
        delete shared;
        QObject::disconnect(qApp, &QGuiApplication::applicationStateChanged, qApp, nullptr);
        QGuiApplication::setQuitOnLastWindowClosed(true);
    }
};

QTEST_MAIN(TestWindowLifecycle)
#include "TestWindowLifecycle.moc"
