/*
 * Tests how the AI library records decode from JSON: the status, the build result, the source
 * list, the change to a single source and the search result. Each record is described twice, as a
 * JSON constant and as a C++ value. decodes_data() edits copies of both sides into rows of
 * decoder, payload and expected outcome, and decodes() then runs once per row. Because rows share
 * these base records, a change to a JSON constant needs the matching change in its C++ value. Two
 * smaller tests call the models directly, for the empty status and for the label of a content
 * status.
 */
#include "DecodeCase.h"

#include "models/AILibraryModels.h"

#include <QJsonArray>
#include <QTest>

using namespace DecodeCase;

// The macro specialises a Qt template, so these lines must stay at global scope and ahead of the
// first QVariant::fromValue() of each type. AIDocumentSource and AIRAGSource need no entry here,
// since they travel inside another record and never as a variant of their own.
Q_DECLARE_METATYPE(AILibraryStatus)
Q_DECLARE_METATYPE(AILibraryBuildResult)
Q_DECLARE_METATYPE(AILibrarySourceListResult)
Q_DECLARE_METATYPE(AILibrarySourceMutationResult)
Q_DECLARE_METATYPE(AILibrarySearchResult)

namespace {

// The base payload of the status rows, which edit copies of it. The inner map agrees with the
// totals: 7 indexed and 2 deleted_local make the source_count of 9. The .5 in last_updated_at has
// an exact binary form, so the decoded double can be compared for equality.
const QJsonObject statusJson{{"group_id", "g1"},
                             {"project_id", "p1"},
                             {"candidate_count", 10},
                             {"source_count", 9},
                             {"indexed_source_count", 7},
                             {"chunk_count", 120},
                             {"pending_count", 1},
                             {"stale_count", 1},
                             {"missing_count", 0},
                             {"skipped_count", 0},
                             {"error_count", 0},
                             {"deleted_local_count", 2},
                             {"total_size", 65536},
                             {"last_updated_at", 1712345678.5},
                             {"source_status_counts", QJsonObject{{"indexed", 7}, {"deleted_local", 2}}},
                             {"embedding_status", "reserved_disabled"},
                             {"tables_ready", true}};

// The C++ side of statusJson. The missing, skipped and error counts are 0 in the JSON and are not
// assigned here, so the comparison also relies on a fresh AILibraryStatus starting them at 0.
AILibraryStatus status()
{
    AILibraryStatus s;
    s.groupId = QStringLiteral("g1");
    s.projectId = QStringLiteral("p1");
    s.candidateCount = 10;
    s.sourceCount = 9;
    s.indexedSourceCount = 7;
    s.chunkCount = 120;
    s.pendingCount = 1;
    s.staleCount = 1;
    s.deletedLocalCount = 2;
    s.totalSize = 65536;
    s.lastUpdatedAt = 1712345678.5;
    // The keys of this map are data, not field names: deleted_local must keep its underscore,
    // although the record key deleted_local_count becomes deletedLocalCount.
    s.sourceStatusCounts = {{QStringLiteral("indexed"), 7}, {QStringLiteral("deleted_local"), 2}};
    s.embeddingStatus = QStringLiteral("reserved_disabled");
    s.tablesReady = true;
    return s;
}

// The cast on mtime_ns selects the 64-bit integer constructor of QJsonValue. A double of this size
// can hold only multiples of 256, so the odd number 1712345678123456789 would be rounded on the
// way.
const QJsonObject documentJson{{"kind", "document"},
                               {"source_id", "s1"},
                               {"file_id", "f1"},
                               {"project_id", "p1"},
                               {"group_id", "g1"},
                               {"relative_path", "docs/a.md"},
                               {"absolute_path", "/p/docs/a.md"},
                               {"file_name", "a.md"},
                               {"extension", "md"},
                               {"size", 512},
                               {"sha256", "ab"},
                               {"mtime_ns", qint64(1712345678123456789)},
                               {"mime_type", "text/markdown"},
                               {"content_status", "deleted_local"},
                               {"chunk_count", 3},
                               {"last_error", ""},
                               {"indexed_at", 1712345000},
                               {"updated_at", 1712345678.25},
                               {"real_file_deleted", false}};

// The C++ side of documentJson. The last error and the deleted flag are left at the defaults of
// the struct, which must therefore equal what an empty text and false decode to.
AIDocumentSource document()
{
    AIDocumentSource d;
    d.kind = QStringLiteral("document");
    d.sourceId = QStringLiteral("s1");
    d.fileId = QStringLiteral("f1");
    d.projectId = QStringLiteral("p1");
    d.groupId = QStringLiteral("g1");
    d.relativePath = QStringLiteral("docs/a.md");
    d.absolutePath = QStringLiteral("/p/docs/a.md");
    d.fileName = QStringLiteral("a.md");
    d.extension = QStringLiteral("md");
    d.size = 512;
    d.sha256 = QStringLiteral("ab");
    d.mtimeNs = Q_INT64_C(1712345678123456789);
    d.mimeType = QStringLiteral("text/markdown");
    d.contentStatus = QStringLiteral("deleted_local");
    d.chunkCount = 3;
    // The JSON holds a whole number here, while the next field has a fraction; both must arrive as
    // doubles.
    d.indexedAt = 1712345000.0;
    d.updatedAt = 1712345678.25;
    return d;
}

// The counts are consistent with one another: 4 rebuilt, 5 unchanged and 1 skipped make the 10
// candidates. The "build result" row repeats them as a positional list in this same order.
const QJsonObject buildSummaryJson{{"candidate_count", 10}, {"rebuilt_count", 4}, {"unchanged_count", 5},
                                   {"skipped_count", 1},    {"error_count", 0},   {"missing_count", 0},
                                   {"chunk_count", 40}};

// Copies documentJson while static objects are being initialised, which happens in order of
// definition within a source file. It must stay below documentJson, or it would copy an object
// that is not built yet; the same holds for mutationJson.
const QJsonObject listJson{{"group_id", "g1"}, {"project_id", "p1"},          {"status", ""},
                           {"query", "a"},     {"sources", QJsonArray{documentJson}}, {"count", 1},
                           {"real_files_deleted", false}};

const QJsonObject mutationJson{{"source", documentJson}, {"real_file_deleted", false}, {"scope", "local_library"}};

const QJsonObject hitJson{{"file_id", "f1"},   {"source_id", "s1"}, {"relative_path", "docs/a.md"},
                          {"absolute_path", "/p/docs/a.md"}, {"sha256", "ab"}, {"mtime_ns", 1},
                          {"line_start", 1},   {"line_end", 2},     {"snippet", "x"}, {"score", 1.5}};

// The C++ side of hitJson. Members whose keys the JSON lacks, such as the kind and the chunk id,
// stay unset, so this also shows that a search hit decodes without them.
AIRAGSource hit()
{
    AIRAGSource s;
    s.fileId = QStringLiteral("f1");
    s.sourceId = QStringLiteral("s1");
    s.relativePath = QStringLiteral("docs/a.md");
    s.absolutePath = QStringLiteral("/p/docs/a.md");
    s.sha256 = QStringLiteral("ab");
    s.mtimeNs = 1;
    s.lineStart = 1;
    s.lineEnd = 2;
    s.snippet = QStringLiteral("x");
    s.score = 1.5;
    return s;
}

} // namespace

// Qt Test finds the private slots by name: a slot ending in _data fills the table for the slot
// without that ending, which is then called once per row.
class TestAILibraryModels : public QObject
{
    Q_OBJECT

private slots:
    // Rows are grouped by record type. In each group an unedited payload sets the baseline, and
    // the others change one aspect of it, so a failing row points at one rule of the decoder.
    // Expected failures name the kind: Missing for a required key that is not there, Format for a
    // value of the wrong type.
    void decodes_data()
    {
        // The columns must exist before the first newRow(), as Qt Test refuses rows for a table
        // without columns.
        addDecodeColumns();

        // Decoders of different records share one function pointer type, which lets a single table
        // column hold them all. Naming the variable as a Decoder also picks the template instance
        // once for the whole group.
        const Decoder library = &decodePayload<AILibraryStatus>;
        QTest::newRow("status, map keys verbatim") << library << bytes(statusJson) << QVariant::fromValue(status());
        // An optional count that is left out must come back without a value. A 0 would claim that
        // nothing was deleted, which the payload does not say.
        QTest::newRow("status without deleted count")
            << library << bytes(edited(statusJson, {{"deleted_local_count", absent}}))
            << QVariant::fromValue(changed(status(), [](AILibraryStatus &s) { s.deletedLocalCount.reset(); }));
        // For an optional key, null means the same as leaving it out; the expected record is the
        // one of the row above.
        QTest::newRow("status with deleted count null")
            << library << bytes(edited(statusJson, {{"deleted_local_count", QJsonValue::Null}}))
            << QVariant::fromValue(changed(status(), [](AILibraryStatus &s) { s.deletedLocalCount.reset(); }));
        // Both ids become unset rather than empty. emptyStatus() relies on this difference.
        QTest::newRow("status without ids")
            << library << bytes(edited(statusJson, {{"group_id", absent}, {"project_id", absent}}))
            << QVariant::fromValue(changed(status(), [](AILibraryStatus &s) {
                   s.groupId.reset();
                   s.projectId.reset();
               }));
        // tables_ready has no fallback: treating its absence as false would hide an incomplete
        // reply.
        QTest::newRow("status without tables_ready") << library << bytes(edited(statusJson, {{"tables_ready", absent}}))
                                                     << failed(Failure::Missing);
        QTest::newRow("count 1.0") << library << bytes(edited(statusJson, {{"chunk_count", 1.0}}))
                                   << QVariant::fromValue(changed(status(), [](AILibraryStatus &s) { s.chunkCount = 1; }));
        // A count is neither rounded nor cut: 1.5 must not turn into 1 or 2.
        QTest::newRow("fractional count") << library << bytes(edited(statusJson, {{"chunk_count", 1.5}}))
                                          << failed(Failure::Format);
        // The integer rule reaches into the map, so one bad value in it fails the whole status.
        QTest::newRow("status count not integer")
            << library << bytes(edited(statusJson, {{"source_status_counts", QJsonObject{{"indexed", 1.5}}}}))
            << failed(Failure::Format);
        QTest::newRow("tables_ready as 1") << library << bytes(edited(statusJson, {{"tables_ready", 1}}))
                                           << failed(Failure::Format);

        const Decoder build = &decodePayload<AILibraryBuildResult>;
        // Nests statusJson unchanged, so the expected value can reuse status() for its library
        // member.
        const QJsonObject buildJson{{"status", "done"}, {"summary", buildSummaryJson}, {"library", statusJson}};
        QTest::newRow("build result")
            << build << bytes(buildJson)
            << QVariant::fromValue(AILibraryBuildResult{QStringLiteral("done"), {10, 4, 5, 1, 0, 0, 40}, status()});
        // The failure happens one level down, in the nested status, and must surface as the
        // failure of the whole build result with its kind kept.
        QTest::newRow("build library without embedding status")
            << build << bytes(edited(buildJson, {{"library", edited(statusJson, {{"embedding_status", absent}})}}))
            << failed(Failure::Missing);
        QTest::newRow("build summary incomplete")
            << build << bytes(edited(buildJson, {{"summary", edited(buildSummaryJson, {{"rebuilt_count", absent}})}}))
            << failed(Failure::Missing);

        const Decoder list = &decodePayload<AILibrarySourceListResult>;
        // Positional values follow the member order of the struct. The null QString() stands for
        // the empty "status" in the JSON; Qt treats null and empty strings as equal when comparing
        // them.
        const AILibrarySourceListResult listed{QStringLiteral("g1"), QStringLiteral("p1"), QString(), QStringLiteral("a"),
                                               {document()},         1,                     false};
        QTest::newRow("record list, mtime exact") << list << bytes(listJson) << QVariant::fromValue(listed);
        QTest::newRow("empty record list")
            << list << bytes(edited(listJson, {{"sources", QJsonArray()}, {"count", 0}}))
            << QVariant::fromValue(changed(listed, [](AILibrarySourceListResult &l) {
                   l.sources.clear();
                   l.count = 0;
               }));
        // Two records with the same id stay two entries. The count also stays at 1, because it is
        // taken from the payload and not worked out from the length of the list.
        QTest::newRow("repeated record ids kept")
            << list << bytes(edited(listJson, {{"sources", QJsonArray{documentJson, documentJson}}}))
            << QVariant::fromValue(changed(listed, [](AILibrarySourceListResult &l) { l.sources = {document(), document()}; }));
        // The first record is valid and the second lacks content_status. The result is a failure,
        // not a shorter list, so a caller never mistakes a partial list for the full one.
        QTest::newRow("one malformed record fails the list")
            << list
            << bytes(edited(listJson, {{"sources", QJsonArray{documentJson, edited(documentJson, {{"content_status", absent}})}}}))
            << failed(Failure::Missing);
        // Covers both ways of giving no value in one record: kind is left out and group_id is
        // null.
        QTest::newRow("record without optional kind and group")
            << list
            << bytes(edited(listJson, {{"sources", QJsonArray{edited(documentJson, {{"kind", absent}, {"group_id", QJsonValue::Null}})}}}))
            << QVariant::fromValue(changed(listed, [](AILibrarySourceListResult &l) {
                   l.sources[0].kind.reset();
                   l.sources[0].groupId.reset();
               }));
        QTest::newRow("record deleted flag as text")
            << list << bytes(edited(listJson, {{"sources", QJsonArray{edited(documentJson, {{"real_file_deleted", "no"}})}}}))
            << failed(Failure::Format);

        const Decoder mutation = &decodePayload<AILibrarySourceMutationResult>;
        // The four unset members are the optional flags, whose keys mutationJson does not have.
        // The false between them is real_file_deleted, which the payload does give.
        const AILibrarySourceMutationResult mutated{std::nullopt, std::nullopt, document(), std::nullopt,
                                                    false,        std::nullopt, QStringLiteral("local_library")};
        QTest::newRow("mutation with required keys only") << mutation << bytes(mutationJson) << QVariant::fromValue(mutated);
        // Two flags are true and two are false. The false ones matter most: they must decode to a
        // set optional holding false, which is not equal to an unset one.
        QTest::newRow("mutation with every flag")
            << mutation
            << bytes(edited(mutationJson, {{"deleted", true}, {"restored", false}, {"needs_build", true},
                                           {"project_index_deleted", false}}))
            << QVariant::fromValue(changed(mutated, [](AILibrarySourceMutationResult &m) {
                   m.deleted = true;
                   m.restored = false;
                   m.needsBuild = true;
                   m.projectIndexDeleted = false;
               }));
        QTest::newRow("mutation without source") << mutation << bytes(edited(mutationJson, {{"source", absent}}))
                                                 << failed(Failure::Missing);
        // Being optional excuses a missing flag, not one of the wrong type: 1 must neither count
        // as true nor be dropped as if unset.
        QTest::newRow("optional flag as number") << mutation << bytes(edited(mutationJson, {{"deleted", 1}}))
                                                 << failed(Failure::Format);

        const Decoder search = &decodePayload<AILibrarySearchResult>;
        const QJsonObject searchJson{{"query", "a"}, {"retrieval_mode", "fts"}, {"results", QJsonArray{hitJson}}};
        // The last member is the message. It stays unset because searchJson has no such key; the
        // row with a message adds it on both sides.
        const AILibrarySearchResult found{QStringLiteral("a"), QStringLiteral("fts"), {hit()}, std::nullopt};
        QTest::newRow("search without message") << search << bytes(searchJson) << QVariant::fromValue(found);
        QTest::newRow("search with message")
            << search << bytes(edited(searchJson, {{"message", "no index"}}))
            << QVariant::fromValue(changed(found, [](AILibrarySearchResult &r) { r.message = QStringLiteral("no index"); }));
        QTest::newRow("search without retrieval mode") << search << bytes(edited(searchJson, {{"retrieval_mode", absent}}))
                                                       << failed(Failure::Missing);
        // The second hit has text where score needs a number, so the valid first hit is given up
        // along with it.
        QTest::newRow("one malformed hit fails the search")
            << search << bytes(edited(searchJson, {{"results", QJsonArray{hitJson, edited(hitJson, {{"score", "high"}})}}}))
            << failed(Failure::Format);
    }
    // Called once per row, so a failing row is reported under its own name and the remaining rows
    // still run.
    void decodes()
    {
        verifyDecode();
    }

    // Pins down the status that empty() supplies, then compares it with decoded payloads of zeros
    // to show where the two differ.
    void emptyStatus()
    {
        const AILibraryStatus empty = AILibraryStatus::empty();
        // The id is set and holds an empty string. An unset id would not compare equal here.
        QCOMPARE(empty.groupId, std::optional<QString>(QString()));
        QCOMPARE(empty.projectId, std::optional<QString>(QString()));
        QCOMPARE(empty.deletedLocalCount, std::optional<qint64>(0));
        QCOMPARE(empty.embeddingStatus, QStringLiteral("reserved_disabled"));

        // All zeros, but a decoded status without ids is not the empty one.
        const QByteArray zeros = R"({"candidate_count":0,"source_count":0,"indexed_source_count":0,"chunk_count":0,)"
                           R"("pending_count":0,"stale_count":0,"missing_count":0,"skipped_count":0,"error_count":0,)"
                           R"("deleted_local_count":0,"total_size":0,"last_updated_at":0,"source_status_counts":{},)"
                           R"("embedding_status":"reserved_disabled","tables_ready":false)";
        // The shared text is left without its closing brace, so that each use can either end the
        // object at once or add more keys first.
        const QVariant withoutIds = decodePayload<AILibraryStatus>(zeros + "}");
        // Must come before the comparison below. If decoding failed, the variant would hold a
        // Failure, value() would return a default record, and the inequality might then pass for
        // the wrong reason.
        QVERIFY(withoutIds.canConvert<AILibraryStatus>());
        QVERIFY(withoutIds.value<AILibraryStatus>() != empty);
        // With both ids given as empty strings the optionals are set, and the decoded status
        // equals the empty one.
        QCOMPARE(decodePayload<AILibraryStatus>(zeros + R"(,"group_id":"","project_id":""})"), QVariant::fromValue(empty));
    }

    // Pairs each content status with its display text. The known codes have fixed labels, and
    // other text comes back unchanged unless it is empty.
    void statusLabel_data()
    {
        // Both columns are QString because Qt Test turns a streamed string literal into a QString,
        // reading it as UTF-8; the Chinese labels depend on that.
        QTest::addColumn<QString>("contentStatus");
        QTest::addColumn<QString>("label");
        QTest::newRow("indexed") << "indexed" << "已索引";
        QTest::newRow("pending") << "pending" << "待构建";
        QTest::newRow("stale") << "stale" << "需更新";
        QTest::newRow("missing") << "missing" << "文件缺失";
        QTest::newRow("skipped") << "skipped" << "已跳过";
        QTest::newRow("error") << "error" << "错误";
        QTest::newRow("deleted_local") << "deleted_local" << "本机已删除";
        // Codes are matched by exact case, so "Indexed" is not taken for "indexed".
        QTest::newRow("capitalised code passes through") << "Indexed" << "Indexed";
        QTest::newRow("unknown code passes through") << "archived" << "archived";
        // A single space is not trimmed, so it is shown as it is and does not become the dash of
        // the next row.
        QTest::newRow("blank passes through") << " " << " ";
        QTest::newRow("empty shows a dash") << "" << "-";
    }
    // Sets just the content status; the label must not need another field of the record.
    void statusLabel()
    {
        QFETCH(QString, contentStatus);
        QFETCH(QString, label);
        AIDocumentSource source;
        source.contentStatus = contentStatus;
        QCOMPARE(source.statusLabel(), label);
    }
};

// Supplies a main() with a core application and no GUI, which is enough for value types. The
// include after it brings in the moc output, needed because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(TestAILibraryModels)
#include "TestAILibraryModels.moc"
