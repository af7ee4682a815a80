// Decoding cost of a large reply: our full decode (parse, envelope check and typed decode)
// against Qt's JSON parse alone on the same bytes, both in processor time and both
// including freeing what they produced. The ratio is the price of the typed layer; it
// should stay at 2.0 or less at every size.
//
//   decode_bench            1 000, 10 000, 50 000 and 200 000 file-search rows
//   decode_bench <rows>     that size only
//   decode_bench --smoke    two small sizes, for CI
//
// Each size runs alternated pairs (the side that goes first alternates too, so that a
// busy machine and a warm heap favour neither); its ratio is the median of the pairs'
// ratios. The last line gives the worst size's ratio.

#include "BenchSupport.h"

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
#include <optional>
#include <vector>

namespace {

using SearchEnvelope = PayloadEnvelope<QList<ProjectFileSearchResult>, "results">;

struct Figures
{
    double parseOnly = 0; // medians, ms
    double full = 0;
    double ratio = 0; // median of the pairs' ratios
};

// Both sides must really do their work: each checks what it produced before freeing it,
// and the freeing is part of its time. Returns nothing when a side came up short.
std::optional<Figures> measure(const QByteArray &reply, int rows, int pairs)
{
    bool complete = true;
    const auto parseOnly = [&] {
        const QJsonDocument document = QJsonDocument::fromJson(reply);
        complete &= document.object().value(QLatin1String("results")).toArray().size() == rows;
    };
    const auto full = [&] {
        const SearchEnvelope envelope = ReplyDecoder::decode<SearchEnvelope>(reply);
        complete &= envelope.payload && envelope.payload->size() == rows;
    };

    std::vector<double> parseTimes;
    std::vector<double> fullTimes;
    std::vector<double> ratios;
    for (int pair = 0; pair < pairs; ++pair) {
        double parseMs = 0;
        double fullMs = 0;
        if (pair % 2 == 0) {
            parseMs = BenchSupport::cpuMilliseconds(parseOnly);
            fullMs = BenchSupport::cpuMilliseconds(full);
        } else {
            fullMs = BenchSupport::cpuMilliseconds(full);
            parseMs = BenchSupport::cpuMilliseconds(parseOnly);
        }
        parseTimes.push_back(parseMs);
        fullTimes.push_back(fullMs);
        ratios.push_back(fullMs / parseMs);
    }
    if (!complete)
        return std::nullopt;
    using BenchSupport::median;
    return Figures{median(parseTimes), median(fullTimes), median(ratios)};
}

// Enough pairs that a median means something, fewer where one pair takes long.
int pairsFor(int rows, bool smoke)
{
    if (smoke)
        return 5;
    if (rows <= 10000)
        return 41;
    if (rows <= 50000)
        return 11;
    return 7;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    const std::optional<std::vector<int>> sizes = BenchSupport::sizesFrom(
        app.arguments().mid(1), {100, 1000}, {1000, 10000, 50000, 200000}, "decode_bench [--smoke | <rows>]");
    if (!sizes)
        return EXIT_FAILURE;

    double worst = 0;
    for (const int rows : *sizes) {
        const QByteArray reply = BenchSupport::searchReply(rows);
        const int pairs = pairsFor(rows, smoke);
        measure(reply, rows, 1); // warms the heap and the key tables
        const std::optional<Figures> figures = measure(reply, rows, pairs);
        if (!figures) {
            std::fprintf(stderr, "%d rows: a side did not produce every row\n", rows);
            return EXIT_FAILURE;
        }
        std::printf("%7d rows (%5.1f MB), %2d pairs: parse only %8.2f ms, full decode %8.2f ms, "
                    "typed layer %.2f us a row, ratio %.2f\n",
                    rows, double(reply.size()) / 1e6, pairs, figures->parseOnly, figures->full,
                    (figures->full - figures->parseOnly) * 1e3 / rows, figures->ratio);
        std::fflush(stdout);
        worst = std::max(worst, figures->ratio);
    }
    std::printf("ratio: %.2f\n", worst);
    return EXIT_SUCCESS;
}
