/*
 * Checks decoding of the project index status, with its last run and per-project counts, and of
 * file search replies. Small samples are nested into larger ones, so a row can spoil one inner
 * part and show that the failure reaches the outermost result. The expected records are nested in
 * the same way and compared whole. Other rows cover number limits, empty lists and repeated ids,
 * and a separate table covers which keys may be absent.
 */
#include "DecodeCase.h"

#include "models/ProjectIndexModels.h"
#include "services/ReplyEnvelope.h"

#include <QJsonArray>
#include <QTest>

using namespace DecodeCase;

using SearchReply = PayloadEnvelope<QList<ProjectFileSearchResult>, "results">;

// SearchReply is declared through its alias, since the comma inside the template would read as a
// second macro argument.
Q_DECLARE_METATYPE(ProjectIndexStatus)
Q_DECLARE_METATYPE(ProjectIndexRun)
Q_DECLARE_METATYPE(ProjectIndexProjectCount)
Q_DECLARE_METATYPE(ProjectFileSearchResult)
Q_DECLARE_METATYPE(SearchReply)

namespace {

// The four counts all differ, so two of them swapped in decoding would make the comparison fail.
// The same goes for the two times, whose fractions are exact in binary.
const QJsonObject runSample = object(R"({"id": "run-1", "project_id": "p1", "group_id": "g1", "shared_folder_id": "sf1",
    "root_path": "/s/docs", "started_at": 100.25, "completed_at": 101.5, "status": "done", "scanned_count": 40,
    "updated_count": 5, "deleted_count": 2, "skipped_count": 1, "error_summary": ""})");

// The last value is a null QString standing for the empty error_summary; Qt treats the two as
// equal.
ProjectIndexRun runRecord()
{
    return {QStringLiteral("run-1"), QStringLiteral("p1"), QStringLiteral("g1"), QStringLiteral("sf1"),
            QStringLiteral("/s/docs"), 100.25, 101.5, QStringLiteral("done"), 40, 5, 2, 1, QString()};
}

const QJsonObject countSample = object(R"({"project_id": "p1", "group_id": "g1", "file_count": 38})");

// Builds a fresh object on every call, with runSample and countSample placed inside, so the
// expected values in statusRecord depend on those samples too.
QJsonObject statusSample()
{
    QJsonObject status = object(R"({"total_count": 40, "existing_count": 38, "missing_count": 2,
        "last_updated_at": 101.5, "tables_ready": true})");
    status.insert(QStringLiteral("last_run"), runSample);
    status.insert(QStringLiteral("projects"), QJsonArray{countSample});
    return status;
}

ProjectIndexStatus statusRecord()
{
    // The run is fifth and the project list sixth, with tables_ready last. The inner braces make a
    // list of one count.
    return {40, 38, 2, 101.5, runRecord(),
            {ProjectIndexProjectCount{QStringLiteral("p1"), QStringLiteral("g1"), 38}}, true};
}

// mtime_ns is too large for a double, whose steps at this size are 256 apart, so it has to stay an
// integer all the way. mtime is the same moment in seconds, cut to half-second precision.
const QJsonObject fileSample = object(R"({"id": "f1", "project_id": "p1", "group_id": "g1", "shared_folder_id": "sf1",
    "project_name": "Docs", "group_name": "Team", "root_path": "/s/docs", "relative_path": "a/b.md",
    "absolute_path": "/s/docs/a/b.md", "file_name": "b.md", "extension": ".md", "size": 2048,
    "mtime": 1712345678.5, "mtime_ns": 1712345678123456789, "sha256": "abc123", "mime_type": "text/markdown",
    "file_kind": "text", "exists": true, "hash_status": "ok", "indexed_at": 1712345679.5,
    "updated_at": 1712345680.5})");

ProjectFileSearchResult fileRecord()
{
    return {QStringLiteral("f1"),
            QStringLiteral("p1"),
            QStringLiteral("g1"),
            QStringLiteral("sf1"),
            QStringLiteral("Docs"),
            QStringLiteral("Team"),
            QStringLiteral("/s/docs"),
            QStringLiteral("a/b.md"),
            QStringLiteral("/s/docs/a/b.md"),
            QStringLiteral("b.md"),
            QStringLiteral(".md"),
            2048,
            1712345678.5,
            Q_INT64_C(1712345678123456789),
            QStringLiteral("abc123"),
            QStringLiteral("text/markdown"),
            QStringLiteral("text"),
            true,
            QStringLiteral("ok"),
            1712345679.5,
            1712345680.5};
}

} // namespace

class TestProjectIndexModels final : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        addDecodeColumns();
        const Decoder status = &decodeAs<ProjectIndexStatus>;
        const Decoder file = &decodeAs<ProjectFileSearchResult>;
        const Decoder search = &decodeAs<SearchReply>;

        QTest::newRow("status, every part") << status << bytes(statusSample()) << decoded(statusRecord());
        // A null last_run is a normal state and decodes to an empty optional.
        ProjectIndexStatus noRun = statusRecord();
        noRun.lastRun.reset();
        QTest::newRow("status with null run") << status << bytes(with(statusSample(), "last_run", QJsonValue::Null))
                                              << decoded(noRun);
        // Once a run is present it must be complete; a broken one is not treated as if there were
        // no run.
        QTest::newRow("run without error summary fails the status")
            << status << bytes(with(statusSample(), "last_run", without(runSample, "error_summary")))
            << failed(Failure::Missing);
        // An empty array decodes to an empty list and is no failure, although the projects key
        // itself is required.
        ProjectIndexStatus noProjects = statusRecord();
        noProjects.projects.clear();
        QTest::newRow("status with no projects") << status << bytes(with(statusSample(), "projects", QJsonArray()))
                                                 << decoded(noProjects);
        // A count must be a whole number: 1.5 is neither rounded nor cut, and the fault inside the
        // array fails the status.
        QTest::newRow("project count 1.5 fails the status")
            << status << bytes(with(statusSample(), "projects", QJsonArray{with(countSample, "file_count", 1.5)}))
            << failed(Failure::Format);
        QTest::newRow("tables_ready 0 is not false") << status << bytes(with(statusSample(), "tables_ready", 0))
                                                     << failed(Failure::Format);
        // The time is written as the integer 0 here and as 101.5 in the sample, so the decoder has
        // to take both forms for it.
        QTest::newRow("status of nothing yet equals the empty status")
            << status
            << QByteArray(R"({"total_count":0,"existing_count":0,"missing_count":0,"last_updated_at":0,)"
                          R"("last_run":null,"projects":[],"tables_ready":false})")
            << decoded(ProjectIndexStatus::empty());

        QTest::newRow("file, every field, nanoseconds exact") << file << bytes(fileSample) << decoded(fileRecord());
        // 1e19 is a whole number but exceeds the signed 64-bit maximum of about 9.22e18, so it is
        // the range that rejects it.
        QTest::newRow("mtime_ns beyond 64 bits") << file << bytes(with(fileSample, "mtime_ns", 1e19))
                                                 << failed(Failure::Format);
        // Both hits have the id f1 and differ in size, 2048 against 1. Neither may be merged or
        // dropped, and their order is kept.
        ProjectFileSearchResult sameName = fileRecord();
        sameName.size = 1;
        const QJsonArray twoHits{fileSample, with(fileSample, "size", 1)};
        QTest::newRow("hits sharing an id are both kept")
            << search << bytes(QJsonObject{{"ok", true}, {"results", twoHits}})
            << decoded(SearchReply{true, QList<ProjectFileSearchResult>{fileRecord(), sameName}});
        // Null under a required key counts as Missing, not as Format, and one such hit fails the
        // whole reply.
        const QJsonArray oneNullSize{fileSample, with(fileSample, "size", QJsonValue::Null)};
        QTest::newRow("one null size fails every hit")
            << search << bytes(QJsonObject{{"ok", true}, {"results", oneNullSize}}) << failed(Failure::Missing);
    }
    void decodes() { verifyDecode(); }

    void requiresExactlyTheRequiredKeys_data()
    {
        addPresenceColumns();
        // last_run may be absent as well as null, while the other types below list no optional
        // keys.
        addPresenceRows("status", &decodeAs<ProjectIndexStatus>, statusSample(), {"last_run"});
        addPresenceRows("run", &decodeAs<ProjectIndexRun>, runSample, {});
        addPresenceRows("count", &decodeAs<ProjectIndexProjectCount>, countSample, {});
        addPresenceRows("file", &decodeAs<ProjectFileSearchResult>, fileSample, {});
    }
    void requiresExactlyTheRequiredKeys() { verifyPresence(); }
};

QTEST_GUILESS_MAIN(TestProjectIndexModels)
#include "TestProjectIndexModels.moc"
