// The device page over the real view model: the identity rows, the name as typed and the
// buttons' runs of the fake control program.

#include "NetworkPageRig.h"
#include "stores/NetworkViewModelFixture.h"
#include "views/network/DeviceManagementView.h"
#include "views/components/ClippedLabel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

// Checks that identity values, name edits and button presses travel correctly between the device
// page, its view model and a scripted control program. A test builds a rig, puts a summary or
// scripted answers into it, opens the page and then reads widgets by object name. The order
// matters: answers have to be registered before a press starts a run, and the page is declared
// after the rig so that it is destroyed first. The button tests feed this JSON back as the reply,
// so its fixed id, fingerprint and path are what the page should show afterwards.
QJsonObject deviceJson(const QString &name)
{
    return QJsonObject{{"device_id", "dev-1"},
                       {"device_name", name},
                       {"device_fingerprint", "FP-1"},
                       {"device_public_key", "PK"},
                       {"config_path", "/data/pellan/config/device.json"}};
}

} // namespace

class TestDeviceManagementView final : public QObject
{
    Q_OBJECT

private slots:
    // Redirects the standard locations to test directories before a view model exists, so the
    // tests do not touch the user's own settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void identityRows_data()
    {
        QTest::addColumn<QString>("deviceId");
        QTest::addColumn<QString>("fingerprint");
        QTest::addColumn<QString>("configPath");
        QTest::addColumn<QString>("shownId");
        QTest::addColumn<QString>("shownFingerprint");
        QTest::newRow("all set") << "dev-1" << "FP-1" << "/cfg/device.json" << "dev-1" << "FP-1";
        // An empty identifier is drawn as a dash.
        QTest::newRow("empty identifiers") << "" << "" << "/cfg/device.json" << "-" << "-";
        // Unlike the identifiers, an empty path gets no dash: the test compares the label with the
        // path itself.
        QTest::newRow("empty path") << "dev-1" << "FP-1" << "" << "dev-1" << "FP-1";
        // Only a truly empty identifier becomes a dash. A single space is not trimmed and shows as
        // it is.
        QTest::newRow("blank identifier") << " " << "FP-1" << "" << " " << "FP-1";
    }

    void identityRows()
    {
        QFETCH(QString, deviceId);
        QFETCH(QString, fingerprint);
        QFETCH(QString, configPath);
        QFETCH(QString, shownId);
        QFETCH(QString, shownFingerprint);
        NetworkPageRig rig;
        DeviceSummary summary = DeviceSummary::empty();
        summary.deviceId = deviceId;
        summary.deviceFingerprint = fingerprint;
        summary.configPath = configPath;
        // A recognisable name, so the empty-field check at the end fails if the page ever copies
        // the summary's name into the edit field.
        summary.deviceName = QStringLiteral("not shown");
        rig->setDeviceSummary(summary);
        auto page = rig.open<DeviceManagementView>();
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("deviceIdValue"))->text(), shownId);
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("fingerprintValue"))->text(), shownFingerprint);
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("deviceConfigPath"))->text(), configPath);
        // The name field shows the draft, not the summary's name.
        QCOMPARE(control<QLineEdit>(page.get(), QStringLiteral("deviceNameField"))->text(), QString());
    }

    void beforeAnyIdentity()
    {
        // No summary is set here, so the page has to produce its dashes and empty texts from the
        // view model's initial state.
        NetworkPageRig rig(false);
        auto page = rig.open<DeviceManagementView>();
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("deviceIdValue"))->text(), QStringLiteral("-"));
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("fingerprintValue"))->text(), QStringLiteral("-"));
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("deviceConfigPath"))->text(), QString());
        QCOMPARE(control<QLineEdit>(page.get(), QStringLiteral("deviceNameField"))->text(), QString());
    }

    void longPathIsCutToOneLine()
    {
        NetworkPageRig rig;
        DeviceSummary summary = DeviceSummary::empty();
        // 295 characters, far more than a 700 pixel wide page can draw on one line, so eliding has
        // to happen.
        summary.configPath = QStringLiteral("/Users/pellan/Library/Application Support/Quillmesh/runtime/profiles/"
                                            "pellan/config/") + QString(200, u'x') + QStringLiteral("/device.json");
        // 300 equal letters offer no natural break, so wrapping must be able to split in the
        // middle of a run.
        summary.deviceFingerprint = QString(300, u'f');
        rig->setDeviceSummary(summary);
        auto page = rig.open<DeviceManagementView>();
        page->resize(700, 500);
        page->show();
        // Widths and positions mean something only after the window is shown and its layout has
        // run.
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        auto *path = control<ClippedLabel>(page.get(), QStringLiteral("deviceConfigPath"));
        QVERIFY(path);
        // It takes the rest of the button row, not more, and draws one elided line.
        QVERIFY(path->width() > 100);
        QVERIFY(path->geometry().right() < page->width());
        // Asks for the lines at the label's actual width, so the check follows what the layout
        // gave it.
        const QStringList lines = path->linesFor(path->width());
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().endsWith(QChar(0x2026)));
        // The whole text stays the label's text.
        QCOMPARE(path->fullText(), summary.configPath);

        // A long identifier breaks into lines within the row instead.
        auto *fingerprint = control<ClippedLabel>(page.get(), QStringLiteral("fingerprintValue"));
        QVERIFY(fingerprint->width() > 100);
        QVERIFY(fingerprint->geometry().right() < page->width());
        QVERIFY(fingerprint->linesFor(fingerprint->width()).size() > 1);
        // Joining the lines with nothing between them must give back the input, which proves that
        // wrapping neither drops nor inserts a character.
        QCOMPARE(fingerprint->linesFor(fingerprint->width()).join(QString()), summary.deviceFingerprint);
    }

    // The shared rows have to supply the bool column arrivesWhileShown that the test fetches.
    void longFingerprintShowsWhole_data() { addArrivalRows(); }

    void longFingerprintShowsWhole()
    {
        QFETCH(bool, arrivesWhileShown);
        NetworkPageRig rig;
        DeviceSummary summary = DeviceSummary::empty();
        summary.deviceId = QStringLiteral("dev-5c1e9a42b7d0");
        // 64 bytes in hex pairs with colons: 191 characters.
        QStringList bytes;
        // Since 37 is odd, the 64 values modulo 256 are all different. The first is 11, padded
        // from "b" to "0b", and the second is 48, "30". With two digits each and 63 colons that
        // makes 128 + 63 = 191.
        for (int i = 0; i < 64; ++i)
            bytes.append(QString::number((i * 37 + 11) % 256, 16).rightJustified(2, u'0'));
        summary.deviceFingerprint = bytes.join(u':');
        QCOMPARE(summary.deviceFingerprint.size(), 191);
        // Both orders matter: text present before the first layout, and text that has to enlarge a
        // row already laid out for a dash.
        if (!arrivesWhileShown)
            rig->setDeviceSummary(summary);
        auto page = rig.open<DeviceManagementView>();
        if (arrivesWhileShown) {
            QVERIFY(showAt(page.get(), QSize(980, 760)));
            rig->setDeviceSummary(summary);
        }
        auto *fingerprint = control<ClippedLabel>(page.get(), QStringLiteral("fingerprintValue"));
        auto *name = control<QLineEdit>(page.get(), QStringLiteral("deviceNameField"));
        // Also for whoever reads the policy: QLabel sets it anew with each text.
        QVERIFY(fingerprint->sizePolicy().hasHeightForWidth());
        checkGrowsWithItsLines(page.get(), fingerprint, summary.deviceFingerprint, name);
    }

    void saveSendsTheNameAsTyped()
    {
        NetworkPageRig rig;
        // The returned name differs from the typed one, so the test can tell an adopted reply from
        // a draft that was merely kept.
        rig.answer(QStringLiteral("device save"), {{"device", deviceJson(QStringLiteral("已保存"))}});
        // A successful save also lists the profiles, so that second command needs an answer too.
        rig.answer(QStringLiteral("profile list"), {{"profiles", QJsonArray{}}});
        auto page = rig.open<DeviceManagementView>();
        auto *field = control<QLineEdit>(page.get(), QStringLiteral("deviceNameField"));
        QTest::keyClicks(field, QStringLiteral("  "));
        // Two spaces must reach the draft untrimmed; the quoted argument in the run list below
        // shows that saving does not trim them either.
        QCOMPARE(rig->deviceNameDraft(), QStringLiteral("  "));

        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("saveDeviceNameButton")), Qt::LeftButton);

        // The save runs asynchronously. Waiting for its message first lets the comparisons below
        // be made once, without retrying.
        QTRY_COMPARE_WITH_TIMEOUT(rig->statusMessage(), QStringLiteral("设备名称已保存"), 30000);
        QCOMPARE(NetworkViewModelFixture::describeRuns(rig.fake()),
                 (QStringList{"device save --profile pellan --device-name '  '", "profile list"}));
        // What the control program returned replaces the draft.
        QCOMPARE(field->text(), QStringLiteral("已保存"));
        // No summary was set beforehand, so this id can only come from the reply: saving adopts
        // the whole device record and not just its name.
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("deviceIdValue"))->text(), QStringLiteral("dev-1"));
    }

    void refreshReplacesAnUnsavedEdit()
    {
        NetworkPageRig rig;
        rig.answer(QStringLiteral("device get"), {{"device", deviceJson(QStringLiteral("书房 Mac"))}});
        auto page = rig.open<DeviceManagementView>();
        auto *field = control<QLineEdit>(page.get(), QStringLiteral("deviceNameField"));
        // This text exists only in the draft, so it would still be in the field if a refresh
        // preserved edits.
        QTest::keyClicks(field, QStringLiteral("unsaved edit"));

        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("refreshDeviceButton")), Qt::LeftButton);

        // The field is polled because the reply arrives later; the other rows are then expected to
        // be updated already.
        QTRY_COMPARE_WITH_TIMEOUT(field->text(), QStringLiteral("书房 Mac"), 30000);
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("fingerprintValue"))->text(), QStringLiteral("FP-1"));
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("deviceConfigPath"))->text(),
                 QStringLiteral("/data/pellan/config/device.json"));
        // Exactly one run: refreshing discards the edit without saving it first.
        QCOMPARE(rig.commands(), QStringList{QStringLiteral("device get --profile pellan")});
    }

    void withoutProfileTheButtonsRunNothing()
    {
        NetworkPageRig rig(false);
        auto page = rig.open<DeviceManagementView>();
        // Text in the field rules out an empty draft as the reason why saving starts nothing.
        QTest::keyClicks(control<QLineEdit>(page.get(), QStringLiteral("deviceNameField")), QStringLiteral("x"));
        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("saveDeviceNameButton")), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("refreshDeviceButton")), Qt::LeftButton);
        // The absence of a run gives no signal to wait for, so the event loop is kept turning for
        // a fixed 300 ms in which a wrongly started command could show up.
        QTest::qWait(300);
        QVERIFY(rig.commands().isEmpty());
        // The presses are ignored silently, without a message to the user.
        QCOMPARE(rig->statusMessage(), QString());
    }
};

// Widgets need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestDeviceManagementView)
#include "TestDeviceManagementView.moc"
