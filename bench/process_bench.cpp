// The chat client floods the controller, and the same client runs bare with its output
// sent to /dev/null. For each size it prints the event loop's longest gap while the
// controller runs (goal: 16 ms or less), the controller's processor time per line, peak
// memory, whether the log file holds every byte and the entries every line, and the wall
// time over the bare run's as the median of alternated pairs. The last line gives the
// worst size's ratio.
//
//   process_bench            200 000 lines and 1 100 000 lines (just over 100 MiB)
//   process_bench <lines>    that size only
//   process_bench --smoke    5 000 lines, for CI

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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
    QByteArray logged;        // the log file's content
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

    QDir logs(root + "/runtime/profiles/bench/logs");
    const QStringList files = logs.entryList(QDir::Files);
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
        const QJsonArray steps{QJsonObject{{"flood", lines}, {"batch", 64}}};
        qputenv("FAKE_CLIENT_STEPS", QJsonDocument(steps).toJson(QJsonDocument::Compact));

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
    std::printf("ratio: %.2f\n", worst);
    return allComplete ? EXIT_SUCCESS : EXIT_FAILURE;
}
