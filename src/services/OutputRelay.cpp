#include "OutputRelay.h"

#include "relay/RelayEnds.h"
#include "support/UserFacingError.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

extern char **environ;

namespace {

// How long the workbench waits for a relay to start.
constexpr int relayStartTimeoutMs = 30000;
constexpr char relayName[] = "vantorel-output-relay";

// Every failure names the relay, so that the status line says what did not start.
[[noreturn]] void failToStart(const QString &program, const QString &reason)
{
    throw PlatformError(QStringLiteral("日志中转程序 ") + program + QStringLiteral(" 不能启动: ") + reason);
}

[[noreturn]] void failToStart(const QString &program, const char *call, int error)
{
    failToStart(program, QString::fromLatin1(call) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(error)));
}

// A posix_spawn call's result; any failure ends the launch.
void check(const QString &program, const char *call, int result)
{
    if (result != 0)
        failToStart(program, call, result);
}

struct SpawnActions
{
    explicit SpawnActions(const QString &program)
    {
        check(program, "posix_spawn_file_actions_init", posix_spawn_file_actions_init(&actions));
        if (const int failure = posix_spawnattr_init(&attributes)) {
            posix_spawn_file_actions_destroy(&actions);
            failToStart(program, "posix_spawnattr_init", failure);
        }
    }
    ~SpawnActions()
    {
        // Destroying what was initialised has nothing that could fail.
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

Pipe makePipe(const QString &program)
{
    int ends[2];
#ifdef Q_OS_MACOS
    // No pipe2 there; the workbench starts its children from the main thread only, as here.
    if (::pipe(ends) != 0)
        failToStart(program, "pipe", errno);
    Pipe pipe{FileDescriptor(ends[0]), FileDescriptor(ends[1])};
    for (const FileDescriptor *end : {&pipe.read, &pipe.write})
        if (::fcntl(end->get(), F_SETFD, FD_CLOEXEC) != 0)
            failToStart(program, "fcntl", errno);
    return pipe;
#else
    if (::pipe2(ends, O_CLOEXEC) != 0)
        failToStart(program, "pipe2", errno);
    return {FileDescriptor(ends[0]), FileDescriptor(ends[1])};
#endif
}

// The relay gets its own ends only: every other descriptor is closed, also one the workbench
// inherited without close-on-exec (its lock, a caller's pipe), by a means that cannot miss one.
void closeEveryOtherDescriptor(const QString &program, SpawnActions &spawn, short &flags)
{
#if defined(Q_OS_MACOS) && defined(POSIX_SPAWN_CLOEXEC_DEFAULT)
    Q_UNUSED(program);
    Q_UNUSED(spawn);
    flags |= POSIX_SPAWN_CLOEXEC_DEFAULT; // Apple's: what no file action names is closed
#elif defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 34)
    Q_UNUSED(flags);
    check(program, "posix_spawn_file_actions_addclosefrom_np",
          posix_spawn_file_actions_addclosefrom_np(&spawn.actions, RelayEnds::last + 1));
#else
    Q_UNUSED(spawn);
    Q_UNUSED(flags);
    failToStart(program, QStringLiteral("这个系统不能在启动时关闭其余的文件描述符"));
#endif
}

// The relay writes one byte on its life end once it relays; an end without it is a relay
// that did not start.
void waitUntilRelaying(const QString &program, int lifePipe)
{
    QDeadlineTimer deadline(relayStartTimeoutMs);
    for (;;) {
        pollfd watched{lifePipe, POLLIN, 0};
        const int polled = ::poll(&watched, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled < 0)
            failToStart(program, "poll", errno);
        if (polled == 0)
            failToStart(program, QStringLiteral("%1 秒内没有开始中转").arg(relayStartTimeoutMs / 1000));
        char byte;
        const ssize_t size = ::read(lifePipe, &byte, 1);
        if (size == 1)
            return;
        if (size < 0 && errno == EINTR)
            continue;
        if (size < 0)
            failToStart(program, "read", errno);
        failToStart(program, QStringLiteral("没有开始中转就结束了"));
    }
}

// Only where the program's own build or installation puts it: beside the program (the build
// folder, which holds every program of the build, and the macOS bundle) or among the
// installed helper programs.
QString relayProgram()
{
    const QString folder = QCoreApplication::applicationDirPath();
    const QString name = QString::fromLatin1(relayName);
    const QStringList folders{folder, QDir::cleanPath(folder + QStringLiteral("/../libexec/vantorel"))};
    for (const QString &candidateFolder : folders) {
        const QFileInfo candidate(candidateFolder + u'/' + name);
        if (candidate.isFile() && candidate.isExecutable())
            return candidate.filePath();
    }
    throw PlatformError(QStringLiteral("找不到日志中转程序 ") + name + QStringLiteral("，它应在 ")
                        + folders.join(QStringLiteral(" 或 ")) + QStringLiteral(" 中"));
}

} // namespace

QString OutputRelay::endedError(const QString &program)
{
    return QStringLiteral("日志中转程序 ") + program + QStringLiteral(" 已结束，客户端的输出不再记录");
}

OutputRelay::Ends OutputRelay::launch(int logFile)
{
    const QString program = relayProgram();
    Pipe output = makePipe(program);
    Pipe error = makePipe(program);
    Pipe outputOnward = makePipe(program);
    Pipe errorOnward = makePipe(program);
    Pipe clientEnded = makePipe(program);
    Pipe life = makePipe(program);

    // Each end and its place in the relay. Copies above those places come first, so that
    // moving one end never overwrites another.
    const std::array<std::pair<int, int>, 7> placed{{{output.read.get(), RelayEnds::clientOutput},
                                                     {error.read.get(), RelayEnds::clientError},
                                                     {outputOnward.write.get(), RelayEnds::outputOnward},
                                                     {errorOnward.write.get(), RelayEnds::errorOnward},
                                                     {logFile, RelayEnds::logFile},
                                                     {clientEnded.read.get(), RelayEnds::clientEnded},
                                                     {life.write.get(), RelayEnds::life}}};
    std::array<FileDescriptor, placed.size()> ends;
    for (size_t i = 0; i < ends.size(); ++i) {
        ends[i].reset(::fcntl(placed[i].first, F_DUPFD_CLOEXEC, RelayEnds::last + 1));
        if (!ends[i].isOpen())
            failToStart(program, "fcntl", errno);
    }

    SpawnActions spawn(program);
    check(program, "posix_spawn_file_actions_addopen",
          posix_spawn_file_actions_addopen(&spawn.actions, STDIN_FILENO, "/dev/null", O_RDWR, 0));
    for (const int standard : {STDOUT_FILENO, STDERR_FILENO})
        check(program, "posix_spawn_file_actions_adddup2",
              posix_spawn_file_actions_adddup2(&spawn.actions, STDIN_FILENO, standard));
    for (size_t i = 0; i < ends.size(); ++i)
        check(program, "posix_spawn_file_actions_adddup2",
              posix_spawn_file_actions_adddup2(&spawn.actions, ends[i].get(), placed[i].second));
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    closeEveryOtherDescriptor(program, spawn, flags);
    check(program, "posix_spawnattr_setflags", posix_spawnattr_setflags(&spawn.attributes, flags));
    sigset_t signalSet;
    sigfillset(&signalSet);
    check(program, "posix_spawnattr_setsigdefault", posix_spawnattr_setsigdefault(&spawn.attributes, &signalSet));
    sigemptyset(&signalSet);
    check(program, "posix_spawnattr_setsigmask", posix_spawnattr_setsigmask(&spawn.attributes, &signalSet));

    QByteArray name(relayName);
    char *const arguments[] = {name.data(), nullptr};
    // Spawned, not forked: a copy of the workbench's memory would cost it a fault at every
    // page it writes afterwards.
    pid_t first = 0;
    const QByteArray path = QFile::encodeName(program);
    check(program, "posix_spawn",
          ::posix_spawn(&first, path.constData(), &spawn.actions, &spawn.attributes, arguments, environ));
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
    life.write.reset();
    waitUntilRelaying(program, life.read.get());

    return {std::move(output.write), std::move(error.write), std::move(outputOnward.read),
            std::move(errorOnward.read), std::move(clientEnded.write), std::move(life.read), program};
}
