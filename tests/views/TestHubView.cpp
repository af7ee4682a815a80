// The Hub page over the real view model: the current mark, the discovery list, the pickers
// and the probe of the address as typed, against Hubs on loopback ports the test opens.

#include "AssistiveInput.h"
#include "NetworkPageRig.h"
#include "stores/NetworkViewModelFixture.h"
#include "views/network/HubView.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

HubDiscoveryResult hub(const QString &address, const QString &name = QStringLiteral("Hub"))
{
    HubDiscoveryResult result;
    result.hubId = QStringLiteral("id-") + address + name;
    result.hubName = name;
    result.address = address;
    result.port = 8080;
    result.tempFilePort = 8081;
    result.version = QStringLiteral("0.9.2");
    return result;
}

// Searches the whole widget tree, so a replaced row counts for as long as it still has its parent.
// The tests take index n as the n-th discovered Hub and expect an empty list right after the
// model's list is cleared.
QList<QWidget *> hubRows(QWidget *page)
{
    return page->findChildren<QWidget *>(QStringLiteral("hubRow"));
}

// The fake saves network settings with this address, and the line that asks it to.
QString answerSave(NetworkPageRig &rig, const QString &address)
{
    // The reply stands for a network profile at level INFO, the same values the returned line
    // carries. A test that uses it has to bring the page to those values before it saves.
    rig.answer(QStringLiteral("launcher save"),
               {{"settings", QJsonObject{{"transport", "network"}, {"hub_address", address}, {"log_level", "INFO"}}}});
    // The line is compared as one string, so the order of the options counts. The transport is
    // fixed to network even for a test that starts on memory, because adopting a Hub switches it.
    return "launcher save --profile pellan --transport network --hub-address " + address + " --log-level INFO";
}

// Needs both signs at once: the mark shows and the button to use the Hub does not. A row with both
// or with neither counts as not current, so a negated check does not tell which of the two signs
// decided it.
bool isCurrent(QWidget *page, QWidget *row)
{
    return showsOn(page, row->findChild<QWidget *>(QStringLiteral("currentMark")))
        && !showsOn(page, row->findChild<QPushButton *>(QStringLiteral("useHubButton")));
}

} // namespace

// The tests with a rig build their own, so recorded commands and settings do not carry over from
// one to the next. The rig is declared before the page; C++ destroys locals in reverse order, so
// the page goes first.
class TestHubView final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the first test. Test mode points QStandardPaths at separate folders, so the
    // user's own settings stay out of the run.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The comparison is exact: nothing is trimmed and letter case counts. "hub.local:8080" and
    // "HUB.local:8080" name the same host, yet the row is not marked.
    void currentMarkFollowsTheTypedAddress_data()
    {
        QTest::addColumn<QString>("rowAddress");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("current");
        QTest::newRow("same text") << "192.168.1.20:8080" << "192.168.1.20:8080" << true;
        QTest::newRow("other letter case") << "hub.local:8080" << "HUB.local:8080" << false;
        QTest::newRow("leading blank") << "192.168.1.20:8080" << " 192.168.1.20:8080" << false;
        QTest::newRow("trailing blank") << "192.168.1.20:8080" << "192.168.1.20:8080 " << false;
        QTest::newRow("row with a blank") << " 192.168.1.20:8080" << "192.168.1.20:8080" << false;
        QTest::newRow("other port") << "192.168.1.20:8080" << "192.168.1.20:8081" << false;
        QTest::newRow("empty field") << "192.168.1.20:8080" << "" << false;
    }

    void currentMarkFollowsTheTypedAddress()
    {
        QFETCH(QString, rowAddress);
        QFETCH(QString, typed);
        QFETCH(bool, current);
        NetworkPageRig rig;
        // The address starts empty, so the keys typed below make up the whole field and no
        // selection has to be replaced first.
        rig->setLauncherSettings({QStringLiteral("network"), QString(), QStringLiteral("INFO")});
        rig->setDiscoveredHubs({hub(rowAddress)});
        auto page = rig.open<HubView>();
        auto *field = control<QLineEdit>(page.get(), QStringLiteral("hubAddressField"));
        QVERIFY(field);

        // Sends the text key by key through the field's normal editing. For the empty case no key
        // is sent and the address stays the empty string it was.
        QTest::keyClicks(field, typed);

        QCOMPARE(rig->launcherSettings().hubAddress, typed);
        const QList<QWidget *> rows = hubRows(page.get());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(isCurrent(page.get(), rows.first()), current);
        // Typing saves nothing.
        QVERIFY(rig.commands().isEmpty());
    }

    void rowsWithTheSameAddressAreAllCurrent()
    {
        NetworkPageRig rig;
        rig->setLauncherSettings({QStringLiteral("network"), QStringLiteral("10.0.0.5:8080"), QStringLiteral("INFO")});
        rig->setDiscoveredHubs({hub(QStringLiteral("10.0.0.5:8080"), QStringLiteral("A")),
                                hub(QStringLiteral("10.0.0.6:8080"), QStringLiteral("B")),
                                hub(QStringLiteral("10.0.0.5:8080"), QStringLiteral("C"))});
        auto page = rig.open<HubView>();
        // These pointers are used again after the address changes below. The page therefore has to
        // update its rows in place when nothing but the address moved; rebuilding them would leave
        // the pointers dangling.
        const QList<QWidget *> rows = hubRows(page.get());
        QCOMPARE(rows.size(), 3);
        QVERIFY(isCurrent(page.get(), rows.at(0)));
        QVERIFY(!isCurrent(page.get(), rows.at(1)));
        QVERIFY(isCurrent(page.get(), rows.at(2)));

        // A new address from the model moves the marks as well.
        rig->setLauncherSettings({QStringLiteral("network"), QStringLiteral("10.0.0.6:8080"), QStringLiteral("INFO")});
        QVERIFY(!isCurrent(page.get(), rows.at(0)));
        QVERIFY(isCurrent(page.get(), rows.at(1)));
    }

    // Goes from no results to two and back to none, so the header is checked on the way in and on
    // the way out.
    void discoveryHeaderAndRows()
    {
        NetworkPageRig rig;
        auto page = rig.open<HubView>();
        auto *count = control<QLabel>(page.get(), QStringLiteral("discoveryCount"));
        QVERIFY(count);
        // With no results the label carries a hint about discovery and not a count of zero.
        QCOMPARE(count->text(), QStringLiteral("同一局域网 UDP broadcast，手动地址保底"));
        QVERIFY(hubRows(page.get()).isEmpty());

        // An empty name makes the row fall back to a fixed title, while a given name such as the
        // second Hub's is shown as it is.
        HubDiscoveryResult unnamed = hub(QStringLiteral("192.168.1.20:8080"), QString());
        rig->setDiscoveredHubs({unnamed, hub(QStringLiteral("192.168.1.21:9000"), QStringLiteral("书房"))});
        QCOMPARE(count->text(), QStringLiteral("2 个结果"));
        const QList<QWidget *> rows = hubRows(page.get());
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0)->findChild<QLabel *>(QStringLiteral("hubName"))->text(), QStringLiteral("Quillmesh Hub"));
        QCOMPARE(rows.at(0)->findChild<QLabel *>(QStringLiteral("hubDetail"))->text(),
                 QStringLiteral("192.168.1.20:8080  temp:8081  0.9.2"));
        QCOMPARE(rows.at(1)->findChild<QLabel *>(QStringLiteral("hubName"))->text(), QStringLiteral("书房"));

        rig->setDiscoveredHubs({});
        QCOMPARE(count->text(), QStringLiteral("同一局域网 UDP broadcast，手动地址保底"));
        QVERIFY(hubRows(page.get()).isEmpty());
    }

    // An index of -1 means that nothing is selected. Values are matched by exact text, so "info"
    // does not select INFO and "Network" does not select network.
    void pickersShowOnlyTheirOwnEntries_data()
    {
        QTest::addColumn<QString>("transport");
        QTest::addColumn<QString>("logLevel");
        QTest::addColumn<int>("transportIndex");
        QTest::addColumn<int>("logLevelIndex");
        QTest::newRow("both listed") << "memory" << "CRITICAL" << 1 << 4;
        QTest::newRow("lower-case level") << "network" << "info" << 0 << -1;
        QTest::newRow("capitalised transport") << "Network" << "DEBUG" << -1 << 0;
        QTest::newRow("both empty") << "" << "" << -1 << -1;
    }

    void pickersShowOnlyTheirOwnEntries()
    {
        QFETCH(QString, transport);
        QFETCH(QString, logLevel);
        QFETCH(int, transportIndex);
        QFETCH(int, logLevelIndex);
        NetworkPageRig rig;
        auto page = rig.open<HubView>();
        auto *transportPicker = control<QComboBox>(page.get(), QStringLiteral("transportPicker"));
        auto *levelPicker = control<QComboBox>(page.get(), QStringLiteral("logLevelPicker"));
        QVERIFY(transportPicker && levelPicker);
        // Connected after the page is open, so signals from building it are not counted.
        QSignalSpy changes(&rig.viewModel(), &LauncherViewModel::launcherSettingsChanged);

        const ProfileLauncherSettings loaded{transport, QStringLiteral("hub:1"), logLevel};
        rig->setLauncherSettings(loaded);

        QCOMPARE(transportPicker->currentIndex(), transportIndex);
        QCOMPARE(levelPicker->currentIndex(), logLevelIndex);
        // Showing the value wrote nothing back.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(rig->launcherSettings(), loaded);

        // Only the user's choice writes.
        levelPicker->setCurrentIndex(2);
        QCOMPARE(rig->launcherSettings().logLevel, QStringLiteral("WARNING"));
        // A write from one picker must leave the other value alone. In the row with "Network" the
        // transport picker shows nothing, and writing both pickers back would lose that text.
        QCOMPARE(rig->launcherSettings().transport, transport);
        // In the "both listed" row this picker already stands at 1, so Qt emits no change; the
        // check still holds because the loaded transport was "memory" already.
        transportPicker->setCurrentIndex(1);
        QCOMPARE(rig->launcherSettings().transport, QStringLiteral("memory"));
        QVERIFY(rig.commands().isEmpty());
    }

    // The placeholders are filled in by hubs.expand() inside the test, since the ports are known
    // once the listeners are open and not when these rows are made.
    void probeTestsTheAddressAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::newRow("listening") << "127.0.0.1:{L1}" << "Hub 可达";
        QTest::newRow("other loopback listening") << "127.0.0.2:{L2}" << "Hub 可达";
        QTest::newRow("not host:port") << "127.0.0.1" << "Hub 地址格式无效";
    }

    void probeTestsTheAddressAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Declared before the rig and the page, so the listeners stay open until both are gone.
        NetworkViewModelFixture::LoopbackHubs hubs;
        QVERIFY(hubs.isListening());
        NetworkPageRig rig;
        // The loaded address differs from the typed one, so the message that arrives tells which
        // of the two was probed.
        rig->setLauncherSettings({QStringLiteral("network"), QStringLiteral("10.255.255.1:1"), QStringLiteral("INFO")});
        auto page = rig.open<HubView>();
        auto *field = control<QLineEdit>(page.get(), QStringLiteral("hubAddressField"));
        auto *label = control<QLabel>(page.get(), QStringLiteral("hubProbeMessage"));
        QVERIFY(field && label);
        QCOMPARE(label->text(), QString());

        // Without the selection the keys would be added to the loaded address; with it they
        // replace the text.
        field->selectAll();
        QTest::keyClicks(field, hubs.expand(typed));
        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("probeHubButton")), Qt::LeftButton);

        // The probe answers later, through the event loop. The 10 seconds are an upper limit; the
        // wait ends as soon as the text matches.
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), message, 10000);
        // Nothing was saved for the test.
        QVERIFY(rig.commands().isEmpty());
    }

    // An address a screen reader set is the one the probe tests and the save sends.
    void assistiveAddressIsProbedAndSaved()
    {
        NetworkViewModelFixture::LoopbackHubs hubs;
        NetworkPageRig rig;
        const QString address = hubs.expand(QStringLiteral("127.0.0.1:{L1}"));
        // The reply is registered before the page can send the command it belongs to.
        const QString save = answerSave(rig, address);
        rig->setLauncherSettings({QStringLiteral("network"), QStringLiteral("10.255.255.1:1"), QStringLiteral("INFO")});
        auto page = rig.open<HubView>();
        page->show();
        auto *label = control<QLabel>(page.get(), QStringLiteral("hubProbeMessage"));
        QVERIFY(AssistiveInput::setText(control<QLineEdit>(page.get(), QStringLiteral("hubAddressField")), address));
        // A value set through the accessibility interface has to reach the view model just as key
        // presses do, and not merely change what the field displays.
        QCOMPARE(rig->launcherSettings().hubAddress, address);

        QVERIFY(AssistiveInput::press(control<QPushButton>(page.get(), QStringLiteral("probeHubButton"))));
        QTRY_COMPARE_WITH_TIMEOUT(label->text(), QStringLiteral("Hub 可达"), 10000);
        // Checked between the probe and the save, so the one command expected at the end can have
        // come from the save button alone.
        QVERIFY(rig.commands().isEmpty());

        QVERIFY(AssistiveInput::press(control<QPushButton>(page.get(), QStringLiteral("saveHubButton"))));
        QTRY_COMPARE_WITH_TIMEOUT(rig.commands(), QStringList{save}, 10000);
    }

    void refusedProbeShowsTheFailure()
    {
        NetworkViewModelFixture::LoopbackHubs hubs;
        NetworkPageRig rig;
        rig->setLauncherSettings({QStringLiteral("network"), hubs.expand(QStringLiteral("127.0.0.1:{C1}")),
                                  QStringLiteral("INFO")});
        auto page = rig.open<HubView>();
        auto *label = control<QLabel>(page.get(), QStringLiteral("hubProbeMessage"));
        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("probeHubButton")), Qt::LeftButton);
        // The failure's wording is not fixed here, so the wait is for some text; the checks after
        // it rule out success and require the model's own message.
        QTRY_VERIFY_WITH_TIMEOUT(!label->text().isEmpty(), 10000);
        QVERIFY(label->text() != QStringLiteral("Hub 可达"));
        QCOMPARE(label->text(), rig->hubProbeMessage());
    }

    void discoveryButtonWhileDiscovering()
    {
        NetworkPageRig rig;
        const QJsonArray hubs{QJsonObject{{"hub_id", "h1"},        {"hub_name", "书房"}, {"host", "192.168.1.20"},
                                          {"port", 8080},          {"temp_file_port", 8081}, {"version", "0.9.2"},
                                          {"started_at", 0.0},     {"address", "192.168.1.20:8080"}}};
        rig.answer(QStringLiteral("hub discover"), {{"hubs", hubs}}, 1.0);
        // The old list and the answer both hold one Hub, so the row count cannot tell them apart.
        // The name does: "Hub" before, "书房" after.
        rig->setDiscoveredHubs({hub(QStringLiteral("earlier:1"))});
        auto page = rig.open<HubView>();
        auto *discover = control<QPushButton>(page.get(), QStringLiteral("discoverHubsButton"));
        QVERIFY(discover);
        QCOMPARE(discover->text(), QStringLiteral("发现 Hub"));

        QTest::mouseClick(discover, Qt::LeftButton);
        // No wait stands between the click and these checks, so the button has to go busy within
        // the click itself.
        QCOMPARE(discover->text(), QStringLiteral("发现中"));
        QVERIFY(!discover->isEnabled());
        // The earlier list stays until the answer replaces it.
        QCOMPARE(hubRows(page.get()).size(), 1);

        QTRY_COMPARE_WITH_TIMEOUT(discover->text(), QStringLiteral("发现 Hub"), 30000);
        QVERIFY(discover->isEnabled());
        const QList<QWidget *> rows = hubRows(page.get());
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first()->findChild<QLabel *>(QStringLiteral("hubName"))->text(), QStringLiteral("书房"));
        QCOMPARE(rig.commands(), QStringList{QStringLiteral("hub discover --timeout 2.0")});
    }

    // One click takes the address over, switches memory to network, saves and probes. The starting
    // values differ from the adopted ones, so both changes can be seen.
    void useAdoptsTheHubAndMarksIt()
    {
        NetworkViewModelFixture::LoopbackHubs hubs;
        NetworkPageRig rig;
        const QString address = hubs.expand(QStringLiteral("127.0.0.1:{L1}"));
        const QString save = answerSave(rig, address);
        rig->setLauncherSettings({QStringLiteral("memory"), QStringLiteral("10.0.0.9:8080"), QStringLiteral("INFO")});
        rig->setDiscoveredHubs({hub(address)});
        auto page = rig.open<HubView>();
        // value(0) gives null for an empty list where at(0) would assert. The row is used again
        // after the adoption, so it has to outlive the change.
        QWidget *row = hubRows(page.get()).value(0);
        QVERIFY(row && !isCurrent(page.get(), row));

        QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("useHubButton")), Qt::LeftButton);

        auto *probe = control<QLabel>(page.get(), QStringLiteral("hubProbeMessage"));
        // The checks below do not wait. They need the address, the transport and the save to be in
        // place by the time the probe's message shows.
        QTRY_COMPARE_WITH_TIMEOUT(probe->text(), QStringLiteral("Hub 可达"), 10000);
        QVERIFY(isCurrent(page.get(), row));
        QCOMPARE(control<QLineEdit>(page.get(), QStringLiteral("hubAddressField"))->text(), address);
        QCOMPARE(control<QComboBox>(page.get(), QStringLiteral("transportPicker"))->currentText(),
                 QStringLiteral("network"));
        QCOMPARE(rig.commands(), QStringList{save});
    }

    // The user leaves while the jobs run: they finish into the view model alone.
    void leavingWhileJobsRun()
    {
        NetworkViewModelFixture::LoopbackHubs hubs;
        NetworkPageRig rig;
        // The answer is an empty list while one Hub is listed beforehand, so the empty list at the
        // end proves that the result reached the model.
        rig.answer(QStringLiteral("hub discover"), {{"hubs", QJsonArray{}}}, 0.5);
        const QString address = hubs.expand(QStringLiteral("127.0.0.1:{L1}"));
        rig->setDiscoveredHubs({hub(address)});
        auto page = rig.open<HubView>();
        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("discoverHubsButton")), Qt::LeftButton);
        QTest::mouseClick(hubRows(page.get()).value(0)->findChild<QPushButton *>(QStringLiteral("useHubButton")),
                          Qt::LeftButton);
        // Ownership leaves the smart pointer first, so the page is not deleted twice. The deletion
        // itself runs in the event loop, during the waits below, as when a user leaves.
        page.release()->deleteLater();
        // Discovery and probe end independently, so each gets its own wait.
        QTRY_VERIFY_WITH_TIMEOUT(!rig->isDiscoveringHubs(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(rig->hubProbeMessage(), QStringLiteral("Hub 可达"), 30000);
        QVERIFY(rig->discoveredHubs().isEmpty());
    }

    void profileSection_data()
    {
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("configDir");
        QTest::newRow("selected") << true << "pellan" << "/data/pellan/config";
        QTest::newRow("none selected") << false << "未选择" << "-";
    }

    void profileSection()
    {
        QFETCH(bool, selected);
        QFETCH(QString, name);
        QFETCH(QString, configDir);
        NetworkPageRig rig(selected);
        auto page = rig.open<HubView>();
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("profileName"))->text(), name);
        QCOMPARE(control<QLabel>(page.get(), QStringLiteral("profileConfigDir"))->text(), configDir);
    }

    // Both rows check the same path: one has the profile in place before the page opens, the other
    // brings it while the page is already on screen.
    void longConfigDirTakesTwoLines_data() { addArrivalRows(); }

    void longConfigDirTakesTwoLines()
    {
        QFETCH(bool, arrivesWhileShown);
        NetworkPageRig rig;
        ProfileSummary profile = ViewModelTesting::profileNamed(QStringLiteral("pellan"));
        // The repeated folder name has 36 characters, so eight of them add 288 and the path needs
        // more than two lines at both widths.
        profile.configDir = QStringLiteral("/Users/pellan/Library/Application Support/Quillmesh/runtime/profiles/")
                          + QStringLiteral("pellan-on-the-shared-studio-machine/").repeated(8) + QStringLiteral("config");
        if (!arrivesWhileShown)
            rig->setSelectedProfile(profile);
        auto page = rig.open<HubView>();
        if (arrivesWhileShown) {
            // Laid out once with the earlier profile, so the long path that follows has to make
            // the label grow.
            QVERIFY(showAt(page.get(), QSize(980, 760)));
            rig->setSelectedProfile(profile);
        }
        auto *configDir = control<ClippedLabel>(page.get(), QStringLiteral("profileConfigDir"));

        for (const int width : {980, 640}) {
            QVERIFY(showAt(page.get(), QSize(width, 760)));
            // The path takes two lines, the first a plain beginning of it and the second cut with
            // an ellipsis at its end.
            const QStringList lines = configDir->linesFor(configDir->width());
            QCOMPARE(lines.size(), 2);
            QVERIFY(lines.last().endsWith(QChar(0x2026)));
            QVERIFY(profile.configDir.startsWith(lines.first()));
            // Correct lines are not enough if the layout leaves the label one line high, so its
            // real height is measured too.
            QVERIFY2(roomForLines(configDir) >= 2, qPrintable(lineReport(configDir)));
        }
    }

    void saveWithoutProfileRunsNothing()
    {
        NetworkPageRig rig(false);
        auto page = rig.open<HubView>();
        QTest::mouseClick(control<QPushButton>(page.get(), QStringLiteral("saveHubButton")), Qt::LeftButton);
        // Nothing signals that a command was not started, so a fixed pause gives a wrong one time
        // to be recorded.
        QTest::qWait(300);
        QVERIFY(rig.commands().isEmpty());
        QCOMPARE(rig->statusMessage(), QString());
    }
};

// Provides main() with an application object for the widgets. The moc output is included below
// because the Q_OBJECT class is declared in this .cpp and not in a header.
QTEST_MAIN(TestHubView)
#include "TestHubView.moc"
