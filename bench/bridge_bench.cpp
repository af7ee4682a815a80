// The cost of the control-program bridge over starting the same child by hand: sequential
// runs of a trivial control program through ControlCLIClient against a bare QProcess loop.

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool smoke = argc > 1 && std::strcmp(argv[1], "--smoke") == 0;
    const int total = smoke ? 10 : 200;

    QTemporaryDir root;
    const QString program = root.filePath(QStringLiteral("control"));
    {
        QFile script(program);
        if (!root.isValid() || !script.open(QIODevice::WriteOnly))
            return 1;
        script.write("#!/bin/sh\nprintf '%s' '");
        script.write(reply);
        script.write("'\n");
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    GlobalLauncherConfig config;
    config.projectRoot = root.path();
    config.pythonExecutable = program; // holds "/": run directly

    const ControlCLIClient client;
    TestSupport::await(measure(client, config, 3)); // warm-up
    const Totals totals = TestSupport::await(measure(client, config, total), 600000);
    if (totals.profiles != total || totals.bytes != qsizetype(std::strlen(reply)) * total) {
        std::printf("unexpected output: %lld profiles, %lld bytes\n", qlonglong(totals.profiles),
                    qlonglong(totals.bytes));
        return 1;
    }
    const qint64 bareNs = totals.bareNs;
    const qint64 bridgeNs = totals.bridgeNs;

    std::printf("runs: %d\n", total);
    std::printf("bare QProcess: %.1f ms (%.2f ms a run)\n", bareNs / 1e6, bareNs / 1e6 / total);
    std::printf("ControlCLIClient: %.1f ms (%.2f ms a run)\n", bridgeNs / 1e6, bridgeNs / 1e6 / total);
    std::printf("ratio: %.3f\n", double(bridgeNs) / double(bareNs));
    return 0;
}
