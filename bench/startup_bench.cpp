// Process start to the first painted frame: the workbench's real window (initial load
// started, the fake interpreter answering) against an empty QMainWindow of the same size,
// each in a fresh process, alternated. Prints the medians, both peak memories and, as the
// last line, the time ratio. A window holding one label of mixed Chinese and Latin text is
// measured too: the fonts' set-up alone, which any window with text pays.
//
//     startup_bench [--smoke] [pairs]
//     startup_bench --child workbench|empty|label <config path>   (one measured process)

#include "app/ApplicationSetup.h"
#include "stores/LauncherViewModel.h"
#include "support/TestSupport.h"
#include "views/shell/DesktopWorkspace.h"
#include "views/shell/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>

namespace {

// Quits at the window's first paint, printing nothing: the parent measures the whole
// process and reads the peak memory from its exit.
class FirstPaint final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen) {
            m_seen = true;
            // After this paint has finished.
            QTimer::singleShot(0, qApp, [] {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                std::printf("%ld\n", usage.ru_maxrss);
                std::fflush(stdout);
                std::_Exit(0); // no teardown: only the way to the first frame counts
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool m_seen = false;
};

int runChild(int argc, char *argv[], const QString &mode, const QString &configPath)
{
    QApplication app(argc, argv);
    if (mode != QLatin1String("empty"))
        ApplicationSetup::configure();
    FirstPaint firstPaint;
    std::unique_ptr<LauncherViewModel> viewModel;
    DesktopWorkspace workspace;
    std::unique_ptr<QMainWindow> window;
    if (mode == QLatin1String("workbench")) {
        viewModel = std::make_unique<LauncherViewModel>(configPath);
        window = std::make_unique<MainWindow>(*viewModel, workspace);
    } else {
        window = std::make_unique<QMainWindow>();
        window->setMinimumSize(980, 660);
        if (mode == QLatin1String("label"))
            window->setCentralWidget(new QLabel(QStringLiteral("概览 Profiles 安装工作台 Hub 设备")));
    }
    window->resize(1180, 760);
    window->installEventFilter(&firstPaint);
    window->show();
    return QApplication::exec();
}

struct Sample
{
    double milliseconds = 0;
    qint64 peakKilobytes = 0;
};

Sample measure(const QString &program, const QString &mode, const QString &configPath)
{
    QProcess child;
    QElapsedTimer clock;
    clock.start();
    child.start(program, {QStringLiteral("--child"), mode, configPath});
    child.waitForFinished(60000);
    Sample sample;
    sample.milliseconds = double(clock.nsecsElapsed()) / 1e6;
    sample.peakKilobytes = child.readAllStandardOutput().trimmed().toLongLong();
    return sample;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 4 && qstrcmp(argv[1], "--child") == 0) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return runChild(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QCoreApplication app(argc, argv);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    int pairs = smoke ? 2 : 15;
    for (const QString &argument : app.arguments().mid(1)) {
        bool isNumber = false;
        const int value = argument.toInt(&isNumber);
        if (isNumber && value > 0)
            pairs = value;
    }

    // A finished onboarding over the fake project, so the window opens on the overview
    // and its initial load runs against the fake interpreter.
    QTemporaryDir folder;
    const QString configPath = folder.filePath(QStringLiteral("QuillmeshLauncher/config.json"));
    QDir().mkpath(QFileInfo(configPath).absolutePath());
    GlobalLauncherConfig config;
    config.projectRoot = TestSupport::fakeProjectDir();
    config.pythonExecutable = TestSupport::fakePythonPath();
    config.venvPath = config.projectRoot + QStringLiteral("/.venv");
    config.hasCompletedOnboarding = true;
    config.installMode = QStringLiteral("automatic");
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toJson()) < 0)
        return 1;
    file.close();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("PYTHONDONTWRITEBYTECODE", "1");

    const QString program = QCoreApplication::applicationFilePath();
    measure(program, QStringLiteral("empty"), configPath); // warm the caches once
    measure(program, QStringLiteral("workbench"), configPath);
    std::vector<double> workbenchTimes, emptyTimes, labelTimes, ratios;
    qint64 workbenchPeak = 0, emptyPeak = 0;
    for (int pair = 0; pair < pairs; ++pair) {
        // Alternate which runs first, so drift affects both alike.
        const bool workbenchFirst = pair % 2 == 0;
        Sample first = measure(program, workbenchFirst ? "workbench" : "empty", configPath);
        Sample second = measure(program, workbenchFirst ? "empty" : "workbench", configPath);
        const Sample &workbench = workbenchFirst ? first : second;
        const Sample &empty = workbenchFirst ? second : first;
        workbenchTimes.push_back(workbench.milliseconds);
        emptyTimes.push_back(empty.milliseconds);
        ratios.push_back(workbench.milliseconds / empty.milliseconds);
        workbenchPeak = std::max(workbenchPeak, workbench.peakKilobytes);
        emptyPeak = std::max(emptyPeak, empty.peakKilobytes);
        labelTimes.push_back(measure(program, QStringLiteral("label"), configPath).milliseconds);
    }
    std::printf("pairs: %d\n", pairs);
    std::printf("workbench to first frame: %.1f ms (median)\n", median(workbenchTimes));
    std::printf("empty window to first frame: %.1f ms (median)\n", median(emptyTimes));
    std::printf("one-label window to first frame: %.1f ms (median), %.2f of the empty window\n",
                median(labelTimes), median(labelTimes) / median(emptyTimes));
    std::printf("peak memory: workbench %lld kB, empty window %lld kB, ratio %.2f\n", (long long)workbenchPeak,
                (long long)emptyPeak, emptyPeak > 0 ? double(workbenchPeak) / double(emptyPeak) : 0.0);
    std::printf("ratio: %.2f\n", median(ratios));
    return 0;
}
