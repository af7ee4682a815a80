// The chat client's flood through the process controller, once with the logs page shown
// offscreen and following it, once with no page, alternating; prints each pair, the
// longest event-loop gap with and without the page, whether the page ended on the newest
// line, and as its last line the median of the pairs' time with the page over without.

#include "models/GlobalLauncherConfig.h"
#include "models/ProfileModels.h"
#include "services/ChatProcessController.h"
#include "stores/LauncherViewModel.h"
#include "support/TestSupport.h"
#include "views/RecordingWorkspace.h"
#include "views/shell/PageContext.h"
#include "views/status/LogsView.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// CPU time of the calling (main) thread, in milliseconds: less swayed by a busy machine.
double threadCpuMs()
{
    // Only the difference between two readings means anything. 2 s and 500 000 000 ns come out as
    // 2500.0.
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// What one flood measured. A run whose start failed keeps these defaults, so it counts as
// incomplete.
struct Run
{
    // From just before the start until the client has stopped and the page, if any, has caught up.
    // A finished run holds at least 1, as the pair's ratio divides by it.
    qint64 wallMs = 0;
    double cpuMs = 0;
    // Time between two ticks of a 10 ms timer, so an idle loop already shows about 10.
    qint64 longestGapMs = 0;
    bool complete = false; // every line captured and, with the page, the newest one shown last
};

// Starts the client, turns the event loop until it stops, then waits for the page to catch up. A
// null page skips that last wait. The controller is shared by all runs, so every connection made
// here hangs on a local object and ends with the call.
Run flood(ChatProcessController &controller, const QString &root, qint64 lines, LogsView *page)
{
    GlobalLauncherConfig config;
    config.projectRoot = root;
    config.pythonExecutable = TestSupport::fakePythonPath();
    ProfileSummary profile;
    profile.profile = QStringLiteral("bench");

    qint64 appended = 0;
    QObject counting;
    // The lambda writes to a local, while the controller lives on. With counting as context, the
    // connection goes before a later run could reach it.
    QObject::connect(&controller, &ChatProcessController::entryAppended, &counting, [&] { ++appended; });

    Run run;
    QElapsedTimer sinceTick;
    QTimer ticker;
    ticker.setInterval(10);
    // restart() returns the time since the last tick and begins the next stretch: a loop held for
    // 40 ms shows up as 40 at the next tick.
    QObject::connect(&ticker, &QTimer::timeout, &ticker,
                     [&] { run.longestGapMs = std::max(run.longestGapMs, sinceTick.restart()); });
    QEventLoop loop;
    // A change to running must not end the wait, hence the check.
    QObject::connect(&controller, &ChatProcessController::isRunningChanged, &loop, [&] {
        if (!controller.isRunning())
            loop.quit();
    });

    const double cpuBefore = threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    // Started before the ticker, because the first tick already reads it.
    sinceTick.start();
    ticker.start();
    try {
        controller.start(profile, ProfileLauncherSettings::makeDefault(), std::nullopt, config);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "start failed: %s\n", error.what());
        return run;
    }
    loop.exec();
    // The page's last batch lands at most one batch interval later; it belongs to its time.
    if (page) {
        auto *list = page->findChild<QListView *>(QStringLiteral("logsList"));
        // Read once the client has stopped, so the target no longer moves while the page catches
        // up.
        const QString newest = controller.entryAt(controller.entryCount() - 1).text;
        QElapsedTimer waiting;
        waiting.start();
        // Gives up after 5 s, so a page that never catches up yields an incomplete run instead of
        // a hang.
        while (waiting.elapsed() < 5000) {
            QAbstractItemModel *model = list->model();
            if (model->rowCount() == int(controller.entryCount())
                && model->index(model->rowCount() - 1, 0).data().toString() == newest)
                break;
            // The nested loop has ended, so the page's pending batch gets its turn only through
            // this call.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        // Checked afresh, since the wait may also have ended by its time limit.
        QAbstractItemModel *model = list->model();
        run.complete = model->rowCount() == int(controller.entryCount())
                       && model->index(model->rowCount() - 1, 0).data().toString() == newest;
    } else {
        run.complete = true;
    }
    run.wallMs = std::max<qint64>(1, clock.elapsed());
    run.cpuMs = threadCpuMs() - cpuBefore;
    ticker.stop();
    // An exact match: a line lost or an entry too many both fail the run.
    run.complete = run.complete && appended == lines;
    return run;
}

// Takes a copy, so sorting leaves the caller's order alone. Values must not be empty. {10, 1, 4,
// 3} sorts to 1, 3, 4, 10 and gives 3.5.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace

int main(int argc, char **argv)
{
    // Must precede QApplication, which picks its platform plugin when constructed. A value already
    // set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    const qint64 lines = smoke ? 3000 : 200000;
    const int pairs = smoke ? 1 : 11;

    QTemporaryDir project;
    if (!project.isValid() || !QFile::link(TestSupport::fakeProjectDir() + "/src", project.path() + "/src")) {
        std::fprintf(stderr, "cannot prepare a project root\n");
        return 1;
    }
    const QString root = project.path();
    // src is a link into the shared fake project, so cached bytecode would land there and not in
    // the temporary directory.
    qputenv("PYTHONDONTWRITEBYTECODE", "1");
    const QJsonArray steps{QJsonObject{{"flood", lines}, {"batch", 64}}};
    qputenv("FAKE_CLIENT_STEPS", QJsonDocument(steps).toJson(QJsonDocument::Compact));
    qunsetenv("FAKE_CLIENT_RECORD");

    LauncherViewModel viewModel(project.filePath(QStringLiteral("config/config.json")));
    // The pages are built on this same view model, which is how they see the lines flood produces.
    ChatProcessController &controller = *viewModel.processController();
    RecordingWorkspace workspace;
    flood(controller, root, lines, nullptr); // warms the interpreter's caches

    std::vector<double> ratios;
    std::vector<double> cpuRatios;
    qint64 longestWithPage = 0;
    qint64 longestWithout = 0;
    bool complete = true;
    for (int pair = 0; pair < pairs; ++pair) {
        // Alternate which run of a pair goes first, so that drift favours neither.
        Run withPage;
        Run without;
        for (int turn = 0; turn < 2; ++turn) {
            // Pair 0 runs with the page on turn 0 and without on turn 1; pair 1 runs without
            // first, then with.
            if ((turn == 0) == (pair % 2 == 0)) {
                // Destroyed at the end of this branch, so no page is listening during the other
                // run.
                auto page = std::make_unique<LogsView>(PageContext{viewModel, workspace});
                page->resize(900, 640);
                page->show();
                // Lets the page handle its first show and layout events before flood starts its
                // clocks.
                QCoreApplication::processEvents();
                withPage = flood(controller, root, lines, page.get());
            } else {
                without = flood(controller, root, lines, nullptr);
            }
        }
        complete = complete && withPage.complete && without.complete;
        longestWithPage = std::max(longestWithPage, withPage.longestGapMs);
        longestWithout = std::max(longestWithout, without.longestGapMs);
        // Each ratio compares neighbouring runs, so a slow spell of the machine weighs on both:
        // 600 ms over 500 ms gives 1.2.
        ratios.push_back(double(withPage.wallMs) / double(without.wallMs));
        // The floor of 1 ms keeps a tiny or zero reading from blowing up the ratio.
        cpuRatios.push_back(withPage.cpuMs / std::max(1.0, without.cpuMs));
        std::printf("pair %d: with page %lld ms (longest gap %lld ms), without %lld ms (%lld ms), ratio %.2f\n",
                    pair + 1, withPage.wallMs, withPage.longestGapMs, without.wallMs, without.longestGapMs,
                    ratios.back());
    }

    std::printf("lines per run: %lld, pairs: %d\n", lines, pairs);
    std::printf("longest 10 ms timer gap: %lld ms with the page, %lld ms without\n", longestWithPage, longestWithout);
    std::printf("main-thread CPU with the page over without (median): %.2f\n", median(cpuRatios));
    std::printf("page ended on the newest line: %s\n", complete ? "yes" : "NO");
    std::printf("ratio: %.2f\n", median(ratios));
    // The exit status reflects completeness alone; a high ratio does not fail the benchmark.
    return complete ? 0 : 1;
}
