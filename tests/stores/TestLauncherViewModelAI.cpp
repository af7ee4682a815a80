// AI provider settings, connection test, summaries, file search and document library
// actions of the view model, against the fake control program.

#include "ProjectActionRig.h"

#include <QDateTime>
#include <QTest>

using namespace Replies;
using Action = ProjectActionRig::Action;
using Prepare = ProjectActionRig::Prepare;

namespace {

// Chains preparations into one that runs them in the listed order. Order matters to callers: a
// change of project forgets the chosen file, so the rows list project(...) before chosenFile.
Prepare all(std::initializer_list<Prepare> steps)
{
    // The steps are copied into a QList because the array behind an initializer_list ends with the
    // call, while the returned function runs later, after the data table has been built.
    return [list = QList<Prepare>(steps)](LauncherViewModel &vm) {
        for (const Prepare &step : list)
            step(vm);
    };
}

Prepare typedKey(const QString &key)
{
    // The key is captured by value, since the table row outlives the caller's string.
    return [key](LauncherViewModel &vm) { vm.setAiAPIKeyInput(key); };
}

// Serves both as a preparation and as the user's switch in the middle of an action, as in
// project("g2")(rig.vm()). An empty id stands for no project, and commands then carry no
// --group-id.
Prepare project(const QString &groupID)
{
    return [groupID](LauncherViewModel &vm) { vm.setAiSelectedGroupID(groupID); };
}

// Must come after project(...) in a list of steps, because changing the project forgets the
// choice. The id reaches the command as --file-id f7, and the name and path return at the end of
// lastAIFileSummary as f7.md|docs/f7.md.
Prepare chosenFile = [](LauncherViewModel &vm) {
    vm.setAiSelectedFile(Records::fileHit(QStringLiteral("f7"), QStringLiteral("f7.md"), QStringLiteral("docs/f7.md")));
};

// Earlier texts that a successful action either empties or must leave alone.
Prepare earlierTexts = [](LauncherViewModel &vm) {
    // A row that expects this text to be cleared lists aiErrorMessage with an empty value; a row
    // that lists no aiErrorMessage thereby requires "old error" to survive.
    vm.setAiErrorMessage(QStringLiteral("old error"));
    vm.setStatusMessage(QStringLiteral("earlier"));
    // The ids "old", "h0" and "d0" differ from those the fake program answers with (a1, h1, s1 and
    // s2), so a list that was kept can be told from one that was refreshed.
    vm.setAiFileSearchResults({Records::fileHit(QStringLiteral("old"))});
    vm.setAiLibrarySearchResults({Records::ragSource(QStringLiteral("h0"))});
    vm.setAiDocumentSources({Records::documentSource(QStringLiteral("d0"))});
};

// Overrides the reply to the settings save. Actions go by the settings that come back, not by
// those sent: with firstSave the provider sent is empty, yet a reply of lm_studio selects the LM
// Studio pending text.
QJsonObject savedAs(const QString &providerType, const QString &baseUrl, bool autoLoad = true)
{
    return QJsonObject{{"ai settings save", ok("settings", aiSettings(providerType, baseUrl, autoLoad))}};
}

// A reply that reports success but lacks the object the action needs. The settings save accepts it
// and keeps the sent settings; the test, the build and the record restore treat it as a failure
// with the text in noResult.
QJsonObject noPayload(const char *words)
{
    return QJsonObject{{QString::fromUtf8(words), QJsonObject{{"json", QJsonObject{{"ok", true}}}}}};
}

// The command named by words is refused with text, while the other commands keep their normal
// replies. That lets a row fail the second or third step of an action and check what the earlier
// steps left behind.
QJsonObject refusing(const char *words, const QString &text)
{
    return QJsonObject{{QString::fromUtf8(words), refused(text)}};
}

// Combines answers for several commands in one row. Insert replaces an existing key, so if two
// parts answer the same command the later part wins.
QJsonObject merged(std::initializer_list<QJsonObject> parts)
{
    QJsonObject result;
    for (const QJsonObject &part : parts) {
        for (auto it = part.begin(); it != part.end(); ++it)
            result.insert(it.key(), it.value());
    }
    return result;
}

// The expected log of an action that raises the busy flag: inner holds the pending and final texts
// that must fall between raising and clearing it. With no argument the flag alone is expected;
// actions that never raise it use an empty QStringList instead.
QStringList busyAround(QStringList inner = {})
{
    return QStringList{"isAIWorking=true"} + inner + QStringList{"isAIWorking=false"};
}

// One failure is often shown in several places. The caller names the properties that must receive
// it, and those left out must stay as they were: a failed test names three, a failed build only
// aiErrorMessage and statusMessage.
ChangeMap failedWith(const QString &description, std::initializer_list<const char *> properties)
{
    ChangeMap changes;
    for (const char *property : properties)
        changes.insert(QString::fromLatin1(property), description);
    return changes;
}

// The settings save before a model call, with the initial settings and no key.
const QString firstSave = QStringLiteral(R"(ai settings save --profile alice --provider-type "" --base-url "")");
// The security report is refreshed last by the explicit save, the connection test, both summaries
// and the build. File search saves the settings too but does not ask for the report.
const QString securityRun = QStringLiteral("security status --profile alice");
// What the fake program's normal reply to a settings save leaves in the digest, written as
// provider, URL and model. Rows add it with plus(...) whenever the save succeeded, even if a later
// step failed.
const ChangeMap saved{{"aiSettings", "ollama|http://127.0.0.1:11434|saved-model"}, {"aiSettingsDirty", "false"}};
// The error quotes the whole reply in compact form, so its tail must match the object that
// noPayload sends.
const QString noResult = QStringLiteral(R"(无法解析 control CLI 输出: {"ok":true})");
// Expected only if the saved provider is spelled exactly lm_studio and auto-load is on; otherwise
// the plain pending text appears.
const QString lmStudioTest = QStringLiteral("正在准备 LM Studio：启动 server / 加载模型 / 测试连接...");

} // namespace

// Table-driven tests of the AI actions. Every case builds its own ProjectActionRig, so no view
// model state passes from one row to the next. The actions are coroutines: some tests await one to
// its end and compare runs, digest and log, while others start it, change the profile or project
// while a reply is outstanding, and then check that the late reply is dropped.
class TestLauncherViewModelAI final : public QObject
{
    Q_OBJECT

private slots:
    // A default URL is filled in only where the field is empty or holds exactly the other
    // provider's default; anything else counts as the user's own choice. Provider and URL are
    // compared as plain strings, without trimming, case folding or resolving host names.
    void providerDefaults_data()
    {
        QTest::addColumn<QString>("providerType");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("expected");

        QTest::newRow("ollama replaces the LM Studio default") << "ollama" << "http://127.0.0.1:1234/v1" << "http://127.0.0.1:11434";
        QTest::newRow("ollama fills an empty URL") << "ollama" << "" << "http://127.0.0.1:11434";
        QTest::newRow("ollama keeps localhost:1234") << "ollama" << "http://localhost:1234/v1" << "http://localhost:1234/v1";
        QTest::newRow("lm_studio fills an empty URL") << "lm_studio" << "" << "http://127.0.0.1:1234/v1";
        QTest::newRow("lm_studio replaces the ollama default") << "lm_studio" << "http://127.0.0.1:11434" << "http://127.0.0.1:1234/v1";
        // A single blank is not empty, so no default replaces it.
        QTest::newRow("lm_studio keeps a blank URL") << "lm_studio" << " " << " ";
        // This provider has no default of its own, so even a URL left over from ollama stays.
        QTest::newRow("openai_compatible keeps any URL") << "openai_compatible" << "http://127.0.0.1:11434" << "http://127.0.0.1:11434";
        // The provider name is matched with its case, so "Ollama" gets no default URL.
        QTest::newRow("Ollama with a capital keeps it") << "Ollama" << "" << "";
        QTest::newRow("no provider keeps it") << "" << "" << "";
    }

    // Local only and needs no profile; it always marks the settings as edited.
    void providerDefaults()
    {
        QFETCH(QString, providerType);
        QFETCH(QString, baseUrl);
        QFETCH(QString, expected);

        ProjectActionRig rig;
        // Clearing the profile shows that, unlike the other actions tested here, this one does not
        // stop without a profile.
        rig.vm().setSelectedProfile(std::nullopt);
        AISettings settings = AISettings::makeDefault();
        settings.providerType = providerType;
        settings.baseUrl = baseUrl;
        rig.vm().setAiSettings(settings);
        rig.vm().applyAIProviderDefaultsIfNeeded();
        QCOMPARE(rig.vm().aiSettings().baseUrl, expected);
        QCOMPARE(rig.vm().aiSettings().providerType, providerType);
        QVERIFY(rig.vm().aiSettingsDirty());
        QCOMPARE(rig.takeRuns(), QStringList());
    }

    // Each action's runs in order, everything it changes (nothing else may change) and its
    // busy flag and pending text; failures go where each action reports them.
    void actions_data()
    {
        QTest::addColumn<Prepare>("prepare");
        // An empty object leaves the fake program's normal replies in force, such as "pong" for
        // the test; a row lists only the commands it wants answered differently.
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("runs");
        // Compared as differences from the digest taken after prepare, so an unlisted property
        // must keep its value. A text that is already empty and ends empty need not be listed.
        QTest::addColumn<ChangeMap>("changes");
        // The busy flag and the pending texts in the order they appear. Needed beside changes
        // because a pending text is overwritten before the action ends and would not show in the
        // final digest.
        QTest::addColumn<QStringList>("log");

        const Action save = [](LauncherViewModel &vm) { return vm.saveAISettings(); };
        const Action test = [](LauncherViewModel &vm) { return vm.testAIConnection(); };
        const Action projectSummary = [](LauncherViewModel &vm) { return vm.summarizeAIProject(); };
        const Action fileSearch = [](LauncherViewModel &vm) { return vm.searchAIFiles(); };
        const Action fileSummary = [](LauncherViewModel &vm) { return vm.summarizeAISelectedFile(); };
        const Action libraryStatus = [](LauncherViewModel &vm) { return vm.refreshAILibraryStatus(); };
        const Action build = [](LauncherViewModel &vm) { return vm.buildAILibrary(); };
        const Action records = [](LauncherViewModel &vm) { return vm.refreshAILibrarySources(); };
        // Passes a status filter, which must appear in the list command as --status deleted_local;
        // the plain records action sends no such flag.
        const Action deletedRecords = [](LauncherViewModel &vm) {
            return vm.refreshAILibrarySources(QStringLiteral("deleted_local"));
        };
        const Action deleteRecord = [](LauncherViewModel &vm) {
            return vm.deleteAIDocumentSource(Records::documentSource(QStringLiteral("s1"), QStringLiteral("docs/a.md")));
        };
        const Action restoreRecord = [](LauncherViewModel &vm) {
            return vm.restoreAIDocumentSource(Records::documentSource(QStringLiteral("s1"), QStringLiteral("docs/a.md")));
        };
        const Action librarySearch = [](LauncherViewModel &vm) { return vm.searchAILibrary(); };

        const Prepare editedSettings = [](LauncherViewModel &vm) {
            AISettings settings = AISettings::makeDefault();
            settings.providerType = QStringLiteral("lm_studio");
            settings.baseUrl = QStringLiteral("http://x");
            vm.setAiSettings(settings);
            // Marked as edited so that the successful saves have a flag to clear and the refused
            // one can be seen to leave it set.
            vm.setAiSettingsDirty(true);
            vm.setAiAPIKeyInput(QStringLiteral("sk-1"));
        };
        const QString editedSave = QStringLiteral("ai settings save --profile alice --provider-type lm_studio --base-url http://x --api-key sk-1");
        const QString testRun = QStringLiteral("ai test --profile alice");
        // The pending text must appear before the reply, and the reply must be shown before the
        // busy flag clears.
        const QStringList plainTest = busyAround({"aiTestResult=正在测试连接...", "aiTestResult=pong"});

        // Settings.
        QTest::newRow("explicit save with a typed key")
            << editedSettings << QJsonObject() << save << QStringList{editedSave, securityRun}
            << plus(saved, {{"aiAPIKeyInput", ""}, {"securityStatus", "report"}, {"statusMessage", "AI 配置已保存"}})
            << QStringList();
        QTest::newRow("explicit save, answer without settings: the sent ones")
            << editedSettings << noPayload("ai settings save") << save << QStringList{editedSave, securityRun}
            << ChangeMap{{"aiAPIKeyInput", ""}, {"aiSettingsDirty", "false"}, {"securityStatus", "report"},
                         {"statusMessage", "AI 配置已保存"}}
            << QStringList();
        // The typed key and the edited flag are not listed and so must survive, which lets the
        // user correct the settings and save again. No report is requested after a refused save.
        QTest::newRow("explicit save fails: only the status line")
            << editedSettings << refusing("ai settings save", "配置无效") << save << QStringList{editedSave}
            << ChangeMap{{"statusMessage", "配置无效"}} << QStringList();
        // The settings and the emptied key are applied before the report is requested, so its
        // failure cannot undo them; it only takes the place of the success text in the status
        // line.
        QTest::newRow("explicit save, report fails: the save stays")
            << editedSettings << refusing("security status", "报告失败") << save << QStringList{editedSave, securityRun}
            << plus(saved, {{"aiAPIKeyInput", ""}, {"statusMessage", "报告失败"}}) << QStringList();
        // The command still receives the real key; only shown text is masked. The 20-character key
        // becomes six asterisks in all three properties and in the logged test result, so no
        // intermediate value may show it either.
        QTest::newRow("a typed key echoed in an error is masked")
            << typedKey("sk-secret-0123456789") << refusing("ai settings save", "invalid key sk-secret-0123456789 for provider") << test
            << QStringList{firstSave + " --api-key sk-secret-0123456789"}
            << failedWith("invalid key ****** for provider", {"aiTestResult", "aiErrorMessage", "statusMessage"})
            << busyAround({"aiTestResult=invalid key ****** for provider"});
        // Masking never touches text that is not the key: a short key or one with blanks
        // could be an ordinary word, number or spacing of the message.
        const auto unmasked = [&](const char *name, const QString &key, const QString &text) {
            // Builds a row whose error contains the typed key and must come through unaltered. As
            // in the masked row, the save is refused, so the test command never runs.
            QTest::newRow(name) << typedKey(key) << refusing("ai settings save", text) << test
                                << QStringList{firstSave + " --api-key " + key}
                                << failedWith(text, {"aiTestResult", "aiErrorMessage", "statusMessage"})
                                << busyAround({"aiTestResult=" + text});
        };
        unmasked("a blank as the key masks nothing", " ", "invalid api key");
        // Masking here would garble the exit code in the message.
        unmasked("a digit as the key masks nothing", "1", "control CLI 退出码 1: bad request");
        // Length alone does not make a key: this one has twelve letters but is an ordinary word of
        // the error.
        unmasked("a word as the key masks nothing", "unauthorized", "401 unauthorized");
        // The 16 blanks do occur inside the 20 in the message, so a rule that looked only at
        // length would replace part of the spacing.
        unmasked("a long key of blanks masks nothing", QString(16, u' '), "bad key:" + QString(20, u' ') + "end");
        // The second save carries no --api-key because the first emptied the input, and it sends
        // ollama with its URL because the first reply replaced the empty settings. The action
        // saves even though nothing was edited in between.
        QTest::newRow("every model action saves again, right after a save")
            << typedKey("sk-1") << QJsonObject()
            << Action([](LauncherViewModel &vm) -> QCoro::Task<> {
                   // This lambda is itself a coroutine and captures nothing, so after a suspension
                   // it depends only on its parameter, which refers to the rig's view model. A
                   // capture could dangle once the lambda object is gone.
                   co_await vm.saveAISettings();
                   co_await vm.testAIConnection();
               })
            << QStringList{firstSave + " --api-key sk-1", securityRun,
                           "ai settings save --profile alice --provider-type ollama --base-url http://127.0.0.1:11434",
                           testRun, securityRun}
            << plus(saved, {{"aiAPIKeyInput", ""}, {"aiTestResult", "pong"}, {"securityStatus", "report"},
                            {"statusMessage", "AI 连接测试成功"}})
            << plainTest;

        // Connection test.
        QTest::newRow("test")
            << earlierTexts << QJsonObject() << test << QStringList{firstSave, testRun, securityRun}
            << plus(saved, {{"aiTestResult", "pong"}, {"aiErrorMessage", ""}, {"securityStatus", "report"},
                            {"statusMessage", "AI 连接测试成功"}})
            << plainTest;
        // firstSave sends an empty provider; only the saved reply says lm_studio. The pending text
        // therefore has to be chosen after the save has returned.
        QTest::newRow("test of an LM Studio that loads its model")
            << nothing << savedAs("lm_studio", "http://127.0.0.1:1234/v1") << test
            << QStringList{firstSave, testRun, securityRun}
            << ChangeMap{{"aiSettings", "lm_studio|http://127.0.0.1:1234/v1|saved-model"}, {"aiSettingsDirty", "false"},
                         {"aiTestResult", "pong"}, {"securityStatus", "report"}, {"statusMessage", "AI 连接测试成功"}}
            << busyAround({"aiTestResult=" + lmStudioTest, "aiTestResult=pong"});
        // With auto-load off there is no model to prepare, so the LM Studio text would promise
        // steps that are not taken.
        QTest::newRow("test of an LM Studio without auto-load: plain text")
            << nothing << savedAs("lm_studio", "http://127.0.0.1:1234/v1", false) << test
            << QStringList{firstSave, testRun, securityRun}
            << ChangeMap{{"aiSettings", "lm_studio|http://127.0.0.1:1234/v1|saved-model"}, {"aiSettingsDirty", "false"},
                         {"aiTestResult", "pong"}, {"securityStatus", "report"}, {"statusMessage", "AI 连接测试成功"}}
            << plainTest;
        // Nothing normalises the provider's name: LM_Studio is kept as returned and does not match
        // lm_studio.
        QTest::newRow("test of LM_Studio spelled otherwise: plain text")
            << nothing << savedAs("LM_Studio", "http://127.0.0.1:1234/v1") << test
            << QStringList{firstSave, testRun, securityRun}
            << ChangeMap{{"aiSettings", "LM_Studio|http://127.0.0.1:1234/v1|saved-model"}, {"aiSettingsDirty", "false"},
                         {"aiTestResult", "pong"}, {"securityStatus", "report"}, {"statusMessage", "AI 连接测试成功"}}
            << plainTest;
        // An empty reply is still a success. The pending text must give way to the empty string,
        // which the log shows; aiTestResult is not among the changes because it ends as empty as
        // it began.
        QTest::newRow("test with an empty reply")
            << earlierTexts
            << QJsonObject{{"ai test", ok("result", QJsonObject{{"status", "ok"}, {"reply", ""}})}} << test
            << QStringList{firstSave, testRun, securityRun}
            << plus(saved, {{"aiErrorMessage", ""}, {"securityStatus", "report"}, {"statusMessage", "AI 连接测试成功"}})
            << busyAround({"aiTestResult=正在测试连接...", "aiTestResult="});
        // No pending text is logged, since it is set only after the save succeeds. The key is not
        // in the changes, so it stays in the input for another try.
        QTest::newRow("test: the save fails, no test runs, the key stays")
            << typedKey("sk-1") << refusing("ai settings save", "保存失败") << test
            << QStringList{firstSave + " --api-key sk-1"}
            << failedWith("保存失败", {"aiTestResult", "aiErrorMessage", "statusMessage"})
            << busyAround({"aiTestResult=保存失败"});
        // The save had already succeeded, so its settings stay although the action fails, and the
        // report is not requested.
        QTest::newRow("test fails: its error replaces the pending text")
            << nothing << refusing("ai test", "模型不可达") << test << QStringList{firstSave, testRun}
            << plus(saved, failedWith("模型不可达", {"aiTestResult", "aiErrorMessage", "statusMessage"}))
            << busyAround({"aiTestResult=正在测试连接...", "aiTestResult=模型不可达"});
        // Success without a result object is a failure: an exit without error is not taken as
        // proof that the model answered.
        QTest::newRow("test answer without a result")
            << nothing << noPayload("ai test") << test << QStringList{firstSave, testRun}
            << plus(saved, failedWith(noResult, {"aiTestResult", "aiErrorMessage", "statusMessage"}))
            << busyAround({"aiTestResult=正在测试连接...", "aiTestResult=" + noResult});
        // "pong" is shown first and then replaced, because the report belongs to the same action
        // and its failure is reported like one of the test. The success text never reaches the
        // status line.
        QTest::newRow("test passes, report fails: no success text")
            << earlierTexts << refusing("security status", "报告失败") << test << QStringList{firstSave, testRun, securityRun}
            << plus(saved, failedWith("报告失败", {"aiTestResult", "aiErrorMessage", "statusMessage"}))
            << busyAround({"aiTestResult=正在测试连接...", "aiTestResult=pong", "aiTestResult=报告失败"});

        // Summaries.
        const QStringList plainProjectSummary = busyAround({"aiSummary=正在请求项目说明...", "aiSummary=项目说明"});
        // A file is chosen only to show that it is not sent: without the snippets option neither
        // --include-file-snippets nor --file-id may appear. The status line keeps "earlier", as a
        // summary writes no success text there.
        QTest::newRow("project summary without snippets sends no file")
            << all({earlierTexts, project("g1"), chosenFile}) << QJsonObject() << projectSummary
            << QStringList{firstSave, "ai project-summary --profile alice --group-id g1", securityRun}
            << plus(saved, {{"aiSummary", "项目说明"}, {"aiErrorMessage", ""}, {"securityStatus", "report"}})
            << plainProjectSummary;
        QTest::newRow("project summary with snippets sends the chosen file")
            << all({project("g1"), chosenFile, [](LauncherViewModel &vm) { vm.setAiIncludeFileSnippets(true); }})
            << QJsonObject() << projectSummary
            << QStringList{firstSave, "ai project-summary --profile alice --group-id g1 --include-file-snippets --file-id f7",
                           securityRun}
            << plus(saved, {{"aiSummary", "项目说明"}, {"securityStatus", "report"}}) << plainProjectSummary;
        // Each optional flag depends on its own value: the snippets option is sent without a
        // --file-id, and a missing project drops --group-id. Neither absence stops the summary.
        QTest::newRow("project summary with snippets, no file and no project")
            << Prepare([](LauncherViewModel &vm) { vm.setAiIncludeFileSnippets(true); })
            << savedAs("lm_studio", "http://127.0.0.1:1234/v1") << projectSummary
            << QStringList{firstSave, "ai project-summary --profile alice --include-file-snippets", securityRun}
            << ChangeMap{{"aiSettings", "lm_studio|http://127.0.0.1:1234/v1|saved-model"}, {"aiSettingsDirty", "false"},
                         {"aiSummary", "项目说明"}, {"securityStatus", "report"}}
            << busyAround({"aiSummary=正在准备 LM Studio：启动 server / 加载模型 / 请求项目说明...", "aiSummary=项目说明"});
        // The error takes the summary's place, so the pending text does not remain there. The
        // report is requested only after a successful summary.
        QTest::newRow("project summary fails")
            << nothing << refusing("ai project-summary", "没有索引") << projectSummary
            << QStringList{firstSave, "ai project-summary --profile alice"}
            << plus(saved, failedWith("没有索引", {"aiSummary", "aiErrorMessage", "statusMessage"}))
            << busyAround({"aiSummary=正在请求项目说明...", "aiSummary=没有索引"});
        // The record joins the provider's display name, its identifier, whether it is local or
        // remote, the file name and the path. The provider part comes from the settings just
        // saved, not from the empty ones sent.
        QTest::newRow("file summary by an LM Studio")
            << all({earlierTexts, chosenFile}) << savedAs("lm_studio", "http://127.0.0.1:1234/v1") << fileSummary
            << QStringList{firstSave, "ai file-summary --profile alice --file-id f7", securityRun}
            << ChangeMap{{"aiSettings", "lm_studio|http://127.0.0.1:1234/v1|saved-model"}, {"aiSettingsDirty", "false"},
                         {"aiSummary", "文件摘要"}, {"aiErrorMessage", ""}, {"securityStatus", "report"},
                         {"lastAIFileSummary", "LM Studio|lm_studio|本地|f7.md|docs/f7.md"}}
            << busyAround({"aiSummary=正在准备 LM Studio：启动 server / 加载模型 / 请求文件摘要...", "aiSummary=文件摘要"});
        // The same record for a provider that is not local: its place reads 远程, so the user can
        // see that the file was summarised elsewhere.
        QTest::newRow("file summary by a remote provider")
            << chosenFile << savedAs("openai_compatible", "https://api.example.com/v1") << fileSummary
            << QStringList{firstSave, "ai file-summary --profile alice --file-id f7", securityRun}
            << ChangeMap{{"aiSettings", "openai_compatible|https://api.example.com/v1|saved-model"},
                         {"aiSettingsDirty", "false"}, {"aiSummary", "文件摘要"}, {"securityStatus", "report"},
                         {"lastAIFileSummary", "OpenAI-compatible|openai_compatible|远程|f7.md|docs/f7.md"}}
            << busyAround({"aiSummary=正在请求文件摘要...", "aiSummary=文件摘要"});
        // The summary record is written before the report is requested and survives its failure,
        // while aiSummary loses its text to the error. With an empty provider the display name
        // reads 未选择 and the place 未知.
        QTest::newRow("file summary with no provider chosen, report fails: the record stays")
            << chosenFile << merged({savedAs("", ""), refusing("security status", "报告失败")}) << fileSummary
            << QStringList{firstSave, "ai file-summary --profile alice --file-id f7", securityRun}
            << plus(failedWith("报告失败", {"aiSummary", "aiErrorMessage", "statusMessage"}),
                    {{"aiSettings", "||saved-model"}, {"aiSettingsDirty", "false"},
                     {"lastAIFileSummary", "未选择||未知|f7.md|docs/f7.md"}})
            << busyAround({"aiSummary=正在请求文件摘要...", "aiSummary=文件摘要", "aiSummary=报告失败"});
        // The check for a chosen file precedes the settings save, so not even that command runs
        // and the busy flag is never raised.
        QTest::newRow("file summary without a chosen file does nothing")
            << nothing << QJsonObject() << fileSummary << QStringList() << ChangeMap() << QStringList();

        // File search.
        QTest::newRow("file search as typed")
            << all({earlierTexts, project("g1"), chosenFile,
                    [](LauncherViewModel &vm) {
                        // The blanks are part of the query and must reach the command untrimmed,
                        // hence the doubled spaces around q in the expected run.
                        vm.setAiFileSearchQuery(QStringLiteral(" q "));
                        vm.setAiFileSearchExtension(QStringLiteral("md"));
                    }})
            << QJsonObject() << fileSearch
            << QStringList{firstSave, "ai search-files --profile alice --query  q  --limit 30 --group-id g1 --extension md"}
            << plus(saved, {{"aiFileSearchResults", "a1"}}) << busyAround();
        // An empty query is still passed as an argument, not treated as nothing to do. The project
        // and extension flags are left out when unset.
        QTest::newRow("file search with an empty query and no project")
            << nothing << QJsonObject() << fileSearch
            << QStringList{firstSave, R"(ai search-files --profile alice --query "" --limit 30)"}
            << plus(saved, {{"aiFileSearchResults", "a1"}}) << busyAround();
        // Unlike the test and the summaries, file search leaves aiErrorMessage alone: "old error"
        // stays and so do the earlier hits.
        QTest::newRow("file search fails: the status line only")
            << earlierTexts << refusing("ai search-files", "搜索失败") << fileSearch
            << QStringList{firstSave, R"(ai search-files --profile alice --query "" --limit 30)"}
            << plus(saved, {{"statusMessage", "搜索失败"}}) << busyAround();
        // A failure of the save inside a search is reported as a failure of the search would be,
        // and the search command is not run.
        QTest::newRow("file search: the save fails, the status line only")
            << earlierTexts << refusing("ai settings save", "保存失败") << fileSearch << QStringList{firstSave}
            << ChangeMap{{"statusMessage", "保存失败"}} << busyAround();

        // Document library.
        const QString listRun = QStringLiteral("ai library list --profile alice --limit 100 --group-id g1");
        const QString libraryStatusRun = QStringLiteral("ai library status --profile alice --group-id g1");
        // Nine chunks and the record d0 differ from the fake program's 3 or 40 chunks and its
        // records s1 and s2, so the rows can tell kept, refreshed and emptied state apart.
        const Prepare shownLibrary = [](LauncherViewModel &vm) {
            AILibraryStatus status = AILibraryStatus::empty();
            status.chunkCount = 9;
            vm.setAiLibraryStatus(status);
            vm.setAiDocumentSources({Records::documentSource(QStringLiteral("d0"))});
            vm.setAiSelectedDocumentSourceID(QStringLiteral("d0"));
        };
        // s2 is in the list the fake program returns, so this selection survives a refresh,
        // whereas d0 does not.
        const Prepare selectedRecord = [](LauncherViewModel &vm) { vm.setAiSelectedDocumentSourceID(QStringLiteral("s2")); };
        // Without a project the status is reset locally and the record list emptied with it. The
        // selected record id is not touched here; refreshing the record list is what clears it.
        QTest::newRow("library status without a project: empty, no run")
            << shownLibrary << QJsonObject() << libraryStatus << QStringList()
            << ChangeMap{{"aiLibraryStatus", "0|reserved_disabled"}, {"aiDocumentSources", ""}} << QStringList();
        QTest::newRow("library status")
            << project("g1") << QJsonObject() << libraryStatus << QStringList{libraryStatusRun}
            << ChangeMap{{"aiLibraryStatus", "3|reserved_disabled"}} << QStringList();
        // A failed refresh does not empty what is shown: the nine chunks and the record d0 remain,
        // and only the status line reports the error.
        QTest::newRow("library status fails: kept")
            << all({shownLibrary, project("g1")}) << refusing("ai library status", "库不可用") << libraryStatus
            << QStringList{libraryStatusRun} << ChangeMap{{"statusMessage", "库不可用"}} << QStringList();
        // The project is checked before anything else, so no settings are saved and the busy flag
        // stays down; the user only gets the request to choose one.
        QTest::newRow("build without a project")
            << nothing << QJsonObject() << build << QStringList() << ChangeMap{{"statusMessage", "请选择项目"}}
            << QStringList();
        // The build is followed by a list refresh that reuses the typed search query, then by the
        // report. The status text gives 37 chunks while the library status shows 40; both figures
        // must be taken over as they are.
        QTest::newRow("build, its list filtered by the typed query; the old error stays")
            << all({earlierTexts, project("g1"),
                    [](LauncherViewModel &vm) { vm.setAiLibrarySearchQuery(QStringLiteral("notes")); }})
            << QJsonObject() << build
            << QStringList{firstSave, "ai library build --profile alice --group-id g1", listRun + " --query notes", securityRun}
            << plus(saved, {{"aiLibraryStatus", "40|reserved_disabled"}, {"aiDocumentSources", "s1,s2"},
                            {"statusMessage", "AI 文档库已更新：37 个 chunk"}, {"securityStatus", "report"}})
            << busyAround();
        // The list is a side step of the build: its error is not shown, the report is still
        // requested and the success text still appears. aiDocumentSources is not listed, so the
        // earlier d0 stays.
        QTest::newRow("build whose list refresh fails still reports the chunks")
            << all({earlierTexts, project("g1")}) << refusing("ai library list", "列表失败") << build
            << QStringList{firstSave, "ai library build --profile alice --group-id g1", listRun, securityRun}
            << plus(saved, {{"aiLibraryStatus", "40|reserved_disabled"}, {"statusMessage", "AI 文档库已更新：37 个 chunk"},
                            {"securityStatus", "report"}})
            << busyAround();
        // The failure ends the action before the list and the report, and the library status stays
        // as it was.
        QTest::newRow("build answer without a result")
            << project("g1") << noPayload("ai library build") << build
            << QStringList{firstSave, "ai library build --profile alice --group-id g1"}
            << plus(saved, failedWith(noResult, {"aiErrorMessage", "statusMessage"})) << busyAround();
        QTest::newRow("build: the save fails, nothing is built")
            << project("g1") << refusing("ai settings save", "保存失败") << build << QStringList{firstSave}
            << failedWith("保存失败", {"aiErrorMessage", "statusMessage"}) << busyAround();
        // The filter follows the project in the command. The selected s2 is in the returned list,
        // so the selection is left alone.
        QTest::newRow("records with a status filter keep a listed selection")
            << all({project("g1"), selectedRecord}) << QJsonObject() << deletedRecords
            << QStringList{listRun + " --status deleted_local"} << ChangeMap{{"aiDocumentSources", "s1,s2"}} << QStringList();
        // The selection d0 is in neither s1 nor s2 and must be cleared, otherwise it would point
        // to a record that is no longer shown.
        QTest::newRow("records drop a selection no longer listed")
            << all({shownLibrary, project("g1")}) << QJsonObject() << records << QStringList{listRun}
            << ChangeMap{{"aiDocumentSources", "s1,s2"}, {"aiSelectedDocumentSourceID", ""}} << QStringList();
        // Here the selection goes together with the list, since no record is left for it to name.
        QTest::newRow("records without a project: none, no run")
            << shownLibrary << QJsonObject() << records << QStringList()
            << ChangeMap{{"aiDocumentSources", ""}, {"aiSelectedDocumentSourceID", ""}} << QStringList();
        // The selection is checked only against a list that arrived, so a failure keeps both the
        // old records and d0 selected.
        QTest::newRow("records fail: kept")
            << all({shownLibrary, project("g1")}) << refusing("ai library list", "列表失败") << records
            << QStringList{listRun} << ChangeMap{{"statusMessage", "列表失败"}} << QStringList();
        // Deletion clears the selection whichever record it names: s2 is dropped although s1 was
        // deleted and s2 is still listed. The status is refreshed before the list, and no settings
        // are saved because no model is called.
        QTest::newRow("delete a record")
            << all({project("g1"), selectedRecord}) << QJsonObject() << deleteRecord
            << QStringList{"ai library delete --profile alice --group-id g1 --source-id s1", libraryStatusRun, listRun}
            << ChangeMap{{"aiSelectedDocumentSourceID", ""}, {"aiLibraryStatus", "3|reserved_disabled"},
                         {"aiDocumentSources", "s1,s2"}, {"statusMessage", "已删除本机 AI 索引：docs/a.md"}}
            << busyAround();
        // The command still runs, without flags for the empty ids. The two refreshes that follow
        // start no command without a project but empty the library status and the record list.
        QTest::newRow("delete without a project or record id leaves both flags out")
            << shownLibrary << QJsonObject()
            << Action([](LauncherViewModel &vm) { return vm.deleteAIDocumentSource(Records::documentSource("", "docs/b.md")); })
            << QStringList{"ai library delete --profile alice"}
            << ChangeMap{{"aiSelectedDocumentSourceID", ""}, {"aiLibraryStatus", "0|reserved_disabled"},
                         {"aiDocumentSources", ""}, {"statusMessage", "已删除本机 AI 索引：docs/b.md"}}
            << busyAround();
        // Unlike deletion, a restore keeps the selection: s2 is not among the changes. The success
        // text says the record takes effect only after another build.
        QTest::newRow("restore a record")
            << all({project("g1"), selectedRecord}) << QJsonObject() << restoreRecord
            << QStringList{"ai library restore --profile alice --group-id g1 --source-id s1", libraryStatusRun, listRun}
            << ChangeMap{{"aiLibraryStatus", "3|reserved_disabled"}, {"aiDocumentSources", "s1,s2"},
                         {"statusMessage", "已恢复文档记录，重新构建后生效：docs/a.md"}}
            << busyAround();
        // The selection is cleared only after a successful deletion, so s2 stays selected here and
        // neither refresh runs.
        QTest::newRow("delete refused: no refresh")
            << all({project("g1"), selectedRecord}) << refusing("ai library delete", "记录不存在") << deleteRecord
            << QStringList{"ai library delete --profile alice --group-id g1 --source-id s1"}
            << failedWith("记录不存在", {"aiErrorMessage", "statusMessage"}) << busyAround();
        QTest::newRow("restore answer without a result")
            << project("g1") << noPayload("ai library restore") << restoreRecord
            << QStringList{"ai library restore --profile alice --group-id g1 --source-id s1"}
            << failedWith(noResult, {"aiErrorMessage", "statusMessage"}) << busyAround();
        // The query travels as JSON on the command's input, written after the <<< in the expected
        // run, not as an argument. The record list that follows gets no --query when the query is
        // empty, and no settings are saved first.
        QTest::newRow("library search with an empty query")
            << all({earlierTexts, project("g1")}) << QJsonObject() << librarySearch
            << QStringList{R"(ai library search --profile alice --limit 20 --group-id g1 <<< {"query":""})", listRun}
            << ChangeMap{{"aiLibrarySearchResults", "h1"}, {"aiDocumentSources", "s1,s2"}, {"aiErrorMessage", ""}}
            << busyAround();
        // Both commands must receive the query with its blanks: the search as JSON, the list as an
        // argument.
        QTest::newRow("library search filters the record list by its query")
            << all({project("g1"), [](LauncherViewModel &vm) { vm.setAiLibrarySearchQuery(QStringLiteral(" 报告 ")); }})
            << QJsonObject() << librarySearch
            << QStringList{R"(ai library search --profile alice --limit 20 --group-id g1 <<< {"query":" 报告 "})",
                           listRun + " --query  报告 "}
            << ChangeMap{{"aiLibrarySearchResults", "h1"}, {"aiDocumentSources", "s1,s2"}} << busyAround();
        // The search also works without a project, which only drops --group-id. After the failure
        // h0 stays listed and the record list is not refreshed.
        QTest::newRow("library search fails: the old hits stay")
            << earlierTexts << refusing("ai library search", "检索失败") << librarySearch
            << QStringList{R"(ai library search --profile alice --limit 20 <<< {"query":""})"}
            << failedWith("检索失败", {"aiErrorMessage", "statusMessage"}) << busyAround();
    }

    void actions()
    {
        QFETCH(Prepare, prepare);
        QFETCH(QJsonObject, answers);
        QFETCH(Action, action);
        QFETCH(QStringList, runs);
        QFETCH(ChangeMap, changes);
        QFETCH(QStringList, log);

        ProjectActionRig rig;
        rig.answer(answers);
        prepare(rig.vm());
        // Taken after prepare, so the values it set are the baseline and not counted as changes.
        const ChangeMap before = rig.digest();
        TestSupport::await(action(rig.vm()));
        QCOMPARE(rig.takeRuns(), runs);
        // The whole digest is compared, not just the listed properties, so an action that writes
        // anything unexpected fails its row.
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(ProjectActionRig::changed(before, changes)));
        QCOMPARE(rig.takeLog(), log);
    }

    // The summary time is not part of the text that the table rows compare, so it is checked here
    // on its own.
    void fileSummaryIsStampedNow()
    {
        ProjectActionRig rig;
        chosenFile(rig.vm());
        const double before = QDateTime::currentMSecsSinceEpoch() / 1000.0;
        TestSupport::await(rig.vm().summarizeAISelectedFile());
        QVERIFY(rig.vm().lastAIFileSummary());
        // The time is in seconds, while the clock read above has milliseconds. One second of slack
        // allows for a stamp rounded down to whole seconds.
        QVERIFY(rig.vm().lastAIFileSummary()->summarizedAt >= before - 1);
    }

    // Without a selected profile nothing runs and nothing changes, busy flag included.
    void silentWithoutProfile_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("save") << Action([](LauncherViewModel &vm) { return vm.saveAISettings(); });
        QTest::newRow("test") << Action([](LauncherViewModel &vm) { return vm.testAIConnection(); });
        QTest::newRow("project summary") << Action([](LauncherViewModel &vm) { return vm.summarizeAIProject(); });
        QTest::newRow("file search") << Action([](LauncherViewModel &vm) { return vm.searchAIFiles(); });
        QTest::newRow("file summary") << Action([](LauncherViewModel &vm) { return vm.summarizeAISelectedFile(); });
        QTest::newRow("library status") << Action([](LauncherViewModel &vm) { return vm.refreshAILibraryStatus(); });
        QTest::newRow("build") << Action([](LauncherViewModel &vm) { return vm.buildAILibrary(); });
        QTest::newRow("records") << Action([](LauncherViewModel &vm) { return vm.refreshAILibrarySources(); });
        // A default-constructed record will do, since the action must stop at the missing profile
        // before it starts any command.
        QTest::newRow("delete") << Action([](LauncherViewModel &vm) { return vm.deleteAIDocumentSource({}); });
        QTest::newRow("restore") << Action([](LauncherViewModel &vm) { return vm.restoreAIDocumentSource({}); });
        QTest::newRow("library search") << Action([](LauncherViewModel &vm) { return vm.searchAILibrary(); });
    }

    void silentWithoutProfile()
    {
        QFETCH(Action, action);
        ProjectActionRig rig;
        rig.vm().setSelectedProfile(std::nullopt);
        // Applied after the profile is cleared, because a change of profile forgets the chosen
        // file. Otherwise the file summary would do nothing for lack of a file and prove nothing
        // about the profile.
        all({typedKey("sk-1"), chosenFile, earlierTexts})(rig.vm());
        const ChangeMap before = rig.digest();
        TestSupport::await(action(rig.vm()));
        QCOMPARE(rig.takeRuns(), QStringList());
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(before));
        // An empty log rules out a busy flag that is raised and cleared again, which the final
        // digest could not show.
        QCOMPARE(rig.takeLog(), QStringList());
    }

    // A reply that arrives after another profile was selected writes nothing and ends the
    // action; only a key that was saved for the old profile leaves the input, so that it
    // never goes on to the new profile's next save.
    void staleProfileDropsResults_data()
    {
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<ChangeMap>("changes");

        // Even the settings in the reply are dropped, because they are the old profile's, and the
        // test command itself is never started.
        QTest::newRow("test after its save")
            << nothing << QJsonObject() << Action([](LauncherViewModel &vm) { return vm.testAIConnection(); })
            << QStringList{firstSave} << ChangeMap();
        // The one change allowed after the switch. The report that normally follows a save is not
        // requested.
        QTest::newRow("a key saved for the old profile")
            << typedKey("sk-1") << QJsonObject() << Action([](LauncherViewModel &vm) { return vm.saveAISettings(); })
            << QStringList{firstSave + " --api-key sk-1"} << ChangeMap{{"aiAPIKeyInput", ""}};
        // The key was not saved, so it stays in the input, and the error is not shown to the
        // profile now selected.
        QTest::newRow("a failing save")
            << typedKey("sk-1") << refusing("ai settings save", "保存失败")
            << Action([](LauncherViewModel &vm) { return vm.buildAILibrary(); })
            << QStringList{firstSave + " --api-key sk-1"} << ChangeMap();
        // The hits are dropped and the record list that normally follows is not requested.
        QTest::newRow("library search")
            << nothing << QJsonObject() << Action([](LauncherViewModel &vm) { return vm.searchAILibrary(); })
            << QStringList{R"(ai library search --profile alice --limit 20 --group-id g1 <<< {"query":""})"} << ChangeMap();
        QTest::newRow("delete")
            << nothing << QJsonObject() << Action([](LauncherViewModel &vm) { return vm.deleteAIDocumentSource({}); })
            << QStringList{"ai library delete --profile alice --group-id g1"} << ChangeMap();
    }

    void staleProfileDropsResults()
    {
        QFETCH(Prepare, prepare);
        QFETCH(QJsonObject, answers);
        QFETCH(Action, action);
        QFETCH(QStringList, runs);
        QFETCH(ChangeMap, changes);

        ProjectActionRig rig;
        rig.answer(answers);
        all({earlierTexts, project("g1"), chosenFile, prepare})(rig.vm());
        const ChangeMap before = rig.digest();
        // A QCoro task starts at once and runs until it first has to wait, so the first command
        // already belongs to alice when the profile changes on the next line.
        QCoro::Task<> running = action(rig.vm());
        rig.selectProfile(QStringLiteral("bob"));
        // The old action must be awaited to its end, as what it does with the late reply is what
        // the checks below look at.
        TestSupport::await(std::move(running));
        QCOMPARE(rig.takeRuns(), runs);
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(ProjectActionRig::changed(before, changes)));
    }

    // An answer or a failure that arrives after the user picked another project belongs
    // to the one left: it changes nothing shown, sends nothing further, and the busy flag
    // still clears. Settings saved first stay saved (they are the profile's), and a pending
    // text goes with the dropped answer.
    void leftProjectDropsResults_data()
    {
        QTest::addColumn<Prepare>("prepare");
        // The command whose reply is delayed. It is the last run in each row, so the project
        // changes while this command is outstanding and any further run counts as an error.
        QTest::addColumn<QString>("held");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<ChangeMap>("changes");

        const Prepare asking = [](LauncherViewModel &vm) { vm.setAiQuestion(QStringLiteral("问题")); };
        // Gives the clear and delete rows a selected conversation with a message, so that a late
        // reply wrongly applied would visibly remove something.
        const Prepare inConversation = [](LauncherViewModel &vm) {
            vm.setAiSelectedConversationID(QStringLiteral("c1"));
            vm.setAiChatMessages({Records::message(QStringLiteral("m1"))});
            vm.setAiConversations({Records::conversation(QStringLiteral("c1"))});
        };
        const AIDocumentSource record = Records::documentSource(QStringLiteral("s1"), QStringLiteral("docs/a.md"));

        QTest::newRow("library status")
            << nothing << "ai library status" << Action([](LauncherViewModel &vm) { return vm.refreshAILibraryStatus(); })
            << QStringList{"ai library status --profile alice --group-id g1"} << ChangeMap();
        QTest::newRow("record list")
            << nothing << "ai library list" << Action([](LauncherViewModel &vm) { return vm.refreshAILibrarySources(); })
            << QStringList{"ai library list --profile alice --limit 100 --group-id g1"} << ChangeMap();
        // The settings reply arrived before the switch and belongs to the profile, so it stays;
        // the list refresh and the report that normally follow a build must not run.
        QTest::newRow("build")
            << nothing << "ai library build" << Action([](LauncherViewModel &vm) { return vm.buildAILibrary(); })
            << QStringList{firstSave, "ai library build --profile alice --group-id g1"} << saved;
        QTest::newRow("record removal")
            << nothing << "ai library delete"
            << Action([record](LauncherViewModel &vm) { return vm.deleteAIDocumentSource(record); })
            << QStringList{"ai library delete --profile alice --group-id g1 --source-id s1"} << ChangeMap();
        QTest::newRow("record restore")
            << nothing << "ai library restore"
            << Action([record](LauncherViewModel &vm) { return vm.restoreAIDocumentSource(record); })
            << QStringList{"ai library restore --profile alice --group-id g1 --source-id s1"} << ChangeMap();
        QTest::newRow("library search")
            << nothing << "ai library search" << Action([](LauncherViewModel &vm) { return vm.searchAILibrary(); })
            << QStringList{R"(ai library search --profile alice --limit 20 --group-id g1 <<< {"query":""})"} << ChangeMap();
        QTest::newRow("project summary")
            << nothing << "ai project-summary" << Action([](LauncherViewModel &vm) { return vm.summarizeAIProject(); })
            << QStringList{firstSave, "ai project-summary --profile alice --group-id g1"} << saved;
        // The command names only the file, not the project, yet its answer must be dropped as
        // well, because the file belongs to the project that was left.
        QTest::newRow("file summary")
            << nothing << "ai file-summary" << Action([](LauncherViewModel &vm) { return vm.summarizeAISelectedFile(); })
            << QStringList{firstSave, "ai file-summary --profile alice --file-id f7"} << saved;
        // The typed question must stay too: it is not among the changes, and only the saved
        // settings are.
        QTest::newRow("question")
            << asking << "ai ask" << Action([](LauncherViewModel &vm) { return vm.askAIQuestion(); })
            << QStringList{firstSave, R"(ai ask --profile alice --group-id g1 <<< {"question":"问题"})"} << saved;
        QTest::newRow("conversation list")
            << nothing << "ai conversations list" << Action([](LauncherViewModel &vm) { return vm.refreshAIConversations(); })
            << QStringList{"ai conversations list --profile alice --group-id g1"} << ChangeMap();
        // The selection moves to c2 as soon as loading starts, before the reply, so it remains;
        // only the messages that arrive late are dropped.
        QTest::newRow("conversation show")
            << nothing << "ai conversations show"
            << Action([](LauncherViewModel &vm) { return vm.loadAIConversation(QStringLiteral("c2")); })
            << QStringList{"ai conversations show --profile alice --conversation-id c2"}
            << ChangeMap{{"aiSelectedConversationID", "c2"}};
        QTest::newRow("conversation clear")
            << inConversation << "ai conversations clear" << Action([](LauncherViewModel &vm) { return vm.clearAIConversation(); })
            << QStringList{"ai conversations clear --profile alice --conversation-id c1"} << ChangeMap();
        QTest::newRow("conversation removal")
            << inConversation << "ai conversations delete" << Action([](LauncherViewModel &vm) { return vm.deleteAIConversation(); })
            << QStringList{"ai conversations delete --profile alice --conversation-id c1"} << ChangeMap();
    }

    void leftProjectDropsResults()
    {
        QFETCH(Prepare, prepare);
        QFETCH(QString, held);
        QFETCH(Action, action);
        QFETCH(QStringList, runs);
        QFETCH(ChangeMap, changes);

        // A late failure must be as silent as a late answer: both passes expect the same runs and
        // the same digest, so no error text may appear.
        for (const bool fails : {false, true}) {
            ProjectActionRig rig;
            rig.delay(held, 0.5, fails);
            all({earlierTexts, project("g1"), chosenFile, prepare})(rig.vm());
            const ChangeMap before = rig.digest();

            QCoro::Task<> running = action(rig.vm());
            QStringList seen;
            // The macro evaluates the expression repeatedly while events are processed. takeRuns
            // hands out each run once, so the runs are gathered in seen; reaching the expected
            // number means the held command has started.
            QTRY_VERIFY_WITH_TIMEOUT((seen += rig.takeRuns()).size() == runs.size(), 30000);
            project("g2")(rig.vm());
            TestSupport::await(std::move(running));

            // Runs started after the switch would be appended here and make the lists differ.
            QCOMPARE(seen + rig.takeRuns(), runs);
            // What the switch itself does to the digest: the new project id and an emptied list of
            // file hits. It is laid over the baseline first, so that changes holds only what the
            // action may leave behind.
            const ChangeMap switched{{"aiSelectedGroupID", "g2"}, {"aiFileSearchResults", ""}};
            QCOMPARE(ProjectActionRig::lines(rig.digest()),
                     ProjectActionRig::lines(plus(plus(before, switched), changes)));
        }
    }

    // The profile's reload reads the project afresh at each step: the step under way when
    // the user picks another project is dropped, the later ones load the new project.
    void profileReloadFollowsTheChosenProject()
    {
        ProjectActionRig rig;
        project("g1")(rig.vm());
        rig.delay(QStringLiteral("ai library status"), 0.5);
        const AILibraryStatus before = rig.vm().aiLibraryStatus();

        QCoro::Task<> running = rig.vm().reloadSelectedProfileState();
        QStringList runs;
        // The reload starts several commands, so the wait looks for this one by its text instead
        // of counting runs. Once it appears, the status step is the one under way for g1.
        QTRY_VERIFY_WITH_TIMEOUT((runs += rig.takeRuns()).contains("ai library status --profile alice --group-id g1"), 30000);
        project("g2")(rig.vm());
        TestSupport::await(std::move(running));
        runs += rig.takeRuns();

        // The reply for g1 is dropped and the status step is not repeated for g2, so the status
        // stays as it was before the reload.
        QCOMPARE(rig.vm().aiLibraryStatus(), before);
        // The later steps must name g2, which shows that the project is read at each step and not
        // once at the start.
        QVERIFY(runs.contains("ai library list --profile alice --limit 100 --group-id g2"));
        QVERIFY(runs.contains("ai conversations list --profile alice --group-id g2"));
        QCOMPARE(rig.digest().value("aiDocumentSources"), "s1,s2");
        QCOMPARE(rig.digest().value("aiConversations"), "c9,c1");
    }

    // A found or chosen file belongs to one project of one profile: changing either
    // forgets it, so a file summary can never send a file of another project.
    void fileChoiceBelongsToOneProject_data()
    {
        QTest::addColumn<Prepare>("change");
        QTest::addColumn<bool>("kept");

        QTest::newRow("another project") << project("g2") << false;
        QTest::newRow("no project") << project(QString()) << false;
        // A new summary with nothing but another profile name set, which is enough to count as a
        // different profile.
        QTest::newRow("another profile") << Prepare([](LauncherViewModel &vm) {
            ProfileSummary bob;
            bob.profile = QStringLiteral("bob");
            vm.setSelectedProfile(bob);
        }) << false;
        // Profiles are told apart by their profile name: a refreshed record with a new display
        // name is still alice and must not cost the user the chosen file.
        QTest::newRow("the same profile's refreshed record") << Prepare([](LauncherViewModel &vm) {
            ProfileSummary alice = *vm.selectedProfile();
            alice.displayName = QStringLiteral("Alice");
            vm.setSelectedProfile(alice);
        }) << true;
        // Setting the value already in place is no change, so nothing is forgotten.
        QTest::newRow("the same project again") << project("g1") << true;
    }

    void fileChoiceBelongsToOneProject()
    {
        QFETCH(Prepare, change);
        QFETCH(bool, kept);

        ProjectActionRig rig;
        // The project is set first; set last, it could itself forget the file and the hit before
        // the change under test is made.
        all({project("g1"), chosenFile,
             [](LauncherViewModel &vm) { vm.setAiFileSearchResults({Records::fileHit(QStringLiteral("f7"))}); }})(rig.vm());
        change(rig.vm());
        QCOMPARE(rig.vm().aiSelectedFile().has_value(), kept);
        QCOMPARE(rig.vm().aiFileSearchResults().size(), kept ? 1 : 0);
    }

    // Hits that arrive after the project changed are another project's: not listed.
    void fileSearchForALeftProject()
    {
        ProjectActionRig rig;
        // The answer is written out in full because it needs both a payload and a delay: the hit
        // a1 must really arrive, but late enough for the project to change first.
        rig.answer({{"ai search-files", QJsonObject{{"json", QJsonObject{{"ok", true}, {"results", fileHits({"a1"})}}},
                                                    {"sleep", 0.3}}}});
        project("g1")(rig.vm());
        QCoro::Task<> running = rig.vm().searchAIFiles();
        QStringList runs;
        // Two runs are expected, the settings save and then the search. Waiting for both, and
        // checking the last one, makes sure the switch falls into the search and not into the save
        // before it.
        QTRY_VERIFY((runs += rig.takeRuns()).size() == 2);
        QVERIFY(runs.last().startsWith(u"ai search-files"));
        project("g2")(rig.vm());
        TestSupport::await(std::move(running));
        QVERIFY(rig.vm().aiFileSearchResults().isEmpty());
        // Dropping the hits must not skip the end of the action, or the busy flag would stay up.
        QVERIFY(!rig.vm().isAIWorking());
    }
};

// QTEST_MAIN creates the application object, whose event processing the awaited replies and the
// QTRY waits depend on.
QTEST_MAIN(TestLauncherViewModelAI)
#include "TestLauncherViewModelAI.moc"
