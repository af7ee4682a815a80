#include "support/HubAddressValidator.h"

#include <QTest>

using OptionalEndpoint = std::optional<HubEndpoint>;
Q_DECLARE_METATYPE(OptionalEndpoint)

class TestHubAddressValidator final : public QObject
{
    Q_OBJECT

private slots:
    void split_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<OptionalEndpoint>("expected");

        const auto valid = [](const char *host, quint16 port) {
            return OptionalEndpoint(HubEndpoint{QString::fromUtf8(host), port});
        };
        QTest::newRow("IPv4 with port") << "192.168.1.20:8080" << valid("192.168.1.20", 8080);
        QTest::newRow("host name") << "hub.local:9000" << valid("hub.local", 9000);
        QTest::newRow("lowest port") << "h:1" << valid("h", 1);
        QTest::newRow("highest port") << "h:65535" << valid("h", 65535);
        QTest::newRow("leading plus sign") << "h:+8080" << valid("h", 8080);
        QTest::newRow("leading zeros") << "h:008080" << valid("h", 8080);
        QTest::newRow("many leading zeros") << "h:0000000000000000000000000080" << valid("h", 80);
        QTest::newRow("tab inside the host") << "my\thub:80" << valid("my\thub", 80);
        QTest::newRow("host kept as written") << "LOCALHOST:80" << valid("LOCALHOST", 80);

        QTest::newRow("no port") << "192.168.1.5" << OptionalEndpoint();
        QTest::newRow("empty") << "" << OptionalEndpoint();
        QTest::newRow("no host") << ":8080" << OptionalEndpoint();
        QTest::newRow("colon and nothing") << "h:" << OptionalEndpoint();
        QTest::newRow("port 0") << "h:0" << OptionalEndpoint();
        QTest::newRow("port 65536") << "h:65536" << OptionalEndpoint();
        QTest::newRow("negative port") << "h:-80" << OptionalEndpoint();
        QTest::newRow("minus zero") << "h:-0" << OptionalEndpoint();
        QTest::newRow("sign only") << "h:+" << OptionalEndpoint();
        QTest::newRow("two signs") << "h:++80" << OptionalEndpoint();
        QTest::newRow("beyond 64 bits") << "h:99999999999999999999999" << OptionalEndpoint();
        QTest::newRow("letters in the port") << "h:80a" << OptionalEndpoint();
        QTest::newRow("non-ASCII digits") << QStringLiteral("h:８０") << OptionalEndpoint();
        QTest::newRow("space inside the host") << "my hub:80" << OptionalEndpoint();
        QTest::newRow("blank before the host") << " h:80" << OptionalEndpoint();
        QTest::newRow("blank after the port") << "h:80 " << OptionalEndpoint();
        QTest::newRow("two colons") << "h:80:81" << OptionalEndpoint();
        QTest::newRow("IPv6") << "::1" << OptionalEndpoint();
        QTest::newRow("bracketed IPv6 with port") << "[::1]:8080" << OptionalEndpoint();
    }

    void split()
    {
        QFETCH(QString, address);
        QFETCH(OptionalEndpoint, expected);
        QCOMPARE(HubAddressValidator::split(address), expected);
        QCOMPARE(HubAddressValidator::isValid(address), expected.has_value());
    }
};

QTEST_GUILESS_MAIN(TestHubAddressValidator)
#include "TestHubAddressValidator.moc"
