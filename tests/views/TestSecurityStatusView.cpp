// The security page over the real view model and the fake control program: one report
// request per page, the five groups and where each row comes from, the expiry text and
// the LM Studio rows.

#include "LargerFont.h"
#include "RecordingWorkspace.h"
#include "stores/ProjectActionRig.h"
#include "views/components/DesignSystem.h"
#include "views/projects/SecurityStatusView.h"
#include "views/shell/PageContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QTest>

#include <memory>

namespace {

using Rows = QList<QPair<QString, QString>>;

// Holds the real view with the workspace it needs and reads it back as a person would see it.
// Groups and labels are found by object name, rows by type, and what is hidden is left out, so a
// test compares visible text alone. The rig is passed in by reference and has to outlive the page.
class Page
{
public:
    explicit Page(ProjectActionRig &rig)
        : view(std::make_unique<SecurityStatusView>(PageContext{rig.vm(), workspace}))
    {
        // isVisible() is false for each child of a window that was never shown, so without this
        // rows() would come back empty and note() would give an empty text whatever the labels
        // hold.
        view->show();
    }

    // The search covers the whole tree under the view and gives null for an unknown name. rows()
    // and note() use the result without a check, so they need the name of a group that exists.
    QGroupBox *section(const char *name) const { return view->findChild<QGroupBox *>(QString::fromLatin1(name)); }

    // The rows a user sees in a group, as title and value.
    Rows rows(const char *name) const
    {
        // The order is the one findChildren gives, so comparing with an expected list checks the
        // order and the number of rows along with their texts.
        Rows shown;
        for (SecurityStatusRow *row : section(name)->findChildren<SecurityStatusRow *>()) {
            if (row->isVisible())
                shown.append({row->title(), row->value()});
        }
        return shown;
    }

    QString value(const char *name, const QString &title) const
    {
        // The first visible row with the title wins. A row that is missing or hidden gives "<no
        // row>", which differs from an empty value and from the "-" that rows show for a value not
        // known.
        for (const auto &[rowTitle, value] : rows(name)) {
            if (rowTitle == title)
                return value;
        }
        return QStringLiteral("<no row>");
    }

    // The extra line under a group; empty while it is hidden.
    QString note(const char *section, const char *name) const
    {
        // The parameter hides the method of the same name, hence this->. A label that does not
        // exist and one that is hidden both give an empty text.
        const auto *label = this->section(section)->findChild<QLabel *>(QString::fromLatin1(name));
        return label && label->isVisible() ? label->text() : QString();
    }

    // Declared before the view, so it is complete when the constructor hands it to the view, and
    // destroyed only after the view is gone.
    RecordingWorkspace workspace;
    std::unique_ptr<SecurityStatusView> view;
};

// Adds the newly taken commands to what the caller has collected and counts over the whole list.
// QTRY_COMPARE evaluates its expression again and again, so the sum has to live outside the call.
// Only a command equal to the full text counts; other commands stay in seen, where a test can
// notice them.
qsizetype reportRequests(ProjectActionRig &rig, QStringList &seen)
{
    seen += rig.takeRuns();
    return seen.count(QStringLiteral("security status --profile alice"));
}

// A filled report on top of the placeholder, from which the tests change only the part they are
// about. What is not set here, such as the message of the temporary files, keeps its placeholder
// value.
SecurityStatusReport report()
{
    SecurityStatusReport report = SecurityStatusReport::placeholder();
    // In order: the mode, direct encryption available, group encryption not available, replay
    // protection on. fullReport() expects the four rows of the first group from these.
    report.encryption = {QStringLiteral("direct_encrypted_v2"), true, false, true};
    report.tempFiles.label = QStringLiteral("运行中");
    report.tempFiles.url = QStringLiteral("http://10.0.0.2:8766");
    // 1800 seconds are 30 whole minutes, shown as "30 分钟".
    report.tempFiles.ttlSeconds = 1800;
    // Five digits, to show that the count appears as "12345", with no thousands separator.
    report.tempFiles.fileCount = 12345;
    report.ai.configured = true;
    report.ai.hasApiKey = true;
    report.ai.providerType = QStringLiteral("openai_compatible");
    report.ai.providerLabel = QStringLiteral("OpenAI-compatible");
    report.ai.providerLocation = QStringLiteral("remote");
    report.ai.model = QStringLiteral("gpt-x");
    return report;
}

} // namespace

class TestSecurityStatusView final : public QObject
{
    Q_OBJECT

private slots:
    // Every creation of the page asks for one report, loaded or not; 刷新 asks again.
    void oneReportPerPage()
    {
        ProjectActionRig rig;
        QJsonArray answers;
        // One answer for each of the four requests, told apart by the profile name in it, so the
        // order of arrival can be read from shownReports.
        for (const char *name : {"r1", "r2", "r3", "r4"})
            answers.append(Replies::ok("report", Replies::securityReport(QString::fromLatin1(name))));
        rig.answer({{"security status", answers}});
        QStringList shownReports;
        connect(&rig.vm(), &LauncherViewModel::securityStatusChanged, this,
                [&] { shownReports << rig.vm().securityStatus().profile; });
        QStringList seen;
        // Each round waits for the request and then for its report before the page goes, so r1 and
        // r2 are sure to arrive in that order.
        for (int created = 1; created <= 2; ++created) {
            Page page(rig);
            QTRY_COMPARE_WITH_TIMEOUT(reportRequests(rig, seen), created, 20000);
            QTRY_COMPARE(shownReports.size(), created);
        }
        // The third request comes from creating this page and the fourth from the click, with no
        // wait between them. Both may be under way at once, which is why only the first two
        // reports are compared by position.
        Page page(rig);
        page.view->findChild<QAbstractButton *>(QStringLiteral("refreshButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(reportRequests(rig, seen), 4, 20000);
        // Comparing the whole list, and not just the count, also shows that the pages ran no other
        // command up to here.
        QCOMPARE(seen, QStringList(4, QStringLiteral("security status --profile alice")));
        // Both of the last page's reports arrive, in either order.
        QTRY_VERIFY_WITH_TIMEOUT(shownReports.contains("r3") && shownReports.contains("r4"), 20000);
        QCOMPARE(shownReports.mid(0, 2), (QStringList{"r1", "r2"}));
    }

    void withoutProfileNothingIsAsked()
    {
        ProjectActionRig rig;
        rig.vm().setSelectedProfile(std::nullopt);
        QStringList seen;
        {
            // The block ends this page before the profile is selected again, so a request seen
            // later cannot come from it.
            Page page(rig);
            page.view->findChild<QAbstractButton *>(QStringLiteral("refreshButton"))->click();
        }
        // The profile back and one more page: its request is the only one.
        rig.selectProfile(QStringLiteral("alice"));
        Page page(rig);
        QTRY_COMPARE_WITH_TIMEOUT(reportRequests(rig, seen), 1, 20000);
        QTRY_COMPARE(rig.vm().securityStatus().profile, QStringLiteral("report"));
        // seen holds what ran since the rig was made, so a size of 1 also covers the first page
        // and its click: had either asked, there would be more than one entry.
        QCOMPARE(seen.size(), 1);
    }

    // Before any report, Hub status or device identity: what the placeholders show.
    void placeholderReport()
    {
        ProjectActionRig rig;
        // With no profile a new page asks for nothing, so no answer from the control program
        // replaces the placeholders while they are compared. The tests below that set a report by
        // hand clear the profile for the same reason.
        rig.vm().setSelectedProfile(std::nullopt);
        Page page(rig);
        QCOMPARE(page.rows("encryptionSection"), (Rows{{"当前模式", "未检测"},
                                                       {"direct encrypted v2", "不可用"},
                                                       {"group encrypted v1", "不可用"},
                                                       {"Replay protection", "未启用"}}));
        QCOMPARE(page.rows("hubSection"), (Rows{{"Hub 目录", "-"},
                                                {"当前 Hub 主机", "否"},
                                                {"Admin 初始化", "否"},
                                                {"设备注册", "0"},
                                                {"离线密文队列", "0"},
                                                {"本机设备", "-"}}));
        QCOMPARE(page.rows("tempFileSection"),
                 (Rows{{"状态", "未检测"}, {"URL", "-"}, {"默认过期", "-"}, {"Hub 密文数量", "0"}}));
        QCOMPARE(page.rows("syncthingSection"), (Rows{{"状态", "未检测"}, {"API Key", "未配置"}, {"Device ID", "-"}}));
        QCOMPARE(page.rows("aiSection"), (Rows{{"状态", "未配置"},
                                               {"Provider", "未选择"},
                                               {"类型", "未知"},
                                               {"API Key", "未配置"},
                                               {"模型", "-"},
                                               {"最近文件摘要", "暂无"}}));
        QCOMPARE(page.note("tempFileSection", "tempFileMessage"), QString());
        QCOMPARE(page.note("syncthingSection", "syncthingError"), QString());
        const QStringList titles{"聊天加密", "Hub 本地化", "临时文件服务", "Syncthing API", "AI Provider"};
        QStringList shown;
        // Unlike rows(), this takes hidden groups too: exactly these five exist, in this order.
        for (QGroupBox *box : page.view->findChildren<QGroupBox *>())
            shown << box->title();
        QCOMPARE(shown, titles);
    }

    // Each group follows its own source: the report, the Hub administration status, the
    // device summary, the Syncthing settings and the last file summary.
    void fullReport()
    {
        ProjectActionRig rig;
        rig.vm().setSelectedProfile(std::nullopt);
        // The page exists before any of the values below are set, so what it shows afterwards has
        // to come from following the changes of the view model, not from reading it once at
        // creation.
        Page page(rig);
        SecurityStatusReport full = report();
        SyncthingStatus syncthing;
        syncthing.state = QStringLiteral("api_key_error");
        syncthing.deviceId = QStringLiteral("DEV-1");
        syncthing.error = QStringLiteral("HTTP 401");
        full.syncthing = syncthing;
        full.tempFiles.message = QStringLiteral("过期后自动删除");
        rig.vm().setSecurityStatus(full);
        // A copy of the current status with some fields changed; the rest keep their values when
        // it is set again. The Syncthing settings below are handled the same way.
        HubAdminStatus hub = rig.vm().hubAdminStatus();
        hub.localHubRunning = true;
        hub.status.hubDir = QStringLiteral("/hub");
        hub.status.adminInitialized = true;
        hub.status.deviceCount = 1234;
        hub.status.offlineQueueCount = 7;
        rig.vm().setHubAdminStatus(hub);
        DeviceSummary device = DeviceSummary::empty();
        device.deviceFingerprint = QStringLiteral("SHA256:ab");
        rig.vm().setDeviceSummary(device);
        // The API Key row follows these saved settings, not the report: it reads "已配置" even though
        // the report's state is an API key error.
        SyncthingSettings settings = rig.vm().syncthingSettings();
        settings.apiKey = QStringLiteral("stored-secret");
        rig.vm().setSyncthingSettings(settings);
        // The three parts are joined as "file -> provider / location". The location is shown as it
        // stands here, while the one in the report is a code that the page translates, "remote" to
        // "远程".
        LastAIFileSummary last;
        last.fileName = QStringLiteral("notes.md");
        last.providerLabel = QStringLiteral("LM Studio");
        last.providerLocation = QStringLiteral("本地");
        rig.vm().setLastAIFileSummary(last);

        QCOMPARE(page.rows("encryptionSection"), (Rows{{"当前模式", "direct_encrypted_v2"},
                                                       {"direct encrypted v2", "可用"},
                                                       {"group encrypted v1", "不可用"},
                                                       {"Replay protection", "启用"}}));
        QCOMPARE(page.rows("hubSection"), (Rows{{"Hub 目录", "/hub"},
                                                {"当前 Hub 主机", "是"},
                                                {"Admin 初始化", "是"},
                                                {"设备注册", "1234"},
                                                {"离线密文队列", "7"},
                                                {"本机设备", "SHA256:ab"}}));
        QCOMPARE(page.rows("tempFileSection"), (Rows{{"状态", "运行中"},
                                                     {"URL", "http://10.0.0.2:8766"},
                                                     {"默认过期", "30 分钟"},
                                                     {"Hub 密文数量", "12345"}}));
        QCOMPARE(page.note("tempFileSection", "tempFileMessage"), QStringLiteral("过期后自动删除"));
        QCOMPARE(page.rows("syncthingSection"),
                 (Rows{{"状态", "API Key 错误"}, {"API Key", "已配置"}, {"Device ID", "DEV-1"}}));
        QCOMPARE(page.note("syncthingSection", "syncthingError"), QStringLiteral("HTTP 401"));
        const auto *error = page.section("syncthingSection")->findChild<QLabel *>(QStringLiteral("syncthingError"));
        QCOMPARE(error->palette().color(QPalette::WindowText),
                 DesignSystem::color(DesignSystem::Tone::red, QApplication::palette()));
        QCOMPARE(page.rows("aiSection"), (Rows{{"状态", "已配置"},
                                               {"Provider", "OpenAI-compatible"},
                                               {"类型", "远程"},
                                               {"API Key", "已配置"},
                                               {"模型", "gpt-x"},
                                               {"最近文件摘要", "notes.md -> LM Studio / 本地"}}));

        // The saved key itself is nowhere on the page.
        for (const QLabel *label : page.view->findChildren<QLabel *>())
            QVERIFY(!label->text().contains(QStringLiteral("stored-secret")));

        // Values can be selected and copied, titles cannot.
        for (const SecurityStatusRow *row : page.view->findChildren<SecurityStatusRow *>()) {
            QVERIFY(row->findChild<QLabel *>(QStringLiteral("rowValue"))->textInteractionFlags()
                    & Qt::TextSelectableByMouse);
            QVERIFY(!(row->findChild<QLabel *>(QStringLiteral("rowTitle"))->textInteractionFlags()
                      & Qt::TextSelectableByMouse));
            // Plain text keeps markup in a value from being interpreted: it is shown character by
            // character.
            QCOMPARE(row->findChild<QLabel *>(QStringLiteral("rowValue"))->textFormat(), Qt::PlainText);
        }
        for (const char *note : {"tempFileMessage", "syncthingError"})
            QVERIFY(page.view->findChild<QLabel *>(QString::fromLatin1(note))->textInteractionFlags()
                    & Qt::TextSelectableByMouse);
    }

    // At a font 6 points larger, a title longer than its column is shown whole, over as
    // many lines as it takes.
    void titlesStayWholeAtALargerFont()
    {
        // Made before the page, so the page is built and laid out with the larger font.
        const LargerFont larger(6);
        ProjectActionRig rig;
        Page page(rig);
        rig.vm().setSecurityStatus(report());
        page.view->resize(800, 1400);
        // Lets the pending layout run; before that the labels would not have the sizes measured
        // below.
        QApplication::processEvents();
        QStringList cut;
        QList<const QLabel *> titles;
        for (const SecurityStatusRow *row : page.view->findChildren<SecurityStatusRow *>()) {
            const auto *title = row->findChild<QLabel *>(QStringLiteral("rowTitle"));
            if (!row->isVisible() || title->text().isEmpty())
                continue;
            titles.append(title);
            const QRect room = title->contentsRect();
            // Wraps the text to the width the label has and returns the room it takes, which may
            // exceed the rectangle given. A title needing two lines in a label one line high comes
            // out too high, and a single word longer than the column too wide.
            const QRect needed = title->fontMetrics().boundingRect(room, Qt::TextWordWrap, title->text());
            if (needed.width() > room.width() || needed.height() > room.height())
                cut.append(title->text());
        }
        // Keeps the test from passing when nothing was measured. The placeholder page alone has 4
        // + 6 + 4 + 3 + 6 = 23 rows.
        QVERIFY(titles.size() > 10);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral(", "))));
    }

    void ttl_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("shown");
        QTest::newRow("-5") << qint64(-5) << "-";
        QTest::newRow("0") << qint64(0) << "-";
        // Whole minutes, rounded down but at least 1: 59 / 60 gives 0 and is shown as 1, while 119
        // / 60 gives 1 and stays so.
        for (const qint64 seconds : {1, 30, 59, 60, 90, 119})
            QTest::addRow("%lld", static_cast<long long>(seconds)) << seconds << "1 分钟";
        QTest::newRow("120") << qint64(120) << "2 分钟";
        QTest::newRow("150") << qint64(150) << "2 分钟";
        QTest::newRow("3600") << qint64(3600) << "60 分钟";
        QTest::newRow("smallest") << std::numeric_limits<qint64>::min() << "-";
        // 9223372036854775807 / 60 is 153722867280912930 with 7 left over. Rounding up by adding
        // to the seconds first would overflow here, and so would negating the smallest value
        // above.
        QTest::newRow("largest") << std::numeric_limits<qint64>::max() << "153722867280912930 分钟";
    }

    void ttl()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, shown);
        ProjectActionRig rig;
        rig.vm().setSelectedProfile(std::nullopt);
        Page page(rig);
        SecurityStatusReport full = report();
        full.tempFiles.ttlSeconds = seconds;
        rig.vm().setSecurityStatus(full);
        QCOMPARE(page.value("tempFileSection", QStringLiteral("默认过期")), shown);
    }

    void location_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("shown");
        QTest::newRow("local") << "local" << "本地";
        QTest::newRow("remote") << "remote" << "远程";
        QTest::newRow("unknown") << "unknown" << "未知";
        // The code is matched with its exact case; whatever is not known, the empty text included,
        // reads as unknown.
        QTest::newRow("other case") << "Local" << "未知";
        QTest::newRow("empty") << "" << "未知";
    }

    void location()
    {
        QFETCH(QString, location);
        QFETCH(QString, shown);
        ProjectActionRig rig;
        rig.vm().setSelectedProfile(std::nullopt);
        Page page(rig);
        SecurityStatusReport full = report();
        full.ai.providerLocation = location;
        rig.vm().setSecurityStatus(full);
        QCOMPARE(page.value("aiSection", QStringLiteral("类型")), shown);
    }

    // The two LM Studio rows stand between 模型 and 最近文件摘要, for exactly "lm_studio".
    void providerRows_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<std::optional<bool>>("autoLoad");
        QTest::addColumn<std::optional<QString>>("modelKey");
        QTest::addColumn<QStringList>("extra");
        // Auto load not set counts as on. A key that is absent and one that is present but empty
        // both fall back to the text saying that the Model field is used.
        const std::optional<bool> absent;
        const std::optional<QString> noKey;
        QTest::newRow("lm_studio, nothing set") << "lm_studio" << absent << noKey
                                                << QStringList{"开启", "使用 Model 字段"};
        QTest::newRow("lm_studio, auto load on, empty key")
            << "lm_studio" << std::optional<bool>(true) << std::optional<QString>(QString())
            << QStringList{"开启", "使用 Model 字段"};
        QTest::newRow("lm_studio, auto load off, key")
            << "lm_studio" << std::optional<bool>(false) << std::optional<QString>(QStringLiteral("qwen-7b"))
            << QStringList{"关闭", "qwen-7b"};
        // Near misses of the name and another provider: an empty list means that neither of the
        // two rows may show. The empty type gets a name of its own so that its data row can be
        // told in the output.
        for (const char *type : {"LM_Studio", "lmstudio", "lm-studio", "ollama", ""})
            QTest::addRow("%s", *type ? type : "empty") << type << absent << noKey << QStringList{};
    }

    void providerRows()
    {
        QFETCH(QString, type);
        QFETCH(std::optional<bool>, autoLoad);
        QFETCH(std::optional<QString>, modelKey);
        QFETCH(QStringList, extra);
        ProjectActionRig rig;
        rig.vm().setSelectedProfile(std::nullopt);
        Page page(rig);
        SecurityStatusReport full = report();
        full.ai.providerType = type;
        full.ai.autoLoadLocalModel = autoLoad;
        full.ai.lmstudioModelKey = modelKey;
        rig.vm().setSecurityStatus(full);
        // The provider's label stays the one from report() whatever the type, so the type alone
        // decides whether the two rows appear.
        Rows expected{{"状态", "已配置"}, {"Provider", "OpenAI-compatible"}, {"类型", "远程"},
                      {"API Key", "已配置"}, {"模型", "gpt-x"}};
        if (!extra.isEmpty())
            expected << Rows{{"自动加载", extra[0]}, {"模型 Key", extra[1]}};
        expected << QPair<QString, QString>{"最近文件摘要", "暂无"};
        QCOMPARE(page.rows("aiSection"), expected);
    }

    // Blanks count as content; only an empty text adds no line.
    void notes_data()
    {
        QTest::addColumn<QString>("message");
        QTest::addColumn<std::optional<QString>>("error");
        // An error that is present but empty and one that is absent must look the same: no line.
        QTest::newRow("empty") << "" << std::optional<QString>(QString());
        QTest::newRow("absent error") << "" << std::optional<QString>();
        QTest::newRow("blanks") << " " << std::optional<QString>(QStringLiteral(" "));
        QTest::newRow("texts") << "m" << std::optional<QString>(QStringLiteral("e"));
    }

    void notes()
    {
        QFETCH(QString, message);
        QFETCH(std::optional<QString>, error);
        ProjectActionRig rig;
        rig.vm().setSelectedProfile(std::nullopt);
        Page page(rig);
        SecurityStatusReport full = report();
        full.tempFiles.message = message;
        SyncthingStatus syncthing;
        syncthing.state = QStringLiteral("connected");
        syncthing.error = error;
        full.syncthing = syncthing;
        rig.vm().setSecurityStatus(full);
        QCOMPARE(page.note("tempFileSection", "tempFileMessage"), message);
        // value_or turns an absent error into the empty text, which is also what note() gives for
        // a hidden label, so one comparison serves all data rows.
        QCOMPARE(page.note("syncthingSection", "syncthingError"), error.value_or(QString()));
        // A Syncthing part without a device identifier.
        QCOMPARE(page.value("syncthingSection", QStringLiteral("Device ID")), QStringLiteral("-"));
        QCOMPARE(page.value("syncthingSection", QStringLiteral("状态")), QStringLiteral("已连接"));
    }
};

// Creates the QApplication that widgets need before any test runs. The moc file is included
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestSecurityStatusView)
#include "TestSecurityStatusView.moc"
