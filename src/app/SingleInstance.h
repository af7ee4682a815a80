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
// behind by a killed program is stale (its process is gone, or it names the starting process
// itself) and is taken over, and with it the socket; so is a lock file that names no holder
// at all. A lock held on another machine
// that shares the folder is never taken: the start ends and names that machine. Which
// machine holds it is told by the machine id the lock records, not by the host name, which
// may have changed since the holder started.
class SingleInstance final : public QObject
{
    Q_OBJECT

public:
    // configPath: the configuration file; the lock lies beside it and the socket's name
    // follows from it.
    explicit SingleInstance(const QString &configPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Takes the lock, or hands over to the program holding it. Nothing: this process goes
    // on, as the first or, where no lock or socket can be had, without the guard. Otherwise
    // the status to end with: 0 once the running program has opened its new window, 1 when
    // it does not answer or runs on another machine.
    std::optional<int> handOverToRunning();

    // For the first: answers every handover by calling openWindow, which returns the number
    // of windows open after it, and sends that number back.
    void listen(std::function<int()> openWindow);

    static QString lockPath(const QString &configPath);

private:
    // Nothing: the holder went away without answering.
    std::optional<int> askForWindow(QLocalSocket &socket, const QDeadlineTimer &deadline);
    void answer(QLocalSocket *socket);

    QString m_configPath;
    std::optional<QString> m_serverPath;
    QLockFile m_lock;
    QLocalServer *m_server = nullptr;
    std::function<int()> m_openWindow;
};
