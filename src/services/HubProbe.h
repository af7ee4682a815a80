#pragma once

#include <QAbstractSocket>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

// The outcome of one Hub reachability probe.
struct HubProbeResult
{
    bool reachable = false;
    QString message;

    bool operator==(const HubProbeResult &) const = default;
};

// One TCP connection attempt to a Hub address, nothing sent, closed as soon as the
// outcome is known.
class HubProbe final
{
public:
    // Makes the socket of one attempt; tests hand in sockets that never connect.
    using SocketFactory = std::function<std::unique_ptr<QAbstractSocket>()>;

    HubProbe(); // a plain TCP socket that bypasses any proxy
    explicit HubProbe(SocketFactory makeSocket);

    // Never fails: an invalid address, a refused or failed connection and the time-out
    // are all unreachable results. The probe object may go away once this returns.
    QCoro::Task<HubProbeResult> probe(QString address, double timeoutSeconds) const;

private:
    SocketFactory m_makeSocket;
};
