// The cost of the control-program bridge over starting the same child by hand: sequential
// runs of a trivial control program through ControlCLIClient against a bare QProcess loop.
// Also the longest the event loop goes without a turn while a large reply (50 000 file
// search rows, about 27 MB) is read and decoded; it should stay at 16 ms or less.

#include "BenchSupport.h"

#include "services/ControlCLIClient.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>

namespace {

const char reply[] = R"({"ok":true,"profiles":[{"profile":"p","exists":true,"data_dir":"/d","db_path":"/d/chat.db",)"
                     R"("config_dir":"/d/c","has_identity":true,"user_id":"u","display_name":"n","has_password":false}]})";

struct Totals
{
    qint64 bridgeNs = 0;
    qint64 bareNs = 0;
    qsizetype profiles = 0;
    qsizetype bytes = 0;
};

// The same child, started by hand and waited for synchronously.
qsizetype bareRun(const GlobalLauncherConfig &config, const QProcessEnvironment &environment,
                  const QStringList &arguments)
{
    QProcess process;
    process.setProgram(config.pythonExecutable);
    process.setArguments(arguments);
    process.setWorkingDirectory(config.projectRoot);
    process.setProcessEnvironment(environment);
    process.start();
    process.closeWriteChannel();
    process.waitForFinished(-1);
    return process.readAllStandardOutput().size();
}

// Runs alternate one by one, so that the load of the machine falls on both sides alike.
QCoro::Task<Totals> measure(const ControlCLIClient &client, GlobalLauncherConfig config, int runs)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PYTHONPATH"), config.projectRoot);
    environment.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    const QStringList arguments{QStringLiteral("-m"), QStringLiteral("src.app.control"),
                                QStringLiteral("--project-root"), config.projectRoot,
                                QStringLiteral("profile"), QStringLiteral("list")};
    Totals totals;
    QElapsedTimer timer;
    for (int i = 0; i < runs; ++i) {
        timer.start();
        totals.bytes += bareRun(config, environment, arguments);
        totals.bareNs += timer.nsecsElapsed();

        timer.start();
        const QList<ProfileSummary> profiles = co_await client.listProfiles(config);
        totals.bridgeNs += timer.nsecsElapsed();
        totals.profiles += profiles.size();
    }
    co_return totals;
}

// A control program that runs the given shell commands.
bool writeControlProgram(const QString &program, const QByteArray &body)
{
    QFile script(program);
    if (!script.open(QIODevice::WriteOnly))
        return false;
    script.write("#!/bin/sh\n" + body + "\n");
    return script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

struct Stall
{
    double longestGapMs = 0;
    qsizetype rows = 0;
};

// Measured up to the result's arrival; freeing the result afterwards is the caller's.
Stall longestGapDuringSearch(const ControlCLIClient &client, const GlobalLauncherConfig &config)
{
    BenchSupport::EventLoopGap gap;
    Stall stall;
    auto search = [&]() -> QCoro::Task<> {
        const QList<ProjectFileSearchResult> rows =
            co_await client.searchProjectFiles(QStringLiteral("p"), QStringLiteral("n"), std::nullopt, {}, config);
        stall = {gap.longestMs(), rows.size()};
    };
    TestSupport::await(search(), 600000);
    return stall;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int total = smoke ? 10 : 200;

    const int largeRows = smoke ? 2000 : 50000;

    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("control"));
    const QString largeProgram = root.filePath(QStringLiteral("large-control"));
    const QString largeReplyPath = root.filePath(QStringLiteral("large-reply.json"));
    const QByteArray largeReply = BenchSupport::searchReply(largeRows);
    {
        QFile largeReplyFile(largeReplyPath);
        if (!root.isValid() || !writeControlProgram(program, "printf '%s' '" + QByteArray(reply) + "'")
            || !writeControlProgram(largeProgram, "cat '" + QFile::encodeName(largeReplyPath) + "'")
            || !largeReplyFile.open(QIODevice::WriteOnly) || largeReplyFile.write(largeReply) != largeReply.size())
            return 1;
    }
    GlobalLauncherConfig config;
    config.projectRoot = root.path();
    config.pythonExecutable = program; // holds "/": run directly
    GlobalLauncherConfig largeConfig = config;
    largeConfig.pythonExecutable = largeProgram;

    const ControlCLIClient client;
    TestSupport::await(measure(client, config, 3)); // warm-up
    const Totals totals = TestSupport::await(measure(client, config, total), 600000);
    if (totals.profiles != total || totals.bytes != qsizetype(std::strlen(reply)) * total) {
        std::printf("unexpected output: %lld profiles, %lld bytes\n", qlonglong(totals.profiles),
                    qlonglong(totals.bytes));
        return 1;
    }
    longestGapDuringSearch(client, largeConfig); // warms the file cache and the decoder
    const Stall stall = longestGapDuringSearch(client, largeConfig);
    if (stall.rows != largeRows) {
        std::printf("unexpected large reply: %lld rows\n", qlonglong(stall.rows));
        return 1;
    }
    const qint64 bareNs = totals.bareNs;
    const qint64 bridgeNs = totals.bridgeNs;

    std::printf("runs: %d\n", total);
    std::printf("bare QProcess: %.1f ms (%.2f ms a run)\n", bareNs / 1e6, bareNs / 1e6 / total);
    std::printf("ControlCLIClient: %.1f ms (%.2f ms a run)\n", bridgeNs / 1e6, bridgeNs / 1e6 / total);
    std::printf("large reply: %d rows, %.1f MB\n", largeRows, double(largeReply.size()) / 1e6);
    std::printf("longest event-loop gap: %.1f ms\n", stall.longestGapMs);
    std::printf("ratio: %.3f\n", double(bridgeNs) / double(bareNs));
    return 0;
}
