/*
 * Checks how a line of launcher output becomes a LauncherEvent or no event at all. Qt Test calls
 * each _data slot to fill a table, then runs the slot of the same name once per row. One pair
 * gives the JSON decoder a sample and the keys it may lack; the other sends whole lines through
 * LauncherEvent::fromLine and compares the optional that comes back. JSON samples and expected
 * records are written separately, so a value changed in one has to be changed in the other.
 */
#include "DecodeCase.h"

#include "models/LauncherEvent.h"

#include <QTest>

using namespace DecodeCase;

using OptionalEvent = std::optional<LauncherEvent>;
// Lets Qt Test hold the optional in a data column and QFETCH read it back.
Q_DECLARE_METATYPE(OptionalEvent)

namespace {

const QJsonObject fullSample = object(R"({
    "type": "login", "timestamp": 1712345678.25, "state": "online", "user_id": "u1",
    "display_name": "Pel", "profile": "pellan", "stage": "hub", "error": "none", "exit_code": 3})");

// The values go by position, and two swapped texts would still compile, so their order must follow
// LauncherEvent.
LauncherEvent fullEvent()
{
    return {QStringLiteral("login"), 1712345678.25, QStringLiteral("online"), QStringLiteral("u1"),
            QStringLiteral("Pel"), QStringLiteral("pellan"), QStringLiteral("hub"), QStringLiteral("none"), 3};
}

// Fields other than these two keep their defaults, which is what an event decoded without those
// keys has to equal.
LauncherEvent bareEvent(const char *type, double timestamp)
{
    LauncherEvent event;
    event.type = QString::fromUtf8(type);
    event.timestamp = timestamp;
    return event;
}

} // namespace

class TestLauncherEvent final : public QObject
{
    Q_OBJECT

private slots:
    void presence_data()
    {
        addPresenceColumns();
        // type and timestamp are not listed because an event cannot do without them.
        addPresenceRows("event", &decodeAs<LauncherEvent>, fullSample,
                        {"state", "user_id", "display_name", "profile", "stage", "error", "exit_code"});
    }
    void presence() { verifyPresence(); }

    // A line is an event line only with the exact prefix and one object that decodes whole.
    void fromLine_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<OptionalEvent>("expected");

        const QString prefix = QStringLiteral("QLM_EVENT ");
        QTest::newRow("every field") << prefix + QString::fromUtf8(bytes(fullSample)) << OptionalEvent(fullEvent());
        QTest::newRow("only type and timestamp")
            << prefix + R"({"type":"ready","timestamp":5})" << OptionalEvent(bareEvent("ready", 5));
        // Both user_id and userId fill the same field.
        LauncherEvent camel = bareEvent("ready", 1);
        camel.userId = QStringLiteral("u2");
        QTest::newRow("userId spelled in camel case")
            << prefix + R"({"type":"ready","timestamp":1,"userId":"u2"})" << OptionalEvent(camel);
        QTest::newRow("unknown keys ignored, white space around")
            << prefix + R"(  {"type":"ready","timestamp":1,"extra":[1,2]}  )" << OptionalEvent(bareEvent("ready", 1));
        LauncherEvent chinese = bareEvent("fatal_error", 2);
        chinese.error = QStringLiteral("无法连接 Hub");
        QTest::newRow("non-ASCII text")
            << prefix + R"({"type":"fatal_error","timestamp":2,"error":"无法连接 Hub"})" << OptionalEvent(chinese);
        LauncherEvent big = bareEvent("exit", 1);
        // This is 2^53 + 1. A double would round it to 9007199254740992, so the row fails if the
        // number passes through floating point on its way.
        big.exitCode = Q_INT64_C(9007199254740993);
        QTest::newRow("exit_code beyond a double stays exact")
            << prefix + R"({"type":"exit","timestamp":1,"exit_code":9007199254740993})" << OptionalEvent(big);

        // From here on the expected value is an empty optional: a bad line gives no event, not a
        // partly filled one.
        QTest::newRow("exit_code 1.5") << prefix + R"({"type":"x","timestamp":1,"exit_code":1.5})" << OptionalEvent();
        QTest::newRow("timestamp as a string") << prefix + R"({"type":"x","timestamp":"1"})" << OptionalEvent();
        QTest::newRow("no timestamp") << prefix + R"({"type":"x"})" << OptionalEvent();
        QTest::newRow("type null") << prefix + R"({"type":null,"timestamp":1})" << OptionalEvent();
        // An optional key may be absent, but a value of the wrong type still rejects the whole
        // line.
        QTest::newRow("optional text as a number") << prefix + R"({"type":"x","timestamp":1,"stage":4})" << OptionalEvent();
        QTest::newRow("not an object") << prefix + R"(["type","x"])" << OptionalEvent();
        QTest::newRow("text after the object") << prefix + R"({"type":"x","timestamp":1} tail)" << OptionalEvent();
        QTest::newRow("plain text") << prefix + "starting" << OptionalEvent();
        QTest::newRow("prefix without its blank") << R"(QLM_EVENT{"type":"x","timestamp":1})" << OptionalEvent();
        QTest::newRow("prefix in lower case") << R"(qlm_event {"type":"x","timestamp":1})" << OptionalEvent();
        // Blanks are accepted around the object but not ahead of the prefix.
        QTest::newRow("blank before the prefix") << R"( QLM_EVENT {"type":"x","timestamp":1})" << OptionalEvent();
        QTest::newRow("ordinary line") << QStringLiteral("INFO connected") << OptionalEvent();
    }

    void fromLine()
    {
        QFETCH(QString, line);
        QFETCH(OptionalEvent, expected);
        QCOMPARE(LauncherEvent::fromLine(line), expected);
    }
};

QTEST_GUILESS_MAIN(TestLauncherEvent)
#include "TestLauncherEvent.moc"
