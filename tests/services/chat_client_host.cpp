// A workbench in miniature for the chat-client tests: it starts the client of the project
// given, holds a lock file there as the program holds its own and a file named "inherited"
// open as one it was started with (not closed on exec), prints the client's process
// id and, once the client's first lines have arrived, goes by the road given:
//   chat_client_host <project root> <interpreter> quit|exit|killed <lines>
// quit ends the event loop and destroys everything, as closing the last window does; exit
// ends the process without destroying the controller; killed is SIGKILL.
#include "models/GlobalLauncherConfig.h"
#include "models/ProfileModels.h"
#include "services/ChatProcessController.h"
#include "support/UserFacingError.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5) {
        std::fprintf(stderr, "usage: chat_client_host <project root> <interpreter> quit|exit|killed <lines>\n");
        return 2;
    }
    const QString root = arguments[1];
    const QString road = arguments[3];
    const qsizetype lines = arguments[4].toLongLong();

    QLockFile lock(root + QStringLiteral("/host.lock"));
    lock.setStaleLockTime(0);
    if (!lock.tryLock(0)) {
        std::fprintf(stderr, "cannot lock\n");
        return 2;
    }

    // Far above the descriptors a relay uses, where nothing else replaces it in a child.
    const QByteArray inherited = QFile::encodeName(root + QStringLiteral("/inherited"));
    const int opened = ::open(inherited.constData(), O_CREAT | O_WRONLY, 0600);
    if (opened < 0 || ::fcntl(opened, F_DUPFD, 100) < 0) {
        std::fprintf(stderr, "cannot open\n");
        return 2;
    }

    ChatProcessController controller;
    GlobalLauncherConfig config;
    config.projectRoot = root;
    config.pythonExecutable = arguments[2];
    ProfileSummary profile;
    profile.profile = QStringLiteral("pellan");
    try {
        controller.start(profile, ProfileLauncherSettings::makeDefault(), {}, config);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "%s\n", qPrintable(describeError(error)));
        return 2;
    }
    std::printf("%d\n", *controller.pid());
    std::fflush(stdout);

    QObject::connect(&controller, &ChatProcessController::entryAppended, &app, [&] {
        if (controller.entryCount() < lines)
            return;
        if (road == u"exit")
            std::exit(0);
        if (road == u"killed")
            std::raise(SIGKILL);
        QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
