// The Syncthing page over the real view model: the key field and its eye toggle, the
// API Key row, the time-out label, the state badge and which status each row follows.

#include "Appearance.h"
#include "Contrast.h"
#include "NetworkPageRig.h"
#include "PageTesting.h"
#include "support/OpenedUrls.h"
#include "views/components/IconProvider.h"
#include "views/components/Stepper.h"
#include "views/network/IconLabel.h"
#include "views/network/SyncthingView.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>


namespace {

using DesignSystem::Tone;

SyncthingStatus statusWith(const QString &state)
{
    SyncthingStatus status;
    status.state = state;
    return status;
}

QColor textColour(QWidget *label)
{
    return label->palette().color(QPalette::WindowText);
}

} // namespace


class TestSyncthingView final : public QObject
{
    Q_OBJECT

private:
    OpenedUrls m_opened{{QStringLiteral("http"), QStringLiteral("https")}};

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        // The icons the program shows.
        IconProvider::useFallbackTheme();
    }

    void init() { m_opened.urls.clear(); }

    // The eye reads against the page in both palettes, also one that turned dark after the
    // page was built, shown and hidden alike.
    void keyToggleIconReadsInBothPalettes_data() { Appearance::rows(); }

    void keyToggleIconReadsInBothPalettes()
    {
        QFETCH(bool, dark);
        NetworkPageRig rig;
        auto page = rig.open<SyncthingView>();
        const Appearance::Switch appearance(dark);
        QVERIFY(showAt(page.get(), QSize(900, 760)));
        auto *eye = control<QToolButton>(page.get(), QStringLiteral("showAPIKeyButton"));
        QVERIFY(eye);
        for (const char *state : {"eye", "eye.slash"}) {
            const Contrast::Ink ink = Contrast::measureIn(eye, Contrast::iconArea(eye));
            QVERIFY2(ink.ratio() >= 3.0, qPrintable(QStringLiteral("%1: %2 on %3").arg(
                                             QLatin1String(state), ink.ink.name(), ink.background.name())));
            eye->click();
        }
    }

    void keyToggleShowsTheTypedKeyAndResets()
    {
        NetworkPageRig rig;
        auto page = rig.open<SyncthingView>();
        auto *field = control<QLineEdit>(page.get(), QStringLiteral("apiKeyField"));
        auto *eye = control<QToolButton>(page.get(), QStringLiteral("showAPIKeyButton"));
        QVERIFY(field && eye);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QCOMPARE(field->placeholderText(), QStringLiteral("留空则使用已保存的 API Key"));
        QCOMPARE(eye->text(), QStringLiteral("显示"));
        QCOMPARE(PageTesting::shownToolTip(eye), QStringLiteral("显示 API Key"));
        QTest::keyClicks(field, QStringLiteral("typed-key"));

        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(field->echoMode(), QLineEdit::Normal);
        QCOMPARE(field->text(), QStringLiteral("typed-key"));
        QCOMPARE(eye->text(), QStringLiteral("隐藏"));
        QCOMPARE(PageTesting::shownToolTip(eye), QStringLiteral("隐藏 API Key"));
        QCOMPARE(eye->icon().name(), IconProvider::icon(QStringLiteral("eye.slash")).name());
        QVERIFY(eye->isEnabled());

        QTest::mouseClick(eye, Qt::LeftButton);
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QCOMPARE(PageTesting::shownToolTip(eye), QStringLiteral("显示 API Key"));
        QCOMPARE(eye->icon().name(), IconProvider::icon(QStringLiteral("eye")).name());

        // Shown again, then the page is created anew: masked again, the typed key kept.
        QTest::mouseClick(eye, Qt::LeftButton);
        page = rig.open<SyncthingView>();
        field = control<QLineEdit>(page.get(), QStringLiteral("apiKeyField"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QCOMPARE(field->text(), QStringLiteral("typed-key"));
        QCOMPARE(PageTesting::shownToolTip(control<QToolButton>(page.get(), QStringLiteral("showAPIKeyButton"))),
                 QStringLiteral("显示 API Key"));
        QVERIFY(rig.commands().isEmpty());
    }

    void apiKeyRow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::addColumn<QString>("shown");
        QTest::newRow("typed, none saved") << "new" << "" << "待保存/测试的新 Key";
        QTest::newRow("typed over a saved one") << "new" << "saved" << "待保存/测试的新 Key";
        QTest::newRow("a blank is typed") << " " << "" << "待保存/测试的新 Key";
        QTest::newRow("saved only") << "" << "saved" << "已配置";
        QTest::newRow("saved blank") << "" << " " << "已配置";
        QTest::newRow("none") << "" << "" << "未配置";
    }

    void apiKeyRow()
    {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        QFETCH(QString, shown);
        NetworkPageRig rig;
        SyncthingSettings settings = SyncthingSettings::makeDefault();
        settings.apiKey = saved;
        rig->setSyncthingSettings(settings);
        auto page = rig.open<SyncthingView>();
        QTest::keyClicks(control<QLineEdit>(page.get(), QStringLiteral("apiKeyField")), typed);
        QCOMPARE(labelText(page.get(), QStringLiteral("apiKeyState")), shown);
    }

    void apiKeyRowAfterSave_data()
    {
        QTest::addColumn<QString>("returnedKey");
        QTest::addColumn<QString>("shown");
        QTest::newRow("key returned") << "stored" << "已配置";
        QTest::newRow("no key returned") << "" << "未配置";
    }

    void apiKeyRowAfterSave()
    {
        QFETCH(QString, returnedKey);
        QFETCH(QString, shown);
        NetworkPageRig rig;
        rig.answer(QStringLiteral("syncthing save"),
                   {{"settings", QJsonObject{{"base_url", "http://127.0.0.1:8384"}, {"api_key", returnedKey},
                                             {"timeout_seconds", 2.0}}}});
        rig.answer(QStringLiteral("syncthing detect"), {{"status", QJsonObject{{"state", "connected"}}}});
        rig.answer(QStringLiteral("security status"), {});
        auto page = rig.open<SyncthingView>();
        auto *field = control<QLineEdit>(page.get(), QStringLiteral("apiKeyField"));
        QTest::keyClicks(field, QStringLiteral("typed"));
        QCOMPARE(labelText(page.get(), QStringLiteral("apiKeyState")), QStringLiteral("待保存/测试的新 Key"));

        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("saveSyncthingButton")), Qt::LeftButton);

        QTRY_COMPARE_WITH_TIMEOUT(rig->statusMessage(), QStringLiteral("Syncthing 配置已保存"), 30000);
        QCOMPARE(labelText(page.get(), QStringLiteral("apiKeyState")), shown);
        QCOMPARE(field->text(), QString());
        QCOMPARE(rig.commands().first(), QStringLiteral("syncthing save --profile pellan --base-url "
                                                        "http://127.0.0.1:8384 --timeout-seconds 2.0 --api-key typed"));
    }

    void timeoutLabel_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("lowest") << 0.5 << "0.5 秒";
        QTest::newRow("default") << 2.0 << "2.0 秒";
        QTest::newRow("highest") << 30.0 << "30.0 秒";
        QTest::newRow("off the grid") << 2.24 << "2.2 秒";
        QTest::newRow("an exact half rounds to even") << 2.25 << "2.2 秒";
        QTest::newRow("an exact half rounds up to even") << 2.75 << "2.8 秒";
        QTest::newRow("off the range") << 45.0 << "45.0 秒";
    }

    void timeoutLabel()
    {
        QFETCH(double, seconds);
        QFETCH(QString, shown);
        NetworkPageRig rig;
        SyncthingSettings settings = SyncthingSettings::makeDefault();
        settings.timeoutSeconds = seconds;
        rig->setSyncthingSettings(settings);
        auto page = rig.open<SyncthingView>();
        auto *stepper = control<Stepper>(page.get(), QStringLiteral("timeoutStepper"));
        QCOMPARE(stepper->title(), shown);
        // Shown as loaded, never written back.
        QCOMPARE(rig->syncthingSettings().timeoutSeconds, seconds);
    }

    void stepsWriteTheTimeout()
    {
        NetworkPageRig rig;
        auto page = rig.open<SyncthingView>();
        auto *stepper = control<Stepper>(page.get(), QStringLiteral("timeoutStepper"));
        QTest::mouseClick(stepper->findChild<QToolButton *>(QStringLiteral("stepUp")), Qt::LeftButton);
        QCOMPARE(rig->syncthingSettings().timeoutSeconds, 2.5);
        QCOMPARE(stepper->title(), QStringLiteral("2.5 秒"));
    }

    void stateBadge_data()
    {
        QTest::addColumn<bool>("hasStatus");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<int>("tone");
        const QString ok = QStringLiteral("checkmark.circle.fill");
        const QString warning = QStringLiteral("exclamationmark.triangle.fill");
        QTest::newRow("connected") << true << "connected" << "已连接" << ok << int(Tone::green);
        QTest::newRow("api_unconfigured") << true << "api_unconfigured" << "API 未配置" << warning << int(Tone::orange);
        QTest::newRow("api_key_error") << true << "api_key_error" << "API Key 错误" << warning << int(Tone::red);
        QTest::newRow("csrf_error") << true << "csrf_error" << "HTTP 403 / CSRF 错误" << warning << int(Tone::red);
        QTest::newRow("not_running") << true << "not_running" << "Syncthing 未启动" << warning << int(Tone::red);
        QTest::newRow("connection_failed") << true << "connection_failed" << "连接失败" << warning << int(Tone::red);
        QTest::newRow("not_installed") << true << "not_installed" << "未安装" << warning << int(Tone::red);
        QTest::newRow("installed_not_running")
            << true << "installed_not_running" << "Syncthing 未启动" << warning << int(Tone::secondary);
        QTest::newRow("unknown code") << true << "paused_by_user" << "paused_by_user" << warning << int(Tone::secondary);
        QTest::newRow("other letter case") << true << "Connected" << "Connected" << warning << int(Tone::secondary);
        QTest::newRow("no status") << false << "" << "未配置" << warning << int(Tone::orange);
    }

    void stateBadge()
    {
        QFETCH(bool, hasStatus);
        QFETCH(QString, state);
        QFETCH(QString, text);
        QFETCH(QString, icon);
        QFETCH(int, tone);
        NetworkPageRig rig;
        if (hasStatus)
            rig->setSyncthingStatus(statusWith(state));
        auto page = rig.open<SyncthingView>();
        auto *badge = control<IconLabel>(page.get(), QStringLiteral("syncthingStateBadge"));
        QVERIFY(badge);
        QCOMPARE(badge->text(), text);
        QCOMPARE(badge->systemImage(), icon);
        QCOMPARE(textColour(badge->findChild<QLabel *>(QStringLiteral("iconLabelText"))),
                 DesignSystem::color(Tone(tone), QApplication::palette()));
    }

    void rowsFollowTheirOwnStatus()
    {
        NetworkPageRig rig;
        SyncthingStatus detected = statusWith(QStringLiteral("not_running"));
        detected.version = QStringLiteral("v1.27.2");
        detected.deviceId = QStringLiteral("DETECTED-ID");
        detected.error = QStringLiteral("detected error");
        SyncthingStatus tested = statusWith(QStringLiteral("connected"));
        tested.version = QStringLiteral("v-test");
        tested.deviceId = QStringLiteral("TESTED-ID");
        tested.error = QStringLiteral("tested error");
        tested.repairHint = QStringLiteral("tested hint");
        rig->setSyncthingStatus(detected);
        rig->setSyncthingTestStatus(tested);
        auto page = rig.open<SyncthingView>();
        QWidget *p = page.get();

        // Badge, error and hint: the test; version and device id: the detection.
        QCOMPARE(control<IconLabel>(p, QStringLiteral("syncthingStateBadge"))->text(), QStringLiteral("已连接"));
        QCOMPARE(labelText(p, QStringLiteral("syncthingError")), QStringLiteral("tested error"));
        QCOMPARE(labelText(p, QStringLiteral("syncthingRepairHint")), QStringLiteral("tested hint"));
        QCOMPARE(labelText(p, QStringLiteral("syncthingVersion")), QStringLiteral("v1.27.2"));
        QCOMPARE(labelText(p, QStringLiteral("syncthingDeviceId")), QStringLiteral("DETECTED-ID"));

        // Without a test the detection shows everywhere; an absent hint shows no line.
        rig->setSyncthingTestStatus(std::nullopt);
        QCOMPARE(control<IconLabel>(p, QStringLiteral("syncthingStateBadge"))->text(), QStringLiteral("Syncthing 未启动"));
        QCOMPARE(labelText(p, QStringLiteral("syncthingError")), QStringLiteral("detected error"));
        QVERIFY(showsOn(p, control<QLabel>(p, QStringLiteral("syncthingError"))));
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("syncthingRepairHint"))));

        // Empty texts show no line; an empty version shows "-".
        detected.error = QString();
        detected.repairHint = QString();
        detected.version = QString();
        rig->setSyncthingStatus(detected);
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("syncthingError"))));
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("syncthingRepairHint"))));
        QCOMPARE(labelText(p, QStringLiteral("syncthingVersion")), QStringLiteral("-"));
    }

    void deviceIdAndCopy()
    {
        NetworkPageRig rig(false);
        SyncthingStatus tested = statusWith(QStringLiteral("connected"));
        tested.deviceId = QStringLiteral("TESTED-ID");
        rig->setSyncthingTestStatus(tested);
        auto page = rig.open<SyncthingView>();
        QWidget *p = page.get();
        auto *copy = control<QPushButton>(p, QStringLiteral("copyDeviceIdButton"));
        // Only the detection's identifier counts.
        QCOMPARE(labelText(p, QStringLiteral("syncthingDeviceId")), QStringLiteral("尚未读取到 Device ID"));
        QVERIFY(!copy->isEnabled());
        QCOMPARE(labelText(p, QStringLiteral("syncthingVersion")), QStringLiteral("-"));

        SyncthingStatus detected = statusWith(QStringLiteral("connected"));
        detected.deviceId = QStringLiteral("ABCDEF1-ABCDEF2");
        rig->setSyncthingStatus(detected);
        QVERIFY(copy->isEnabled());
        QTest::mouseClick(copy, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ABCDEF1-ABCDEF2"));
        QCOMPARE(rig->statusMessage(), QStringLiteral("Device ID 已复制"));

        detected.deviceId = QString();
        rig->setSyncthingStatus(detected);
        QCOMPARE(labelText(p, QStringLiteral("syncthingDeviceId")), QStringLiteral("尚未读取到 Device ID"));
        QVERIFY(!copy->isEnabled());
    }

    void urlRowAndWebUI_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("opened");
        QTest::newRow("typed address") << "http://127.0.0.1:8385" << "http://127.0.0.1:8385" << "http://127.0.0.1:8385";
        QTest::newRow("https") << "https://nas.local:8384" << "https://nas.local:8384" << "https://nas.local:8384";
        QTest::newRow("empty") << "" << "http://127.0.0.1:8384" << "";
        QTest::newRow("a file") << "file:///etc/passwd" << "file:///etc/passwd" << "";
        QTest::newRow("a bare word") << "syncthing" << "syncthing" << "";
    }

    void urlRowAndWebUI()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, shown);
        QFETCH(QString, opened);
        NetworkPageRig rig(false);
        auto page = rig.open<SyncthingView>();
        auto *field = control<QLineEdit>(page.get(), QStringLiteral("baseUrlField"));
        QCOMPARE(field->placeholderText(), QStringLiteral("http://127.0.0.1:8384"));
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, baseUrl);
        QCOMPARE(labelText(page.get(), QStringLiteral("syncthingUrl")), shown);

        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("openWebUIButton")), Qt::LeftButton);

        QCOMPARE(m_opened.urls, opened.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(opened)});
        QVERIFY(rig.commands().isEmpty());
    }

    void testShowsItsBusyState()
    {
        NetworkPageRig rig;
        rig.answer(QStringLiteral("syncthing test"),
                   {{"status", QJsonObject{{"state", "api_key_error"}, {"error", "HTTP 401"}}}}, 1.0);
        rig.answer(QStringLiteral("security status"), {});
        auto page = rig.open<SyncthingView>();
        QWidget *p = page.get();
        auto *test = control<QPushButton>(p, QStringLiteral("testSyncthingButton"));
        auto *busy = control<QWidget>(p, QStringLiteral("syncthingTestBusy"));
        QVERIFY(!showsOn(p, busy));
        QTest::keyClicks(control<QLineEdit>(p, QStringLiteral("apiKeyField")), QStringLiteral("k"));

        QTest::mouseClick(test, Qt::LeftButton);
        QVERIFY(!test->isEnabled());
        QVERIFY(showsOn(p, busy));
        QCOMPARE(test->text(), QStringLiteral("测试连接"));

        QTRY_VERIFY_WITH_TIMEOUT(test->isEnabled(), 30000);
        QVERIFY(!showsOn(p, busy));
        QCOMPARE(labelText(p, QStringLiteral("syncthingTestMessage")), QStringLiteral("HTTP 401"));
        QCOMPARE(labelText(p, QStringLiteral("syncthingError")), QStringLiteral("HTTP 401"));
        QCOMPARE(control<IconLabel>(p, QStringLiteral("syncthingStateBadge"))->text(), QStringLiteral("API Key 错误"));
        // The typed key stays for the next try.
        QCOMPARE(control<QLineEdit>(p, QStringLiteral("apiKeyField"))->text(), QStringLiteral("k"));
        QCOMPARE(rig.commands().first(), QStringLiteral("syncthing test --profile pellan --base-url "
                                                        "http://127.0.0.1:8384 --timeout-seconds 2.0 --api-key k"));
    }

    void leavingWhileTheTestRuns()
    {
        NetworkPageRig rig;
        rig.answer(QStringLiteral("syncthing test"), {{"status", QJsonObject{{"state", "connected"}}}}, 0.5);
        rig.answer(QStringLiteral("security status"), {});
        auto page = rig.open<SyncthingView>();
        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("testSyncthingButton")), Qt::LeftButton);
        page.release()->deleteLater();
        QTRY_VERIFY_WITH_TIMEOUT(!rig->isSyncthingTesting(), 30000);
        QCOMPARE(rig->syncthingTestMessage(), QStringLiteral("已连接"));
    }

    void withoutProfileTheJobsRunNothing()
    {
        NetworkPageRig rig(false);
        auto page = rig.open<SyncthingView>();
        QWidget *p = page.get();
        for (const char *name : {"saveSyncthingButton", "testSyncthingButton", "refreshDeviceIdButton"}) {
            QTest::mouseClick(control<QPushButton>(p, QString::fromLatin1(name)), Qt::LeftButton);
            QVERIFY(!showsOn(p, control<QWidget>(p, QStringLiteral("syncthingTestBusy"))));
        }
        QTest::qWait(300);
        QVERIFY(rig.commands().isEmpty());
        QCOMPARE(rig->statusMessage(), QString());
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("syncthingTestMessage"))));
    }
};

QTEST_MAIN(TestSyncthingView)
#include "TestSyncthingView.moc"
