#include "services/HubProbe.h"

#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A socket that goes nowhere: it records where it was sent and answers as scripted, so
// the time-out and the once-only delivery run without any network target.
class ScriptedSocket final : public QTcpSocket
{
public:
    enum class Reply { silent, connectedThenFailed, failedThenConnected };

    ScriptedSocket(Reply reply, QString *host, quint16 *port)
        : m_reply(reply)
        , m_host(host)
        , m_port(port)
    {
    }

    using QTcpSocket::connectToHost;
    void connectToHost(const QString &host, quint16 port, OpenMode, NetworkLayerProtocol) override
    {
        *m_host = host;
        *m_port = port;
        if (m_reply == Reply::connectedThenFailed) {
            Q_EMIT connected();
            fail();
        } else if (m_reply == Reply::failedThenConnected) {
            fail();
            Q_EMIT connected();
        }
    }

private:
    void fail()
    {
        setSocketError(QAbstractSocket::NetworkError);
        setErrorString(QStringLiteral("scripted failure"));
        Q_EMIT errorOccurred(QAbstractSocket::NetworkError);
    }

    Reply m_reply;
    QString *m_host;
    quint16 *m_port;
};

// The port of a server that listened on 127.0.0.1 a moment ago and no longer does.
quint16 closedLocalPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost))
        qFatal("cannot listen on 127.0.0.1");
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace

Q_DECLARE_METATYPE(ScriptedSocket::Reply)
Q_DECLARE_METATYPE(HubProbeResult)

class TestHubProbe final : public QObject
{
    Q_OBJECT

private slots:
    void listeningPortIsReachableAndLeftAtOnce()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QString address = QStringLiteral("127.0.0.1:") + QString::number(server.serverPort());

        const HubProbeResult result = TestSupport::await(HubProbe().probe(address, 30.0));
        QCOMPARE(result, (HubProbeResult{true, QStringLiteral("Hub 可达")}));

        QTRY_VERIFY(server.hasPendingConnections());
        QTcpSocket *accepted = server.nextPendingConnection();
        // The probe sends nothing and closes its side as soon as it knows.
        QTRY_COMPARE_WITH_TIMEOUT(accepted->state(), QAbstractSocket::UnconnectedState, 30000);
        QCOMPARE(accepted->readAll(), QByteArray());
    }

    // A refused connection is a failure of its own, reported long before a generous
    // time-out; await gives up after 60 s, so a probe waiting for its deadline fails.
    void refusedPortFailsWithoutWaiting()
    {
        const QString address = QStringLiteral("127.0.0.1:") + QString::number(closedLocalPort());
        const HubProbeResult result = TestSupport::await(HubProbe().probe(address, 3600.0), 60000);
        QVERIFY(!result.reachable);
        QVERIFY2(result.message != QStringLiteral("连接超时"), qPrintable(result.message));
        QVERIFY(!result.message.isEmpty());
    }

    void invalidAddressOpensNothing_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("no port") << "127.0.0.1";
        QTest::newRow("port 0") << "127.0.0.1:0";
        QTest::newRow("IPv6") << "[::1]:8080";
        QTest::newRow("blank around") << " 127.0.0.1:8080 ";
    }

    void invalidAddressOpensNothing()
    {
        QFETCH(QString, address);
        int socketsMade = 0;
        const HubProbe probe([&] {
            ++socketsMade;
            return std::make_unique<QTcpSocket>();
        });
        const HubProbeResult result = TestSupport::await(probe.probe(address, 30.0));
        QCOMPARE(result, (HubProbeResult{false, QStringLiteral("Hub 地址格式无效")}));
        QCOMPARE(socketsMade, 0);
    }

    // A Hub that answers in the last moments before the time-out still counts: the
    // time-out is started where a timer allowed to fire early would do so.
    void timeOutNeverComesEarly()
    {
        QString host;
        quint16 port = 0;
        const HubProbe probe(
            [&] { return std::make_unique<ScriptedSocket>(ScriptedSocket::Reply::silent, &host, &port); });
        TestSupport::alignDeadlineJustPastSecond(1200, 30);
        QElapsedTimer clock;
        clock.start();
        const HubProbeResult result = TestSupport::await(probe.probe(QStringLiteral("127.0.0.1:42"), 1.2));
        const qint64 elapsedMs = clock.elapsed();
        QCOMPARE(result, (HubProbeResult{false, QStringLiteral("连接超时")}));
        QVERIFY2(elapsedMs >= 1200, qPrintable(QString::number(elapsedMs)));
    }

    // Exactly one result: the first of connected, failed and the deadline.
    void firstOutcomeWins_data()
    {
        QTest::addColumn<ScriptedSocket::Reply>("reply");
        QTest::addColumn<double>("timeout");
        QTest::addColumn<HubProbeResult>("expected");

        const HubProbeResult timedOut{false, QStringLiteral("连接超时")};
        QTest::newRow("never answers") << ScriptedSocket::Reply::silent << 0.05 << timedOut;
        QTest::newRow("never answers, no time at all") << ScriptedSocket::Reply::silent << 0.0 << timedOut;
        QTest::newRow("negative time-out") << ScriptedSocket::Reply::silent << -1.0 << timedOut;
        QTest::newRow("connected, then failed, deadline due")
            << ScriptedSocket::Reply::connectedThenFailed << 0.0 << HubProbeResult{true, QStringLiteral("Hub 可达")};
        QTest::newRow("failed, then connected")
            << ScriptedSocket::Reply::failedThenConnected << 30.0
            << HubProbeResult{false, QStringLiteral("scripted failure")};
    }

    void firstOutcomeWins()
    {
        QFETCH(ScriptedSocket::Reply, reply);
        QFETCH(double, timeout);
        QFETCH(HubProbeResult, expected);

        QString host;
        quint16 port = 0;
        const HubProbe probe([&] { return std::make_unique<ScriptedSocket>(reply, &host, &port); });
        const HubProbeResult result = TestSupport::await(probe.probe(QStringLiteral("127.0.0.1:+0042"), timeout));
        QCOMPARE(result, expected);
        QCOMPARE(host, QStringLiteral("127.0.0.1"));
        QCOMPARE(port, quint16(42));
    }
};

QTEST_GUILESS_MAIN(TestHubProbe)
#include "TestHubProbe.moc"
