/*
 * Checks decoding of the environment report, its parts and the set-up reply, plus the status
 * label, the ids and the empty result. Sample functions build JSON and record functions build the
 * matching C++ values, with the smaller parts nested in the larger ones, so a change to one part
 * reaches both the report and the set-up reply. Rows alter a copy of a sample and expect either a
 * record or a kind of failure. The set-up reply takes one step more than the rest: it is decoded
 * as an envelope and then converted to a result.
 */
#include "DecodeCase.h"

#include "models/EnvironmentModels.h"

#include <QJsonArray>
#include <QTest>

using namespace DecodeCase;

Q_DECLARE_METATYPE(EnvironmentCheckReport)
Q_DECLARE_METATYPE(EnvironmentCheckItem)
Q_DECLARE_METATYPE(BootstrapStep)
Q_DECLARE_METATYPE(BootstrapLogEntry)
Q_DECLARE_METATYPE(CopyableCommand)
Q_DECLARE_METATYPE(EnvironmentBootstrapResult)

namespace {

// The set-up reply is read as its envelope and handed on as the result it converts to.
QVariant decodeSetUpReply(const QByteArray &json)
{
    // The variant holds the envelope on success and something else on failure.
    const QVariant envelope = decodeAs<EnvironmentBootstrapEnvelope>(json);
    // A failure is passed on unchanged, so the rows can compare it with failed() just as they do
    // for the other decoders.
    if (!envelope.canConvert<EnvironmentBootstrapEnvelope>())
        return envelope;
    // The conversion leaves out the reply's ok flag, for which the result has no field.
    return QVariant::fromValue(envelope.value<EnvironmentBootstrapEnvelope>().asResult());
}

const QJsonObject itemSample = object(R"({"key": "python", "title": "Python", "status": "warning",
    "message": "3.9 found", "repair_hint": "install 3.11"})");

EnvironmentCheckItem itemRecord()
{
    return {QStringLiteral("python"), QStringLiteral("Python"), QStringLiteral("warning"), QStringLiteral("3.9 found"),
            QStringLiteral("install 3.11")};
}

// The checks are inserted from itemSample instead of being written into the text, so the single
// check and the report cannot drift apart.
QJsonObject reportSample()
{
    QJsonObject report = object(R"({"status": "warning", "project_root": "/p", "profile": "", "checked_at": 1712345678.5})");
    report.insert(QStringLiteral("checks"), QJsonArray{itemSample});
    return report;
}

EnvironmentCheckReport reportRecord()
{
    // The profile is a null QString while the JSON has an empty string; QString compares the two
    // as equal.
    return {QStringLiteral("warning"), QStringLiteral("/p"), QString(), 1712345678.5, {itemRecord()}};
}

const QJsonObject stepSample = object(R"({"key": "venv", "title": "venv", "status": "done", "message": "created",
    "repair_hint": ""})");

BootstrapStep stepRecord()
{
    return {QStringLiteral("venv"), QStringLiteral("venv"), QStringLiteral("done"), QStringLiteral("created"), QString()};
}

const QJsonObject logSample = object(R"({"level": "error", "message": "m", "command": "pip install", "detail": "d",
    "exit_code": 1})");

// The default of 1 matches logSample. Other callers pass nullopt or a negative code to reach the
// special cases of decoding and of the id.
BootstrapLogEntry logRecord(std::optional<qint64> exitCode = 1)
{
    return {QStringLiteral("error"), QStringLiteral("m"), QStringLiteral("pip install"), QStringLiteral("d"), exitCode};
}

const QJsonObject commandSample = object(R"({"title": "Create venv", "command": "python3 -m venv .venv"})");

CopyableCommand commandRecord()
{
    return {QStringLiteral("Create venv"), QStringLiteral("python3 -m venv .venv")};
}

// Holds every key of the reply. The presence test takes its list of optional keys from this
// object, so a key added here is treated as optional there unless it is removed from that list.
QJsonObject setUpSample()
{
    QJsonObject reply = object(R"({"ok": true, "status": "failed", "next_actions": ["retry"], "venv_path": "/p/.venv",
        "python_executable": "/p/.venv/bin/python", "planned_commands": ["pip install -r requirements.txt"]})");
    reply.insert(QStringLiteral("steps"), QJsonArray{stepSample});
    reply.insert(QStringLiteral("logs"), QJsonArray{logSample});
    reply.insert(QStringLiteral("copyable_commands"), QJsonArray{commandSample});
    reply.insert(QStringLiteral("report"), reportSample());
    return reply;
}

EnvironmentBootstrapResult setUpRecord()
{
    // The status is "failed" although the sample has ok set to true, which shows that the result
    // takes its status from the reply's own field and not from the flag.
    return {QStringLiteral("failed"),
            {stepRecord()},
            {logRecord()},
            {QStringLiteral("retry")},
            {commandRecord()},
            QStringLiteral("/p/.venv"),
            QStringLiteral("/p/.venv/bin/python"),
            QList<QString>{QStringLiteral("pip install -r requirements.txt")},
            reportRecord()};
}

} // namespace

class TestEnvironmentModels final : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        addDecodeColumns();
        const Decoder report = &decodeAs<EnvironmentCheckReport>;
        const Decoder log = &decodeAs<BootstrapLogEntry>;
        const Decoder setUp = &decodeSetUpReply;

        QTest::newRow("report") << report << bytes(reportSample()) << decoded(reportRecord());
        // One complete check followed by an incomplete one: the report fails as a whole instead of
        // dropping the second.
        QTest::newRow("check without repair hint fails the report")
            << report << bytes(with(reportSample(), "checks", QJsonArray{itemSample, without(itemSample, "repair_hint")}))
            << failed(Failure::Missing);
        QTest::newRow("checked_at as text") << report << bytes(with(reportSample(), "checked_at", "now"))
                                            << failed(Failure::Format);
        // A single check object in place of the list is not wrapped into a list of one.
        QTest::newRow("checks not a list") << report << bytes(with(reportSample(), "checks", itemSample))
                                           << failed(Failure::Format);

        QTest::newRow("log entry") << log << bytes(logSample) << decoded(logRecord());
        // The exit code is the one optional key of a log entry, and its absence is kept as an
        // empty optional instead of becoming 0.
        QTest::newRow("log entry without exit code") << log << bytes(without(logSample, "exit_code"))
                                                     << decoded(logRecord(std::nullopt));
        // A number with no fractional part counts as an integer, so 1.0 gives 1, while 1.5 in the
        // next row is refused and not rounded.
        QTest::newRow("exit code 1.0") << log << bytes(with(logSample, "exit_code", 1.0)) << decoded(logRecord());
        QTest::newRow("exit code 1.5") << log << bytes(with(logSample, "exit_code", 1.5)) << failed(Failure::Format);
        // 1e19 is whole but larger than the qint64 maximum of about 9.22e18. It must be reported
        // as an error, not wrapped or clamped.
        QTest::newRow("exit code beyond 64 bits")
            << log << bytes(with(logSample, "exit_code", 1e19)) << failed(Failure::Format);

        QTest::newRow("set-up reply, every field") << setUp << bytes(setUpSample()) << decoded(setUpRecord());
        // With nothing but the flag, each field takes the value it has in empty(), including the
        // status.
        QTest::newRow("set-up reply of only ok") << setUp << QByteArray(R"({"ok": true})")
                                                 << decoded(EnvironmentBootstrapResult::empty());
        QJsonObject nulls = QJsonObject{{"ok", true}};
        // These are all the keys of the reply except ok. Setting each to null must give the same
        // result as leaving them all out.
        for (const char *key : {"status", "steps", "logs", "next_actions", "copyable_commands", "venv_path",
                                "python_executable", "planned_commands", "report"})
            nulls.insert(QLatin1String(key), QJsonValue::Null);
        QTest::newRow("set-up reply of nulls") << setUp << bytes(nulls) << decoded(EnvironmentBootstrapResult::empty());
        EnvironmentBootstrapResult plannedNothing = EnvironmentBootstrapResult::empty();
        // In empty() this optional has no value; here it holds a list without entries. The two are
        // different results, so the decoder must not fold an empty array into absence.
        plannedNothing.plannedCommands = QList<QString>{};
        QTest::newRow("empty planned commands stay present")
            << setUp << QByteArray(R"({"ok": true, "planned_commands": []})") << decoded(plannedNothing);
        // The flag is required even though it does not appear in the result.
        QTest::newRow("set-up reply without ok") << setUp << bytes(without(setUpSample(), "ok")) << failed(Failure::Missing);
        // The report may be left out or null, but if it is sent it must be complete. The same
        // holds for steps and commands in the next rows.
        QTest::newRow("incomplete report fails the set-up reply")
            << setUp << bytes(with(setUpSample(), "report", without(reportSample(), "project_root")))
            << failed(Failure::Missing);
        QTest::newRow("incomplete step fails the set-up reply")
            << setUp << bytes(with(setUpSample(), "steps", QJsonArray{without(stepSample, "title")}))
            << failed(Failure::Missing);
        QTest::newRow("incomplete command fails the set-up reply")
            << setUp << bytes(with(setUpSample(), "copyable_commands", QJsonArray{without(commandSample, "command")}))
            << failed(Failure::Missing);
    }
    void decodes() { verifyDecode(); }

    // The last argument of each call lists the keys that may be missing; an empty list means that
    // every key of the sample is required.
    void requiresExactlyTheRequiredKeys_data()
    {
        addPresenceColumns();
        addPresenceRows("report", &decodeAs<EnvironmentCheckReport>, reportSample(), {});
        addPresenceRows("check", &decodeAs<EnvironmentCheckItem>, itemSample, {});
        addPresenceRows("step", &decodeAs<BootstrapStep>, stepSample, {});
        addPresenceRows("log", &decodeAs<BootstrapLogEntry>, logSample, {"exit_code"});
        addPresenceRows("command", &decodeAs<CopyableCommand>, commandSample, {});
        // Taking all keys and removing the required one leaves nine optional keys, with no second
        // list to maintain.
        QStringList setUpOptional = setUpSample().keys();
        setUpOptional.removeAll(QStringLiteral("ok"));
        addPresenceRows("set-up reply", &decodeAs<EnvironmentBootstrapEnvelope>, setUpSample(), setUpOptional);
    }
    void requiresExactlyTheRequiredKeys() { verifyPresence(); }

    // Only the exact texts "ok", "warning" and "error" have a label. Other input comes back
    // unchanged, without trimming or case folding, so a status unknown to the program still shows
    // as sent.
    void labelsTheReportStatus_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("ok") << "ok" << "就绪";
        QTest::newRow("warning") << "warning" << "需注意";
        QTest::newRow("error") << "error" << "有错误";
        QTest::newRow("unknown passes") << "unknown" << "unknown";
        QTest::newRow("letter case counts") << "OK" << "OK";
        QTest::newRow("blanks count") << " ok" << " ok";
        QTest::newRow("empty") << "" << "";
    }
    void labelsTheReportStatus()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        EnvironmentCheckReport report = reportRecord();
        // The label must follow from the status alone, so the other fields keep their sample
        // values.
        report.status = status;
        QCOMPARE(report.label(), label);
    }

    // The ids are computed while the rows are built; the test slot only compares two strings.
    void identities_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("check by key") << itemRecord().id() << "python";
        QTest::newRow("step by key") << stepRecord().id() << "venv";
        // Empty command and detail keep their separators. The parts error, m, nothing, nothing and
        // 1 joined by hyphens give three hyphens in a row.
        const BootstrapLogEntry bare{QStringLiteral("error"), QStringLiteral("m"), QString(), QString(), 1};
        QTest::newRow("log entry with empty parts") << bare.id() << "error-m---1";
        QTest::newRow("log entry without exit code") << logRecord(std::nullopt).id() << "error-m-pip install-d--999";
        // Both sides are computed. An absent exit code is written as -999, so such an entry has
        // the same id as one whose code really is -999.
        QTest::newRow("absent exit code reads as -999") << logRecord(std::nullopt).id() << logRecord(-999).id();
        // The two hyphens before the 9 are the separator and the minus sign.
        QTest::newRow("negative exit code") << logRecord(-9).id() << "error-m-pip install-d--9";
        QTest::newRow("command by title and text") << commandRecord().id() << "Create venv-python3 -m venv .venv";
    }
    void identities()
    {
        QFETCH(QString, identity);
        QFETCH(QString, expected);
        QCOMPARE(identity, expected);
    }

    // Pins down what empty() contains, since the decode rows above use it as their expected value.
    // The four lists are empty, while the last four fields have no value at all.
    void emptyResultNeedsAction()
    {
        const EnvironmentBootstrapResult expected{QStringLiteral("needs_action"), {}, {}, {}, {},
                                                  std::nullopt, std::nullopt, std::nullopt, std::nullopt};
        QCOMPARE(EnvironmentBootstrapResult::empty(), expected);
    }
};

QTEST_GUILESS_MAIN(TestEnvironmentModels)
#include "TestEnvironmentModels.moc"
