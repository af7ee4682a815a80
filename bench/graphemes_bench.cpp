// Counting and cutting a long text by the characters a person sees: 20 MB (code units) of
// Hindi, of Korean and of a mixed text (Chinese, English, Hindi, Thai, Korean, emoji).
// For each it prints the processor time of a count, of a cut near the start (the first
// 900 characters), of the first boundary after a position near the start, and of a
// message bounded as the status line bounds it (a count and a cut), medians of the rounds.
// The last line gives the worst ratio of a cut near the start over a count of the same
// text: a cut that read the whole text would come near 1.
//
//   graphemes_bench            20 000 000 code units
//   graphemes_bench <units>    that size only
//   graphemes_bench --smoke    100 000 code units, for CI

#include "BenchSupport.h"

#include "views/components/ClippedLabel.h"
#include "views/components/Graphemes.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

struct Sample
{
    const char *name;
    QString unit;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    const std::optional<std::vector<int>> sizes = BenchSupport::sizesFrom(
        app.arguments().mid(1), {100000}, {20000000}, "graphemes_bench [--smoke | <code units>]");
    if (!sizes)
        return EXIT_FAILURE;
    const int rounds = smoke ? 1 : 5;
    const Sample samples[] = {
        {"Hindi",
         QStringLiteral("\u0924\u094D\u0930\u0941\u091F\u093F: \u092A\u0948\u0915\u0947\u091C \u0938\u094D\u0925\u093E"
                        "\u092A\u093F\u0924 \u0928\u0939\u0940\u0902 \u0939\u094B \u0938\u0915\u093E, \u0915\u0943"
                        "\u092A\u092F\u093E \u092A\u0941\u0928\u0903 \u092A\u094D\u0930\u092F\u093E\u0938 \u0915"
                        "\u0930\u0947\u0902\u0964 ")},
        {"Korean",
         QStringLiteral("\uC624\uB958: \uD328\uD0A4\uC9C0\uB97C \uC124\uCE58\uD560 \uC218 \uC5C6\uC2B5\uB2C8\uB2E4. "
                        "\uB2E4\uC2DC \uC2DC\uB3C4\uD558\uC2ED\uC2DC\uC624. ")},
        {"mixed",
         QStringLiteral("\u9519\u8BEF: \u092A\u0948\u0915\u0947\u091C \u0928\u0939\u0940\u0902 \u092E\u093F\u0932\u093E "
                        "(package not found) \u0E44\u0E21\u0E48\u0E1E\u0E1A\u0E41\u0E1E\u0E47\u0E01\u0E40\u0E01\u0E08 "
                        "\uD328\uD0A4\uC9C0 \uC5C6\uC74C \U0001F600\U0001F44D\U0001F3FD ")},
    };

    double worst = 0;
    for (const int size : *sizes) {
        std::printf("%d code units, median of %d rounds\n", size, rounds);
        for (const Sample &sample : samples) {
            const QString text = sample.unit.repeated(size / sample.unit.size() + 1).left(size);
            std::vector<double> counts;
            std::vector<double> cuts;
            std::vector<double> afters;
            std::vector<double> messages;
            qsizetype characters = 0;
            qsizetype cut = 0;
            qsizetype after = 0;
            qsizetype shown = 0;
            for (int round = 0; round < rounds; ++round) {
                counts.push_back(BenchSupport::cpuMilliseconds([&] { characters = Graphemes::count(text); }));
                cuts.push_back(BenchSupport::cpuMilliseconds([&] { cut = Graphemes::endOfFirst(text, 900); }));
                afters.push_back(BenchSupport::cpuMilliseconds([&] { after = Graphemes::boundaryAtOrAfter(text, 1001); }));
                messages.push_back(BenchSupport::cpuMilliseconds([&] { shown = ClippedLabel::boundedMessage(text).size(); }));
            }
            // Each must really have done its work.
            if (characters < size / 4 || cut < 900 || after < 1001 || shown <= cut) {
                std::fprintf(stderr, "%s: a result came up short\n", sample.name);
                return EXIT_FAILURE;
            }
            using BenchSupport::median;
            const double ratio = median(cuts) / std::max(0.001, median(counts));
            std::printf("%-7s count %8.1f ms cpu   cut near the start %7.2f ms   boundary near the start %7.2f ms   "
                        "status line %8.1f ms   cut/count %.4f\n",
                        sample.name, median(counts), median(cuts), median(afters), median(messages), ratio);
            worst = std::max(worst, ratio);
        }
    }
    std::printf("ratio: %.4f\n", worst);
    return 0;
}
