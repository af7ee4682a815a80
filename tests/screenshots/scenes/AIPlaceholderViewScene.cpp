// The AI page over a synced project: Ollama settings, a library with records in several
// states, and a conversation whose answer cites two sources.

#include "screenshots/ScreenshotScene.h"
#include "stores/LauncherViewModel.h"
#include "support/FakeControlProgram.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Wraps a payload the way the fake program's successful answers look: okReply("items", x) gives
// {"json": {"ok": true, "items": x}}. The key varies by command, so it has to be the one the
// reader of that command expects.
QJsonObject okReply(const QString &key, const QJsonValue &payload)
{
    return QJsonObject{{"json", QJsonObject{{"ok", true}, {key, payload}}}};
}

// The ids "g-handbook" and "p-handbook" return in the library records, the conversations and the
// status answers below, which ties them to one project; change them together. The shared folder is
// left out, as a binding may do, while "devices" stays in as an empty array because that key is
// required.
QJsonObject binding()
{
    const QJsonObject group{{"id", "g-handbook"}, {"name", "产品手册组"}};
    const QJsonObject project{{"id", "p-handbook"}, {"group_id", "g-handbook"}, {"name", "产品手册"},
                              {"root_shared_folder_id", "sf-handbook"}, {"status", "active"}};
    return QJsonObject{{"group_id", "g-handbook"}, {"group", group},       {"project", project},
                       {"devices", QJsonArray()},  {"configured", true},   {"status", "idle"},
                       {"completion", 100.0},      {"error", ""},          {"local_path_exists", true}};
}

// Derives the redundant fields so that they cannot disagree: id "r4" with path
// "docs/old/legacy-setup.md" gives the file id "f-r4", the name "legacy-setup.md" and an absolute
// path under /srv/sync/handbook/. The extension is fixed to "md", so callers should pass Markdown
// paths. One time serves as both the indexing and the update time.
QJsonObject record(const QString &id, const QString &path, const QString &status, int chunks, int size,
                   double updatedAt)
{
    // Section -1 is the part after the last slash; a path without a slash comes back whole.
    const QString name = path.section(u'/', -1);
    return QJsonObject{{"source_id", id},           {"file_id", "f-" + id},        {"project_id", "p-handbook"},
                       {"relative_path", path},     {"absolute_path", "/srv/sync/handbook/" + path},
                       {"file_name", name},         {"extension", "md"},           {"size", size},
                       {"sha256", "abc"},           {"mtime_ns", 1000},            {"mime_type", "text/markdown"},
                       {"content_status", status},  {"chunk_count", chunks},       {"last_error", ""},
                       {"indexed_at", updatedAt},   {"updated_at", updatedAt},     {"real_file_deleted", false}};
}

// Fixed times keep the picture the same from run to run; the update lies 3600 seconds, one hour,
// after the creation.
QJsonObject conversation(const QString &id, const QString &title)
{
    return QJsonObject{{"conversation_id", id}, {"profile", "pellan"}, {"group_id", "g-handbook"},
                       {"project_id", "p-handbook"}, {"provider_type", "ollama"}, {"model", "qwen2.5:7b"},
                       {"title", title}, {"created_at", 1765000000.0}, {"updated_at", 1765003600.0},
                       {"message_count", 2}};
}

// The index is text and also forms the ids: "1" gives "s-1" and "c-1". It has to match the
// bracketed number with which the answer cites this source.
AIRAGSource source(const QString &index, const QString &path, qint64 from, qint64 to, const QString &snippet)
{
    AIRAGSource s;
    s.sourceIndex = index;
    s.sourceId = "s-" + index;
    s.chunkId = "c-" + index;
    s.relativePath = path;
    s.absolutePath = "/srv/sync/handbook/" + path;
    s.lineStart = from;
    s.lineEnd = to;
    s.snippet = snippet;
    return s;
}

// The conversation id is fixed, so these messages belong only to "conv-install", the conversation
// that the scene selects.
AIConversationMessage message(const QString &id, const QString &role, const QString &content)
{
    AIConversationMessage m;
    m.messageId = id;
    m.conversationId = QStringLiteral("conv-install");
    m.role = role;
    m.content = content;
    return m;
}

// Constructing this object registers the scene, so it needs no other mention. Designated
// initialisers must follow the member order of the struct; configure is skipped and stays an empty
// function.
const ScreenshotScene::Registration aiScene{{
    .name = "ai",
    .script =
        [](FakeControlProgram &fake) {
            fake.answer("sync list", okReply("items", QJsonArray{binding()}));
            // The figures agree with each other: 126 existing and 2 missing files make the total
            // of 128.
            fake.answer("index status", okReply("status", QJsonObject{{"total_count", 128}, {"existing_count", 126},
                                                                      {"missing_count", 2}, {"last_updated_at", 1765000000.0},
                                                                      {"projects", QJsonArray()}, {"tables_ready", true}}));
            fake.answer("ai settings get",
                        okReply("settings", QJsonObject{{"provider_type", "ollama"},
                                                        {"base_url", "http://127.0.0.1:11434"},
                                                        {"model", "qwen2.5:7b"}}));
            // These counts add up as well: 36 indexed, 2 pending, 1 stale and 1 missing, with no
            // skipped or failed ones, give the 40 sources. The one locally deleted record is
            // outside that sum. Keep the balance when changing a number.
            fake.answer("ai library status",
                        okReply("status", QJsonObject{{"group_id", "g-handbook"}, {"candidate_count", 42},
                                                      {"source_count", 40}, {"indexed_source_count", 36},
                                                      {"chunk_count", 412}, {"pending_count", 2},
                                                      {"stale_count", 1}, {"missing_count", 1},
                                                      {"skipped_count", 0}, {"error_count", 0},
                                                      {"deleted_local_count", 1}, {"total_size", 2400000},
                                                      {"last_updated_at", 1765000000.0},
                                                      {"source_status_counts", QJsonObject()},
                                                      {"embedding_status", "reserved_disabled"},
                                                      {"tables_ready", true}}));
            // One record for each of five states, so the list shows them side by side. The pending
            // one has 0 chunks, the others keep theirs. They are only a part of the 40 sources
            // that the status reports.
            const QJsonArray records{record("r1", "docs/install.md", "indexed", 14, 18300, 1765000000.0),
                                     record("r2", "docs/upgrade-notes.md", "stale", 6, 7420, 1764900000.0),
                                     record("r3", "docs/faq.md", "pending", 0, 5120, 1764950000.0),
                                     record("r4", "docs/old/legacy-setup.md", "deleted_local", 9, 12800, 1764000000.0),
                                     record("r5", "docs/api/reference.md", "missing", 21, 40960, 1763900000.0)};
            // The count is taken from the array, so it stays right when records are added or
            // removed.
            fake.answer("ai library list",
                        okReply("result", QJsonObject{{"group_id", "g-handbook"}, {"project_id", "p-handbook"},
                                                      {"status", ""}, {"query", ""}, {"sources", records},
                                                      {"count", records.size()}, {"real_files_deleted", false}}));
            // The second conversation has an empty title, which puts an untitled entry into the
            // list next to a titled one.
            fake.answer("ai conversations list",
                        okReply("conversations", QJsonArray{conversation("conv-install", "如何在新机器上安装？"),
                                                            conversation("conv-sync", "")}));
        },
    .fill =
        [](LauncherViewModel &vm, QWidget &) {
            // This id has to equal both the first listed conversation and the conversation id set
            // in message().
            vm.setAiSelectedConversationID(QStringLiteral("conv-install"));
            // The markers [1] and [2] in the assistant's text refer to the source indexes "1" and
            // "2" set below; a marker without its source would cite nothing.
            vm.setAiChatMessages(
                {message("m1", "user", QStringLiteral("新机器上安装客户端需要哪些步骤？")),
                 message("m2", "assistant",
                         QStringLiteral("按手册需要三步：先安装 Python 3.11 并创建 .venv [1]，再执行 pip install -r "
                                        "requirements.txt，最后在工作台里运行环境检查，确认 PySide6 可用 [2]。"))});
            // Both paths also occur in the library list, where the first is indexed and the second
            // stale.
            vm.setAiAnswerSources(
                {source("1", "docs/install.md", 12, 30,
                        QStringLiteral("## 安装\n先安装 Python 3.11，然后在项目根目录执行 python3 -m venv .venv。")),
                 source("2", "docs/upgrade-notes.md", 41, 58,
                        QStringLiteral("升级后请在工作台的环境检查页确认 PySide6 与 control CLI 均可用。"))});
            // Names the same model as the settings answer, so the test result fits the form above
            // it.
            vm.setAiTestResult(QStringLiteral("pong · qwen2.5:7b"));
            // As after a save: the loaded settings are the saved ones.
            vm.setAiSettingsDirty(false);
        },
}};

} // namespace
