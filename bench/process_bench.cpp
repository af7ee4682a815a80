// The chat client floods both the controller and a bare QProcess writing to /dev/null;
// prints throughput, peak memory, the event loop's longest stall, whether the log file
// holds every byte, and as its last line the controller's time over the bare run's.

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
#include <QTimer>

#include <algorithm>
#include <cstdio>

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

QStringList clientArguments()
{
    return {QStringLiteral("-m"), QStringLiteral("src.app.main")};
}

QProcessEnvironment clientEnvironment(const QString &root)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONPATH"), root);
    environment.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    return environment;
}

// The same client as the controller runs, with its output sent to a file; milliseconds.
qint64 runBare(const QString &root, const QString &outputFile)
{
    QProcess process;
    process.setProgram(TestSupport::fakePythonPath());
    process.setArguments(clientArguments());
    process.setWorkingDirectory(root);
    process.setProcessEnvironment(clientEnvironment(root));
    process.setStandardOutputFile(outputFile);
    process.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    process.start();
    process.waitForFinished(-1);
    return clock.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool smoke = app.arguments().contains(QStringLiteral("--smoke"));
    const int lines = smoke ? 5000 : 200000;

    QTemporaryDir project;
    if (!project.isValid() || !QFile::link(TestSupport::fakeProjectDir() + "/src", project.path() + "/src")) {
        std::fprintf(stderr, "cannot prepare a project root\n");
        return 1;
    }
    const QString root = project.path();
    qputenv("PYTHONDONTWRITEBYTECODE", "1");
    const QJsonArray steps{QJsonObject{{"flood", lines}, {"batch", 64}}};
    qputenv("FAKE_CLIENT_STEPS", QJsonDocument(steps).toJson(QJsonDocument::Compact));
    qunsetenv("FAKE_CLIENT_RECORD");

    const QString reference = root + "/reference.out";
    runBare(root, reference); // also warms the interpreter's caches
    const qint64 bareMs = std::max<qint64>(1, runBare(root, QProcess::nullDevice()));

    ChatProcessController controller;
    qint64 appended = 0;
    qint64 rssCappedFirst = -1;
    qint64 rssCappedLast = -1;
    QObject::connect(&controller, &ChatProcessController::entryAppended, &controller, [&] { ++appended; });

    QElapsedTimer sinceTick;
    qint64 longestGapMs = 0;
    QTimer ticker;
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, &ticker, [&] {
        longestGapMs = std::max(longestGapMs, sinceTick.restart());
        if (controller.entryCount() == ChatProcessController::maxEntries) {
            rssCappedLast = statusKilobytes("VmRSS:");
            if (rssCappedFirst < 0)
                rssCappedFirst = rssCappedLast;
        }
    });

    QEventLoop loop;
    QObject::connect(&controller, &ChatProcessController::isRunningChanged, &loop, [&] {
        if (!controller.isRunning())
            loop.quit();
    });

    GlobalLauncherConfig config;
    config.projectRoot = root;
    config.pythonExecutable = TestSupport::fakePythonPath();
    ProfileSummary profile;
    profile.profile = QStringLiteral("bench");

    QElapsedTimer clock;
    clock.start();
    sinceTick.start();
    ticker.start();
    try {
        controller.start(profile, ProfileLauncherSettings::makeDefault(), std::nullopt, config);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "start failed: %s\n", error.what());
        return 1;
    }
    loop.exec();
    const qint64 controllerMs = std::max<qint64>(1, clock.elapsed());
    ticker.stop();
    const qint64 peakKilobytes = statusKilobytes("VmHWM:"); // before the files are read back

    const QDir logs(root + "/runtime/profiles/bench/logs");
    const QStringList logFiles = logs.entryList(QDir::Files);
    QFile logFile(logs.filePath(logFiles.value(0)));
    QFile referenceFile(reference);
    const bool readable = logFile.open(QIODevice::ReadOnly) && referenceFile.open(QIODevice::ReadOnly);
    const QByteArray logged = readable ? logFile.readAll() : QByteArray();
    const QByteArray written = readable ? referenceFile.readAll() : QByteArray();
    const bool complete = logFiles.size() == 1 && !written.isEmpty() && logged == written;

    std::printf("lines: %d (%.1f MB), exit state %s\n", lines, double(written.size()) / 1e6,
                qPrintable(rawValue(controller.state())));
    std::printf("entries appended: %lld, kept: %lld\n", appended, qlonglong(controller.entryCount()));
    std::printf("controller: %lld ms, bare QProcess to /dev/null: %lld ms\n", controllerMs, bareMs);
    std::printf("lines per second: %.0f\n", lines * 1000.0 / double(controllerMs));
    std::printf("peak memory (VmHWM): %.1f MB\n", double(peakKilobytes) / 1024.0);
    if (rssCappedFirst >= 0)
        std::printf("resident while capped: %.1f MB at first, %.1f MB at last\n", double(rssCappedFirst) / 1024.0,
                    double(rssCappedLast) / 1024.0);
    std::printf("longest 10 ms timer gap: %lld ms\n", longestGapMs);
    std::printf("log file: %lld of %lld bytes, %s\n", qlonglong(logged.size()), qlonglong(written.size()),
                complete ? "identical" : "DIFFERENT");
    std::printf("ratio: %.2f\n", double(controllerMs) / double(bareMs));
    return complete && appended == lines ? 0 : 1;
}
