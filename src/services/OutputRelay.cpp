#include "OutputRelay.h"

#include "relay/RelayEnds.h"
#include "support/UserFacingError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <utility>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

struct SpawnActions
{
    SpawnActions()
    {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    ~SpawnActions()
    {
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
    }
    SpawnActions(const SpawnActions &) = delete;
    SpawnActions &operator=(const SpawnActions &) = delete;

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
};

struct Pipe
{
    FileDescriptor read;
    FileDescriptor write;
};

[[noreturn]] void failWith(const char *call, int error)
{
    throw PlatformError(QString::fromLatin1(call) + QStringLiteral(": ")
                        + QString::fromLocal8Bit(std::strerror(error)));
}

Pipe makePipe()
{
    int ends[2];
#ifdef Q_OS_MACOS
    // No pipe2 there; the workbench starts its children from the main thread only, as here.
    if (::pipe(ends) != 0)
        failWith("pipe", errno);
    ::fcntl(ends[0], F_SETFD, FD_CLOEXEC);
    ::fcntl(ends[1], F_SETFD, FD_CLOEXEC);
#else
    if (::pipe2(ends, O_CLOEXEC) != 0)
        failWith("pipe2", errno);
#endif
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
}

// How long the workbench waits for a relay to start.
constexpr int relayStartTimeoutMs = 30000;
constexpr char relayName[] = "vantorel-output-relay";

// The open descriptors that a started program would keep.
QList<int> inheritedDescriptors()
{
    QList<int> inherited;
    const QStringList open =
        QDir(QStringLiteral("/dev/fd")).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : open) {
        bool number = false;
        const int descriptor = name.toInt(&number);
        const int flags = number ? ::fcntl(descriptor, F_GETFD) : -1;
        if (flags >= 0 && !(flags & FD_CLOEXEC))
            inherited.append(descriptor);
    }
    return inherited;
}

// The relay closes its end of the pipe once it relays.
void waitUntilRelaying(int readyPipe)
{
    QDeadlineTimer deadline(relayStartTimeoutMs);
    for (;;) {
        pollfd watched{readyPipe, POLLIN, 0};
        const int polled = ::poll(&watched, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (polled < 0 && errno == EINTR)
            continue;
        char byte;
        if (polled > 0 && ::read(readyPipe, &byte, 1) == 0)
            return;
        if (polled <= 0 || deadline.hasExpired())
            throw PlatformError(QStringLiteral("日志中转进程没有启动"));
    }
}

// Beside the program (in the build folder and the macOS bundle), among the installed
// helper programs, or where the build made it (tests and benchmarks).
QString relayProgram()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString name = QString::fromLatin1(relayName);
    const QStringList candidates{folder + u'/' + name, folder + QStringLiteral("/../libexec/vantorel/") + name,
                                 QStringLiteral(VANTOREL_BUILT_RELAY)};
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    throw PlatformError(QStringLiteral("找不到日志中转程序 ") + name);
}

} // namespace

OutputRelay::Ends OutputRelay::launch(int logFile)
{
    Pipe output = makePipe();
    Pipe error = makePipe();
    Pipe outputOnward = makePipe();
    Pipe errorOnward = makePipe();

    Pipe ready = makePipe();

    // Each end and its place in the relay. Copies above those places come first, so that
    // moving one end never overwrites another.
    const std::array<std::pair<int, int>, 6> placed{{{output.read.get(), RelayEnds::clientOutput},
                                                     {error.read.get(), RelayEnds::clientError},
                                                     {outputOnward.write.get(), RelayEnds::outputOnward},
                                                     {errorOnward.write.get(), RelayEnds::errorOnward},
                                                     {logFile, RelayEnds::logFile},
                                                     {ready.write.get(), RelayEnds::ready}}};
    std::array<FileDescriptor, placed.size()> ends;
    for (size_t i = 0; i < ends.size(); ++i) {
        ends[i].reset(::fcntl(placed[i].first, F_DUPFD_CLOEXEC, RelayEnds::last + 1));
        if (!ends[i].isOpen())
            failWith("fcntl", errno);
    }

    SpawnActions actions;
    posix_spawn_file_actions_addopen(&actions.actions, STDIN_FILENO, "/dev/null", O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions.actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions.actions, STDIN_FILENO, STDERR_FILENO);
    for (size_t i = 0; i < ends.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions.actions, ends[i].get(), placed[i].second);
    // Every other descriptor stays behind, also one the workbench inherited without
    // close-on-exec: the relay must hold none of the workbench's (its lock, a caller's pipe).
    for (int descriptor : inheritedDescriptors())
        if (descriptor > RelayEnds::last)
            posix_spawn_file_actions_addclose(&actions.actions, descriptor);
    const short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    posix_spawnattr_setflags(&actions.attributes, flags);
    sigset_t signalSet;
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(&actions.attributes, &signalSet);
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&actions.attributes, &signalSet);

    QByteArray name(relayName);
    char *const arguments[] = {name.data(), nullptr};
    // Spawned, not forked: a copy of the workbench's memory would cost it a fault at every
    // page it writes afterwards.
    pid_t first = 0;
    const QByteArray program = QFile::encodeName(relayProgram());
    if (const int failure =
            ::posix_spawn(&first, program.constData(), &actions.actions, &actions.attributes, arguments, environ))
        failWith("posix_spawn", failure);
    // The first process ends as soon as the relay has left it, once the program is loaded;
    // it is reaped aside, and the workbench may end meanwhile without waiting for it.
    try {
        std::thread([first] {
            while (::waitpid(first, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error &) {
        // no thread to be had: it stays a zombie until the workbench ends
    }
    // The child starts only once the relay reads its streams: what it writes from its first
    // line on is relayed as it comes, in the order it comes, and no end waits for a relay
    // that is still being loaded.
    for (FileDescriptor &end : ends)
        end.reset();
    ready.write.reset();
    waitUntilRelaying(ready.read.get());

    return {std::move(output.write), std::move(error.write), std::move(outputOnward.read),
            std::move(errorOnward.read)};
}
