// Long lists and a huge error arriving on pages that are already shown, against building
// the same pages afresh with the data in place: 2000 environment checks, 5000 and 2000
// set-up log entries, one log entry with a 1 MB detail and a 20 MB answer quoted in the
// overview's status line. Prints each figure
// (processor time of the main thread, median of the rounds), the longest event-loop gap
// while the data arrives and, last, the worst ratio of an arrival over its afresh build.
// Also scrolls a log of 5000 entries of mixed heights by wheel notches and by drags of its
// scroll bar to far places, and prints the longest event-loop gap while it scrolls.

#include "BenchSupport.h"
#include "models/EnvironmentModels.h"
#include "stores/LauncherViewModel.h"
#include "views/RecordingWorkspace.h"
#include "views/RowScrolling.h"
#include "views/components/LazyRowStack.h"
#include "views/setup/EnvironmentView.h"
#include "views/setup/InstallWizardView.h"
#include "views/shell/PageContext.h"
#include "views/status/OverviewView.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

void settle()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

std::unique_ptr<QWidget> showPage(std::unique_ptr<QWidget> page)
{
    page->resize(1000, 720);
    page->show();
    settle();
    return page;
}

// Processor time of the main thread since start, in milliseconds: less swayed by a
// busy machine than wall time.
double msSince(qint64 startNs)
{
    return double(BenchSupport::threadCpuNs() - startNs) / 1e6;
}

struct Figures
{
    double arrivingMs = 0;
    double afreshMs = 0;
    double longestGapMs = 0;
};

// makePage builds the page; fill(round) puts that round's data into the view model and
// clear() takes it out again.
Figures measure(const std::function<std::unique_ptr<QWidget>()> &makePage, const std::function<void(int)> &fill,
                const std::function<void()> &clear, int rounds)
{
    std::vector<double> arriving;
    std::vector<double> afresh;
    double longestGap = 0;
    for (int round = 0; round < rounds; ++round) {
        clear();
        {
            std::unique_ptr<QWidget> page = showPage(makePage());
            BenchSupport::EventLoopGap gap;
            const qint64 start = BenchSupport::threadCpuNs();
            fill(round);
            settle();
            arriving.push_back(msSince(start));
            longestGap = std::max(longestGap, gap.longestMs());
        }
        settle();
        {
            const qint64 start = BenchSupport::threadCpuNs();
            std::unique_ptr<QWidget> page = showPage(makePage());
            afresh.push_back(msSince(start));
        }
        settle();
    }
    return {BenchSupport::median(arriving), BenchSupport::median(afresh), longestGap};
}

QList<EnvironmentCheckItem> checks(int count, int round)
{
    QList<EnvironmentCheckItem> items;
    items.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        items.append({QStringLiteral("check-") + n, QStringLiteral("检查 ") + n,
                      i % 7 == 0 ? QStringLiteral("warning") : QStringLiteral("ok"),
                      QStringLiteral("第 ") + QString::number(round) + QStringLiteral(" 轮的消息，检查项 ") + n, i % 7 == 0 ? QStringLiteral("修复提示") : QString()});
    }
    return items;
}

QList<BootstrapLogEntry> logs(int count, int round)
{
    QList<BootstrapLogEntry> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        entries.append({i % 13 == 0 ? QStringLiteral("error") : QStringLiteral("info"),
                        QStringLiteral("步骤 ") + n + QStringLiteral(" 第 ") + QString::number(round) + QStringLiteral(" 轮"),
                        i % 3 == 0 ? QStringLiteral("python3 -m pip install package-") + n : QString(),
                        i % 5 == 0 ? QStringLiteral("output line of entry ") + n : QString(), std::nullopt});
    }
    return entries;
}

// One failed command whose detail is a build's output of about a megabyte.
QList<BootstrapLogEntry> longDetail(qsizetype bytes, int round)
{
    QString detail;
    detail.reserve(bytes + 64);
    for (int line = 0; detail.size() < bytes; ++line)
        detail += QStringLiteral("building wheel for package ") + QString::number(line) + QStringLiteral(" ...\n");
    detail += QStringLiteral("error: command 'gcc' failed in round ") + QString::number(round);
    return {{QStringLiteral("error"), QStringLiteral("安装依赖"), QStringLiteral("python3 -m pip install -r requirements.txt"),
             detail, 1}};
}

// Entries of mixed heights: the arriving ones, every 41st with a long output.
QList<BootstrapLogEntry> mixedLogs(int count)
{
    QList<BootstrapLogEntry> entries = logs(count, 0);
    QStringList output;
    for (int line = 0; line < 60; ++line)
        output.append(QStringLiteral("Collecting package-") + QString::number(line) + QStringLiteral(" from the index"));
    for (int i = 7; i < count; i += 41)
        entries[i].detail = output.join(u'\n');
    return entries;
}

struct ScrollFigures
{
    int notches = 0;
    int drags = 0;
    double longestGapMs = 0;
};

// The log shown on its page, scrolled as a person does: runs of wheel notches down and up
// around drags of its scroll bar to far places, each event on a turn of the event loop.
ScrollFigures scrollLog(const PageContext &context, int notchesPerRun)
{
    std::unique_ptr<QWidget> page = showPage(std::unique_ptr<QWidget>(new InstallWizardView(context, false)));
    auto *log = page->findChild<LazyRowStack *>(QStringLiteral("logList"));
    QScrollBar *bar = log->verticalScrollBar();
    ScrollFigures figures;
    BenchSupport::EventLoopGap gap;
    const auto wheel = [&](bool down) {
        for (int i = 0; i < notchesPerRun; ++i) {
            RowScrolling::step(log, RowScrolling::Step::wheel, down);
            settle();
            ++figures.notches;
        }
    };
    wheel(true);
    for (const double part : {0.9, 0.1, 0.6, 1.0, 0.0, 0.75, 0.3}) {
        QTest::mousePress(bar, Qt::LeftButton, {}, RowScrolling::handleRect(bar).center());
        settle();
        QTest::mouseMove(bar, RowScrolling::handlePlace(bar, part));
        settle();
        QTest::mouseRelease(bar, Qt::LeftButton, {}, RowScrolling::handlePlace(bar, part));
        settle();
        ++figures.drags;
        wheel(true);
        wheel(false);
    }
    figures.longestGapMs = gap.longestMs();
    return figures;
}

void print(const char *name, const Figures &figures)
{
    std::printf("%-22s arriving %8.1f ms cpu   afresh %8.1f ms cpu   ratio %.2f   longest gap %8.1f ms\n", name,
                figures.arrivingMs, figures.afreshMs, figures.arrivingMs / std::max(0.001, figures.afreshMs),
                figures.longestGapMs);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    const int checkCount = smoke ? 200 : 2000;
    const int logCount = smoke ? 300 : 5000;
    const int shortLogCount = smoke ? 200 : 2000;
    const qsizetype detailBytes = 1000 * 1000;
    const qsizetype answerBytes = smoke ? 1 << 20 : 20 * 1000 * 1000;
    const int rounds = smoke ? 1 : 5;

    QTemporaryDir home;
    LauncherViewModel viewModel(home.filePath(QStringLiteral("config/config.json")));
    RecordingWorkspace workspace;
    const PageContext context{viewModel, workspace};

    // The data of each round is made before it is measured.
    std::vector<EnvironmentCheckReport> reports;
    std::vector<EnvironmentBootstrapResult> results;
    std::vector<EnvironmentBootstrapResult> shortResults;
    std::vector<EnvironmentBootstrapResult> detailResults;
    std::vector<QString> answers;
    // An answer without its payload, quoted whole in the error.
    const QString answer = QStringLiteral("无法解析 control CLI 输出: ") + QString(answerBytes, u'x');
    for (int round = 0; round < rounds; ++round) {
        reports.push_back({QStringLiteral("warning"), QStringLiteral("/srv/chat"), QStringLiteral("bench"), 1765000000.0,
                           checks(checkCount, round)});
        EnvironmentBootstrapResult result = EnvironmentBootstrapResult::empty();
        result.logs = logs(logCount, round);
        results.push_back(result);
        result.logs = logs(shortLogCount, round);
        shortResults.push_back(result);
        result.logs = longDetail(detailBytes, round);
        detailResults.push_back(result);
        answers.push_back(answer + QString::number(round));
    }

    // First, before the pages of the other cases have come and gone.
    EnvironmentBootstrapResult mixed = EnvironmentBootstrapResult::empty();
    mixed.logs = mixedLogs(logCount);
    viewModel.setBootstrapResult(mixed);
    const ScrollFigures scrolling = scrollLog(context, smoke ? 20 : 100);
    viewModel.setBootstrapResult(EnvironmentBootstrapResult::empty());
    settle();

    const Figures environment = measure(
        [&] { return std::unique_ptr<QWidget>(new EnvironmentView(context)); },
        [&](int round) { viewModel.setEnvironmentReport(reports[size_t(round)]); },
        [&] { viewModel.setEnvironmentReport(EnvironmentCheckReport{QStringLiteral("ok"), {}, {}, 0, {}}); }, rounds);

    const Figures setupLog = measure(
        [&] { return std::unique_ptr<QWidget>(new InstallWizardView(context, false)); },
        [&](int round) { viewModel.setBootstrapResult(results[size_t(round)]); },
        [&] { viewModel.setBootstrapResult(EnvironmentBootstrapResult::empty()); }, rounds);

    const Figures shortLog = measure(
        [&] { return std::unique_ptr<QWidget>(new InstallWizardView(context, false)); },
        [&](int round) { viewModel.setBootstrapResult(shortResults[size_t(round)]); },
        [&] { viewModel.setBootstrapResult(EnvironmentBootstrapResult::empty()); }, rounds);

    const Figures detailLog = measure(
        [&] { return std::unique_ptr<QWidget>(new InstallWizardView(context, false)); },
        [&](int round) { viewModel.setBootstrapResult(detailResults[size_t(round)]); },
        [&] { viewModel.setBootstrapResult(EnvironmentBootstrapResult::empty()); }, rounds);

    const Figures overview = measure(
        [&] { return std::unique_ptr<QWidget>(new OverviewView(context)); },
        [&](int round) { viewModel.setStatusMessage(answers[size_t(round)]); },
        [&] { viewModel.setStatusMessage(QString()); }, rounds);

    std::printf("%d environment checks, %d and %d set-up log entries, a %lld-byte log detail, a %lld-byte answer; "
                "median of %d rounds\n",
                checkCount, logCount, shortLogCount, qlonglong(detailBytes), qlonglong(answerBytes), rounds);
    print("environment checks", environment);
    print("set-up log", setupLog);
    print("set-up log, shorter", shortLog);
    print("set-up log detail", detailLog);
    print("overview status line", overview);
    std::printf("set-up log scrolling   %d entries, %d wheel notches, %d scroll-bar drags   longest gap %8.1f ms\n",
                logCount, scrolling.notches, scrolling.drags, scrolling.longestGapMs);
    double worst = 0;
    for (const Figures &figures : {environment, setupLog, shortLog, detailLog, overview})
        worst = std::max(worst, figures.arrivingMs / std::max(0.001, figures.afreshMs));
    std::printf("longest event-loop gap: %.1f ms\n",
                std::max({environment.longestGapMs, setupLog.longestGapMs, shortLog.longestGapMs, detailLog.longestGapMs,
                          overview.longestGapMs}));
    std::printf("ratio: %.2f\n", worst);
    return 0;
}
