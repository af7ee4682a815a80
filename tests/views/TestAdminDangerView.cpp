// The Hub administration page over the real view model: what enables the destruction,
// the checks that run nothing, the status rows and the result list.

#include "NetworkPageRig.h"
#include "stores/NetworkViewModelFixture.h"
#include "views/network/AdminDangerView.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {

HubAdminStatus status(bool running, bool authenticated, bool initialized = true)
{
    HubAdminStatus result = HubAdminStatus::makeDefault();
    result.localHubRunning = running;
    result.authenticated = authenticated;
    result.status.adminInitialized = initialized;
    return result;
}

QJsonObject adminJson(bool authenticated, bool initialized = true)
{
    const QJsonObject storage{{"hub_dir", "/hub"},         {"db_path", "/hub/hub.db"}, {"device_count", 3},
                              {"offline_queue_count", 7}, {"event_count", 5},         {"admin_initialized", initialized},
                              {"temp_file_dir", "/hub/tmp"}};
    return QJsonObject{{"authenticated", authenticated}, {"local_hub_running", true}, {"admin_available", true},
                       {"admin_username", "admin"},      {"denied_reason", ""},       {"status", storage}};
}

void click(QWidget *page, const QString &name)
{
    QTest::mouseClick(control<QPushButton>(page, name), Qt::LeftButton);
}

} // namespace

class TestAdminDangerView final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void destroyEnabling_data()
    {
        QTest::addColumn<bool>("authenticated");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("phrase");
        QTest::addColumn<bool>("dryRunEnabled");
        QTest::addColumn<bool>("executeEnabled");
        const QList<std::pair<const char *, QString>> phrases{{"empty", ""},
                                                              {"lower case", "destroy hub"},
                                                              {"trailing blank", "DESTROY HUB "},
                                                              {"leading blank", " DESTROY HUB"},
                                                              {"double blank", "DESTROY  HUB"},
                                                              {"exact", "DESTROY HUB"}};
        for (const bool authenticated : {false, true}) {
            for (const bool running : {false, true}) {
                for (const auto &[name, phrase] : phrases) {
                    const bool admin = authenticated && running;
                    QTest::addRow("%s, %s, %s", authenticated ? "authenticated" : "unauthenticated",
                                  running ? "running" : "not running", name)
                        << authenticated << running << phrase << admin << (admin && phrase == "DESTROY HUB");
                }
            }
        }
    }

    void destroyEnabling()
    {
        QFETCH(bool, authenticated);
        QFETCH(bool, running);
        QFETCH(QString, phrase);
        QFETCH(bool, dryRunEnabled);
        QFETCH(bool, executeEnabled);
        NetworkPageRig rig;
        rig->setHubAdminStatus(status(running, authenticated));
        auto page = rig.open<AdminDangerView>();
        auto *field = control<QLineEdit>(page.get(), QStringLiteral("destroyPhraseField"));
        QVERIFY(field);
        QCOMPARE(field->echoMode(), QLineEdit::Normal);

        QTest::keyClicks(field, phrase);

        QCOMPARE(rig->hubDestroyConfirm(), phrase);
        QCOMPARE(control<QPushButton>(page.get(), QStringLiteral("dryRunButton"))->isEnabled(), dryRunEnabled);
        QCOMPARE(control<QPushButton>(page.get(), QStringLiteral("executeDestroyButton"))->isEnabled(), executeEnabled);
        // The fields, the toggle and the status buttons never wait on anything.
        QVERIFY(field->isEnabled());
        QVERIFY(control<QCheckBox>(page.get(), QStringLiteral("includeLogsToggle"))->isEnabled());
        QVERIFY(control<QPushButton>(page.get(), QStringLiteral("refreshHubStatusButton"))->isEnabled());
        QVERIFY(control<QPushButton>(page.get(), QStringLiteral("verifyTokenButton"))->isEnabled());
        QVERIFY(control<QLineEdit>(page.get(), QStringLiteral("adminTokenField"))->isEnabled());
    }

    void returnInThePhraseFieldRunsNothing()
    {
        NetworkPageRig rig;
        rig->setHubAdminStatus(status(true, true));
        auto page = rig.open<AdminDangerView>();
        auto *field = control<QLineEdit>(page.get(), QStringLiteral("destroyPhraseField"));
        QTest::keyClicks(field, AdminDangerView::destroyPhrase);
        QTest::keyClick(field, Qt::Key_Return);
        QTest::keyClick(field, Qt::Key_Enter);
        QTest::qWait(300);
        QVERIFY(rig.commands().isEmpty());
        QVERIFY(!rig->hubDestroyResult().has_value());
        QVERIFY(control<QPushButton>(page.get(), QStringLiteral("executeDestroyButton"))->isEnabled());
    }

    void checksThatRunNothing_data()
    {
        QTest::addColumn<bool>("initialized");
        QTest::addColumn<bool>("running");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<bool>("buttonEnabled");
        QTest::addColumn<QString>("message");
        QTest::newRow("registration without password") << false << true << "" << "" << true << "请输入 admin 密码";
        QTest::newRow("registration mismatch") << false << true << "secret" << "secreT" << true << "两次密码不一致";
        QTest::newRow("confirmation with a blank") << false << true << "secret" << "secret " << true << "两次密码不一致";
        QTest::newRow("registration off the Hub host") << false << false << "secret" << "secret" << false << "";
        QTest::newRow("login without password") << true << true << "" << "" << true << "请输入 admin 密码";
        QTest::newRow("login off the Hub host") << true << false << "secret" << "" << false << "";
    }

    void checksThatRunNothing()
    {
        QFETCH(bool, initialized);
        QFETCH(bool, running);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(bool, buttonEnabled);
        QFETCH(QString, message);
        NetworkPageRig rig;
        rig->setHubAdminStatus(status(running, false, initialized));
        auto page = rig.open<AdminDangerView>();
        const QString button = initialized ? QStringLiteral("loginAdminButton") : QStringLiteral("registerAdminButton");
        if (initialized) {
            QTest::keyClicks(control<QLineEdit>(page.get(), QStringLiteral("loginPasswordField")), password);
        } else {
            QTest::keyClicks(control<QLineEdit>(page.get(), QStringLiteral("registerPasswordField")), password);
            QTest::keyClicks(control<QLineEdit>(page.get(), QStringLiteral("registerConfirmField")), confirm);
        }
        QCOMPARE(control<QPushButton>(page.get(), button)->isEnabled(), buttonEnabled);

        click(page.get(), button);

        QCOMPARE(rig->hubAdminAuthMessage(), message);
        auto *messageLine = control<QLabel>(page.get(), QStringLiteral("adminAuthMessage"));
        QCOMPARE(messageLine->text(), message);
        QCOMPARE(showsOn(page.get(), messageLine), !message.isEmpty());
        QTest::qWait(200);
        QVERIFY(rig.commands().isEmpty());
    }

    void initialStatus()
    {
        NetworkPageRig rig(false);
        auto page = rig.open<AdminDangerView>();
        QWidget *p = page.get();
        QCOMPARE(labelText(p, QStringLiteral("hubHostState")), QStringLiteral("非 Hub 主机"));
        QCOMPARE(labelText(p, QStringLiteral("hubRunningValue")), QStringLiteral("否"));
        QCOMPARE(labelText(p, QStringLiteral("adminAccountValue")), QStringLiteral("admin"));
        QCOMPARE(labelText(p, QStringLiteral("adminInitializedValue")), QStringLiteral("否"));
        QCOMPARE(labelText(p, QStringLiteral("hubDirValue")), QStringLiteral("-"));
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("hubPidValue"))));
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("hubAddressValue"))));
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("deniedReason"))));
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("adminAuthMessage"))));
        QCOMPARE(control<QLabel>(control<QWidget>(p, QStringLiteral("adminSection")), QStringLiteral("cardTitle"))->text(),
                 QStringLiteral("Admin 注册"));
        QVERIFY(showsOn(p, control<QWidget>(p, QStringLiteral("registerForm"))));
        QVERIFY(!showsOn(p, control<QWidget>(p, QStringLiteral("loginForm"))));
        QVERIFY(!control<QPushButton>(p, QStringLiteral("registerAdminButton"))->isEnabled());
        QCOMPARE(labelText(p, QStringLiteral("tokenState")), QStringLiteral("未验证"));
        QCOMPARE(labelText(p, QStringLiteral("deviceCountValue")), QStringLiteral("0"));
        QCOMPARE(labelText(p, QStringLiteral("offlineQueueValue")), QStringLiteral("0"));
        QVERIFY(!control<QPushButton>(p, QStringLiteral("dryRunButton"))->isEnabled());
        QVERIFY(!control<QPushButton>(p, QStringLiteral("executeDestroyButton"))->isEnabled());
    }

    void statusRows_data()
    {
        QTest::addColumn<std::optional<qint64>>("pid");
        QTest::addColumn<std::optional<QString>>("host");
        QTest::addColumn<std::optional<qint64>>("port");
        QTest::addColumn<QString>("shownPid");
        QTest::addColumn<QString>("shownAddress");
        QTest::newRow("full record") << std::optional<qint64>(4821) << std::optional<QString>("0.0.0.0")
                                     << std::optional<qint64>(8080) << "4821" << "0.0.0.0:8080";
        QTest::newRow("empty record") << std::optional<qint64>() << std::optional<QString>() << std::optional<qint64>()
                                      << "-" << "-:0";
    }

    void statusRows()
    {
        QFETCH(std::optional<qint64>, pid);
        QFETCH(std::optional<QString>, host);
        QFETCH(std::optional<qint64>, port);
        QFETCH(QString, shownPid);
        QFETCH(QString, shownAddress);
        NetworkPageRig rig;
        HubAdminStatus loaded = status(true, true);
        loaded.adminUsername = QStringLiteral("root-admin");
        loaded.deniedReason = QStringLiteral("只能在本机");
        loaded.status.hubDir = QStringLiteral("/hub");
        loaded.status.deviceCount = 12;
        loaded.status.offlineQueueCount = 3;
        HubRuntimeInfo runtime;
        runtime.pid = pid;
        runtime.host = host;
        runtime.port = port;
        loaded.hubRuntime = runtime;
        rig->setHubAdminStatus(loaded);
        auto page = rig.open<AdminDangerView>();
        QWidget *p = page.get();
        QCOMPARE(labelText(p, QStringLiteral("hubHostState")), QStringLiteral("当前 Hub 主机"));
        QCOMPARE(labelText(p, QStringLiteral("hubRunningValue")), QStringLiteral("是"));
        QCOMPARE(labelText(p, QStringLiteral("adminAccountValue")), QStringLiteral("root-admin"));
        QCOMPARE(labelText(p, QStringLiteral("hubDirValue")), QStringLiteral("/hub"));
        QVERIFY(showsOn(p, control<QLabel>(p, QStringLiteral("hubPidValue"))));
        QCOMPARE(labelText(p, QStringLiteral("hubPidValue")), shownPid);
        QCOMPARE(labelText(p, QStringLiteral("hubAddressValue")), shownAddress);
        QVERIFY(showsOn(p, control<QLabel>(p, QStringLiteral("deniedReason"))));
        QCOMPARE(labelText(p, QStringLiteral("deniedReason")), QStringLiteral("只能在本机"));
        QCOMPARE(labelText(p, QStringLiteral("tokenState")), QStringLiteral("已验证"));
        QCOMPARE(labelText(p, QStringLiteral("deviceCountValue")), QStringLiteral("12"));
        QCOMPARE(labelText(p, QStringLiteral("offlineQueueValue")), QStringLiteral("3"));

        // Without the runtime record its rows go.
        loaded.hubRuntime.reset();
        rig->setHubAdminStatus(loaded);
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("hubPidValue"))));
        QVERIFY(!showsOn(p, control<QLabel>(p, QStringLiteral("hubAddressValue"))));
    }

    void longHubDirShowsWhole_data() { addArrivalRows(); }

    void longHubDirShowsWhole()
    {
        QFETCH(bool, arrivesWhileShown);
        NetworkPageRig rig;
        HubAdminStatus loaded = status(true, true);
        loaded.status.hubDir = QStringLiteral("/Users/pellan/Library/Application Support/Quillmesh/runtime/hub/"
                                              "workspaces/shared-team-workspace-with-a-rather-long-folder-name/"
                                              "instances/2025-11-30T08-15-42Z-primary/storage");
        loaded.hubRuntime = HubRuntimeInfo{};
        if (!arrivesWhileShown)
            rig->setHubAdminStatus(loaded);
        auto page = rig.open<AdminDangerView>();
        if (arrivesWhileShown) {
            QVERIFY(showAt(page.get(), QSize(980, 760)));
            rig->setHubAdminStatus(loaded);
        }
        auto *hubDir = control<ClippedLabel>(page.get(), QStringLiteral("hubDirValue"));
        auto *pid = control<QLabel>(page.get(), QStringLiteral("hubPidValue"));
        checkGrowsWithItsLines(page.get(), hubDir, loaded.status.hubDir, pid);
    }

    void sectionFollowsInitialisationAndKeepsTypedPasswords()
    {
        NetworkPageRig rig;
        rig->setHubAdminStatus(status(true, false, false));
        auto page = rig.open<AdminDangerView>();
        QWidget *p = page.get();
        auto *title = control<QLabel>(control<QWidget>(p, QStringLiteral("adminSection")), QStringLiteral("cardTitle"));
        QTest::keyClicks(control<QLineEdit>(p, QStringLiteral("registerPasswordField")), QStringLiteral("typed"));

        rig->setHubAdminStatus(status(true, false, true));
        QCOMPARE(title->text(), QStringLiteral("Admin 登录"));
        QVERIFY(showsOn(p, control<QWidget>(p, QStringLiteral("loginForm"))));
        QVERIFY(!showsOn(p, control<QWidget>(p, QStringLiteral("registerForm"))));

        rig->setHubAdminStatus(status(true, false, false));
        QCOMPARE(title->text(), QStringLiteral("Admin 注册"));
        QCOMPARE(control<QLineEdit>(p, QStringLiteral("registerPasswordField"))->text(), QStringLiteral("typed"));
        QCOMPARE(rig->hubAdminRegisterPassword(), QStringLiteral("typed"));
    }

    void passwordsAndTokenAreMasked()
    {
        NetworkPageRig rig;
        auto page = rig.open<AdminDangerView>();
        for (const char *name : {"loginPasswordField", "registerPasswordField", "registerConfirmField", "adminTokenField"}) {
            auto *field = control<QLineEdit>(page.get(), QString::fromLatin1(name));
            QVERIFY(field);
            QCOMPARE(field->echoMode(), QLineEdit::Password);
        }
        // No control of the page shows the token in clear.
        QVERIFY(page->findChildren<QToolButton *>().isEmpty());
    }

    void destroyResult_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QStringList>("targets");
        QTest::addColumn<QString>("heading");
        QTest::newRow("dry run") << false << QStringList{"/hub/hub.db", "/hub/tmp"} << "Dry-run 目标";
        QTest::newRow("deleted") << true << QStringList{"/hub/hub.db"} << "已删除";
        QTest::newRow("no targets") << false << QStringList{} << "Dry-run 目标";
    }

    void destroyResult()
    {
        QFETCH(bool, deleted);
        QFETCH(QStringList, targets);
        QFETCH(QString, heading);
        NetworkPageRig rig;
        auto page = rig.open<AdminDangerView>();
        QVERIFY(!page->findChild<QLabel *>(QStringLiteral("destroyResultHeading")));
        HubAdminDestroyResult result;
        result.dryRun = !deleted;
        result.deleted = deleted;
        result.targets = targets;
        rig->setHubDestroyResult(result);

        QCOMPARE(labelText(page.get(), QStringLiteral("destroyResultHeading")), heading);
        QStringList shown;
        for (QLabel *line : page->findChildren<QLabel *>(QStringLiteral("destroyTarget")))
            shown.append(line->text());
        QCOMPARE(shown, targets);

        rig->setHubDestroyResult(std::nullopt);
        QVERIFY(!page->findChild<QLabel *>(QStringLiteral("destroyResultHeading")));
        QVERIFY(page->findChildren<QLabel *>(QStringLiteral("destroyTarget")).isEmpty());
    }

    void executionClearsTokenAndPhrase()
    {
        NetworkPageRig rig;
        rig.answer(QStringLiteral("hub admin-destroy"),
                   {{"result", QJsonObject{{"dry_run", false}, {"deleted", true}, {"targets", QJsonArray{"/hub"}}}}});
        rig.answer(QStringLiteral("hub admin-status"), {{"admin", adminJson(false, false)}});
        rig->setHubAdminStatus(status(true, true));
        rig->setHubAdminTokenInput(QStringLiteral("tok"));
        auto page = rig.open<AdminDangerView>();
        QWidget *p = page.get();
        QTest::mouseClick(control<QCheckBox>(p, QStringLiteral("includeLogsToggle")), Qt::LeftButton);
        QVERIFY(rig->hubDestroyIncludeLogs());
        QTest::keyClicks(control<QLineEdit>(p, QStringLiteral("destroyPhraseField")), AdminDangerView::destroyPhrase);

        click(p, QStringLiteral("executeDestroyButton"));

        QTRY_COMPARE_WITH_TIMEOUT(rig.commands().size(), 2, 30000);
        QTRY_VERIFY(rig->hubDestroyResult().has_value());
        QCOMPARE(labelText(p, QStringLiteral("destroyResultHeading")), QStringLiteral("已删除"));
        QCOMPARE(rig.commands().first(),
                 QStringLiteral("hub admin-destroy --token tok --confirm DESTROY HUB --execute --include-logs"));
        QCOMPARE(control<QLineEdit>(p, QStringLiteral("adminTokenField"))->text(), QString());
        QCOMPARE(control<QLineEdit>(p, QStringLiteral("destroyPhraseField"))->text(), QString());
        QTRY_VERIFY(!control<QPushButton>(p, QStringLiteral("dryRunButton"))->isEnabled());
        QVERIFY(!control<QPushButton>(p, QStringLiteral("executeDestroyButton"))->isEnabled());
        QCOMPARE(labelText(p, QStringLiteral("adminAuthMessage")), QStringLiteral("Hub 本地内容已销毁，admin 需要重新注册"));
    }

    void loginStoresTheTokenMasked()
    {
        NetworkPageRig rig;
        rig.answer(QStringLiteral("hub admin-login"),
                   {{"auth", QJsonObject{{"authenticated", true},
                                         {"initialized", true},
                                         {"admin_username", "admin"},
                                         {"token", "fresh-token"}}}});
        rig.answer(QStringLiteral("hub admin-status"), {{"admin", adminJson(true)}});
        rig->setHubAdminStatus(status(true, false));
        auto page = rig.open<AdminDangerView>();
        QWidget *p = page.get();
        QTest::keyClicks(control<QLineEdit>(p, QStringLiteral("loginPasswordField")), QStringLiteral("pw"));

        click(p, QStringLiteral("loginAdminButton"));

        QTRY_COMPARE_WITH_TIMEOUT(labelText(p, QStringLiteral("tokenState")), QStringLiteral("已验证"), 30000);
        auto *token = control<QLineEdit>(p, QStringLiteral("adminTokenField"));
        QCOMPARE(token->text(), QStringLiteral("fresh-token"));
        QCOMPARE(token->echoMode(), QLineEdit::Password);
        QCOMPARE(control<QLineEdit>(p, QStringLiteral("loginPasswordField"))->text(), QString());
        QCOMPARE(labelText(p, QStringLiteral("adminAuthMessage")), QStringLiteral("admin 已登录"));
        QCOMPARE(NetworkViewModelFixture::describeRuns(rig.fake()),
                 (QStringList{"hub admin-login --password-stdin <<< pw", "hub admin-status --token fresh-token"}));
        QVERIFY(!control<QPushButton>(p, QStringLiteral("executeDestroyButton"))->isEnabled());
        QVERIFY(control<QPushButton>(p, QStringLiteral("dryRunButton"))->isEnabled());
    }
};

QTEST_MAIN(TestAdminDangerView)
#include "TestAdminDangerView.moc"
