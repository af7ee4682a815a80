#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QDeadlineTimer;
class QLocalServer;
class QLocalSocket;

// One program per user and configuration. The first start holds a lock file beside the
// configuration for as long as it runs and listens on a local socket only its user can
// reach; a later start finds the lock held, asks the running program for a new window over
// that socket and ends, before anything has read or written the configuration. A lock left
// behind by a killed program is stale (its process is gone) and is taken over, and with it
// the socket.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // configPath: the configuration file; the lock lies beside it and the socket's name
    // follows from it.
    explicit SingleInstance(const QString &configPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands over to the program holding it. Nothing: this process is the
    // first and goes on. Otherwise the status to end with: 0 once the running program has
    // opened its new window, 1 when it does not answer.
    std::optional<int> handOverToRunning();

    // For the first: answers every handover by calling openWindow, which returns the number
    // of windows open after it, and sends that number back.
    void listen(std::function<int()> openWindow);

    static QString lockPath(const QString &configPath);
    // A per-user folder holds the socket; its name tells configurations apart.
    static QString serverPath(const QString &configPath);

private:
    int askForWindow(QLocalSocket &socket, const QDeadlineTimer &deadline);
    void answer(QLocalSocket *socket);

    QString m_configPath;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    std::function<int()> m_openWindow;
};
