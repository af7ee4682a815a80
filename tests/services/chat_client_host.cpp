// A workbench in miniature for the chat-client tests: it starts the client of the project
// given, holds a lock file there as the program holds its own and a file named "inherited"
// open as one it was started with (not closed on exec), prints the client's process
// id and, once the client's first lines have arrived, goes by the road given:
//   chat_client_host <project root> <interpreter> quit|exit|killed|stay|await <lines> [<descriptor limit>]
// quit ends the event loop and destroys everything, as closing the last window does; exit
// ends the process without destroying the controller; killed is SIGKILL; stay prints "up"
// and runs on, for a signal from outside; await prints "up" and quits once its standard
// input ends. With a descriptor limit, the soft limit is lowered to it below the inherited
// file, and descriptors inherited likewise fill all but a few of the places left. A start
// that fails prints the state and the last error, each on a line of its own, and the error
// on standard error.
#include "models/GlobalLauncherConfig.h"
#include "models/ProfileModels.h"
#include "services/ChatProcessController.h"
#include "support/UserFacingError.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// What a start needs (the relay's pipes and their copies, the log file, the child's own:
// about 20), and a few for the sanitizers, whose checks open pipes of their own.
constexpr int placesLeftForAStart = 24;

bool fillDescriptorsUpTo(rlim_t limit)
{
    rlimit descriptors;
    if (::getrlimit(RLIMIT_NOFILE, &descriptors) != 0)
        return false;
    descriptors.rlim_cur = limit;
    if (::setrlimit(RLIMIT_NOFILE, &descriptors) != 0)
        return false;
    QList<int> filled;
    for (int opened; (opened = ::open("/dev/null", O_RDONLY)) >= 0;)
        filled.append(opened);
    if (filled.size() < placesLeftForAStart)
        return false;
    for (int i = 0; i < placesLeftForAStart; ++i)
        ::close(filled.takeLast());
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 5 && arguments.size() != 6) {
        std::fprintf(stderr, "usage: chat_client_host <project root> <interpreter> quit|exit|killed|stay|await <lines> "
                             "[<descriptor limit>]\n");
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
    if (arguments.size() == 6 && !fillDescriptorsUpTo(arguments[5].toULong())) {
        std::fprintf(stderr, "cannot fill the descriptors\n");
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
        std::printf("%s\n%s\n", qUtf8Printable(rawValue(controller.state())),
                    qUtf8Printable(controller.lastError().value_or(QString())));
        std::fprintf(stderr, "%s\n", qUtf8Printable(describeError(error)));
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
        if (road == u"stay" || road == u"await") {
            if (controller.entryCount() == lines) {
                std::printf("up\n");
                std::fflush(stdout);
            }
            return;
        }
        QCoreApplication::quit();
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    input.setEnabled(road == u"await");
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char byte;
        const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN))
            QCoreApplication::quit();
    });
    return QCoreApplication::exec();
}
