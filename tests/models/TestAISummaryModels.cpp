/*
 * Checks how JSON replies become project and file summary results, and how a recent file forms its
 * id. The constants come in pairs, a JSON sample and the record that decoding it must give, so a
 * value changed in one has to change in the other. Rows in decodes_data start from these pairs,
 * alter one part of the JSON and name either the resulting record or the kind of failure. QtTest
 * then runs decodes once for each row. The id rows need no JSON and work on the record alone.
 */
#include "DecodeCase.h"

#include "models/AISummaryModels.h"

#include <QJsonArray>
#include <QTest>

using namespace DecodeCase;

// QVariant carries the two result types and a test column has the type AIRecentFile, so all three
// must be known to the meta-type system. The macro has to stand at global scope, outside the
// namespace below.
Q_DECLARE_METATYPE(AIProjectSummaryResult)
Q_DECLARE_METATYPE(AIFileSummaryResult)
Q_DECLARE_METATYPE(AIRecentFile)

namespace {

// The quarter second is exactly representable in a double, so the decoded time can be compared for
// equality.
const QJsonObject recentFileJson{{"project_name", "Atlas"}, {"group_name", "Team"},
                                 {"relative_path", "docs/a.md"}, {"extension", "md"},
                                 {"size", 120}, {"updated_at", 1712345678.25}};

const AIRecentFile recentFile{QStringLiteral("Atlas"), QStringLiteral("Team"), QStringLiteral("docs/a.md"),
                              QStringLiteral("md"), 120, 1712345678.25};

// The key tar_gz contains an underscore on purpose of the verbatim row: a decoder that rewrote
// snake-case names would change this map key and fail there.
const QJsonObject contextJson{{"group_id", "g1"},
                              {"project_id", "p1"},
                              {"file_count", 3},
                              {"total_size", 4096},
                              {"extension_counts", QJsonObject{{"md", 2}, {"tar_gz", 1}}},
                              {"recent_files", QJsonArray{recentFileJson}}};

const AIProjectContext context{QStringLiteral("g1"),
                               QStringLiteral("p1"),
                               3,
                               4096,
                               {{QStringLiteral("md"), 2}, {QStringLiteral("tar_gz"), 1}},
                               {recentFile}};

// The summary text must stay equal to the one that projectResult uses in decodes_data. The context
// may be an object, null, a wrong type or the absent marker.
QJsonObject projectSummary(const QJsonValue &contextValue)
{
    return edited(QJsonObject{{"summary", "A project."}}, {{"context", contextValue}});
}

// The time is a whole number here but a double in the paired record, so the file rows also show
// that an integer is accepted for a time.
const QJsonObject fileJson{{"id", "f1"},
                           {"project_id", "p1"},
                           {"group_id", "g1"},
                           {"project_name", "Atlas"},
                           {"group_name", "Team"},
                           {"relative_path", "src/main.py"},
                           {"file_name", "main.py"},
                           {"extension", "py"},
                           {"size", 2048},
                           {"mime_type", "text/x-python"},
                           {"sha256", "ab12"},
                           {"updated_at", 1700000000}};

// Values are matched to members by position. Many neighbours are strings, so two swapped entries
// would still compile and only show up as a failed comparison.
const AIFileSummaryMetadata file{QStringLiteral("f1"),          QStringLiteral("p1"),
                                 QStringLiteral("g1"),          QStringLiteral("Atlas"),
                                 QStringLiteral("Team"),        QStringLiteral("src/main.py"),
                                 QStringLiteral("main.py"),     QStringLiteral("py"),
                                 2048,                          QStringLiteral("text/x-python"),
                                 QStringLiteral("ab12"),        1700000000.0};

const QJsonObject contentJson{{"bytes_read", 2048}, {"truncated", false}, {"max_file_bytes", 204800}};

// Both parts are parameters because they follow different rules: the rows below accept a null or
// absent content but reject a null or absent file.
QJsonObject fileSummary(const QJsonValue &fileValue, const QJsonValue &contentValue)
{
    return edited(QJsonObject{{"summary", "Entry point."}}, {{"file", fileValue}, {"content", contentValue}});
}

} // namespace

class TestAISummaryModels : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        // QtTest needs the columns to exist before the first row is added.
        addDecodeColumns();

        // The variable gives each row the exact type Decoder. QtTest derives the type of a
        // streamed value from its argument, and that type has to match the column.
        const Decoder project = &decodePayload<AIProjectSummaryResult>;
        const auto projectResult = [](std::optional<AIProjectContext> c) {
            return QVariant::fromValue(AIProjectSummaryResult{QStringLiteral("A project."), std::move(c)});
        };
        QTest::newRow("summary only") << project << bytes(projectSummary(absent)) << projectResult(std::nullopt);
        // Null and absent mean the same for the context: both decode to an empty optional, not to
        // a failure.
        QTest::newRow("context null") << project << bytes(projectSummary(QJsonValue::Null))
                                      << projectResult(std::nullopt);
        QTest::newRow("full context, map keys verbatim")
            << project << bytes(projectSummary(contextJson)) << projectResult(context);
        // The context stays present with empty containers. The record is changed in the same two
        // places as the JSON, so the other fields are still compared.
        QTest::newRow("empty lists and counts")
            << project
            << bytes(projectSummary(edited(contextJson, {{"extension_counts", QJsonObject()}, {"recent_files", QJsonArray()}})))
            << projectResult(changed(context, [](AIProjectContext &c) {
                   c.extensionCounts.clear();
                   c.recentFiles.clear();
               }));
        // The context as a whole is optional, but once it is there its own keys are required. A
        // missing map is not read as an empty one.
        QTest::newRow("context without extension counts")
            << project << bytes(projectSummary(edited(contextJson, {{"extension_counts", absent}})))
            << failed(Failure::Missing);
        // The first element is complete and the second is not, so the row shows that a bad element
        // fails the whole decode and is not skipped.
        QTest::newRow("recent file without change time")
            << project
            << bytes(projectSummary(edited(contextJson, {{"recent_files", QJsonArray{recentFileJson,
                                                                                      edited(recentFileJson, {{"updated_at", absent}})}}})))
            << failed(Failure::Missing);
        // A null list element counts as Missing, not as Format.
        QTest::newRow("recent file null")
            << project << bytes(projectSummary(edited(contextJson, {{"recent_files", QJsonArray{QJsonValue::Null}}})))
            << failed(Failure::Missing);
        QTest::newRow("fractional file count")
            << project << bytes(projectSummary(edited(contextJson, {{"file_count", 1.5}}))) << failed(Failure::Format);
        QTest::newRow("extension count as text")
            << project << bytes(projectSummary(edited(contextJson, {{"extension_counts", QJsonObject{{"md", "2"}}}})))
            << failed(Failure::Format);
        // Only null or absence gives an empty context; a value of another type is an error.
        QTest::newRow("context not an object") << project << bytes(projectSummary("none")) << failed(Failure::Format);
        QTest::newRow("summary missing") << project << QByteArray("{}") << failed(Failure::Missing);

        const Decoder summary = &decodePayload<AIFileSummaryResult>;
        const auto fileResult = [](AIFileSummaryMetadata f, std::optional<AIFileSummaryContent> c) {
            return QVariant::fromValue(AIFileSummaryResult{QStringLiteral("Entry point."), std::move(f), std::move(c)});
        };
        QTest::newRow("file summary with content")
            << summary << bytes(fileSummary(fileJson, contentJson))
            << fileResult(file, AIFileSummaryContent{2048, false, 204800});
        QTest::newRow("content null") << summary << bytes(fileSummary(fileJson, QJsonValue::Null))
                                      << fileResult(file, std::nullopt);
        QTest::newRow("content absent") << summary << bytes(fileSummary(fileJson, absent))
                                        << fileResult(file, std::nullopt);
        QTest::newRow("content lacking truncated")
            << summary << bytes(fileSummary(fileJson, edited(contentJson, {{"truncated", absent}})))
            << failed(Failure::Missing);
        // A number does not stand in for a boolean, not even 1.
        QTest::newRow("truncated as 1") << summary << bytes(fileSummary(fileJson, edited(contentJson, {{"truncated", 1}})))
                                        << failed(Failure::Format);
        QTest::newRow("file lacking MIME type")
            << summary << bytes(fileSummary(edited(fileJson, {{"mime_type", absent}}), contentJson))
            << failed(Failure::Missing);
        QTest::newRow("file missing") << summary << bytes(fileSummary(absent, contentJson)) << failed(Failure::Missing);
        // Content is left out as well, which the row "content absent" shows to be accepted, so the
        // failure comes from the file alone.
        QTest::newRow("file null") << summary << bytes(fileSummary(QJsonValue::Null, absent)) << failed(Failure::Missing);
    }
    void decodes()
    {
        verifyDecode();
    }

    void recentFileIdentity_data()
    {
        QTest::addColumn<AIRecentFile>("file");
        // The expected ids are plain literals; QtTest turns a streamed const char pointer into a
        // QString, which fits this column.
        QTest::addColumn<QString>("id");
        QTest::newRow("fractional time") << recentFile << "Atlas-docs/a.md-1712345678.25";
        // The id is built from project name, relative path and change time. Changing the three
        // other fields must leave it as it was.
        QTest::newRow("other group, extension and size")
            << changed(recentFile, [](AIRecentFile &f) {
                   f.groupName = QStringLiteral("Other");
                   f.extension = QStringLiteral("txt");
                   f.size = 1;
               })
            << "Atlas-docs/a.md-1712345678.25";
        // The time is a double, so 1712345678 must be written with a trailing ".0" and not as a
        // bare integer.
        QTest::newRow("whole time keeps its point")
            << changed(recentFile, [](AIRecentFile &f) { f.updatedAt = 1712345678; }) << "Atlas-docs/a.md-1712345678.0";
        // No double equals 0.1 exactly. The id must use the shortest text that reads back as the
        // same double, so "0.1" and no longer run of digits.
        QTest::newRow("shortest text of the double")
            << changed(recentFile, [](AIRecentFile &f) { f.updatedAt = 0.1; }) << "Atlas-docs/a.md-0.1";
    }
    void recentFileIdentity()
    {
        // This local hides the constant of the same name in the namespace above; the comparison
        // uses the row's record.
        QFETCH(AIRecentFile, file);
        QFETCH(QString, id);
        QCOMPARE(file.id(), id);
    }
};

QTEST_GUILESS_MAIN(TestAISummaryModels)
#include "TestAISummaryModels.moc"
