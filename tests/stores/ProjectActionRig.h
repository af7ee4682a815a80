/*
 * Builds JSON replies in the shape the fake control program is given, plus sparsely filled
 * records, and drives a LauncherViewModel with them. A test registers replies through answer or
 * delay, runs an action on vm(), and then looks at it from three sides: takeRuns for the commands
 * started, takeLog for the changes signalled on the way, and digest for the state left behind. The
 * first two consume what they return, by way of m_seenRuns and m_log, while digest reads the view
 * model afresh on each call. Replies have to be in place before the action that needs them starts.
 */
#pragma once

// The real view model against the fake control program, for the tests of its project
// sync, index, security and AI actions. Every command has a default answer (Replies
// below); a test overrides the ones it cares about, runs an action and compares what ran,
// the state digest and the log of busy flags and pending texts.

#include "ViewModelFixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <initializer_list>
#include <memory>

namespace Replies {

// The payload goes beside the ok flag under a key that differs by command: ok("status",
// indexStatus(5)) gives {"json": {"ok": true, "status": {...}}}. The key must not itself be "ok",
// or the payload would replace the flag.
inline QJsonObject ok(const QString &payloadKey, const QJsonValue &payload)
{
    return QJsonObject{{"json", QJsonObject{{"ok", true}, {payloadKey, payload}}}};
}

// A refusal at exit status 0: its text is the error's whole description.
inline QJsonObject refused(const QString &text)
{
    // The body sits under the same "json" key as a success, so delay can add its "sleep" entry
    // next to either kind of reply.
    return QJsonObject{{"json", QJsonObject{{"ok", false}, {"error", text}}}};
}

// Only the group id varies, and it is also the one field the digest prints for a sync item.
inline QJsonObject syncItem(const QString &groupId)
{
    return QJsonObject{{"group_id", groupId}, {"devices", QJsonArray()}, {"configured", true}, {"status", "synced"},
                       {"completion", 100.0}, {"error", ""}, {"local_path_exists", true}};
}

// The ids keep their order, which matters because the digest joins them in list order.
inline QJsonArray syncItems(std::initializer_list<const char *> groupIds)
{
    QJsonArray items;
    for (const char *groupId : groupIds)
        items.append(syncItem(QString::fromUtf8(groupId)));
    return items;
}

// Whether a Syncthing folder was removed follows from previousFolderId. With "g1" and an empty
// folder id the reply names project p-g1 and path /sync/g1 and says false; with any non-empty
// folder id it says true.
inline QJsonObject unbindResult(const QString &groupId, const QString &previousFolderId)
{
    return QJsonObject{{"group_id", groupId},
                       {"project_id", "p-" + groupId},
                       {"local_path", "/sync/" + groupId},
                       {"local_path_exists", true},
                       {"previous_syncthing_folder_id", previousFolderId},
                       {"syncthing_folder_removed", !previousFolderId.isEmpty()},
                       {"local_only", false},
                       {"restart_required", false},
                       {"restart_check_error", ""},
                       {"real_files_deleted", false},
                       {"group_deleted", false},
                       {"messages_deleted", 0},
                       {"scope", "local"}};
}

// The existing count equals the total and nothing is missing, so the counts agree with each other
// whatever total is passed.
inline QJsonObject indexStatus(int totalCount)
{
    return QJsonObject{{"total_count", totalCount}, {"existing_count", totalCount}, {"missing_count", 0},
                       {"last_updated_at", 1.5}, {"projects", QJsonArray()}, {"tables_ready", true}};
}

inline QJsonObject fileHit(const QString &id)
{
    return QJsonObject{{"id", id},
                       {"project_id", "p1"},
                       {"group_id", "g1"},
                       {"shared_folder_id", "sf1"},
                       {"project_name", "项目"},
                       {"group_name", "组"},
                       {"root_path", "/sync/g1"},
                       {"relative_path", "docs/" + id + ".md"},
                       {"absolute_path", "/sync/g1/docs/" + id + ".md"},
                       {"file_name", id + ".md"},
                       {"extension", "md"},
                       {"size", 10},
                       {"mtime", 1.0},
                       {"mtime_ns", 1000},
                       {"sha256", "abc"},
                       {"mime_type", "text/markdown"},
                       {"file_kind", "text"},
                       {"exists", true},
                       {"hash_status", "ok"},
                       {"indexed_at", 2.0},
                       {"updated_at", 3.0}};
}

// Hits come out in the order of the ids, with no sorting and no removal of duplicates.
inline QJsonArray fileHits(std::initializer_list<const char *> ids)
{
    QJsonArray hits;
    for (const char *id : ids)
        hits.append(fileHit(QString::fromUtf8(id)));
    return hits;
}

// The report's profile text names the report, so a digest can tell which one is shown.
inline QJsonObject securityReport(const QString &name)
{
    return QJsonObject{
        {"checked_at", 1712345678.5},
        {"profile", name},
        {"encryption", QJsonObject{{"current_mode", "direct_encrypted_v2"}, {"direct_encrypted_v2", true},
                                   {"group_encrypted_v1", false}, {"replay_protection", true}}},
        {"temp_files", QJsonObject{{"status", "running"}, {"label", "运行中"}, {"url", ""}, {"message", ""},
                                   {"ttl_seconds", 3600}, {"max_bytes", 1024}, {"file_count", 0}}},
        {"ai", QJsonObject{{"status", "configured"}, {"provider_type", "ollama"}, {"provider_label", "Ollama"},
                           {"provider_location", "local"}, {"base_url", "http://127.0.0.1:11434"},
                           {"model", "m"}, {"configured", true}, {"has_api_key", false}}}};
}

// The model is fixed to "saved-model", so a test can tell settings taken from this reply apart
// from a model name it set itself.
inline QJsonObject aiSettings(const QString &providerType, const QString &baseUrl, bool autoLoadLocalModel = true)
{
    return QJsonObject{{"provider_type", providerType}, {"base_url", baseUrl}, {"model", "saved-model"},
                       {"auto_load_local_model", autoLoadLocalModel}};
}

// Only the summary text varies; the file described is f1 at docs/f1.md, whichever file the action
// asked about.
inline QJsonObject fileSummary(const QString &summary)
{
    const QJsonObject file{{"id", "f1"},           {"project_id", "p1"},   {"group_id", "g1"},
                           {"project_name", "项目"}, {"group_name", "组"},    {"relative_path", "docs/f1.md"},
                           {"file_name", "f1.md"},  {"extension", "md"},    {"size", 10},
                           {"mime_type", "text/markdown"}, {"sha256", "abc"}, {"updated_at", 3.0}};
    return QJsonObject{{"summary", summary}, {"file", file}};
}

// Apart from chunkCount the numbers are fixed and describe one fully indexed source. The digest
// prints just the chunk count and the embedding status.
inline QJsonObject libraryStatus(int chunkCount)
{
    return QJsonObject{{"group_id", "g1"},      {"candidate_count", 1}, {"source_count", 1},
                       {"indexed_source_count", 1}, {"chunk_count", chunkCount}, {"pending_count", 0},
                       {"stale_count", 0},      {"missing_count", 0},   {"skipped_count", 0},
                       {"error_count", 0},      {"total_size", 10},     {"last_updated_at", 1.0},
                       {"source_status_counts", QJsonObject()}, {"embedding_status", "reserved_disabled"},
                       {"tables_ready", true}};
}

// The chunk count of the build and that of the library afterwards are separate arguments. The
// default answer uses 37 and 40, so a test can see which of the two ends up in a text or in the
// state.
inline QJsonObject buildResult(int chunkCount, int libraryChunkCount)
{
    const QJsonObject summary{{"candidate_count", 1}, {"rebuilt_count", 1}, {"unchanged_count", 0},
                              {"skipped_count", 0},   {"error_count", 0},   {"missing_count", 0},
                              {"chunk_count", chunkCount}};
    return QJsonObject{{"status", "ok"}, {"summary", summary}, {"library", libraryStatus(libraryChunkCount)}};
}

// The file id is derived, "s1" giving "f-s1", but file_name stays a.md even when another path is
// passed. Both paths are empty unless given, which lets a test cover a source without a known
// location.
inline QJsonObject documentSource(const QString &sourceId, const QString &relativePath = QString(),
                                  const QString &absolutePath = QString())
{
    return QJsonObject{{"source_id", sourceId},  {"file_id", "f-" + sourceId}, {"project_id", "p1"},
                       {"relative_path", relativePath}, {"absolute_path", absolutePath},
                       {"file_name", "a.md"},     {"extension", "md"},        {"size", 10},
                       {"sha256", "abc"},         {"mtime_ns", 1000},         {"mime_type", "text/markdown"},
                       {"content_status", "indexed"}, {"chunk_count", 2},     {"last_error", ""},
                       {"indexed_at", 1.0},       {"updated_at", 2.0},        {"real_file_deleted", false}};
}

// The count is taken from the array, so it matches the sources even for an empty list. The sources
// carry ids but no paths.
inline QJsonObject sourceList(std::initializer_list<const char *> sourceIds)
{
    QJsonArray sources;
    for (const char *sourceId : sourceIds)
        sources.append(documentSource(QString::fromUtf8(sourceId)));
    return QJsonObject{{"group_id", "g1"}, {"project_id", "p1"}, {"status", ""}, {"query", ""},
                       {"sources", sources}, {"count", sources.size()}, {"real_files_deleted", false}};
}

// Serves both delete and restore in the default answers. Its source s1 is also in the default
// library list, here with a relative path but no absolute one.
inline QJsonObject sourceMutation()
{
    return QJsonObject{{"source", documentSource("s1", "docs/a.md")}, {"real_file_deleted", false}, {"scope", "local"}};
}

// Each source points at the same lines of docs/a.md, so sourceId is what tells two of them apart.
inline QJsonObject ragSource(const QString &sourceId)
{
    return QJsonObject{{"file_id", "f1"},        {"source_id", sourceId}, {"relative_path", "docs/a.md"},
                       {"absolute_path", "/sync/g1/docs/a.md"}, {"sha256", "abc"}, {"mtime_ns", 1000},
                       {"line_start", 10},       {"line_end", 24},       {"snippet", "…"},
                       {"score", 0.5}};
}

// The query in the reply is the constant "q" and does not echo what the action searched for; a
// test checks the real query through takeRuns.
inline QJsonObject librarySearch(std::initializer_list<const char *> sourceIds)
{
    QJsonArray results;
    for (const char *sourceId : sourceIds)
        results.append(ragSource(QString::fromUtf8(sourceId)));
    return QJsonObject{{"query", "q"}, {"retrieval_mode", "fts"}, {"results", results}};
}

// The text is derived from the id, so message "m5" reads "text of m5".
inline QJsonObject message(const QString &messageId, const QString &conversationId, const QString &role)
{
    return QJsonObject{{"message_id", messageId}, {"conversation_id", conversationId}, {"role", role},
                       {"content", "text of " + messageId}, {"created_at", 1.0}};
}

// Each message gets the role "user", so this list suits checks of ids and order, not of who is
// speaking.
inline QJsonArray messages(const QString &conversationId, std::initializer_list<const char *> messageIds)
{
    QJsonArray list;
    for (const char *messageId : messageIds)
        list.append(message(QString::fromUtf8(messageId), conversationId, "user"));
    return list;
}

// An answer in conversation conversationId with the user's message u-<n> and the model's a-<n>.
inline QJsonObject answer(const QString &conversationId, const QString &n, bool withUser = true,
                          bool withAssistant = true)
{
    // One number ties the parts together: answer("c9", "1") has the text "answer 1", the source
    // r-1 and the messages u-1 and a-1. Using another n for a second answer keeps the ids
    // distinct.
    QJsonObject result{
        {"answer", "answer " + n},
        {"conversation_id", conversationId},
        {"sources", QJsonArray{ragSource("r-" + n)}},
        {"retrieval", QJsonObject{{"mode", "fts"}, {"query", "q"}, {"candidate_count", 1}, {"source_count", 1}}},
        {"provider", QJsonObject{{"provider_type", "ollama"}, {"base_url", "http://127.0.0.1:11434"},
                                 {"model", "m"}, {"has_api_key", false}}},
        {"privacy_policy", QJsonObject{{"scope", "local"}, {"upload_policy", "none"}, {"no_command_execution", true},
                                       {"no_file_modification", true}, {"embedding_enabled", false}}}};
    // With the flag off the key is absent, not null, which is how a test gets a reply that lacks
    // one of the two messages.
    if (withUser)
        result.insert("user_message", message("u-" + n, conversationId, "user"));
    if (withAssistant)
        result.insert("assistant_message", message("a-" + n, conversationId, "assistant"));
    return result;
}

// The conversations differ only in their id and belong to alice and group g1, matching the profile
// the rig selects.
inline QJsonArray conversations(std::initializer_list<const char *> conversationIds)
{
    QJsonArray list;
    for (const char *conversationId : conversationIds) {
        list.append(QJsonObject{{"conversation_id", conversationId}, {"profile", "alice"}, {"group_id", "g1"},
                                {"project_id", "p1"}, {"provider_type", "ollama"}, {"model", "m"},
                                {"title", "t"}, {"created_at", 1.0}, {"updated_at", 2.0}, {"message_count", 2}});
    }
    return list;
}

} // namespace Replies

// Records with just their keys set, for state a test puts in place before an action.
namespace Records {

// These helpers share names with those in Replies but return the view model's own types, not JSON.
// Keep the calls qualified: with both namespaces opened, fileHit("f1") would be ambiguous.
inline ProjectFileSearchResult fileHit(const QString &id, const QString &fileName = QString(),
                                       const QString &relativePath = QString())
{
    ProjectFileSearchResult hit;
    hit.id = id;
    hit.fileName = fileName;
    hit.relativePath = relativePath;
    return hit;
}

inline AIConversationMessage message(const QString &messageId)
{
    AIConversationMessage message;
    message.messageId = messageId;
    return message;
}

inline AIConversationSummary conversation(const QString &conversationId)
{
    AIConversationSummary conversation;
    conversation.conversationId = conversationId;
    return conversation;
}

// The paths default to empty, so a test can place a source that has only an id or one that can be
// located.
inline AIRAGSource ragSource(const QString &sourceId, const QString &relativePath = QString(),
                             const QString &absolutePath = QString())
{
    AIRAGSource source;
    source.sourceId = sourceId;
    source.relativePath = relativePath;
    source.absolutePath = absolutePath;
    return source;
}

inline AIDocumentSource documentSource(const QString &sourceId, const QString &relativePath = QString(),
                                       const QString &absolutePath = QString())
{
    AIDocumentSource source;
    source.sourceId = sourceId;
    source.relativePath = relativePath;
    source.absolutePath = absolutePath;
    return source;
}

// For sync items a test wants in the list already, so that it can see whether an action replaces
// them.
inline SyncOverview syncItem(const QString &groupId)
{
    SyncOverview item;
    item.groupId = groupId;
    return item;
}

} // namespace Records

// Owns the temporary directory, the fake program and the view model for one test. It can be
// neither copied nor moved, because the slots connected in record hold its address.
class ProjectActionRig final
{
public:
    using Action = std::function<QCoro::Task<>(LauncherViewModel &)>;
    using Prepare = std::function<void(LauncherViewModel &)>;

    // A configuration on the fake project, every command answered, profile alice selected.
    ProjectActionRig()
    {
        // Points QStandardPaths at Qt's test locations instead of the user's own. It comes before
        // the view model is created so that paths looked up during its construction are covered
        // too, and it stays on for the whole process.
        QStandardPaths::setTestModeEnabled(true);
        GlobalLauncherConfig config = FakeControlProgram::config();
        config.hasCompletedOnboarding = true;
        config.installMode = QStringLiteral("automatic");
        // The path lies inside the temporary directory, but the rig does not create anything
        // there.
        config.venvPath = m_dir.filePath(QStringLiteral("venv"));
        const QString path = m_dir.filePath(QStringLiteral("config.json"));
        // The file has to exist before the view model is constructed, since the constructor is
        // handed its path.
        ViewModelTesting::writeConfig(path, config);
        // Registered ahead of the view model so that a command started as early as its
        // construction would already find an answer.
        answer(defaultAnswers());
        m_viewModel = std::make_unique<LauncherViewModel>(path);
        selectProfile(QStringLiteral("alice"));
        // Connected last, so that changes signalled during construction and by selecting alice
        // stay out of the log and a test starts with an empty one.
        record();
    }

    // The body of a destructor runs before the members are destroyed, so the wait happens while
    // the fake program and the temporary directory still exist.
    ~ProjectActionRig() { TestSupport::waitForChildProcesses(); }
    ProjectActionRig(const ProjectActionRig &) = delete;
    ProjectActionRig &operator=(const ProjectActionRig &) = delete;

    LauncherViewModel &vm() { return *m_viewModel; }

    // Words → response, as FakeControlProgram::answer takes them.
    void answer(const QJsonObject &answers)
    {
        // Only the words named in answers are registered here, so a test can pass just the
        // commands it wants to change.
        for (auto it = answers.begin(); it != answers.end(); ++it)
            m_fake.answer(it.key(), it.value());
    }

    // The command answers as it would, or refuses when fails, only after that many seconds.
    void delay(const QString &words, double seconds, bool fails = false)
    {
        // The reply starts from the built-in default, not from what a test registered earlier for
        // the same words. A custom reply is delayed by putting "sleep" into it and passing it to
        // answer.
        QJsonObject reply = fails ? Replies::refused(QStringLiteral("refused: ") + words)
                                  : defaultAnswers().value(words).toObject();
        // Words without a default give an empty object; such a command then gets a bare success
        // with no payload.
        if (!reply.contains("json"))
            reply.insert("json", QJsonObject{{"ok", true}});
        // The pause goes beside "json", not into it: delay("index scan", 0.5) keeps the default
        // status with a total of 7 and adds "sleep": 0.5.
        reply.insert("sleep", seconds);
        m_fake.answer(words, reply);
    }

    // The profile has an identity; whether it has a password is left at the default of
    // ProfileSummary. Tests can also call this midway to switch profiles while a command is
    // pending.
    void selectProfile(const QString &name)
    {
        ProfileSummary profile;
        profile.profile = name;
        profile.exists = true;
        profile.hasIdentity = true;
        m_viewModel->setSelectedProfile(profile);
    }

    // The runs since the last call, one line each: the words and flags after the project
    // root, then " <<< " and standard input when there was any. The settings save shows
    // only its profile, provider, base URL and key flags.
    QStringList takeRuns()
    {
        const QList<QJsonObject> runs = m_fake.runs();
        QStringList lines;
        // The fake returns its whole list of runs, so the loop skips those already reported: with
        // 3 seen and 5 present it shows indexes 3 and 4.
        for (qsizetype i = m_seenRuns; i < runs.size(); ++i) {
            const QStringList argv = FakeControlProgram::commandOf(runs[i]);
            // mid gives a shorter list when there are fewer than three words, so short commands
            // simply compare unequal.
            const bool settingsSave = argv.mid(0, 3) == QStringList{"ai", "settings", "save"};
            QStringList shown;
            for (qsizetype a = 0; a < argv.size(); ++a) {
                const QString &word = argv[a];
                // A flag has a value when another word follows that does not start with "--". An
                // empty word counts as a value, so "--api-key" followed by an empty argument is
                // still read as a pair.
                const bool valued = word.startsWith(u"--") && a + 1 < argv.size() && !argv[a + 1].startsWith(u"--");
                if (settingsSave && word.startsWith(u"--")
                    && !QStringList{"--profile", "--provider-type", "--base-url", "--api-key"}.contains(word)) {
                    // Drops the value along with its flag. For "--model m --profile alice" this
                    // steps onto m, and the loop's own increment then moves on to --profile.
                    // Without the step, m would be left in the line as a stray word.
                    a += valued ? 1 : 0;
                    continue;
                }
                // An empty argument is shown as two quotes, since otherwise it would only appear
                // as a doubled blank. The value of a flag that is kept arrives here as a word of
                // its own on the next round.
                shown << (word.isEmpty() ? QStringLiteral("\"\"") : word);
            }
            QString line = shown.join(u' ');
            const QString input = runs[i].value("stdin").toString();
            if (!input.isEmpty())
                line += QStringLiteral(" <<< ") + input;
            lines << line;
        }
        // Moves the mark to the end, so a second call with no new run in between returns an empty
        // list.
        m_seenRuns = runs.size();
        return lines;
    }

    // Changes of the busy flags and pending texts, in order, since the last call.
    QStringList takeLog() { return std::exchange(m_log, {}); }

    // The state of these actions as comparable lines.
    QMap<QString, QString> digest() const
    {
        const LauncherViewModel &vm = *m_viewModel;
        QMap<QString, QString> d;
        d["statusMessage"] = vm.statusMessage();
        // Lists are reduced to their ids in order, so a reordering shows up but a change in
        // another field of an item does not. An empty list gives an empty text.
        d["syncItems"] = join(vm.syncItems(), [](const auto &item) { return item.groupId; });
        d["projectIndexStatus"] = QString::number(vm.projectIndexStatus().totalCount);
        d["fileSearchResults"] = join(vm.fileSearchResults(), [](const auto &hit) { return hit.id; });
        d["securityStatus"] = vm.securityStatus().profile;
        QStringList busy;
        // The order is fixed here, so AI work and indexing together read "isAIWorking,isIndexing",
        // and an idle view model gives an empty text. The first entry spells out std::pair because
        // it sets the type for the braced entries after it.
        for (const auto &[name, on] : {std::pair{"isAIWorking", vm.isAIWorking()}, {"isIndexing", vm.isIndexing()},
                                       {"isSearchingFiles", vm.isSearchingFiles()},
                                       {"isUnbindingSync", vm.isUnbindingSync()}}) {
            if (on)
                busy << QString::fromLatin1(name);
        }
        d["busy"] = busy.join(u',');
        const AISettings &settings = vm.aiSettings();
        d["aiSettings"] = settings.providerType + u'|' + settings.baseUrl + u'|' + settings.model;
        d["aiAPIKeyInput"] = vm.aiAPIKeyInput();
        d["aiSettingsDirty"] = vm.aiSettingsDirty() ? "true" : "false";
        d["aiTestResult"] = vm.aiTestResult();
        d["aiSummary"] = vm.aiSummary();
        d["aiErrorMessage"] = vm.aiErrorMessage();
        d["aiSelectedGroupID"] = vm.aiSelectedGroupID();
        d["aiFileSearchResults"] = join(vm.aiFileSearchResults(), [](const auto &hit) { return hit.id; });
        // Without a summary the key is missing altogether instead of being empty, so the first
        // summary shows up in a comparison as an added line.
        if (const auto &last = vm.lastAIFileSummary()) {
            d["lastAIFileSummary"] = QStringList{last->providerLabel, last->providerType, last->providerLocation,
                                                 last->fileName, last->relativePath}
                                         .join(u'|');
        }
        // Two values in one line: 3 chunks with the status used in Replies read
        // "3|reserved_disabled".
        d["aiLibraryStatus"] =
            QString::number(vm.aiLibraryStatus().chunkCount) + u'|' + vm.aiLibraryStatus().embeddingStatus;
        d["aiLibrarySearchResults"] = join(vm.aiLibrarySearchResults(), [](const auto &hit) { return hit.sourceId; });
        d["aiDocumentSources"] = join(vm.aiDocumentSources(), [](const auto &source) { return source.sourceId; });
        d["aiSelectedDocumentSourceID"] = vm.aiSelectedDocumentSourceID();
        d["aiConversations"] = join(vm.aiConversations(), [](const auto &item) { return item.conversationId; });
        d["aiSelectedConversationID"] = vm.aiSelectedConversationID();
        // Only message ids are compared; a changed text or role under the same id would not show.
        d["aiChatMessages"] = join(vm.aiChatMessages(), [](const auto &item) { return item.messageId; });
        d["aiQuestion"] = vm.aiQuestion();
        d["aiAnswerSources"] = join(vm.aiAnswerSources(), [](const auto &source) { return source.sourceId; });
        return d;
    }

    // A digest as "key=value" lines, for comparisons that show what differs.
    static QStringList lines(const QMap<QString, QString> &digest)
    {
        // QMap iterates in key order, so two digests with the same keys line up entry by entry.
        QStringList result;
        for (auto it = digest.begin(); it != digest.end(); ++it)
            result << it.key() + u'=' + it.value();
        return result;
    }

    // Works on its own copy, so the digest taken before an action can be reused. Entries in
    // changes overwrite or add and the rest stay, but a key cannot be removed this way.
    static QMap<QString, QString> changed(QMap<QString, QString> digest, const QMap<QString, QString> &changes)
    {
        for (auto it = changes.begin(); it != changes.end(); ++it)
            digest.insert(it.key(), it.value());
        return digest;
    }

private:
    static QJsonObject defaultAnswers()
    {
        using namespace Replies;
        // Related commands get different values on purpose of comparison: sync refresh returns gR
        // where sync list returns g1 and g2, and index scan counts 7 where index status counts 5,
        // so the digest reveals whose reply was applied. The reply for "ai ask" is written
        // Replies::answer because the rig's own answer would otherwise hide it.
        return QJsonObject{
            {"security status", ok("report", securityReport("report"))},
            {"sync refresh", ok("items", syncItems({"gR"}))},
            {"sync list", ok("items", syncItems({"g1", "g2"}))},
            {"sync unbind", ok("result", unbindResult("g1", ""))},
            {"index status", ok("status", indexStatus(5))},
            {"index scan", ok("status", indexStatus(7))},
            {"index search", ok("results", fileHits({"f1", "f2"}))},
            {"ai settings save", ok("settings", aiSettings("ollama", "http://127.0.0.1:11434"))},
            {"ai test", ok("result", QJsonObject{{"status", "ok"}, {"reply", "pong"}})},
            {"ai project-summary", ok("result", QJsonObject{{"summary", "项目说明"}})},
            {"ai search-files", ok("results", fileHits({"a1"}))},
            {"ai file-summary", ok("result", fileSummary("文件摘要"))},
            {"ai library status", ok("status", libraryStatus(3))},
            {"ai library build", ok("result", buildResult(37, 40))},
            {"ai library list", ok("result", sourceList({"s1", "s2"}))},
            {"ai library delete", ok("result", sourceMutation())},
            {"ai library restore", ok("result", sourceMutation())},
            {"ai library search", ok("result", librarySearch({"h1"}))},
            {"ai ask", ok("result", Replies::answer("c9", "1"))},
            {"ai conversations list", ok("conversations", conversations({"c9", "c1"}))},
            {"ai conversations show", ok("messages", messages("c2", {"m5", "m6"}))},
        };
    }

    // The key function picks the text printed for each item. Commas inside a key are not escaped,
    // so ids used in tests should not contain any.
    template <typename List, typename Key>
    static QString join(const List &list, Key key)
    {
        QStringList keys;
        for (const auto &item : list)
            keys << key(item);
        return keys.join(u',');
    }

    void record()
    {
        LauncherViewModel *vm = m_viewModel.get();
        // Makes a slot for one flag. The getter is called when the signal arrives, so the line
        // shows the value at that moment, and an action that sets and clears a flag leaves
        // "isAIWorking=true" followed by "isAIWorking=false".
        const auto flag = [this, vm](const char *name, const bool &(LauncherViewModel::*getter)() const) {
            return [this, vm, name, getter] {
                m_log << QString::fromLatin1(name) + u'=' + ((vm->*getter)() ? "true" : "false");
            };
        };
        QObject::connect(vm, &LauncherViewModel::isAIWorkingChanged, vm, flag("isAIWorking", &LauncherViewModel::isAIWorking));
        QObject::connect(vm, &LauncherViewModel::isIndexingChanged, vm, flag("isIndexing", &LauncherViewModel::isIndexing));
        QObject::connect(vm, &LauncherViewModel::isSearchingFilesChanged, vm,
                         flag("isSearchingFiles", &LauncherViewModel::isSearchingFiles));
        QObject::connect(vm, &LauncherViewModel::isUnbindingSyncChanged, vm,
                         flag("isUnbindingSync", &LauncherViewModel::isUnbindingSync));
        // This text and the summary are logged on each change because an action may show an
        // interim text and then replace it; the digest would only catch the last one.
        QObject::connect(vm, &LauncherViewModel::aiTestResultChanged, vm,
                         [this, vm] { m_log << QStringLiteral("aiTestResult=") + vm->aiTestResult(); });
        QObject::connect(vm, &LauncherViewModel::aiSummaryChanged, vm,
                         [this, vm] { m_log << QStringLiteral("aiSummary=") + vm->aiSummary(); });
    }

    // Declared before the fake program and the view model and therefore destroyed after them, so
    // the directory with config.json outlives the object that was given its path.
    QTemporaryDir m_dir;
    FakeControlProgram m_fake;
    std::unique_ptr<LauncherViewModel> m_viewModel;
    // Index of the first run not yet returned by takeRuns. It starts at 0, so the first call also
    // includes any run started while the rig was being set up.
    qsizetype m_seenRuns = 0;
    QStringList m_log;
};

using ChangeMap = QMap<QString, QString>;

// No state put in place before an action.
inline const ProjectActionRig::Prepare nothing = [](LauncherViewModel &) {};

// The digest before an action with the changes the action makes.
inline ChangeMap plus(ChangeMap base, const ChangeMap &more)
{
    // Where both maps have a key, the value in more wins. For example, a base with an empty
    // aiSummary plus {"aiSummary", "x"} expects "x" there and everything else unchanged.
    return ProjectActionRig::changed(std::move(base), more);
}

// Lets the function types be stored in a QVariant, as columns of a Qt Test data table need. The
// macro has to stand at global scope, outside any namespace or class.
Q_DECLARE_METATYPE(ProjectActionRig::Action)
Q_DECLARE_METATYPE(ProjectActionRig::Prepare)
