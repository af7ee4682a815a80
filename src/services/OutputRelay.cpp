#include "OutputRelay.h"

#include "support/UserFacingError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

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

// The relay runs before anything else of the program has started: only plain system calls.

bool writeAll(int descriptor, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

// The relay's ends, at fixed places after the standard streams: the child's output and
// error, the same two passed on, the log file.
constexpr std::array<int, 5> relayEnds{3, 4, 5, 6, 7};
constexpr char relayVariable[] = "VANTOREL_OUTPUT_RELAY";
constexpr char relayMark[] = "VANTOREL_OUTPUT_RELAY=3 4 5 6 7";

[[noreturn]] void relay()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr); // a closed onward end is an error to handle, not death
    ::sigaction(SIGHUP, &ignore, nullptr);
    std::array<int, 2> sources{relayEnds[0], relayEnds[1]};
    std::array<int, 2> onward{relayEnds[2], relayEnds[3]};
    const int log = relayEnds[4];
    static char buffer[64 * 1024];
    while (sources[0] >= 0 || sources[1] >= 0) {
        std::array<pollfd, 2> watched{};
        nfds_t count = 0;
        for (int source : sources)
            if (source >= 0)
                watched[count++] = {source, POLLIN, 0};
        if (::poll(watched.data(), count, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (watched[i].revents == 0)
                continue;
            const size_t stream = watched[i].fd == sources[0] ? 0 : 1;
            const ssize_t size = ::read(sources[stream], buffer, sizeof buffer);
            if (size < 0 && errno == EINTR)
                continue;
            if (size <= 0) {
                ::close(std::exchange(sources[stream], -1));
                if (onward[stream] >= 0)
                    ::close(std::exchange(onward[stream], -1));
                continue;
            }
            writeAll(log, buffer, size); // a failed write only leaves a gap in the file
            // Once the workbench has gone, its end is closed: the rest goes to the file only.
            if (onward[stream] >= 0 && !writeAll(onward[stream], buffer, size))
                ::close(std::exchange(onward[stream], -1));
        }
    }
    ::_exit(0);
}

// The relay is this same program started again with relayMark in its environment. It
// relays before anything else of the program runs, from a process of its own that no one
// waits for, out of the terminal's reach.
[[maybe_unused]] const bool startedAsRelay = [] {
    const char *mark = std::getenv(relayVariable);
    if (!mark || std::strcmp(mark, relayMark + sizeof relayVariable) != 0)
        return false;
    const pid_t relayProcess = ::fork();
    if (relayProcess > 0)
        ::_exit(0);
    if (relayProcess == 0)
        ::setsid();
    if (::chdir("/") != 0) {
        // the folder it was started in stays in use; nothing depends on that
    }
    relay(); // when the fork failed, from the first process, which the workbench then waits for
}();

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

QString ownExecutable()
{
#ifdef Q_OS_MACOS
    return QCoreApplication::applicationFilePath();
#else
    return QStringLiteral("/proc/self/exe"); // the running file, even where it has been replaced
#endif
}

} // namespace

OutputRelay::Ends OutputRelay::launch(int logFile)
{
    Pipe output = makePipe();
    Pipe error = makePipe();
    Pipe outputOnward = makePipe();
    Pipe errorOnward = makePipe();

    // Copies above the relay's places, so that moving one end never overwrites another.
    std::array<FileDescriptor, 5> ends;
    const std::array<int, 5> sources{output.read.get(), error.read.get(), outputOnward.write.get(),
                                     errorOnward.write.get(), logFile};
    for (size_t i = 0; i < ends.size(); ++i) {
        ends[i].reset(::fcntl(sources[i], F_DUPFD_CLOEXEC, relayEnds.back() + 1));
        if (!ends[i].isOpen())
            failWith("fcntl", errno);
    }

    SpawnActions actions;
    posix_spawn_file_actions_addopen(&actions.actions, STDIN_FILENO, "/dev/null", O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions.actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions.actions, STDIN_FILENO, STDERR_FILENO);
    for (size_t i = 0; i < ends.size(); ++i)
        posix_spawn_file_actions_adddup2(&actions.actions, ends[i].get(), relayEnds[i]);
    // Every other descriptor stays behind, also one the workbench inherited without
    // close-on-exec: the relay must hold none of the workbench's (its lock, a caller's pipe).
    for (int descriptor : inheritedDescriptors())
        if (descriptor > relayEnds.back())
            posix_spawn_file_actions_addclose(&actions.actions, descriptor);
    const short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    posix_spawnattr_setflags(&actions.attributes, flags);
    sigset_t signalSet;
    sigfillset(&signalSet);
    posix_spawnattr_setsigdefault(&actions.attributes, &signalSet);
    sigemptyset(&signalSet);
    posix_spawnattr_setsigmask(&actions.attributes, &signalSet);

    std::vector<char *> environment;
    for (char **entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, relayVariable, sizeof relayVariable - 1) != 0)
            environment.push_back(*entry);
    QByteArray mark(relayMark);
    environment.push_back(mark.data());
    environment.push_back(nullptr);
    QByteArray name("vantorel-output-relay"); // what process lists show
    char *const arguments[] = {name.data(), nullptr};

    // Spawned, not forked: a copy of the workbench's memory would cost it a fault at every
    // page it writes afterwards.
    pid_t first = 0;
    const QByteArray program = QFile::encodeName(ownExecutable());
    if (const int failure = ::posix_spawn(&first, program.constData(), &actions.actions, &actions.attributes,
                                          arguments, environment.data()))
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

    return {std::move(output.write), std::move(error.write), std::move(outputOnward.read),
            std::move(errorOnward.read)};
}
