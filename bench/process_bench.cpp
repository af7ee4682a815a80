// The chat client floods the controller, and the same client runs bare with its output
// sent to /dev/null. For each size it prints the event loop's longest gap while the
// controller runs (goal: 16 ms or less), the controller's processor time per line, peak
// memory, whether the log file holds every byte and the entries every line, and the wall
// time over the bare run's as the median of alternated pairs. Then one run of 200 event
// lines of 1 MiB followed by one 200 MiB line without a line feed: the process's peak memory
// over that run, what the entries hold and what the unfinished line holds at the end. The
// last line gives the worst size's ratio.
//
//   process_bench            200 000 lines and 1 100 000 lines (just over 100 MiB)
//   process_bench <lines>    that size only
//   process_bench --smoke    5 000 lines, and a tenth of the memory run, for CI

#include "BenchSupport.h"

#include "models/GlobalLauncherConfig.h"
#include "models/ProfileModels.h"
#include "services/ChatProcessController.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <type_traits>
#include <vector>


namespace {

// A field of /proc/self/status in kB, such as VmHWM or VmRSS.
qint64 statusKilobytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field) + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// From here on VmHWM counts from the memory the process holds now.
bool resetPeakMemory()
{
    QFile clearRefs(QStringLiteral("/proc/self/clear_refs"));
    return clearRefs.open(QIODevice::WriteOnly) && clearRefs.write("5") == 1;
}

void setSteps(const QJsonArray &steps)
{
    qputenv("FAKE_CLIENT_STEPS", QJsonDocument(steps).toJson(QJsonDocument::Compact));
}

// What the entries' texts, their events' included, take as UTF-16.
qint64 entryTextBytes(const ChatProcessController &controller)
{
    qint64 units = 0;
    for (qsizetype i = 0; i < controller.entryCount(); ++i) {
        const LogEntry &entry = controller.entryAt(i);
        units += entry.text.size();
        if (!entry.event)
            continue;
        std::apply(
            [&](const auto &...field) {
                const auto count = [&](const auto &value) {
                    using Value = std::decay_t<decltype(value)>;
                    if constexpr (std::is_same_v<Value, QString>)
                        units += value.size();
                    else if constexpr (std::is_same_v<Value, std::optional<QString>>)
                        units += value ? value->size() : 0;
                };
                (count((*entry.event).*field.member), ...);
            },
            LauncherEvent::fields());
    }
    return units * qint64(sizeof(QChar));
}

QProcessEnvironment clientEnvironment(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONPATH"), root);
    environment.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    return environment;
}

// The same client as the controller runs, with its output sent to a file; wall ms.
double runBare(const QString &root, const QString &outputFile)
{
    QProcess process;
    process.setProgram(TestSupport::fakePythonPath());
    process.setArguments({QStringLiteral("-m"), QStringLiteral("src.app.main")});
    process.setWorkingDirectory(root);
    process.setProcessEnvironment(clientEnvironment(root));
    process.setStandardOutputFile(outputFile);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    process.waitForFinished(-1);
    return double(clock.nsecsElapsed()) / 1e6;
}

struct ControllerRun
{
    double wallMs = 0;
    double cpuNs = 0;         // the main thread's, which is where the controller works
    double longestGapMs = 0;  // between two ticks of a 1 ms precise timer, or the last and the end
    qint64 appended = 0;
    QString lastEntry;
    QString state;
    QByteArray logged;        // the log file's content, when kept
    qint64 loggedBytes = 0;   // its size
    qint64 entryBytes = 0;    // what the entries' texts take
    qsizetype unfinishedCapacity = 0; // what the unfinished lines hold at the end
};

ControllerRun runController(const QString &root, bool keepLog)
{
    ChatProcessController controller;
    ControllerRun run;
    QObject::connect(&controller, &ChatProcessController::entryAppended, &controller, [&] { ++run.appended; });

    QEventLoop loop;
    std::optional<BenchSupport::EventLoopGap> gap;
    QObject::connect(&controller, &ChatProcessController::isRunningChanged, &loop, [&] {
        if (!controller.isRunning()) {
            run.longestGapMs = gap->longestMs(); // the last stretch up to the end counts too
            loop.quit();
        }
    });

    GlobalLauncherConfig config;
    config.projectRoot = root;
    config.pythonExecutable = TestSupport::fakePythonPath();
    ProfileSummary profile;
    profile.profile = QStringLiteral("bench");

    QElapsedTimer clock;
    clock.start();
    const qint64 cpuStart = BenchSupport::threadCpuNs();
    gap.emplace();
    try {
        controller.start(profile, ProfileLauncherSettings::makeDefault(), std::nullopt, config);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "start failed: %s\n", error.what());
        std::exit(EXIT_FAILURE);
    }
    loop.exec();
    run.cpuNs = double(BenchSupport::threadCpuNs() - cpuStart);
    run.wallMs = double(clock.nsecsElapsed()) / 1e6;
    run.state = rawValue(controller.state());
    if (controller.entryCount() > 0)
        run.lastEntry = controller.entryAt(controller.entryCount() - 1).text;
    run.entryBytes = entryTextBytes(controller);
    run.unfinishedCapacity = controller.unfinishedLineCapacity();

    QDir logs(root + "/runtime/profiles/bench/logs");
    const QStringList files = logs.entryList(QDir::Files);
    if (files.size() == 1)
        run.loggedBytes = QFileInfo(logs.filePath(files.first())).size();
    if (keepLog && files.size() == 1) {
        QFile file(logs.filePath(files.first()));
        if (file.open(QIODevice::ReadOnly))
            run.logged = file.readAll();
    }
    logs.removeRecursively(); // the next run within the same second would add to the same file
    return run;
}

// Enough pairs for a median, fewer for the large flood.
int pairsFor(int lines, bool smoke)
{
    if (smoke)
        return 3;
    return lines > 500000 ? 5 : 9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    const std::optional<std::vector<int>> sizes = BenchSupport::sizesFrom(
        app.arguments().mid(1), {5000}, {200000, 1100000}, "process_bench [--smoke | <lines>]");
    if (!sizes)
        return EXIT_FAILURE;

    QTemporaryDir project;
    if (!project.isValid() || !QFile::link(TestSupport::fakeProjectDir() + "/src", project.path() + "/src")) {
        std::fprintf(stderr, "cannot prepare a project root\n");
        return EXIT_FAILURE;
    }
    const QString root = project.path();
    qputenv("PYTHONDONTWRITEBYTECODE", "1");
    qunsetenv("FAKE_CLIENT_RECORD");

    bool allComplete = true;
    double worst = 0;
    for (const int lines : *sizes) {
        setSteps({QJsonObject{{"flood", lines}, {"batch", 64}}});

        // The reference bytes; this run also warms the interpreter's caches.
        const QString reference = root + "/reference.out";
        runBare(root, reference);
        QByteArray written;
        {
            QFile referenceFile(reference);
            if (referenceFile.open(QIODevice::ReadOnly))
                written = referenceFile.readAll();
        }
        if (!written.endsWith('\n')) {
            std::fprintf(stderr, "the bare run wrote no complete line\n");
            return EXIT_FAILURE;
        }
        const qsizetype lastStart = written.lastIndexOf('\n', written.size() - 2) + 1;
        const QString lastLine = QString::fromUtf8(written.sliced(lastStart, written.size() - 1 - lastStart));

        const int pairs = pairsFor(lines, smoke);
        std::vector<double> ratios;
        std::vector<double> cpuPerLine;
        double longestGapMs = 0;
        bool complete = true;
        ControllerRun first;
        for (int pair = 0; pair < pairs; ++pair) {
            double bareMs = 0;
            ControllerRun run;
            if (pair % 2 == 0) {
                bareMs = runBare(root, QProcess::nullDevice());
                run = runController(root, pair == 0);
            } else {
                run = runController(root, false);
                bareMs = runBare(root, QProcess::nullDevice());
            }
            ratios.push_back(run.wallMs / bareMs);
            cpuPerLine.push_back(run.cpuNs / lines);
            longestGapMs = std::max(longestGapMs, run.longestGapMs);
            complete &= run.appended == lines && run.lastEntry == lastLine && run.state == u"exited";
            if (pair == 0) {
                complete &= !written.isEmpty() && run.logged == written;
                first = run;
            }
        }
        allComplete &= complete;
        const double ratio = BenchSupport::median(ratios);
        worst = std::max(worst, ratio);

        std::printf("%d lines (%.1f MB), %d pairs:\n", lines, double(written.size()) / 1e6, pairs);
        std::printf("  controller: %.0f ms in the first run, %.2f us of processor time a line (median)\n",
                    first.wallMs, BenchSupport::median(cpuPerLine) * 1e-3);
        std::printf("  longest event-loop gap: %.1f ms\n", longestGapMs);
        std::printf("  log file: %lld of %lld bytes; entries: %lld of %d lines, the last one %s; %s\n",
                    qlonglong(first.logged.size()), qlonglong(written.size()), first.appended, lines,
                    first.lastEntry == lastLine ? "right" : "WRONG", complete ? "complete" : "INCOMPLETE");
        std::printf("  peak memory so far (VmHWM): %.1f MB\n", double(statusKilobytes("VmHWM:")) / 1024.0);
        std::printf("  wall time over the bare run's: %.2f (median)\n", ratio);
        std::fflush(stdout);
    }

    // Event lines of 1 MiB, each with a text field of 1 MiB, then a line that never ends.
    const int events = smoke ? 20 : 200;
    const qint64 unfinishedBytes = qint64(smoke ? 20 : 200) << 20;
    const QByteArray head = R"(QLM_EVENT {"type":"fatal_error","timestamp":1,"error":")";
    const QByteArray tail = "\"}\n";
    const qint64 errorBytes = (qint64(1) << 20) - head.size() - tail.size();
    QJsonArray steps;
    for (int i = 0; i < events; ++i)
        for (const QJsonValue step : QJsonArray{QJsonObject{{"stdout", QString::fromLatin1(head)}},
                                                QJsonObject{{"stdout", "e"}, {"repeat", errorBytes}},
                                                QJsonObject{{"stdout", QString::fromLatin1(tail)}}})
            steps.append(step);
    steps.append(QJsonObject{{"stdout", "x"}, {"repeat", unfinishedBytes}});
    setSteps(steps);
    const bool peakReset = resetPeakMemory();
    const qint64 heldBefore = statusKilobytes("VmRSS:");
    const ControllerRun memory = runController(root, false);
    const qint64 peak = statusKilobytes("VmHWM:");
    const qint64 heldAfter = statusKilobytes("VmRSS:");
    const bool memoryComplete = memory.appended == events && memory.state == u"exited"
        && memory.loggedBytes == qint64(events) * (1 << 20) + unfinishedBytes;
    allComplete &= memoryComplete;
    std::printf("%d event lines of 1 MiB, then one line of %lld MiB without a line feed:\n", events,
                unfinishedBytes >> 20);
    std::printf("  peak memory over the run (VmHWM%s): %.1f MB, %.1f MB before it, %.1f MB after it\n",
                peakReset ? " counted from the run's start" : " so far, it could not be reset",
                double(peak) / 1024.0, double(heldBefore) / 1024.0, double(heldAfter) / 1024.0);
    std::printf("  entries: %lld, their texts %.1f MB; the unfinished line holds %lld bytes at the end\n",
                memory.appended, double(memory.entryBytes) / 1e6, qlonglong(memory.unfinishedCapacity));
    std::printf("  log file: %lld bytes; %s\n", qlonglong(memory.loggedBytes), memoryComplete ? "complete" : "INCOMPLETE");
    std::printf("ratio: %.2f\n", worst);
    return allComplete ? EXIT_SUCCESS : EXIT_FAILURE;
}
