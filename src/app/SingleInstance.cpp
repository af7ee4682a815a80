#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

// What a second start sends, one line; anything longer is not ours.
constexpr char openWindowRequest[] = "open-window";
constexpr qint64 longestRequest = 64;
// How long a second start waits for the running program to listen and answer: it listens
// once its first window is open.
constexpr int answerTimeoutMs = 20000;

const auto noAnswer = QStringLiteral("Vantorel 工作台已在运行，但没有应答");

int remainingMs(const QDeadlineTimer &deadline)
{
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

void printLine(FILE *stream, const QString &text)
{
    std::fputs((text + u'\n').toUtf8().constData(), stream);
    std::fflush(stream);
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

QString SingleInstance::serverPath(const QString &configPath)
{
    // The runtime folder belongs to the user alone (0700), so another user can neither
    // reach the socket nor put one of their own in its place.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    const QByteArray key = QCryptographicHash::hash(QFileInfo(configPath).absoluteFilePath().toUtf8(),
                                                    QCryptographicHash::Sha256)
                               .toHex()
                               .left(16);
    return folder + QStringLiteral("/vantorel-") + QString::fromLatin1(key);
}

std::optional<int> SingleInstance::handOverToRunning()
{
    // The folder may not exist before the first save; making it writes no configuration.
    QDir().mkpath(QFileInfo(m_lock.fileName()).absolutePath());
    const QDeadlineTimer deadline(answerTimeoutMs);
    for (;;) {
        // Tried again on every turn: the holder may have gone meanwhile.
        if (m_lock.tryLock(0))
            return std::nullopt;
        if (m_lock.error() != QLockFile::LockFailedError) {
            // Without a lock the program runs as it would without this guard.
            printLine(stderr, QStringLiteral("无法创建锁文件 ") + m_lock.fileName());
            return std::nullopt;
        }
        QLocalSocket socket;
        socket.connectToServer(serverPath(m_configPath));
        if (socket.waitForConnected(remainingMs(deadline)))
            return askForWindow(socket, deadline);
        if (deadline.hasExpired())
            break;
        QThread::msleep(50);
    }
    printLine(stderr, noAnswer);
    return 1;
}

int SingleInstance::askForWindow(QLocalSocket &socket, const QDeadlineTimer &deadline)
{
    socket.write(QByteArray(openWindowRequest) + '\n');
    while (!socket.canReadLine() && socket.state() == QLocalSocket::ConnectedState
           && socket.waitForReadyRead(remainingMs(deadline))) {
    }
    bool counted = false;
    const int windows = socket.readLine().trimmed().toInt(&counted);
    if (!counted) {
        printLine(stderr, noAnswer);
        return 1;
    }
    printLine(stdout, QStringLiteral("Vantorel 工作台已在运行，已在其中打开新窗口（共 %1 个窗口）").arg(windows));
    return 0;
}

void SingleInstance::listen(std::function<int()> openWindow)
{
    m_openWindow = std::move(openWindow);
    const QString path = serverPath(m_configPath);
    // Whatever socket lies there is left from a program that has gone: the lock is ours.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        printLine(stderr, QStringLiteral("无法监听 ") + path + QStringLiteral(": ") + m_server->errorString());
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
    if (socket->readLine(longestRequest + 1).trimmed() == openWindowRequest)
        socket->write(QByteArray::number(m_openWindow()) + '\n');
    // Leaves once the answer has been written.
    socket->disconnectFromServer();
}
