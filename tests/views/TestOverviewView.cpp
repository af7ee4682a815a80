// The overview page over the real view model, controller and fake project: the label
// rules of its cards, the project-root notice, the quick actions and the status line.

#include "FakeClientRun.h"
#include "RecordingWorkspace.h"
#include "stores/ViewModelTesting.h"
#include "views/components/ClippedLabel.h"
#include "views/components/StatusBadge.h"
#include "views/shell/PageContext.h"
#include "views/status/OverviewView.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace ViewModelTesting;

using OptionalProfile = std::optional<ProfileSummary>;
using OptionalSyncthing = std::optional<SyncthingStatus>;
Q_DECLARE_METATYPE(OptionalProfile)
Q_DECLARE_METATYPE(OptionalSyncthing)
Q_DECLARE_METATYPE(SyncOverview)

namespace {

constexpr int runTimeoutMs = 30000;

class OverviewPage final
{
public:
    explicit OverviewPage(const GlobalLauncherConfig &config = projectConfig())
        : m_viewModel(config)
        , m_page(PageContext{m_viewModel.viewModel(), workspace})
    {
    }

    LauncherViewModel &viewModel() { return m_viewModel.viewModel(); }
    ChatProcessController &controller() { return *m_viewModel->processController(); }
    OverviewView &page() { return m_page; }

    QString text(const char *name)
    {
        auto *label = m_page.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<no %1>").arg(QString::fromLatin1(name));
    }
    StatusBadge *badge(const char *name) { return m_page.findChild<StatusBadge *>(QString::fromLatin1(name)); }
    QString badgeText(const char *name) { return badge(name)->label() + u'|' + badge(name)->status(); }
    QPushButton *button(const char *name) { return m_page.findChild<QPushButton *>(QString::fromLatin1(name)); }
    bool shows(const char *name)
    {
        auto *widget = m_page.findChild<QWidget *>(QString::fromLatin1(name));
        return widget && !widget->isHidden();
    }

    RecordingWorkspace workspace;

private:
    ViewModelFixture m_viewModel;
    OverviewView m_page;
};

ProfileSummary profile(const QString &name, const QString &displayName, const QString &userId)
{
    ProfileSummary summary = profileNamed(name);
    summary.displayName = displayName;
    summary.userId = userId;
    summary.hasIdentity = !userId.isEmpty();
    return summary;
}

PythonInterpreterStatus python(bool controlOK, bool pySideOK, const QString &version = QStringLiteral("3.11.6"))
{
    PythonInterpreterStatus status;
    status.version = version;
    status.controlOK = controlOK;
    status.pySideOK = pySideOK;
    status.summary = controlOK && pySideOK ? QStringLiteral("可用: Python 3.11.6") : QStringLiteral("缺少 PySide6");
    return status;
}

SyncOverview binding(const QString &groupId, const std::optional<QString> &project, const std::optional<QString> &group,
                     const std::optional<QString> &localPath, const QString &status, bool configured)
{
    SyncOverview item;
    item.groupId = groupId;
    if (project)
        item.project = ProjectInfo{QStringLiteral("p-") + groupId, groupId, *project, {}, {}};
    if (group)
        item.group = GroupInfo{groupId, *group, std::nullopt};
    if (localPath) {
        SharedFolderInfo folder;
        folder.localPath = *localPath;
        item.sharedFolder = folder;
    }
    item.status = status;
    item.configured = configured;
    return item;
}

// A folder with some of the project's marker files.
QString projectWith(const QTemporaryDir &dir, const QStringList &markers)
{
    for (const QString &marker : markers) {
        const QString path = dir.filePath(marker);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write a marker");
    }
    return dir.path();
}

} // namespace

class TestOverviewView final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void profileRules_data()
    {
        QTest::addColumn<OptionalProfile>("selected");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("user");

        QTest::newRow("none") << OptionalProfile() << "未选择 profile" << "未选择" << "尚未初始化 identity";
        QTest::newRow("display name") << OptionalProfile(profile("pellan", "Pellan Ro", "u-7f3a")) << "Pellan Ro"
                                      << "pellan" << "u-7f3a";
        QTest::newRow("no display name") << OptionalProfile(profile("pellan", "", "u-7f3a")) << "pellan" << "pellan"
                                         << "u-7f3a";
        QTest::newRow("no identity") << OptionalProfile(profile("nova", "Nova", "")) << "Nova" << "nova"
                                     << "尚未初始化 identity";
        QTest::newRow("markup stays text") << OptionalProfile(profile("x", "<i>%1</i>", "%2")) << "<i>%1</i>" << "x"
                                           << "%2";
    }

    void profileRules()
    {
        QFETCH(OptionalProfile, selected);
        QFETCH(QString, title);
        QFETCH(QString, name);
        QFETCH(QString, user);
        OverviewPage page;
        page.viewModel().setSelectedProfile(selected);
        QCOMPARE(page.text("overviewTitle"), title);
        QCOMPARE(page.text("profileCardName"), name);
        QCOMPARE(page.text("profileCardUser"), user);
        QCOMPARE(page.page().findChild<QLabel *>("overviewTitle")->textFormat(), Qt::PlainText);
    }

    void pythonRules_data()
    {
        QTest::addColumn<bool>("controlOK");
        QTest::addColumn<bool>("pySideOK");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("line");
        QTest::addColumn<bool>("canStart");

        QTest::newRow("usable") << true << true << "3.11.6" << "可启动|done" << "Python 3.11.6" << true;
        QTest::newRow("no PySide6") << true << false << "3.11.6" << "需修复|needs_action" << "Python 3.11.6" << false;
        QTest::newRow("no control program") << false << true << "3.9.1" << "需修复|needs_action" << "Python 3.9.1"
                                            << false;
        QTest::newRow("no version") << false << false << "" << "需修复|needs_action" << "/opt/py/bin/python3" << false;
    }

    void pythonRules()
    {
        QFETCH(bool, controlOK);
        QFETCH(bool, pySideOK);
        QFETCH(QString, version);
        QFETCH(QString, badge);
        QFETCH(QString, line);
        QFETCH(bool, canStart);
        OverviewPage page;
        GlobalLauncherConfig config = page.viewModel().config();
        config.pythonExecutable = QStringLiteral("/opt/py/bin/python3");
        page.viewModel().setConfig(config);
        page.viewModel().setPythonStatus(python(controlOK, pySideOK, version));
        QCOMPARE(page.badgeText("pythonCardBadge"), badge);
        QCOMPARE(page.text("pythonCardVersion"), line);
        QCOMPARE(page.text("overviewPythonSummary"), page.viewModel().pythonStatus().summary);
        QCOMPARE(page.button("overviewStart")->isEnabled(), canStart);
    }

    void syncthingRules_data()
    {
        QTest::addColumn<OptionalSyncthing>("status");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("url");

        SyncthingStatus connected;
        connected.state = QStringLiteral("connected");
        SyncthingStatus capitalised;
        capitalised.state = QStringLiteral("Connected");
        SyncthingStatus missing;
        missing.state = QStringLiteral("not_installed");
        QTest::newRow("never detected") << OptionalSyncthing() << "" << "未检测|needs_action" << "http://127.0.0.1:8384";
        QTest::newRow("connected") << OptionalSyncthing(connected) << "http://10.0.0.2:8384"
                                   << connected.label() + "|connected" << "http://10.0.0.2:8384";
        QTest::newRow("case matters") << OptionalSyncthing(capitalised) << "" << capitalised.label() + "|needs_action"
                                      << "http://127.0.0.1:8384";
        QTest::newRow("not installed") << OptionalSyncthing(missing) << "" << missing.label() + "|needs_action"
                                       << "http://127.0.0.1:8384";
    }

    void syncthingRules()
    {
        QFETCH(OptionalSyncthing, status);
        QFETCH(QString, baseUrl);
        QFETCH(QString, badge);
        QFETCH(QString, url);
        OverviewPage page;
        page.viewModel().setSyncthingStatus(status);
        SyncthingSettings settings = page.viewModel().syncthingSettings();
        settings.baseUrl = baseUrl;
        page.viewModel().setSyncthingSettings(settings);
        QCOMPARE(page.badgeText("syncthingCardBadge"), badge);
        QCOMPARE(page.text("syncthingCardUrl"), url);
    }

    void aiRules_data()
    {
        QTest::addColumn<QString>("providerType");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("line");

        const QString local = QStringLiteral("本地优先");
        const QString remote = QStringLiteral("远程 provider 会接收用户确认的上下文");
        QTest::newRow("ollama") << "ollama" << "" << "Ollama" << local;
        QTest::newRow("lm studio") << "lm_studio" << "http://10.1.1.1:1234" << "LM Studio" << local;
        QTest::newRow("remote service") << "openai_compatible" << "https://api.example.com/v1" << "OpenAI-compatible"
                                        << remote;
        QTest::newRow("local service") << "openai_compatible" << "http://127.0.0.1:8000/v1" << "OpenAI-compatible"
                                       << local;
        QTest::newRow("unknown location") << "openai_compatible" << "" << "OpenAI-compatible" << local;
        QTest::newRow("none") << "" << "" << "未选择" << local;
        QTest::newRow("case matters") << "Ollama" << "https://api.example.com" << "未选择" << remote;
    }

    void aiRules()
    {
        QFETCH(QString, providerType);
        QFETCH(QString, baseUrl);
        QFETCH(QString, name);
        QFETCH(QString, line);
        OverviewPage page;
        AISettings settings = page.viewModel().aiSettings();
        settings.providerType = providerType;
        settings.baseUrl = baseUrl;
        page.viewModel().setAiSettings(settings);
        QCOMPARE(page.text("aiCardProvider"), name);
        QCOMPARE(page.text("aiCardLocation"), line);
    }

    void hubAndIndexRules()
    {
        OverviewPage page;
        QCOMPARE(page.text("hubCardMessage"), QStringLiteral("启动前会自动发现局域网 Hub"));
        QCOMPARE(page.text("indexCardCount"), QStringLiteral("0"));
        ProfileLauncherSettings launcher = page.viewModel().launcherSettings();
        launcher.hubAddress = QStringLiteral("192.168.1.20:8765");
        page.viewModel().setLauncherSettings(launcher);
        page.viewModel().setHubProbeMessage(QStringLiteral("Hub 可连接"));
        ProjectIndexStatus index = page.viewModel().projectIndexStatus();
        index.existingCount = 12345;
        page.viewModel().setProjectIndexStatus(index);
        QCOMPARE(page.text("hubCardAddress"), QStringLiteral("192.168.1.20:8765"));
        QCOMPARE(page.text("hubCardMessage"), QStringLiteral("Hub 可连接"));
        QCOMPARE(page.text("indexCardCount"), QStringLiteral("12345"));
    }

    void recentProjects_data()
    {
        QTest::addColumn<QList<SyncOverview>>("items");
        QTest::addColumn<QStringList>("rows");

        QTest::newRow("none") << QList<SyncOverview>() << QStringList();
        const QList<SyncOverview> five{
            binding("g1", QStringLiteral("Atlas"), QStringLiteral("Team"), QStringLiteral("/srv/atlas"), "synced", true),
            binding("g2", std::nullopt, QStringLiteral("Design"), std::nullopt, "", false),
            binding("g3", std::nullopt, std::nullopt, QString(), "local_bound", false),
            binding("g4", QStringLiteral("Four"), std::nullopt, std::nullopt, "synced", true),
            binding("g5", QStringLiteral("Five"), std::nullopt, std::nullopt, "synced", true),
        };
        QTest::newRow("first three of five")
            << five
            << QStringList{"Atlas|/srv/atlas|synced|done", "Design|未绑定本机路径|未检测|needs_action",
                           "g3||local_bound|needs_action"};
    }

    void recentProjects()
    {
        QFETCH(QList<SyncOverview>, items);
        QFETCH(QStringList, rows);
        OverviewPage page;
        page.viewModel().setSyncItems({binding("old", QStringLiteral("Old"), std::nullopt, std::nullopt, "x", true)});
        page.viewModel().setSyncItems(items);
        QStringList shown;
        for (QWidget *row : page.page().findChildren<QWidget *>(QStringLiteral("recentProject"))) {
            auto *badge = row->findChild<StatusBadge *>(QStringLiteral("recentProjectBadge"));
            shown.append(row->findChild<QLabel *>(QStringLiteral("recentProjectTitle"))->text() + u'|'
                         + row->findChild<QLabel *>(QStringLiteral("recentProjectPath"))->text() + u'|' + badge->label()
                         + u'|' + badge->status());
        }
        QCOMPARE(shown, rows);
        QCOMPARE(page.page().findChild<QWidget *>(QStringLiteral("recentProjectsEmpty")) != nullptr, rows.isEmpty());
    }

    // The header badge and the quick actions follow the real controller's state.
    void clientState_data()
    {
        QTest::addColumn<QJsonArray>("steps");
        QTest::addColumn<bool>("wait");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("canStart");
        QTest::addColumn<bool>("canStop");

        QTest::newRow("never started") << QJsonArray() << false << "未配置|skippable" << true << false;
        QTest::newRow("running") << QJsonArray{FakeClientRun::waitForSignal()} << true << "运行中|running" << false
                                 << true;
        QTest::newRow("exited") << QJsonArray{FakeClientRun::exitWith(0)} << false << "已退出|skippable" << true << false;
        QTest::newRow("failed") << QJsonArray{FakeClientRun::exitWith(2)} << false << "启动失败|skippable" << true
                                << false;
    }

    void clientState()
    {
        QFETCH(QJsonArray, steps);
        QFETCH(bool, wait);
        QFETCH(QString, badge);
        QFETCH(bool, canStart);
        QFETCH(bool, canStop);
        OverviewPage page;
        page.viewModel().setPythonStatus(python(true, true));
        FakeClientRun client;
        if (!steps.isEmpty()) {
            // What the page shows at the moment the controller announces the launch.
            QStringList launching;
            QObject context;
            connect(&page.controller(), &ChatProcessController::stateChanged, &context, [&] {
                if (page.controller().state() == ChatProcessState::launching)
                    launching << page.badgeText("overviewStateBadge")
                              << QString::number(page.button("overviewStart")->isEnabled())
                              << QString::number(page.button("overviewStop")->isEnabled());
            });
            QVERIFY(client.start(page.controller(), steps));
            QCOMPARE(launching, (QStringList{"启动中|running", "0", "1"}));
            if (wait)
                QTRY_COMPARE_WITH_TIMEOUT(page.controller().state(), ChatProcessState::running, runTimeoutMs);
            else
                QTRY_VERIFY_WITH_TIMEOUT(!page.controller().isRunning(), runTimeoutMs);
        }
        QCOMPARE(page.badgeText("overviewStateBadge"), badge);
        QCOMPARE(page.button("overviewStart")->isEnabled(), canStart);
        QCOMPARE(page.button("overviewStop")->isEnabled(), canStop);
        if (wait) {
            page.button("overviewStop")->click();
            QTRY_VERIFY_WITH_TIMEOUT(!page.controller().isRunning(), runTimeoutMs);
            QVERIFY(page.button("overviewStart")->isEnabled());
        }
    }

    void startWhileResolving()
    {
        OverviewPage page;
        page.viewModel().setPythonStatus(python(true, true));
        QCOMPARE(page.button("overviewStart")->text(), QStringLiteral("启动聊天客户端"));
        page.viewModel().setIsResolvingHubForLaunch(true);
        QCOMPARE(page.button("overviewStart")->text(), QStringLiteral("正在连接 Hub"));
        QVERIFY(!page.button("overviewStart")->isEnabled());
        page.viewModel().setIsResolvingHubForLaunch(false);
        QVERIFY(page.button("overviewStart")->isEnabled());
    }

    // Start runs the view model's launch; its checks report in the status line.
    void startReportsInTheStatusLine()
    {
        OverviewPage page;
        page.viewModel().setPythonStatus(python(true, true));
        page.button("overviewStart")->click();
        QTRY_COMPARE(page.text("statusLine"), QStringLiteral("请选择 profile"));
        QVERIFY(page.shows("statusLine"));
    }

    // Syncthing, then the bindings, then the index, each step running after a failed one.
    void refreshSyncRunsInOrder()
    {
        FakeControlProgram fake;
        fake.answer("syncthing detect", failure("Syncthing 未运行"));
        fake.answer("sync refresh", reply(syncReply({"g1"})));
        OverviewPage page;
        page.viewModel().setSelectedProfile(profile("pellan", "Pellan", "u-1"));
        page.button("overviewRefreshSync")->click();
        QTRY_COMPARE(commandLines(fake).size(), 3);
        QCOMPARE(commandLines(fake), (QStringList{"syncthing detect --profile pellan", "sync refresh --profile pellan",
                                                  "index status --profile pellan"}));
        QCOMPARE(page.viewModel().syncItems().size(), 1);
        QTRY_COMPARE(page.page().findChildren<QWidget *>(QStringLiteral("recentProject")).size(), 1);
    }

    void statusLineIsVerbatim_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("format specifiers") << "已保存 %1 %@ %d%%";
        QTest::newRow("markup") << "<b>失败</b> &amp; <a href='x'>链接</a>";
        QTest::newRow("plain") << "全局配置已保存";
    }

    void statusLineIsVerbatim()
    {
        QFETCH(QString, message);
        OverviewPage page;
        QVERIFY(!page.shows("statusLine"));
        page.viewModel().setStatusMessage(message);
        QVERIFY(page.shows("statusLine"));
        QCOMPARE(page.text("statusLine"), message);
        QCOMPARE(page.page().findChild<QLabel *>("statusLine")->textFormat(), Qt::PlainText);
        page.viewModel().setStatusMessage(QString());
        QVERIFY(!page.shows("statusLine"));
    }

    // An answer of 20 MB quoted in the error: the line lays out and shows its first 900
    // characters, then "…" and the whole length; the view model keeps the text whole.
    void hugeErrorShowsItsBeginning()
    {
        OverviewPage page;
        page.page().resize(1000, 720);
        page.page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.page()));
        const QString error = QStringLiteral("无法解析 control CLI 输出: ") + QString(20 * 1000 * 1000, u'x');
        page.viewModel().setStatusMessage(error);
        QCoreApplication::processEvents();

        QCOMPARE(page.viewModel().statusMessage(), error);
        auto *line = page.page().findChild<ClippedLabel *>("statusLine");
        QVERIFY(line && line->isVisible());
        QCOMPARE(line->fullText(), error);
        const QString shown = line->text().remove(u'\n');
        QCOMPARE(shown, error.left(900) + QStringLiteral("…（共 ") + QString::number(error.size()) + QStringLiteral(" 字符）"));
        QVERIFY(line->height() < 40 * line->fontMetrics().lineSpacing());
    }

    // The notice shows until the configured root holds all three markers.
    void projectRootNotice_data()
    {
        QTest::addColumn<QStringList>("markers");
        QTest::addColumn<bool>("shown");
        const QString main = QStringLiteral("src/app/main.py");
        const QString control = QStringLiteral("src/app/control.py");
        const QString requirements = QStringLiteral("requirements.txt");
        QTest::newRow("empty folder") << QStringList() << true;
        QTest::newRow("no main") << QStringList{control, requirements} << true;
        QTest::newRow("no control") << QStringList{main, requirements} << true;
        QTest::newRow("no requirements") << QStringList{main, control} << true;
        QTest::newRow("all three") << QStringList{main, control, requirements} << false;
    }

    void projectRootNotice()
    {
        QFETCH(QStringList, markers);
        QFETCH(bool, shown);
        QTemporaryDir dir;
        GlobalLauncherConfig config = projectConfig();
        config.projectRoot.clear();
        OverviewPage page(config);
        page.viewModel().setConfig(config);
        QVERIFY(page.shows("projectRootNotice"));

        config.projectRoot = projectWith(dir, markers);
        page.viewModel().setConfig(config);
        QCOMPARE(page.shows("projectRootNotice"), shown);
    }
};

QTEST_MAIN(TestOverviewView)
#include "TestOverviewView.moc"
