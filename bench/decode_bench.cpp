// Decoding cost of a large reply: our full decode (parse, envelope check and typed decode)
// against Qt's JSON parse alone on the same bytes, each the best of several runs in
// processor time. The ratio is the price of the typed layer; it should stay at 2.0 or less.
//
//   decode_bench            50 000 file-search rows (about 27 MB)
//   decode_bench --smoke    300 rows, for CI

#include "models/ProjectIndexModels.h"
#include "services/ReplyEnvelope.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include <time.h>

namespace {

using SearchEnvelope = PayloadEnvelope<QList<ProjectFileSearchResult>, "results">;

// One reply of the index search command with rows as the control program writes them:
// snake-case keys, integer nanoseconds near today's, fractional time stamps.
QByteArray searchReply(int rows)
{
    QByteArray reply;
    reply.reserve(qsizetype(rows) * 460 + 64);
    reply += R"({"ok":true,"results":[)";
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray project = QByteArray::number(i % 17);
        const QByteArray name = "n" + n + (i % 3 == 0 ? ".md" : ".py");
        const QByteArray relative = "s" + QByteArray::number(i % 97) + "/" + name;
        const QByteArray root = "/Users/lin/p" + project;
        const QByteArray digest = QByteArray::number(qulonglong(i) * 2654435761ULL, 16).rightJustified(64, 'a');
        if (i > 0)
            reply += ",";
        reply += R"({"id":"f)" + n + R"(","project_id":"p)" + project + R"(","group_id":"g)"
                 + project + R"(","shared_folder_id":"d)" + project + R"(","project_name":"项目 )" + project
                 + R"(","group_name":"Team )" + project + R"(","root_path":")" + root
                 + R"(","relative_path":")" + relative + R"(","absolute_path":")" + root + "/" + relative
                 + R"(","file_name":")" + name + R"(","extension":")" + (i % 3 == 0 ? "md" : "py")
                 + R"(","size":)" + QByteArray::number(1024 + i * 7) + R"(,"mtime":)"
                 + QByteArray::number(1712345678.25 + i, 'f', 2) + R"(,"mtime_ns":)"
                 + QByteArray::number(Q_INT64_C(1712345678250000000) + qint64(i) * 1000003) + R"(,"sha256":")"
                 + digest + R"(","mime_type":"text/plain","file_kind":"text","exists":)"
                 + (i % 11 == 0 ? "false" : "true") + R"(,"hash_status":"hashed","indexed_at":)"
                 + QByteArray::number(1712345000.5 + i, 'f', 1) + R"(,"updated_at":)"
                 + QByteArray::number(1712345600 + i) + "}";
    }
    reply += "]}\n";
    return reply;
}

// Processor time of one run of work on this thread, in milliseconds. Unlike wall time it
// leaves out the time other processes of a busy machine take.
template <typename Work>
double milliseconds(Work work)
{
    timespec start{};
    timespec stop{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &stop);
    return double(stop.tv_sec - start.tv_sec) * 1e3 + double(stop.tv_nsec - start.tv_nsec) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    const int rows = smoke ? 300 : 50000;
    const int runs = smoke ? 3 : 7;

    const QByteArray reply = searchReply(rows);

    // Both sides must really do their work: check what they produced. Each result is freed
    // outside the timing, which covers producing it only. The runs alternate so that a
    // busy machine slows both alike; the best of each counts.
    qsizetype parsedRows = 0;
    qsizetype decodedRows = 0;
    double parseOnly = std::numeric_limits<double>::infinity();
    double full = std::numeric_limits<double>::infinity();
    for (int run = 0; run < runs; ++run) {
        QJsonDocument document;
        parseOnly = std::min(parseOnly, milliseconds([&] { document = QJsonDocument::fromJson(reply); }));
        parsedRows = document.object().value(QLatin1String("results")).toArray().size();

        SearchEnvelope envelope;
        full = std::min(full, milliseconds([&] { envelope = ReplyDecoder::decode<SearchEnvelope>(reply); }));
        decodedRows = envelope.payload ? envelope.payload->size() : 0;
    }
    if (parsedRows != rows || decodedRows != rows) {
        std::fprintf(stderr, "expected %d rows, parsed %lld, decoded %lld\n", rows, qlonglong(parsedRows),
                     qlonglong(decodedRows));
        return EXIT_FAILURE;
    }

    std::printf("rows: %d\n", rows);
    std::printf("bytes: %lld\n", qlonglong(reply.size()));
    std::printf("runs: %d (best of)\n", runs);
    std::printf("parse only: %.2f ms\n", parseOnly);
    std::printf("full decode: %.2f ms\n", full);
    std::printf("ratio: %.2f\n", full / parseOnly);
    return EXIT_SUCCESS;
}
