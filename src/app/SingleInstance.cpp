#include "SingleInstance.h"

#include "PrivateSocketPath.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>

#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

namespace {

// What a second start sends, one line; anything longer is not ours.
constexpr char openWindowRequest[] = "open-window";
constexpr qint64 longestRequest = 64;
// How long a second start waits for the running program to listen and answer: it listens
// once its first window is open.
constexpr int answerTimeoutMs = 20000;
// A starting program writes its lock file right after creating it; one that names no holder
// for this long was left empty or garbled.
constexpr int unreadableLockGraceMs = 500;

const auto noAnswer = QStringLiteral("Vantorel 工作台已在运行，但没有应答");
const auto unguarded = QStringLiteral("，本次启动不检查 Vantorel 工作台是否已在运行");

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

void printLine(FILE *stream, const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stream);
    std::fflush(stream);
}

// A start that gave up waiting has closed its end: what it asked for would show nowhere.
bool askerIsPresent(const QLocalSocket &socket)
{
    if (socket.state() != QLocalSocket::ConnectedState)
        return false;
    char byte = 0;
    const ssize_t peeked = ::recv(int(socket.socketDescriptor()), &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return peeked > 0 || (peeked < 0 && (errno == EAGAIN || errno == EWOULDBLOCK));
}

// The holder a lock file names, from the lines QLockFile writes: process id, program, host
// name, then machine id and boot id (missing from locks of older programs, empty where the
// system tells none).
struct LockHolder
{
    qint64 process = 0;
    QString host;
    QByteArray machineId;

    // Its socket is within reach only there. The host name alone cannot tell: a laptop's
    // follows its network while the program runs, and two machines may bear one name. Where
    // both sides know a machine id it decides, read as Qt reads it for the lock; a lock of an
    // earlier boot of this machine is stale and taken by tryLock, which compares the boot id.
    bool isOfThisMachine() const
    {
        const QByteArray ownMachineId = QSysInfo::machineUniqueId();
        if (!machineId.isEmpty() && !ownMachineId.isEmpty())
            return machineId == ownMachineId;
        return host.isEmpty() || host == QSysInfo::machineHostName();
    }

    // A lock of this machine in this starting process's own name was left by a program
    // that has gone: no other process can be this one. In a pid namespace (a sandbox, a
    // container) every start gets the same id, which Qt takes for a live holder.
    bool isThisProcess() const { return process == QCoreApplication::applicationPid() && isOfThisMachine(); }
};

// Nothing where the file names no holder; its lines are short.
std::optional<LockHolder> readLockHolder(const QString &lockPath)
{
    QFile file(lockPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    const QList<QByteArray> lines = file.read(4096).split('\n');
    bool counted = false;
    const qint64 process = lines.value(0).toLongLong(&counted);
    if (process <= 0 || !counted)
        return std::nullopt;
    return LockHolder{process, QString::fromUtf8(lines.value(2)), lines.value(3)};
}

} // namespace

SingleInstance::SingleInstance(const QString &configPath, QObject *parent)
    : QObject(parent)
    , m_configPath(configPath)
    , m_lock(lockPath(configPath))
{
    // Held for the program's whole life: only a holder that has gone makes it stale, never
    // its age.
    m_lock.setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::lockPath(const QString &configPath)
{
    return QFileInfo(configPath).absolutePath() + QStringLiteral("/vantorel.lock");
}

std::optional<int> SingleInstance::handOverToRunning()
{
    QStringList refusals;
    m_serverPath = PrivateSocketPath::find(m_configPath, &refusals);
    if (!m_serverPath) {
        // A lock without a socket would only make later starts wait for an answer.
        printLine(stderr, QStringLiteral("找不到只有当前用户可写、路径又不过长的文件夹来放置本地套接字（")
                              + refusals.join(QStringLiteral("；")) + u'）' + unguarded);
        return std::nullopt;
    }
    // The folder may not exist before the first save; making it writes no configuration.
    QDir().mkpath(QFileInfo(m_lock.fileName()).absolutePath());
    const QDeadlineTimer deadline(answerTimeoutMs);
    QElapsedTimer unreadable;
    for (;;) {
        // Tried again on every turn: the holder may have gone meanwhile.
        if (m_lock.tryLock(0))
            return std::nullopt;
        if (m_lock.error() != QLockFile::LockFailedError) {
            // Without a lock the program runs as it would without this guard.
            printLine(stderr, QStringLiteral("无法创建锁文件 ") + m_lock.fileName() + unguarded);
            return std::nullopt;
        }
        const std::optional<LockHolder> holder = readLockHolder(m_lock.fileName());
        if (!holder) {
            if (!unreadable.isValid()) {
                unreadable.start();
            } else if (unreadable.hasExpired(unreadableLockGraceMs)) {
                // Qt removes it only where no live holder has it open and locked.
                unreadable.invalidate();
                if (m_lock.removeStaleLockFile())
                    continue;
            }
        } else {
            unreadable.invalidate();
            // Qt removes it only where no live holder has it open and locked: in another pid
            // namespace a holder of the same id may still run, and is then asked as any other.
            if (holder->isThisProcess() && m_lock.removeStaleLockFile())
                continue;
            // Only a holder on this machine can listen there, whatever its lock names.
            QLocalSocket socket;
            socket.connectToServer(*m_serverPath);
            if (socket.waitForConnected(remainingMs(deadline))) {
                if (const std::optional<int> status = askForWindow(socket, deadline))
                    return status;
            } else if (!holder->isOfThisMachine()) {
                // Its socket lies on that machine, out of reach; whether it still runs cannot be
                // told from here.
                printLine(stderr, QStringLiteral("Vantorel 工作台已在另一台计算机 %1 上运行（锁文件 %2）。"
                                                 "那里的程序若已不在运行，请删除该锁文件后再启动")
                                      .arg(holder->host, m_lock.fileName()));
                return 1;
            }
        }
        if (deadline.hasExpired())
            break;
        QThread::msleep(50);
    }
    printLine(stderr, noAnswer);
    return 1;
}

std::optional<int> SingleInstance::askForWindow(QLocalSocket &socket, const QDeadlineTimer &deadline)
{
    socket.write(QByteArray(openWindowRequest) + '\n');
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState
           && socket.waitForReadyRead(remainingMs(deadline))) {
    }
    bool counted = false;
    const int windows = socket.readLine().trimmed().toInt(&counted);
    if (counted) {
        printLine(stdout,
                  QStringLiteral("Vantorel 工作台已在运行，已在其中打开新窗口（共 %1 个窗口）").arg(windows));
        return 0;
    }
    // Closed without an answer: the holder has gone, and its lock with it.
    if (socket.state() != QLocalSocket::ConnectedState)
        return std::nullopt;
    printLine(stderr, noAnswer);
    return 1;
}

void SingleInstance::listen(std::function<int()> openWindow)
{
    if (!m_serverPath || !m_lock.isLocked())
        return; // running without the guard
    m_openWindow = std::move(openWindow);
    const QString &path = *m_serverPath;
    // Whatever socket lies there is left from a program that has gone: the lock is ours.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        printLine(stderr, QStringLiteral("无法监听 ") + path + QStringLiteral(": ") + m_server->errorString() + unguarded);
        // Nobody could ever reach this program; later starts must not wait for it.
        m_lock.unlock();
        return;
    }
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        }
    });
}

void SingleInstance::answer(QLocalSocket *socket)
{
    if (!socket->canReadLine()) {
        if (socket->bytesAvailable() > longestRequest)
            socket->abort();
        return;
    }
    if (socket->readLine(longestRequest + 1).trimmed() == openWindowRequest && askerIsPresent(*socket))
        socket->write(QByteArray::number(m_openWindow()) + '\n');
    // Leaves once the answer has been written.
    socket->disconnectFromServer();
}
