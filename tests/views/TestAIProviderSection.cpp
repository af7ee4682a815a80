// The provider settings of the AI page: provider defaults, the LM Studio rows, the
// warning, the key field, the saved-state line and the steppers.

#include "AIPageRig.h"
#include "BusyWindow.h"
#include "WindowStates.h"

#include "views/components/ClippedLabel.h"
#include "views/ai/AIProviderSection.h"
#include "views/components/Stepper.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {

const QString dirtyLine = QStringLiteral("未保存的配置会在调用前自动保存");
const QString syncedLine = QStringLiteral("配置已同步");

void choose(QComboBox *picker, const QString &value)
{
    const int index = picker->findData(value);
    picker->setCurrentIndex(index);
}

QString stateLine(AIPageRig &rig)
{
    return rig.find<QLabel>(QStringLiteral("settingsStateLine"))->text();
}

} // namespace

class TestAIProviderSection final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void providerChoice_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("expectedUrl");
        QTest::addColumn<bool>("lmStudioRows");

        QTest::newRow("Ollama fills an empty URL") << "ollama" << "" << "http://127.0.0.1:11434" << false;
        QTest::newRow("Ollama replaces the LM Studio default")
            << "ollama" << "http://127.0.0.1:1234/v1" << "http://127.0.0.1:11434" << false;
        QTest::newRow("Ollama keeps another URL") << "ollama" << "http://gpu:8080" << "http://gpu:8080" << false;
        QTest::newRow("LM Studio replaces the Ollama default")
            << "lm_studio" << "http://127.0.0.1:11434" << "http://127.0.0.1:1234/v1" << true;
        QTest::newRow("OpenAI-compatible keeps the URL") << "openai_compatible" << "" << "" << false;
    }

    void providerChoice()
    {
        QFETCH(QString, provider);
        QFETCH(QString, baseUrl);
        QFETCH(QString, expectedUrl);
        QFETCH(bool, lmStudioRows);

        AIPageRig rig;
        AISettings settings = AISettings::makeDefault();
        settings.baseUrl = baseUrl;
        settings.lmsPath = QStringLiteral("/opt/lms");
        rig.vm().setAiSettings(settings);
        rig.show();
        QCOMPARE(stateLine(rig), syncedLine);
        QVERIFY(!rig.find(QStringLiteral("lmsPathField"))->isVisible());

        choose(rig.find<QComboBox>(QStringLiteral("providerPicker")), provider);
        QTRY_COMPARE(rig.vm().aiSettings().baseUrl, expectedUrl);
        QTRY_COMPARE(stateLine(rig), dirtyLine);
        QCOMPARE(rig.find<QLineEdit>(QStringLiteral("baseUrlField"))->text(), expectedUrl);
        QCOMPARE(rig.find(QStringLiteral("lmsPathField"))->isVisible(), lmStudioRows);
        QCOMPARE(rig.find(QStringLiteral("autoLoadToggle"))->isVisible(), lmStudioRows);
        // Hidden rows keep their values.
        QCOMPARE(rig.vm().aiSettings().lmsPath, QStringLiteral("/opt/lms"));
    }

    // Mended: the warning says what a provider elsewhere receives, also where is not known.
    void remoteWarning_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<bool>("shown");

        QTest::newRow("remote host") << "openai_compatible" << "https://api.example.com/v1" << true;
        QTest::newRow("loopback") << "openai_compatible" << "http://127.0.0.1:8000" << false;
        QTest::newRow("localhost") << "openai_compatible" << "http://localhost:8000" << false;
        QTest::newRow("::1") << "openai_compatible" << "http://[::1]:8000" << false;
        QTest::newRow("0.0.0.0") << "openai_compatible" << "http://0.0.0.0:8000" << false;
        QTest::newRow("Ollama anywhere") << "ollama" << "https://api.example.com" << false;
        QTest::newRow("LM Studio anywhere") << "lm_studio" << "https://api.example.com" << false;
        QTest::newRow("unknown: no URL") << "" << "" << true;
        QTest::newRow("unknown: no host") << "openai_compatible" << "not a url" << true;
    }

    void remoteWarning()
    {
        QFETCH(QString, provider);
        QFETCH(QString, baseUrl);
        QFETCH(bool, shown);

        AIPageRig rig;
        AISettings settings = AISettings::makeDefault();
        settings.providerType = provider;
        settings.baseUrl = baseUrl;
        rig.vm().setAiSettings(settings);
        rig.show();
        QCOMPARE(rig.find(QStringLiteral("remoteWarning"))->isVisible(), shown);
        const QString text = rig.find<QLabel>(QStringLiteral("remoteWarningText"))->text();
        QCOMPARE(text, AIProviderSection::remoteWarningText());
        for (const char *sent : {"检索命中的片段", "最近对话", "文件片段", "所选文件的内容", "未知"})
            QVERIFY2(text.contains(QString::fromUtf8(sent)), sent);
    }

    // A typed key is masked, marks nothing as edited and is gone after a save; a saved key
    // never reaches a widget.
    void apiKey()
    {
        AIPageRig rig;
        AISettings settings = AISettings::makeDefault();
        settings.apiKey = QStringLiteral("sk-saved-secret");
        rig.vm().setAiSettings(settings);
        rig.show();
        auto *field = rig.find<QLineEdit>(QStringLiteral("apiKeyField"));
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        QCOMPARE(field->text(), QString());
        QTest::keyClicks(field, QStringLiteral("sk-typed"));
        QCOMPARE(rig.vm().aiAPIKeyInput(), QStringLiteral("sk-typed"));
        QTest::qWait(50);
        QCOMPARE(stateLine(rig), syncedLine);
        QVERIFY(!rig.vm().aiSettingsDirty());

        rig.find<QPushButton>(QStringLiteral("saveSettingsButton"))->click();
        const QStringList runs = rig.settle();
        QVERIFY2(runs.value(0).contains(u"--api-key sk-typed"), qPrintable(runs.value(0)));
        QCOMPARE(field->text(), QString());
        QCOMPARE(rig.vm().statusMessage(), QStringLiteral("AI 配置已保存"));
        for (QWidget *widget : rig.page().findChildren<QWidget *>()) {
            for (const QString &text : {widget->property("text").toString(), widget->toolTip(), widget->accessibleName()})
                QVERIFY2(!text.contains(u"sk-saved-secret"), qPrintable(widget->objectName()));
        }
    }

    // A stepper shows a loaded value as it is, off the grid and off the range, and leaves
    // the settings unmarked until the user steps.
    void steppers_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("loaded");
        QTest::addColumn<QString>("loadedTitle");
        QTest::addColumn<int>("steps");
        QTest::addColumn<qint64>("stepped");
        QTest::addColumn<QString>("steppedTitle");

        QTest::newRow("file 200 KB up one step") << "fileLimitStepper" << qint64(204800) << "文件 200 KB" << 1
                                                 << qint64(221184) << "文件 216 KB";
        QTest::newRow("file off the grid") << "fileLimitStepper" << qint64(300001) << "文件 292 KB" << -1
                                           << qint64(283617) << "文件 276 KB";
        QTest::newRow("file at its lower end") << "fileLimitStepper" << qint64(2000) << "文件 1 KB" << -1
                                               << qint64(1024) << "文件 1 KB";
        QTest::newRow("file above its range") << "fileLimitStepper" << qint64(5000000) << "文件 4882 KB" << -1
                                              << qint64(1048576) << "文件 1024 KB";
        QTest::newRow("library to its end") << "libraryLimitStepper" << qint64(2090000) << "文档库 2041 KB" << 1
                                            << qint64(2097152) << "文档库 2048 KB";
        QTest::newRow("context") << "contextStepper" << qint64(12000) << "上下文 12000" << 1 << qint64(13000)
                                 << "上下文 13000";
        QTest::newRow("chunks below its range") << "chunksStepper" << qint64(0) << "Chunk 0" << 1 << qint64(1)
                                                << "Chunk 1";
        QTest::newRow("turns") << "turnsStepper" << qint64(6) << "轮次 6" << -1 << qint64(5) << "轮次 5";
    }

    void steppers()
    {
        QFETCH(QString, name);
        QFETCH(qint64, loaded);
        QFETCH(QString, loadedTitle);
        QFETCH(int, steps);
        QFETCH(qint64, stepped);
        QFETCH(QString, steppedTitle);

        AIPageRig rig;
        AISettings settings = AISettings::makeDefault();
        settings.maxFileBytes = name == u"fileLimitStepper" ? loaded : settings.maxFileBytes;
        settings.maxDocumentBytes = name == u"libraryLimitStepper" ? loaded : settings.maxDocumentBytes;
        settings.ragMaxContextChars = name == u"contextStepper" ? loaded : settings.ragMaxContextChars;
        settings.ragMaxChunks = name == u"chunksStepper" ? loaded : settings.ragMaxChunks;
        settings.conversationRecentTurns = name == u"turnsStepper" ? loaded : settings.conversationRecentTurns;
        rig.vm().setAiSettings(settings);
        rig.show();
        auto *stepper = rig.find<Stepper>(name);
        QCOMPARE(stepper->title(), loadedTitle);
        QTest::qWait(50);
        QCOMPARE(rig.vm().aiSettings(), settings);
        QVERIFY(!rig.vm().aiSettingsDirty());

        stepper->findChild<QToolButton *>(steps > 0 ? QStringLiteral("stepUp") : QStringLiteral("stepDown"))->click();
        QCOMPARE(stepper->title(), steppedTitle);
        const AISettings &now = rig.vm().aiSettings();
        const qint64 value = name == u"fileLimitStepper"      ? now.maxFileBytes
                             : name == u"libraryLimitStepper" ? now.maxDocumentBytes
                             : name == u"contextStepper"      ? now.ragMaxContextChars
                             : name == u"chunksStepper"       ? now.ragMaxChunks
                                                              : now.conversationRecentTurns;
        QCOMPARE(value, stepped);
        QTRY_COMPARE(stateLine(rig), dirtyLine);
    }

    void defaultTitles()
    {
        AIPageRig rig;
        rig.show();
        QStringList titles;
        for (Stepper *stepper : rig.page().findChildren<Stepper *>())
            titles << stepper->title();
        QCOMPARE(titles, (QStringList{"超时 20 秒", "文件 200 KB", "文档库 1024 KB", "上下文 12000", "Chunk 8", "轮次 6"}));
    }

    // A loaded time-out shows as printf writes it: an exact half rounds to even.
    void loadedTimeoutTitle_data()
    {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("title");
        QTest::newRow("half to even, down") << 2.5 << "超时 2 秒";
        QTest::newRow("half to even, up") << 3.5 << "超时 4 秒";
        QTest::newRow("above a half") << 2.51 << "超时 3 秒";
    }

    void loadedTimeoutTitle()
    {
        QFETCH(double, seconds);
        QFETCH(QString, title);
        AIPageRig rig;
        AISettings settings = rig.vm().aiSettings();
        settings.timeoutSeconds = seconds;
        rig.vm().setAiSettings(settings);
        rig.show();
        QCOMPARE(rig.find<Stepper>(QStringLiteral("timeoutStepper"))->title(), title);
    }

    // Values are watched, not edits: settings the view model loads while the page is
    // shown mark the settings too; the LM Studio fields only while their rows show.
    void valuesChangedByTheViewModel_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("changeLmsPath");
        QTest::addColumn<bool>("marked");

        QTest::newRow("model changed") << "" << false << true;
        QTest::newRow("lms path with the rows shown") << "lm_studio" << true << true;
        QTest::newRow("lms path with the rows hidden") << "ollama" << true << false;
    }

    void valuesChangedByTheViewModel()
    {
        QFETCH(QString, provider);
        QFETCH(bool, changeLmsPath);
        QFETCH(bool, marked);

        AIPageRig rig;
        AISettings settings = AISettings::makeDefault();
        settings.providerType = provider;
        rig.vm().setAiSettings(settings);
        rig.show();
        if (changeLmsPath)
            settings.lmsPath = QStringLiteral("/opt/lms");
        else
            settings.model = QStringLiteral("qwen");
        rig.vm().setAiSettings(settings);
        // The reload's own "saved" comes in the same moment; the watch still judges values.
        rig.vm().setAiSettingsDirty(false);
        QTest::qWait(50);
        QCOMPARE(rig.vm().aiSettingsDirty(), marked);
        QCOMPARE(stateLine(rig), marked ? dirtyLine : syncedLine);
    }

    void connectionTest()
    {
        AIPageRig rig;
        rig.show();
        auto *line = rig.find<ClippedLabel>(QStringLiteral("testResultLine"));
        QVERIFY(!line->isVisible());
        rig.find<QPushButton>(QStringLiteral("testConnectionButton"))->click();
        QVERIFY(!rig.find<QPushButton>(QStringLiteral("testConnectionButton"))->isEnabled());
        rig.settle();
        QCOMPARE(line->fullText(), QStringLiteral("pong"));
        QVERIFY(line->isVisible());
        rig.vm().setAiTestResult(QString(400, u'长'));
        QCOMPARE(line->text().count(u'\n'), 0);
    }

    // In the real window at its smallest, the page holds still while the connection test
    // runs: at its start, and at its end when the person has scrolled away meanwhile.
    void pageHoldsStillWhileTheConnectionTestRuns()
    {
        BusyWindow busy(QStringLiteral("ai"), QSize(980, 660));
        // Records that make the page taller than the window.
        WindowStates::fill(busy.vm.viewModel());
        PageTesting::waitUntilQuiet(busy.fake, 500);
        busy.fake.answerEveryCommand(QJsonObject{{"json", ViewModelTesting::ok()}, {"sleep", 1.5}});
        auto *test = busy.window->findChild<QPushButton *>(QStringLiteral("testConnectionButton"));
        QVERIFY(test);
        busy.runWatchingElsewhere(test);
    }
};

QTEST_MAIN(TestAIProviderSection)
#include "TestAIProviderSection.moc"
