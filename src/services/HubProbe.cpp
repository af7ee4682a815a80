#include "HubProbe.h"

#include "support/HubAddressValidator.h"

#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>
#include <coroutine>
#include <utility>

namespace {

// Delivers the first of connected, failed and timed out; the later ones find it resolved.
// The waiting coroutine resumes from the event loop, never inside a socket signal, so it
// may destroy the socket as soon as it runs.
class HubProbeCompletionState final
{
public:
    // Awaited by value: it only points back at the state, so a copy made by the compiler
    // still registers the waiting coroutine in the one place that completes it.
    struct Awaiter
    {
        HubProbeCompletionState *state;
        bool await_ready() const noexcept { return state->m_resumed; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { state->m_waiting = waiting; }
        HubProbeResult await_resume() const { return state->m_result; }
    };

    explicit HubProbeCompletionState(QObject *context)
        : m_context(context)
    {
    }

    void complete(bool reachable, QString message)
    {
        if (m_resumed)
            return;
        m_resumed = true;
        m_result = {reachable, std::move(message)};
        if (auto waiting = std::exchange(m_waiting, {}))
            QMetaObject::invokeMethod(m_context, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
    }

    Awaiter result() { return {this}; }

private:
    QObject *m_context;
    bool m_resumed = false;
    HubProbeResult m_result;
    std::coroutine_handle<> m_waiting;
};

int timeoutMilliseconds(double seconds)
{
    if (!(seconds > 0)) // also NaN
        return 0;
    return static_cast<int>(std::min(std::ceil(seconds * 1000.0), double(INT_MAX)));
}

} // namespace

HubProbe::HubProbe()
    : HubProbe([] {
        auto socket = std::make_unique<QTcpSocket>();
        socket->setProxy(QNetworkProxy::NoProxy);
        return std::unique_ptr<QAbstractSocket>(std::move(socket));
    })
{
}

HubProbe::HubProbe(SocketFactory makeSocket)
    : m_makeSocket(std::move(makeSocket))
{
}

QCoro::Task<HubProbeResult> HubProbe::probe(QString address, double timeoutSeconds) const
{
    const std::optional<HubEndpoint> endpoint = HubAddressValidator::split(address);
    if (!endpoint) {
        HubProbeResult invalid{false, QStringLiteral("Hub 地址格式无效")};
        co_return invalid;
    }

    // The coroutine resumes inside a queued call delivered to the socket, so the socket
    // must outlive that delivery.
    const auto deleteLater = [](QAbstractSocket *socket) { socket->deleteLater(); };
    const std::unique_ptr<QAbstractSocket, decltype(deleteLater)> socket(m_makeSocket().release(), deleteLater);
    QTimer deadline;
    deadline.setSingleShot(true);
    // A coarse timer may fire up to 5 % early and call a Hub that answers in time unreachable.
    deadline.setTimerType(Qt::PreciseTimer);
    HubProbeCompletionState completion(socket.get());
    QObject::connect(socket.get(), &QAbstractSocket::connected, socket.get(),
                     [&] { completion.complete(true, QStringLiteral("Hub 可达")); });
    QObject::connect(socket.get(), &QAbstractSocket::errorOccurred, socket.get(),
                     [&] { completion.complete(false, socket->errorString()); });
    QObject::connect(&deadline, &QTimer::timeout, socket.get(),
                     [&] { completion.complete(false, QStringLiteral("连接超时")); });

    deadline.start(timeoutMilliseconds(timeoutSeconds));
    socket->connectToHost(endpoint->host, endpoint->port);

    HubProbeResult result = co_await completion.result();
    QObject::disconnect(socket.get(), nullptr, socket.get(), nullptr);
    socket->abort();
    co_return result;
}
