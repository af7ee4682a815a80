// Every command as the control program sees it (words, flags, standard input) and what
// every command makes of a reply without its payload.

#include "support/FakeControlProgram.h"
#include "support/TestSupport.h"
#include "services/ControlCLIClient.h"

#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

using C = const ControlCLIClient &;
using G = GlobalLauncherConfig;

// A command call whose value the test ignores, or one that reports whether its value
// equals the expected one.
using Call = std::function<QCoro::Task<void>(C, G)>;
using Check = std::function<QCoro::Task<bool>(C, G)>;

// A free coroutine function rather than a coroutine lambda: its parameters call and config are
// copied into the coroutine frame and survive suspension, whereas captures would live in the
// lambda object. The client is held by reference and must outlive the task.
template <typename F>
QCoro::Task<void> discardResult(F call, C client, G config)
{
    // The value is dropped, but an exception from the command still travels to whoever awaits this
    // task.
    co_await call(client, std::move(config));
}

// The expected value is a by-value parameter for the same reason as call: it is read after the
// suspension. T needs an operator==.
template <typename T, typename F>
QCoro::Task<bool> compareResult(T expected, F call, C client, G config)
{
    // When the command throws, the comparison is never reached and the error itself becomes the
    // outcome.
    const T actual = co_await call(client, std::move(config));
    co_return actual == expected;
}

// Commands return tasks of many different types. Wrapping them gives all of them the one type
// Call, which a single table column can hold.
template <typename F>
Call ignoring(F call)
{
    // This lambda is not a coroutine. It hands copies to discardResult and returns its task at
    // once, so its own lifetime does not matter to the running command.
    return [call](C client, G config) { return discardResult(call, client, std::move(config)); };
}

// T is deduced from the expected value alone, so a row must pass exactly the type it wants
// compared, for instance a typed empty list and not a bare pair of braces.
template <typename T, typename F>
Check yields(T expected, F call)
{
    return [expected, call](C client, G config) { return compareResult(expected, call, client, std::move(config)); };
}

// A command that returns normally ends in false, the same answer as a mismatch in compareResult,
// so an unexpected success cannot be taken for the expected failure.
template <typename F>
QCoro::Task<bool> neverEqual(F call, C client, G config)
{
    co_await call(client, std::move(config));
    co_return false;
}

// A call expected to fail: the outcome column says how.
template <typename F>
Check failing(F call)
{
    return [call](C client, G config) { return neverEqual(call, client, std::move(config)); };
}

// These values reappear as text in aiSettingsArguments; a value changed here has to be changed
// there too.
AISettings sampleAISettings()
{
    AISettings settings;
    settings.providerType = u"ollama"_s;
    settings.baseUrl = u"http://127.0.0.1:11434"_s;
    settings.model = u"qwen2.5"_s;
    settings.apiKey = u"stored-key"_s; // never travels
    // A whole number on purpose: it must reach the command line as "20.0", not "20".
    settings.timeoutSeconds = 20;
    settings.maxFileBytes = 204800;
    settings.maxDocumentBytes = 1048576;
    settings.autoLoadLocalModel = false;
    // The two empty texts are still sent, each as an empty argument after its flag.
    settings.lmstudioModelKey = QString();
    settings.lmsPath = QString();
    settings.ragMaxContextChars = 12000;
    settings.ragMaxChunks = 8;
    settings.conversationRecentTurns = 6;
    settings.embeddingEnabled = true;
    settings.embeddingModel = u"bge-m3"_s;
    return settings;
}

// The timeout is the one value that differs between the rows, "20.0" in one and "0.5" in the
// other. The rest mirrors sampleAISettings.
QStringList aiSettingsArguments(const QString &timeout)
{
    // The order is part of the expectation, since the lists are compared element by element. Five
    // leading words and fourteen flag-value pairs make 33 arguments.
    return {"ai", "settings", "save", "--profile", "p",
            "--provider-type", "ollama", "--base-url", "http://127.0.0.1:11434", "--model", "qwen2.5",
            "--timeout-seconds", timeout, "--max-file-bytes", "204800", "--max-document-bytes", "1048576",
            "--auto-load-local-model", "false", "--lmstudio-model-key", "", "--lms-path", "",
            "--rag-max-context-chars", "12000", "--rag-max-chunks", "8", "--conversation-recent-turns", "6",
            "--embedding-enabled", "true", "--embedding-model", "bge-m3"};
}

// The settings always carry a stored key. Since the rows without a key argument expect no
// --api-key, they also prove that this stored key is not passed on.
SyncthingSettings syncthing(const QString &baseUrl, double timeoutSeconds)
{
    return SyncthingSettings{baseUrl, u"stored-key"_s, timeoutSeconds};
}

// Holds enough for a profile to decode. Its display name differs from the one authResult sends, so
// the check there shows that the name is taken from the reply.
const QJsonObject validProfile{{"profile", "p"},         {"exists", true},      {"data_dir", "/d"},
                               {"db_path", "/d/chat.db"}, {"config_dir", "/d/c"}, {"has_identity", true},
                               {"user_id", "u1"},        {"display_name", "阿"}, {"has_password", true}};

} // namespace

// Test table columns are stored as meta types, so both function types are declared as such. The
// macro specialises a template of the global namespace and therefore stands outside the unnamed
// one.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Check)

class TestControlCLIClientCommands : public QObject
{
    Q_OBJECT

private slots:
    // The rows pin three things that are easy to disturb: the order of the flags, whether an empty
    // value is sent or left out (this differs between commands), and which values travel on
    // standard input instead of the command line.
    void arguments_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<QStringList>("arguments"); // after "--project-root" and the root
        QTest::addColumn<QString>("standardInput");

        // A null string, which compares equal to the empty text the fake logs when nothing was
        // sent.
        const QString none;
        const AISettings ai = sampleAISettings();
        // Built with the timeout "0.5" because the row that uses it changes that setting as well.
        QStringList aiWithBlankKey = aiSettingsArguments(u"0.5"_s);
        // The key pair goes at the very end, bringing 33 arguments to 35.
        aiWithBlankKey << "--api-key" << " ";

        // Profiles, login, launcher settings and device.
        QTest::newRow("listProfiles") << ignoring([](C c, G g) { return c.listProfiles(g); })
                                      << QStringList{"profile", "list"} << none;
        // The arguments reach the child as a list, with no shell between them, so a blank needs no
        // quoting.
        QTest::newRow("createProfile: a name with blanks is one argument")
            << ignoring([](C c, G g) { return c.createProfile(u"my profile"_s, g); })
            << QStringList{"profile", "create", "--profile", "my profile"} << none;
        // The password is absent from the argument list. On standard input it goes out unescaped,
        // quote and umlaut included, followed by one line feed.
        QTest::newRow("authInit: empty display name still sent, password on stdin")
            << ignoring([](C c, G g) { return c.authInit(u"p"_s, QString(), u"pa ss\"wörd"_s, g); })
            << QStringList{"auth", "init", "--profile", "p", "--display-name", ""} << u"pa ss\"wörd\n"_s;
        // The line is sent even when it is empty, so the child still reads a complete line.
        QTest::newRow("authLogin: an empty password sends the line feed alone")
            << ignoring([](C c, G g) { return c.authLogin(u"p"_s, QString(), g); })
            << QStringList{"auth", "login", "--profile", "p"} << u"\n"_s;
        QTest::newRow("loadLauncherSettings") << ignoring([](C c, G g) { return c.loadLauncherSettings(u"p"_s, g); })
                                              << QStringList{"launcher", "get", "--profile", "p"} << none;
        // An empty hub address is passed on, so a stored address can be overwritten with nothing.
        QTest::newRow("saveLauncherSettings: empty values still sent")
            << ignoring([](C c, G g) {
                   return c.saveLauncherSettings(u"p"_s, ProfileLauncherSettings{u"memory"_s, QString(), u"DEBUG"_s}, g);
               })
            << QStringList{"launcher", "save", "--profile", "p", "--transport", "memory",
                           "--hub-address", "", "--log-level", "DEBUG"}
            << none;
        QTest::newRow("deviceSummary") << ignoring([](C c, G g) { return c.deviceSummary(u"p"_s, g); })
                                       << QStringList{"device", "get", "--profile", "p"} << none;
        // Text outside ASCII must survive the way to the child unchanged, blank included.
        QTest::newRow("saveDeviceName") << ignoring([](C c, G g) { return c.saveDeviceName(u"p"_s, u"Mac 本机"_s, g); })
                                        << QStringList{"device", "save", "--profile", "p", "--device-name", "Mac 本机"}
                                        << none;

        // Hub.
        QTest::newRow("discoverHubs: empty addresses left out")
            << ignoring([](C c, G g) { return c.discoverHubs(2.0, {"", "192.168.1.255", ""}, g); })
            << QStringList{"hub", "discover", "--timeout", "2.0", "--broadcast-address", "192.168.1.255"} << none;
        // Together with the row above this fixes the number format: 2.0 keeps its ".0" and 1.5
        // gets no padding. Without addresses the flag is missing altogether.
        QTest::newRow("discoverHubs: 1.5 seconds, no addresses")
            << ignoring([](C c, G g) { return c.discoverHubs(1.5, {}, g); })
            << QStringList{"hub", "discover", "--timeout", "1.5"} << none;
        // Unlike the auth commands, the hub commands announce the password with a flag and send
        // its bytes without a line feed.
        QTest::newRow("hubAdminInit: password without line feed")
            << ignoring([](C c, G g) { return c.hubAdminInit(u"s3cret"_s, g); })
            << QStringList{"hub", "admin-init", "--password-stdin"} << u"s3cret"_s;
        // The flag stays although there is nothing to read, so the child sees an empty input
        // rather than a missing option.
        QTest::newRow("hubAdminLogin: empty password, empty input")
            << ignoring([](C c, G g) { return c.hubAdminLogin(QString(), g); })
            << QStringList{"hub", "admin-login", "--password-stdin"} << QString();
        // The token is optional here and vanishes when empty; hubAdminDestroy below sends the same
        // empty value.
        QTest::newRow("hubAdminStatus: empty token left out")
            << ignoring([](C c, G g) { return c.hubAdminStatus(QString(), g); })
            << QStringList{"hub", "admin-status"} << none;
        QTest::newRow("hubAdminStatus: token") << ignoring([](C c, G g) { return c.hubAdminStatus(u"tok"_s, g); })
                                               << QStringList{"hub", "admin-status", "--token", "tok"} << none;
        // With both switches false neither --execute nor --include-logs appears, and the empty
        // token and confirmation are still sent for the control program to judge.
        QTest::newRow("hubAdminDestroy: dry run, token and confirm sent empty")
            << ignoring([](C c, G g) { return c.hubAdminDestroy(QString(), QString(), false, false, g); })
            << QStringList{"hub", "admin-destroy", "--token", "", "--confirm", ""} << none;
        // Both switches are on, so this row shows their order on the command line. It is the
        // reverse of the parameter order, as the next row reveals.
        QTest::newRow("hubAdminDestroy: execute before include-logs")
            << ignoring([](C c, G g) { return c.hubAdminDestroy(u"tok"_s, u"DESTROY HUB"_s, true, true, g); })
            << QStringList{"hub", "admin-destroy", "--token", "tok", "--confirm", "DESTROY HUB",
                           "--execute", "--include-logs"}
            << none;
        // True comes third and false fourth, and just --include-logs appears: the third parameter
        // is the logs, the fourth the execution. Swapping the two booleans would turn a dry run
        // into a real one.
        QTest::newRow("hubAdminDestroy: logs without execute")
            << ignoring([](C c, G g) { return c.hubAdminDestroy(u"tok"_s, u"x"_s, true, false, g); })
            << QStringList{"hub", "admin-destroy", "--token", "tok", "--confirm", "x", "--include-logs"} << none;

        // AI.
        QTest::newRow("loadAISettings") << ignoring([](C c, G g) { return c.loadAISettings(u"p"_s, g); })
                                        << QStringList{"ai", "settings", "get", "--profile", "p"} << none;
        // The key comes from the separate third parameter, which is empty here. The key inside the
        // settings must not appear in the arguments.
        QTest::newRow("saveAISettings: no key, 33 arguments, stored key never sent")
            << ignoring([](C c, G g) { return c.saveAISettings(u"p"_s, sampleAISettings(), QString(), g); })
            << aiSettingsArguments(u"20.0"_s) << none;
        // The key is tested for being empty and not trimmed first, so a single blank is sent as it
        // stands.
        QTest::newRow("saveAISettings: a blank key is a key, 35 arguments")
            << ignoring([](C c, G g) {
                   AISettings settings = sampleAISettings();
                   // Has to agree with the "0.5" given to aiSettingsArguments for this row.
                   settings.timeoutSeconds = 0.5;
                   return c.saveAISettings(u"p"_s, settings, u" "_s, g);
               })
            << aiWithBlankKey << none;
        QTest::newRow("testAI") << ignoring([](C c, G g) { return c.testAI(u"p"_s, g); })
                                << QStringList{"ai", "test", "--profile", "p"} << none;
        // The empty group and the empty file each take their flag with them.
        QTest::newRow("summarizeAIProject: snippets without file")
            << ignoring([](C c, G g) { return c.summarizeAIProject(u"p"_s, QString(), true, QString(), g); })
            << QStringList{"ai", "project-summary", "--profile", "p", "--include-file-snippets"} << none;
        QTest::newRow("summarizeAIProject: group and file without snippets")
            << ignoring([](C c, G g) { return c.summarizeAIProject(u"p"_s, u"g1"_s, false, u"f1"_s, g); })
            << QStringList{"ai", "project-summary", "--profile", "p", "--group-id", "g1", "--file-id", "f1"} << none;
        // The caller gives no limit; 30 is the client's own. An empty query is sent, while the
        // empty group and extension are dropped.
        QTest::newRow("searchAIFiles: empty query still sent")
            << ignoring([](C c, G g) { return c.searchAIFiles(u"p"_s, QString(), QString(), QString(), g); })
            << QStringList{"ai", "search-files", "--profile", "p", "--query", "", "--limit", "30"} << none;
        // The blanks around the query survive, and the optional filters follow the limit.
        QTest::newRow("searchAIFiles: untrimmed query, group, extension")
            << ignoring([](C c, G g) { return c.searchAIFiles(u"p"_s, u" readme "_s, u"g1"_s, u".md"_s, g); })
            << QStringList{"ai", "search-files", "--profile", "p", "--query", " readme ", "--limit", "30",
                           "--group-id", "g1", "--extension", ".md"}
            << none;
        QTest::newRow("summarizeAIFile") << ignoring([](C c, G g) { return c.summarizeAIFile(u"p"_s, u"f1"_s, g); })
                                         << QStringList{"ai", "file-summary", "--profile", "p", "--file-id", "f1"}
                                         << none;
        // Here the group is a filter, so an empty one disappears. The build command below needs a
        // group and sends it even when empty.
        QTest::newRow("aiLibraryStatus: nothing optional")
            << ignoring([](C c, G g) { return c.aiLibraryStatus(u"p"_s, QString(), QString(), g); })
            << QStringList{"ai", "library", "status", "--profile", "p"} << none;
        QTest::newRow("aiLibraryStatus: group and project")
            << ignoring([](C c, G g) { return c.aiLibraryStatus(u"p"_s, u"g1"_s, u"j1"_s, g); })
            << QStringList{"ai", "library", "status", "--profile", "p", "--group-id", "g1", "--project-id", "j1"}
            << none;
        // The empty group stays visible to the control program, while the empty project is
        // dropped.
        QTest::newRow("buildAILibrary: empty group still sent")
            << ignoring([](C c, G g) { return c.buildAILibrary(u"p"_s, QString(), QString(), g); })
            << QStringList{"ai", "library", "build", "--profile", "p", "--group-id", ""} << none;
        QTest::newRow("buildAILibrary: project")
            << ignoring([](C c, G g) { return c.buildAILibrary(u"p"_s, u"g1"_s, u"j1"_s, g); })
            << QStringList{"ai", "library", "build", "--profile", "p", "--group-id", "g1", "--project-id", "j1"}
            << none;
        // The filters come after the fixed limit of 100, in the order group, status, query. This
        // query is an argument, unlike the one of searchAILibrary.
        QTest::newRow("listAILibrarySources: every filter")
            << ignoring([](C c, G g) { return c.listAILibrarySources(u"p"_s, u"g1"_s, u"indexed"_s, u"q"_s, g); })
            << QStringList{"ai", "library", "list", "--profile", "p", "--limit", "100",
                           "--group-id", "g1", "--status", "indexed", "--query", "q"}
            << none;
        QTest::newRow("listAILibrarySources: no filter")
            << ignoring([](C c, G g) { return c.listAILibrarySources(u"p"_s, QString(), QString(), QString(), g); })
            << QStringList{"ai", "library", "list", "--profile", "p", "--limit", "100"} << none;
        // Group and source are each dropped when empty. This row omits the group and the restore
        // row below omits the source, so both cases are seen once.
        QTest::newRow("deleteAIDocumentSource")
            << ignoring([](C c, G g) { return c.deleteAIDocumentSource(u"p"_s, QString(), u"s1"_s, g); })
            << QStringList{"ai", "library", "delete", "--profile", "p", "--source-id", "s1"} << none;
        QTest::newRow("restoreAIDocumentSource")
            << ignoring([](C c, G g) { return c.restoreAIDocumentSource(u"p"_s, u"g1"_s, QString(), g); })
            << QStringList{"ai", "library", "restore", "--profile", "p", "--group-id", "g1"} << none;
        // The query travels as JSON and not on the command line. The quotes and the line feed are
        // escaped, the Chinese text stays as it is, and no line feed follows the closing brace.
        QTest::newRow("searchAILibrary: query as one-key JSON on stdin")
            << ignoring([](C c, G g) { return c.searchAILibrary(u"p"_s, u"g1"_s, u"加密 \"E2E\"\n"_s, g); })
            << QStringList{"ai", "library", "search", "--profile", "p", "--limit", "20", "--group-id", "g1"}
            << u"{\"query\":\"加密 \\\"E2E\\\"\\n\"}"_s;
        // Two empty values are treated differently: the group is sent, the conversation left out,
        // as there is none to continue yet. The question checks the escapes for backslash, quote,
        // carriage return and line feed together.
        QTest::newRow("askAIQuestion: empty group sent, empty conversation left out")
            << ignoring([](C c, G g) { return c.askAIQuestion(u"p"_s, QString(), QString(), u"a\\b \"c\"\r\n问"_s, g); })
            << QStringList{"ai", "ask", "--profile", "p", "--group-id", ""}
            << u"{\"question\":\"a\\\\b \\\"c\\\"\\r\\n问\"}"_s;
        QTest::newRow("askAIQuestion: conversation")
            << ignoring([](C c, G g) { return c.askAIQuestion(u"p"_s, u"g1"_s, u"c1"_s, u"q"_s, g); })
            << QStringList{"ai", "ask", "--profile", "p", "--group-id", "g1", "--conversation-id", "c1"}
            << u"{\"question\":\"q\"}"_s;
        // Both filters are set here, so the row fixes their order: group before project.
        QTest::newRow("listAIConversations")
            << ignoring([](C c, G g) { return c.listAIConversations(u"p"_s, u"g1"_s, u"j1"_s, g); })
            << QStringList{"ai", "conversations", "list", "--profile", "p", "--group-id", "g1", "--project-id", "j1"}
            << none;
        QTest::newRow("loadAIConversation")
            << ignoring([](C c, G g) { return c.loadAIConversation(u"p"_s, u"c1"_s, g); })
            << QStringList{"ai", "conversations", "show", "--profile", "p", "--conversation-id", "c1"} << none;
        QTest::newRow("clearAIConversation")
            << ignoring([](C c, G g) { return c.clearAIConversation(u"p"_s, u"c1"_s, g); })
            << QStringList{"ai", "conversations", "clear", "--profile", "p", "--conversation-id", "c1"} << none;
        // An empty conversation id is not filtered out; the refusal is left to the control
        // program.
        QTest::newRow("deleteAIConversation")
            << ignoring([](C c, G g) { return c.deleteAIConversation(u"p"_s, QString(), g); })
            << QStringList{"ai", "conversations", "delete", "--profile", "p", "--conversation-id", ""} << none;

        // Environment.
        QTest::newRow("checkEnvironment: no profile")
            << ignoring([](C c, G g) { return c.checkEnvironment(std::nullopt, g); })
            << QStringList{"environment", "check"} << none;
        // A missing profile and an empty one give the same command line, which is why both rows
        // expect the same two words.
        QTest::newRow("checkEnvironment: empty profile")
            << ignoring([](C c, G g) { return c.checkEnvironment(QString(), g); })
            << QStringList{"environment", "check"} << none;
        QTest::newRow("checkEnvironment: profile")
            << ignoring([](C c, G g) { return c.checkEnvironment(u"p"_s, g); })
            << QStringList{"environment", "check", "--profile", "p"} << none;
        // The profile and the path are independent: each may be sent without the other, as this
        // row and the next show.
        QTest::newRow("verifyEnvironment: venv path without profile")
            << ignoring([](C c, G g) { return c.verifyEnvironment(std::nullopt, u"/r/.venv"_s, g); })
            << QStringList{"environment", "verify", "--venv-path", "/r/.venv"} << none;
        QTest::newRow("verifyEnvironment: profile without venv path")
            << ignoring([](C c, G g) { return c.verifyEnvironment(u"p"_s, QString(), g); })
            << QStringList{"environment", "verify", "--profile", "p"} << none;
        // The profile is not optional for this command, so an empty one is sent, in contrast to
        // the two commands above. The empty path is still dropped.
        QTest::newRow("manualEnvironmentCommands: empty profile still sent")
            << ignoring([](C c, G g) { return c.manualEnvironmentCommands(QString(), QString(), g); })
            << QStringList{"environment", "manual-commands", "--profile", ""} << none;
        QTest::newRow("manualEnvironmentCommands: venv path")
            << ignoring([](C c, G g) { return c.manualEnvironmentCommands(u"p"_s, u"/r/.venv"_s, g); })
            << QStringList{"environment", "manual-commands", "--profile", "p", "--venv-path", "/r/.venv"} << none;

        // Syncthing, project sync, file index and security.
        QTest::newRow("loadSyncthingSettings") << ignoring([](C c, G g) { return c.loadSyncthingSettings(u"p"_s, g); })
                                               << QStringList{"syncthing", "get", "--profile", "p"} << none;
        // Saving must keep an empty base URL empty, so no default is put in its place. The key
        // inside the settings is not sent either.
        QTest::newRow("saveSyncthingSettings: empty base URL sent as is, no key")
            << ignoring([](C c, G g) { return c.saveSyncthingSettings(u"p"_s, syncthing(QString(), 2.0), QString(), g); })
            << QStringList{"syncthing", "save", "--profile", "p", "--base-url", "", "--timeout-seconds", "2.0"}
            << none;
        QTest::newRow("saveSyncthingSettings: key")
            << ignoring([](C c, G g) {
                   // The settings hold "stored-key" and the parameter "k1"; the expected arguments
                   // contain just the latter.
                   return c.saveSyncthingSettings(u"p"_s, syncthing(u"http://h:8384"_s, 0.5), u"k1"_s, g);
               })
            << QStringList{"syncthing", "save", "--profile", "p", "--base-url", "http://h:8384",
                           "--timeout-seconds", "0.5", "--api-key", "k1"}
            << none;
        QTest::newRow("detectSyncthing") << ignoring([](C c, G g) { return c.detectSyncthing(u"p"_s, g); })
                                         << QStringList{"syncthing", "detect", "--profile", "p"} << none;
        // A connection attempt needs an address, so the empty base URL is replaced here, whereas
        // saveSyncthingSettings sends it untouched.
        QTest::newRow("testSyncthing: empty base URL becomes the local default")
            << ignoring([](C c, G g) { return c.testSyncthing(u"p"_s, syncthing(QString(), 2.0), QString(), g); })
            << QStringList{"syncthing", "test", "--profile", "p", "--base-url", "http://127.0.0.1:8384",
                           "--timeout-seconds", "2.0"}
            << none;
        QTest::newRow("testSyncthing: key")
            << ignoring([](C c, G g) { return c.testSyncthing(u"p"_s, syncthing(u"http://h:1"_s, 0.5), u"k1"_s, g); })
            << QStringList{"syncthing", "test", "--profile", "p", "--base-url", "http://h:1",
                           "--timeout-seconds", "0.5", "--api-key", "k1"}
            << none;
        QTest::newRow("listSync") << ignoring([](C c, G g) { return c.listSync(u"p"_s, g); })
                                  << QStringList{"sync", "list", "--profile", "p"} << none;
        // An empty group means every project and is left out, while the unbind command below sends
        // it.
        QTest::newRow("refreshSync: empty group left out")
            << ignoring([](C c, G g) { return c.refreshSync(u"p"_s, QString(), g); })
            << QStringList{"sync", "refresh", "--profile", "p"} << none;
        QTest::newRow("refreshSync: group") << ignoring([](C c, G g) { return c.refreshSync(u"p"_s, u"g1"_s, g); })
                                            << QStringList{"sync", "refresh", "--profile", "p", "--group-id", "g1"}
                                            << none;
        // Sending the empty group keeps the command from looking like one without a target.
        QTest::newRow("unbindSyncProject: empty group still sent")
            << ignoring([](C c, G g) { return c.unbindSyncProject(u"p"_s, QString(), false, g); })
            << QStringList{"sync", "unbind", "--profile", "p", "--group-id", ""} << none;
        // The switch adds a lone flag with no value after it, and it comes last.
        QTest::newRow("unbindSyncProject: local only")
            << ignoring([](C c, G g) { return c.unbindSyncProject(u"p"_s, u"g1"_s, true, g); })
            << QStringList{"sync", "unbind", "--profile", "p", "--group-id", "g1", "--local-only"} << none;
        QTest::newRow("projectIndexStatus: no group")
            << ignoring([](C c, G g) { return c.projectIndexStatus(u"p"_s, std::nullopt, g); })
            << QStringList{"index", "status", "--profile", "p"} << none;
        QTest::newRow("projectIndexStatus: group")
            << ignoring([](C c, G g) { return c.projectIndexStatus(u"p"_s, u"g1"_s, g); })
            << QStringList{"index", "status", "--profile", "p", "--group-id", "g1"} << none;
        // An empty text is treated like the absent group of projectIndexStatus above.
        QTest::newRow("scanProjectIndex: empty group left out")
            << ignoring([](C c, G g) { return c.scanProjectIndex(u"p"_s, QString(), g); })
            << QStringList{"index", "scan", "--profile", "p"} << none;
        // The fixed limit is 50 here, against 30 for searchAIFiles and 100 for the library list.
        // The absent group and the empty extension both leave no trace.
        QTest::newRow("searchProjectFiles: query only")
            << ignoring([](C c, G g) { return c.searchProjectFiles(u"p"_s, u"main"_s, std::nullopt, QString(), g); })
            << QStringList{"index", "search", "--profile", "p", "--query", "main", "--limit", "50"} << none;
        // The extension is passed as given, with no dot added; the AI search row above passes one
        // with a dot.
        QTest::newRow("searchProjectFiles: group before extension")
            << ignoring([](C c, G g) { return c.searchProjectFiles(u"p"_s, QString(), u"g1"_s, u"py"_s, g); })
            << QStringList{"index", "search", "--profile", "p", "--query", "", "--limit", "50",
                           "--group-id", "g1", "--extension", "py"}
            << none;
        QTest::newRow("securityStatus") << ignoring([](C c, G g) { return c.securityStatus(u"p"_s, g); })
                                        << QStringList{"security", "status", "--profile", "p"} << none;
    }

    void arguments()
    {
        QFETCH(Call, call);
        QFETCH(QStringList, arguments);
        QFETCH(QString, standardInput);
        FakeControlProgram fake;
        const ControlCLIClient client;

        // The outcome is discarded on purpose: many commands fail to decode this bare reply, yet
        // the run is logged all the same. Waiting for the outcome also ensures that the child has
        // finished before its log is read.
        outcomeOf(call(client, FakeControlProgram::config())); // the reply {"ok": true} may lack a payload
        const QList<QJsonObject> runs = fake.runs();
        // One command must start exactly one process; this also guards the indexing below.
        QCOMPARE(runs.size(), 1);
        // The root pair comes before the command words in every run, so it is added here and not
        // repeated in the rows.
        const QStringList expected = QStringList{"--project-root", TestSupport::fakeProjectDir()} + arguments;
        // Whole lists are compared, which shows up an empty argument, a split one or a changed
        // order.
        QCOMPARE(FakeControlProgram::argumentsOf(runs[0]), expected);
        QCOMPARE(runs[0].value("stdin").toString(), standardInput);
    }

    // Each row answers three replies: without the payload, with it null (both give the
    // row's outcome), and with it of the wrong type (which proves the key is read).
    void missingPayload_data()
    {
        QTest::addColumn<Check>("check");
        // The key is needed twice: to send it as null and to send it with a wrong type.
        QTest::addColumn<QString>("payloadKey");
        QTest::addColumn<QString>("outcome"); // "%1" stands for the whole reply

        // Commands without a sensible default report the raw reply, which is filled in for "%1"
        // once the reply is known.
        const QString decodeFailed = u"无法解析 control CLI 输出: %1"_s;
        // The outcome of a Check that ends in true, so the returned value matched the row's
        // expected one.
        const QString equal = u"equal"_s;
        // Contains no "%1", so the later replacement leaves it unchanged for both replies.
        const QString missingAuth = u"无法解析 control CLI 输出: missing auth result fields"_s;
        // Must stay equal to the settings built inside the saveLauncherSettings row, because that
        // lambda captures nothing and makes its own copy.
        const ProfileLauncherSettings launcher{u"memory"_s, u"10.0.0.2:9000"_s, u"DEBUG"_s};
        AISettings ai = sampleAISettings();

        QTest::newRow("listProfiles") << yields(QList<ProfileSummary>{}, [](C c, G g) { return c.listProfiles(g); })
                                      << u"profiles"_s << equal;
        QTest::newRow("createProfile") << failing([](C c, G g) { return c.createProfile(u"p"_s, g); })
                                       << u"profile"_s << decodeFailed;
        // This row and the next probe different keys of the same envelope. A wrong type is
        // reported as corrupted even though the other parts are missing too, so decoding the types
        // comes before the check for completeness.
        QTest::newRow("authInit") << failing([](C c, G g) { return c.authInit(u"p"_s, u"n"_s, u"pw"_s, g); })
                                  << u"expires_at"_s << missingAuth;
        QTest::newRow("authLogin") << failing([](C c, G g) { return c.authLogin(u"p"_s, u"pw"_s, g); })
                                   << u"profile"_s << missingAuth;
        // The fallback is written out value by value, so a changed default shows up here.
        QTest::newRow("loadLauncherSettings")
            << yields(ProfileLauncherSettings{u"network"_s, u"127.0.0.1:8080"_s, u"INFO"_s},
                      [](C c, G g) { return c.loadLauncherSettings(u"p"_s, g); })
            << u"settings"_s << equal;
        // After a save without a returned record, the settings that were sent are taken as the
        // stored ones.
        QTest::newRow("saveLauncherSettings: the settings sent")
            << yields(launcher, [](C c, G g) {
                   return c.saveLauncherSettings(u"p"_s, ProfileLauncherSettings{u"memory"_s, u"10.0.0.2:9000"_s,
                                                                                  u"DEBUG"_s}, g);
               })
            << u"settings"_s << equal;
        QTest::newRow("deviceSummary") << yields(DeviceSummary{}, [](C c, G g) { return c.deviceSummary(u"p"_s, g); })
                                       << u"device"_s << equal;
        // Unlike the launcher settings, the device does not echo its input: the name "new" is lost
        // and an empty summary comes back.
        QTest::newRow("saveDeviceName: empty, not the name sent")
            << yields(DeviceSummary{}, [](C c, G g) { return c.saveDeviceName(u"p"_s, u"new"_s, g); })
            << u"device"_s << equal;

        QTest::newRow("discoverHubs")
            << yields(QList<HubDiscoveryResult>{}, [](C c, G g) { return c.discoverHubs(2.0, {}, g); })
            << u"hubs"_s << equal;
        // The fields are spelled out here, while the login row below uses makeDefault and would
        // silently follow a changed default.
        QTest::newRow("hubAdminInit")
            << yields(HubAdminAuthResult{false, false, u"admin"_s, QString()},
                      [](C c, G g) { return c.hubAdminInit(u"pw"_s, g); })
            << u"auth"_s << equal;
        QTest::newRow("hubAdminLogin")
            << yields(HubAdminAuthResult::makeDefault(), [](C c, G g) { return c.hubAdminLogin(u"pw"_s, g); })
            << u"auth"_s << equal;
        QTest::newRow("hubAdminStatus")
            << yields(HubAdminStatus::makeDefault(), [](C c, G g) { return c.hubAdminStatus(u"t"_s, g); })
            << u"admin"_s << equal;
        // A destruction whose result is unknown must not look like an empty success, so this
        // command fails instead of using a default.
        QTest::newRow("hubAdminDestroy")
            << failing([](C c, G g) { return c.hubAdminDestroy(u"t"_s, u"x"_s, false, false, g); })
            << u"result"_s << decodeFailed;

        QTest::newRow("loadAISettings")
            << yields(AISettings::makeDefault(), [](C c, G g) { return c.loadAISettings(u"p"_s, g); })
            << u"settings"_s << equal;
        // The parameter carries "new-key", but the expected settings still hold "stored-key": the
        // passed settings come back as they were, without the new key merged in.
        QTest::newRow("saveAISettings: the settings sent, their key included")
            << yields(ai, [](C c, G g) { return c.saveAISettings(u"p"_s, sampleAISettings(), u"new-key"_s, g); })
            << u"settings"_s << equal;
        QTest::newRow("testAI") << failing([](C c, G g) { return c.testAI(u"p"_s, g); })
                                << u"result"_s << decodeFailed;
        QTest::newRow("summarizeAIProject")
            << failing([](C c, G g) { return c.summarizeAIProject(u"p"_s, u"g"_s, false, QString(), g); })
            << u"result"_s << decodeFailed;
        // A search that names no results counts as one without hits.
        QTest::newRow("searchAIFiles")
            << yields(QList<ProjectFileSearchResult>{},
                      [](C c, G g) { return c.searchAIFiles(u"p"_s, u"q"_s, QString(), QString(), g); })
            << u"results"_s << equal;
        QTest::newRow("summarizeAIFile") << failing([](C c, G g) { return c.summarizeAIFile(u"p"_s, u"f"_s, g); })
                                         << u"result"_s << decodeFailed;
        // The status queries fall back to an empty status, whereas the build below, which changes
        // something, has to report a result.
        QTest::newRow("aiLibraryStatus")
            << yields(AILibraryStatus::empty(),
                      [](C c, G g) { return c.aiLibraryStatus(u"p"_s, u"g"_s, QString(), g); })
            << u"status"_s << equal;
        QTest::newRow("buildAILibrary") << failing([](C c, G g) { return c.buildAILibrary(u"p"_s, u"g"_s, QString(), g); })
                                        << u"result"_s << decodeFailed;
        // It lists sources, yet it fails where other lists come back empty, because its payload is
        // a whole "result" record and not a bare list.
        QTest::newRow("listAILibrarySources")
            << failing([](C c, G g) { return c.listAILibrarySources(u"p"_s, u"g"_s, QString(), QString(), g); })
            << u"result"_s << decodeFailed;
        QTest::newRow("deleteAIDocumentSource")
            << failing([](C c, G g) { return c.deleteAIDocumentSource(u"p"_s, u"g"_s, u"s"_s, g); })
            << u"result"_s << decodeFailed;
        QTest::newRow("restoreAIDocumentSource")
            << failing([](C c, G g) { return c.restoreAIDocumentSource(u"p"_s, u"g"_s, u"s"_s, g); })
            << u"result"_s << decodeFailed;
        // The same holds for this search, in contrast to searchAIFiles above, which reads a plain
        // list from "results".
        QTest::newRow("searchAILibrary")
            << failing([](C c, G g) { return c.searchAILibrary(u"p"_s, u"g"_s, u"q"_s, g); })
            << u"result"_s << decodeFailed;
        // The reply is well formed and says "ok", so the failure comes from the absent answer and
        // not from the run.
        QTest::newRow("askAIQuestion")
            << failing([](C c, G g) { return c.askAIQuestion(u"p"_s, u"g"_s, QString(), u"q"_s, g); })
            << u"result"_s << decodeFailed;
        QTest::newRow("listAIConversations")
            << yields(QList<AIConversationSummary>{},
                      [](C c, G g) { return c.listAIConversations(u"p"_s, u"g"_s, QString(), g); })
            << u"conversations"_s << equal;
        // A conversation without messages is valid, so the missing key gives an empty list.
        QTest::newRow("loadAIConversation")
            << yields(QList<AIConversationMessage>{}, [](C c, G g) { return c.loadAIConversation(u"p"_s, u"c"_s, g); })
            << u"messages"_s << equal;

        // The environment report has no default: an absent one is an error, although
        // verifyEnvironment just below accepts a reply with nothing in it.
        QTest::newRow("checkEnvironment") << failing([](C c, G g) { return c.checkEnvironment(u"p"_s, g); })
                                          << u"report"_s << decodeFailed;
        // The key is one part of the result and not a wrapper around it. With that part absent or
        // null the result equals the empty one.
        QTest::newRow("verifyEnvironment")
            << yields(EnvironmentBootstrapResult::empty(),
                      [](C c, G g) { return c.verifyEnvironment(u"p"_s, QString(), g); })
            << u"steps"_s << equal;
        QTest::newRow("manualEnvironmentCommands")
            << yields(EnvironmentBootstrapResult::empty(),
                      [](C c, G g) { return c.manualEnvironmentCommands(u"p"_s, QString(), g); })
            << u"copyable_commands"_s << equal;

        QTest::newRow("loadSyncthingSettings")
            << yields(SyncthingSettings{u"http://127.0.0.1:8384"_s, QString(), 2.0},
                      [](C c, G g) { return c.loadSyncthingSettings(u"p"_s, g); })
            << u"settings"_s << equal;
        // The opposite of saveLauncherSettings: neither the URL nor the 9.0 seconds that were sent
        // may come back.
        QTest::newRow("saveSyncthingSettings: the defaults, not the settings sent")
            << yields(SyncthingSettings::makeDefault(), [](C c, G g) {
                   return c.saveSyncthingSettings(u"p"_s, syncthing(u"http://h:1"_s, 9.0), u"k"_s, g);
               })
            << u"settings"_s << equal;
        // No status is a regular answer here, so the fallback is an empty optional. Its type is
        // written in full because yields deduces T from it.
        QTest::newRow("detectSyncthing: no status")
            << yields(std::optional<SyncthingStatus>{}, [](C c, G g) { return c.detectSyncthing(u"p"_s, g); })
            << u"status"_s << equal;
        QTest::newRow("testSyncthing: no status")
            << yields(std::optional<SyncthingStatus>{},
                      [](C c, G g) { return c.testSyncthing(u"p"_s, syncthing(QString(), 2.0), QString(), g); })
            << u"status"_s << equal;
        QTest::newRow("listSync") << yields(QList<SyncOverview>{}, [](C c, G g) { return c.listSync(u"p"_s, g); })
                                  << u"items"_s << equal;
        QTest::newRow("refreshSync")
            << yields(QList<SyncOverview>{}, [](C c, G g) { return c.refreshSync(u"p"_s, u"g"_s, g); })
            << u"items"_s << equal;
        // Like the other commands that change data and return a "result", it must not claim
        // success without one.
        QTest::newRow("unbindSyncProject")
            << failing([](C c, G g) { return c.unbindSyncProject(u"p"_s, u"g"_s, false, g); })
            << u"result"_s << decodeFailed;
        QTest::newRow("projectIndexStatus")
            << yields(ProjectIndexStatus::empty(), [](C c, G g) { return c.projectIndexStatus(u"p"_s, u"g"_s, g); })
            << u"status"_s << equal;
        // A scan differs from the library build above: without a status it gives the empty one and
        // does not fail.
        QTest::newRow("scanProjectIndex")
            << yields(ProjectIndexStatus::empty(), [](C c, G g) { return c.scanProjectIndex(u"p"_s, u"g"_s, g); })
            << u"status"_s << equal;
        QTest::newRow("searchProjectFiles")
            << yields(QList<ProjectFileSearchResult>{},
                      [](C c, G g) { return c.searchProjectFiles(u"p"_s, u"q"_s, std::nullopt, QString(), g); })
            << u"results"_s << equal;
        // The fallback is a placeholder report, so a caller gets something to show and no
        // exception.
        QTest::newRow("securityStatus")
            << yields(SecurityStatusReport::placeholder(), [](C c, G g) { return c.securityStatus(u"p"_s, g); })
            << u"report"_s << equal;
    }

    void missingPayload()
    {
        QFETCH(Check, check);
        QFETCH(QString, payloadKey);
        QFETCH(QString, outcome);
        FakeControlProgram fake;
        const ControlCLIClient client;

        // Replies are written as raw text and not built from an object, because the failure
        // message quotes them character by character.
        const QByteArray absent = "{\"ok\":true}";
        const QByteArray null = "{\"ok\":true,\"" + payloadKey.toUtf8() + "\":null}";
        for (const QByteArray &reply : {absent, null}) {
            // Sent as plain standard output so that the fake does not format the text anew. The
            // answer is replaced on each pass while the client stays the same.
            fake.answerEveryCommand(QJsonObject{{"stdout", QString::fromUtf8(reply)}});
            // The replacement works on a copy; the original template is needed again for the
            // second reply. For "equal" nothing is replaced.
            const QString expected = QString(outcome).replace(u"%1"_s, QString::fromUtf8(reply));
            QCOMPARE(outcomeOf(check(client, FakeControlProgram::config())), expected);
        }
        // A text where a record, a list or a number belongs. A client that never looked at this
        // key would give the same outcome as before, so the different one proves that it does.
        fake.replyWith(QJsonObject{{"ok", true}, {payloadKey, "not a record"}});
        // This holds for rows with a default as well: a default stands in for an absent payload,
        // not for a malformed one.
        QCOMPARE(outcomeOf(check(client, FakeControlProgram::config())), u"<data corrupted>"_s);
    }

    // A login result needs a profile, a ticket and an expiry. The rows remove one part at a time
    // and separate an absent part from an empty or incomplete one.
    void authResult_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("outcome");

        const QString missing = u"无法解析 control CLI 输出: missing auth result fields"_s;
        QTest::newRow("all three parts") << QJsonObject{{"ok", true}, {"profile", validProfile},
                                                        {"launch_ticket", "t-1"}, {"expires_at", 1712345678.5}}
                                         << u"t-1 1712345678.5"_s;
        // The ticket is tested for presence and not for content: an empty one gives "" + " " +
        // "1". The row also uses the key launchTicket instead of launch_ticket.
        QTest::newRow("an empty ticket counts, camel-case key too")
            << QJsonObject{{"ok", true}, {"profile", validProfile}, {"launchTicket", ""}, {"expires_at", 1}}
            << u" 1"_s;
        // Null counts as absent, so the message is the same as for a missing key.
        QTest::newRow("expiry null") << QJsonObject{{"ok", true}, {"profile", validProfile},
                                                    {"launch_ticket", "t"}, {"expires_at", QJsonValue::Null}}
                                     << missing;
        QTest::newRow("no ticket") << QJsonObject{{"ok", true}, {"profile", validProfile}, {"expires_at", 1}}
                                   << missing;
        QTest::newRow("no profile") << QJsonObject{{"ok", true}, {"launch_ticket", "t"}, {"expires_at", 1}}
                                    << missing;
        // The refusal is reported before the missing parts are looked at; otherwise the reason
        // would be hidden behind the missing fields text.
        QTest::newRow("refused") << QJsonObject{{"ok", false}, {"error", "密码错误"}} << u"密码错误"_s;
        // All three parts are present, so the completeness check passes, but the profile itself
        // cannot be decoded. That gives the decoder's own outcome and not the missing fields text.
        QTest::newRow("profile missing a required field")
            << QJsonObject{{"ok", true}, {"profile", QJsonObject{{"profile", "p"}}},
                           {"launch_ticket", "t"}, {"expires_at", 1}}
            << u"<data missing>"_s;
    }

    void authResult()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, outcome);
        FakeControlProgram fake;
        fake.replyWith(reply);
        const ControlCLIClient client;

        // Both commands read the same envelope; the text shows what the result carries.
        auto describe = [](C client, G config) -> QCoro::Task<QString> {
            const QString profile = u"p"_s;
            const QString password = u"pw"_s;
            const QString displayName = u"n"_s;
            // In the failing rows the exception leaves the coroutine here, so authInit runs just
            // in the rows that succeed.
            const AuthResult login = co_await client.authLogin(profile, password, config);
            const AuthResult init = co_await client.authInit(profile, displayName, password, config);
            // The results must agree, and the display name must be the one in validProfile and not
            // the "n" that was sent. A mismatch becomes a text of its own, which no row expects.
            if (!(login == init) || login.profile.profile != profile || login.profile.displayName != u"阿"_s)
                co_return u"unexpected profile"_s;
            // Seventeen significant digits keep the fraction, so 1712345678.5 is printed in full.
            // The default precision of six would give 1.71235e+09 and hide a lost half second.
            co_return login.launchTicket + u' ' + QString::number(login.expiresAt, 'g', 17);
        };
        const QString actual = outcomeOf(describe(client, FakeControlProgram::config()));
        QCOMPARE(actual, outcome);
    }
};

QTEST_GUILESS_MAIN(TestControlCLIClientCommands)
#include "TestControlCLIClientCommands.moc"
