/*
 * Checks decoding of the Hub's discovery answer, administration status, log-in result and destroy
 * result, and also the ids and the built-in defaults. Each JSON sample has a matching expected
 * record, and the status sample is put together from the runtime, storage and device samples.
 * Decode rows alter a copy of a sample and, where the change is acceptable, the record in the same
 * way. Presence rows state which keys may be missing, and the last test compares the defaults with
 * answers that carry the same values.
 */
#include "DecodeCase.h"

#include "models/HubModels.h"

#include <QJsonArray>
#include <QTest>

using namespace DecodeCase;

Q_DECLARE_METATYPE(HubDiscoveryResult)
Q_DECLARE_METATYPE(HubRuntimeInfo)
Q_DECLARE_METATYPE(HubAdminStatusBody)
Q_DECLARE_METATYPE(HubAdminDevice)
Q_DECLARE_METATYPE(HubAdminStatus)
Q_DECLARE_METATYPE(HubAdminAuthResult)
Q_DECLARE_METATYPE(HubAdminDestroyResult)

namespace {

// Hosts and ports all differ from one another, so a decoder that read a value from the wrong key
// would fail the comparison.
const QJsonObject discoverySample = object(R"({
    "hub_id": "hub-1", "hub_name": "Office", "host": "10.0.0.5", "port": 8080, "temp_file_port": 8081,
    "version": "1.2", "started_at": 1712345678.25, "discovery_port": 8082, "address": "10.0.0.5:8080",
    "response_ms": 12, "payload_host": "10.0.0.6", "source_host": "10.0.0.7", "source_address": "10.0.0.7:8080"})");

// The values follow the order of the struct's members. Many are strings or integers side by side,
// so a swapped pair compiles and is noticed only when the row fails.
HubDiscoveryResult discoveryRecord()
{
    return {QStringLiteral("hub-1"), QStringLiteral("Office"), QStringLiteral("10.0.0.5"), 8080, 8081,
            QStringLiteral("1.2"), 1712345678.25, 8082, QStringLiteral("10.0.0.5:8080"), 12,
            QStringLiteral("10.0.0.6"), QStringLiteral("10.0.0.7"), QStringLiteral("10.0.0.7:8080")};
}

const QJsonObject runtimeSample = object(R"({
    "hub_id": "hub-1", "pid": 4242, "hostname": "mac", "machine_id": "m1", "host": "0.0.0.0", "port": 8080,
    "temp_file_port": 8081, "discovery_port": 8082, "started_at": 100.5, "updated_at": 200.5, "status": "running"})");

HubRuntimeInfo runtimeRecord()
{
    return {QStringLiteral("hub-1"), 4242, QStringLiteral("mac"), QStringLiteral("m1"), QStringLiteral("0.0.0.0"),
            8080, 8081, 8082, 100.5, 200.5, QStringLiteral("running")};
}

// The three counts are 3, 4 and 5 so that none can be mistaken for another.
const QJsonObject bodySample = object(R"({
    "hub_dir": "/h", "db_path": "/h/hub.db", "device_count": 3, "offline_queue_count": 4, "event_count": 5,
    "admin_initialized": true, "temp_file_dir": "/h/tmp"})");

HubAdminStatusBody bodyRecord()
{
    return {QStringLiteral("/h"), QStringLiteral("/h/hub.db"), 3, 4, 5, true, QStringLiteral("/h/tmp")};
}

// The two times differ, which keeps first_seen and last_seen apart in the comparison.
const QJsonObject deviceSample = object(R"({
    "user_id": "u1", "device_id": "d1", "device_name": "Mac", "device_fingerprint": "fp",
    "first_seen": 10.5, "last_seen": 20.5, "trust_status": "trusted"})");

HubAdminDevice deviceRecord()
{
    return {QStringLiteral("u1"), QStringLiteral("d1"), QStringLiteral("Mac"), QStringLiteral("fp"), 10.5, 20.5,
            QStringLiteral("trusted")};
}

QJsonObject statusSample()
{
    QJsonObject status = object(R"({
        "authenticated": true, "destroy_phrase": "DESTROY HUB", "local_hub_running": true,
        "admin_available": true, "admin_username": "root", "denied_reason": "not here"})");
    status.insert(QStringLiteral("hub_runtime"), runtimeSample);
    // The inner key has the same name as the outer sample but holds the storage summary.
    status.insert(QStringLiteral("status"), bodySample);
    status.insert(QStringLiteral("devices"), QJsonArray{deviceSample});
    return status;
}

HubAdminStatus statusRecord()
{
    // The runtime, storage and device parts come last in the struct, whatever their place in the
    // JSON. The device list is spelled out as a QList because the field is an optional one.
    return {true,  QStringLiteral("DESTROY HUB"), true, true, QStringLiteral("root"), QStringLiteral("not here"),
            runtimeRecord(), bodyRecord(), QList<HubAdminDevice>{deviceRecord()}};
}

const QJsonObject authSample = object(R"({"authenticated": true, "initialized": true, "admin_username": "root", "token": "t0k"})");

const QJsonObject destroySample = object(R"({"dry_run": true, "deleted": false, "targets": ["/h/hub.db", "/h/tmp"]})");

} // namespace

class TestHubModels final : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        addDecodeColumns();
        const Decoder discovery = &decodeAs<HubDiscoveryResult>;
        const Decoder status = &decodeAs<HubAdminStatus>;
        const Decoder auth = &decodeAs<HubAdminAuthResult>;
        const Decoder destroy = &decodeAs<HubAdminDestroyResult>;

        QTest::newRow("discovery, every field") << discovery << bytes(discoverySample) << decoded(discoveryRecord());
        // Works on a copy, as the constant is used by later rows. The keys removed here must match
        // the optionals reset below and the optional keys named in the presence test.
        QJsonObject bare = discoverySample;
        for (const char *key : {"response_ms", "discovery_port", "payload_host", "source_host", "source_address"})
            bare.remove(QLatin1String(key));
        HubDiscoveryResult bareRecord = discoveryRecord();
        // Each removed key must leave an optional without a value, not a zero or an empty string.
        bareRecord.responseMs.reset();
        bareRecord.discoveryPort.reset();
        bareRecord.payloadHost.reset();
        bareRecord.sourceHost.reset();
        bareRecord.sourceAddress.reset();
        QTest::newRow("discovery without the optional keys") << discovery << bytes(bare) << decoded(bareRecord);
        // A whole number written with a decimal point is still a valid port; the next row shows
        // that 8080.5 is refused and not cut down to 8080.
        QTest::newRow("port 8080.0 is an integer")
            << discovery << bytes(with(discoverySample, "port", 8080.0)) << decoded(discoveryRecord());
        QTest::newRow("port 8080.5 is not")
            << discovery << bytes(with(discoverySample, "port", 8080.5)) << failed(Failure::Format);
        QTest::newRow("port as text") << discovery << bytes(with(discoverySample, "port", "8080")) << failed(Failure::Format);
        HubDiscoveryResult wholeStart = discoveryRecord();
        // The sample's time ends in .25. Here both sides drop the fraction, and the integer in the
        // JSON must arrive as the double 1712345678.0.
        wholeStart.startedAt = 1712345678.0;
        QTest::newRow("integer time stamp")
            << discovery << bytes(with(discoverySample, "started_at", 1712345678)) << decoded(wholeStart);

        QTest::newRow("status, every part") << status << bytes(statusSample()) << decoded(statusRecord());
        HubAdminStatus noParts = statusRecord();
        // Absent parts leave the optionals empty, in contrast to the two rows that follow.
        noParts.hubRuntime.reset();
        noParts.devices.reset();
        QTest::newRow("status without runtime and devices")
            << status << bytes(without(without(statusSample(), "hub_runtime"), "devices")) << decoded(noParts);
        HubAdminStatus emptyRuntime = statusRecord();
        // An empty object still counts as present: the optional holds a default-constructed
        // runtime. Since no runtime key is required, this does not fail.
        emptyRuntime.hubRuntime = HubRuntimeInfo{};
        QTest::newRow("runtime without keys")
            << status << bytes(with(statusSample(), "hub_runtime", QJsonObject())) << decoded(emptyRuntime);
        HubAdminStatus noDevices = statusRecord();
        // An empty array gives a list with no devices, which is a different answer from having no
        // list.
        noDevices.devices = QList<HubAdminDevice>{};
        QTest::newRow("empty device list is present")
            << status << bytes(with(statusSample(), "devices", QJsonArray())) << decoded(noDevices);
        // The failure of a nested record carries over to the status, and its kind stays Missing.
        QTest::newRow("incomplete storage summary fails the status")
            << status << bytes(with(statusSample(), "status", without(bodySample, "temp_file_dir")))
            << failed(Failure::Missing);
        // The first device is complete, so the row shows that one bad entry is enough to fail the
        // list and with it the status.
        QTest::newRow("one incomplete device fails the status")
            << status << bytes(with(statusSample(), "devices", QJsonArray{deviceSample, without(deviceSample, "user_id")}))
            << failed(Failure::Missing);
        // The runtime and its keys may all be left out, but a value that is sent must have the
        // right type. An optional part with a bad value is not treated as absent.
        QTest::newRow("runtime pid 1.5 fails the status")
            << status << bytes(with(statusSample(), "hub_runtime", with(runtimeSample, "pid", 1.5)))
            << failed(Failure::Format);
        // Booleans must be JSON booleans; a number is not converted.
        QTest::newRow("admin_initialized 1 is not true")
            << status << bytes(with(statusSample(), "status", with(bodySample, "admin_initialized", 1)))
            << failed(Failure::Format);

        QTest::newRow("auth") << auth << bytes(authSample)
                              << decoded(HubAdminAuthResult{true, true, QStringLiteral("root"), QStringLiteral("t0k")});

        QTest::newRow("destroy")
            << destroy << bytes(destroySample)
            << decoded(HubAdminDestroyResult{true, false, {QStringLiteral("/h/hub.db"), QStringLiteral("/h/tmp")}});
        // The first target is text and the second is the number 3, so each element's type matters
        // and numbers are not turned into strings.
        QTest::newRow("destroy target not text")
            << destroy << bytes(with(destroySample, "targets", QJsonArray{"/h", 3})) << failed(Failure::Format);
    }
    void decodes() { verifyDecode(); }

    void requiresExactlyTheRequiredKeys_data()
    {
        addPresenceColumns();
        addPresenceRows("discovery", &decodeAs<HubDiscoveryResult>, discoverySample,
                        {"discovery_port", "response_ms", "payload_host", "source_host", "source_address"});
        // The storage summary under "status" is missing from this list and so is required, unlike
        // the runtime and the devices.
        addPresenceRows("status", &decodeAs<HubAdminStatus>, statusSample(), {"destroy_phrase", "hub_runtime", "devices"});
        // Passing the sample's own keys as the optional ones says that the runtime requires
        // nothing, in line with the row "runtime without keys" above.
        addPresenceRows("runtime", &decodeAs<HubRuntimeInfo>, runtimeSample, runtimeSample.keys());
        addPresenceRows("storage", &decodeAs<HubAdminStatusBody>, bodySample, {});
        // Only user_id and device_id are required, the two values from which the device's id is
        // built.
        addPresenceRows("device", &decodeAs<HubAdminDevice>, deviceSample,
                        {"device_name", "device_fingerprint", "first_seen", "last_seen", "trust_status"});
        addPresenceRows("auth", &decodeAs<HubAdminAuthResult>, authSample, {});
        addPresenceRows("destroy", &decodeAs<HubAdminDestroyResult>, destroySample, {});
    }
    void requiresExactlyTheRequiredKeys() { verifyPresence(); }

    void identities_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("expected");
        HubDiscoveryResult unnamed = discoveryRecord();
        // Without a hub id the id falls back to the address.
        unnamed.hubId.clear();
        HubDiscoveryResult unnamedTwin = unnamed;
        // The name is changed to show that it plays no part in the fallback: the twin has the same
        // address and so the same id.
        unnamedTwin.hubName = QStringLiteral("Other");
        QTest::newRow("Hub by its id") << discoveryRecord().id() << "hub-1";
        QTest::newRow("Hub without id by its address") << unnamed.id() << "10.0.0.5:8080";
        QTest::newRow("Hubs without id share the address") << unnamedTwin.id() << unnamed.id();
        QTest::newRow("device by user and device") << deviceRecord().id() << "u1:d1";
        HubAdminDevice anonymous = deviceRecord();
        anonymous.userId.clear();
        // An empty user keeps the colon, so the id is ":d1" and not "d1".
        QTest::newRow("device without user") << anonymous.id() << ":d1";
    }
    void identities()
    {
        QFETCH(QString, identity);
        QFETCH(QString, expected);
        QCOMPARE(identity, expected);
    }

    // The defaults are not simply what an answer with empty values decodes to. The test shows
    // where the two agree and where they part.
    void defaultsDifferFromDecodedEmptyAnswers()
    {
        const HubAdminStatus fallback = HubAdminStatus::makeDefault();
        // The phrase is wrapped in an optional to match the type of the field in the comparison.
        QCOMPARE(fallback.destroyPhrase, std::optional<QString>(QStringLiteral("DESTROY HUB")));
        // A status that says the same as the default except for the phrase leaves the phrase absent.
        const QByteArray emptyStatus = R"({"authenticated":false,"local_hub_running":false,"admin_available":false,)"
                                       R"("admin_username":"admin","denied_reason":"","status":{"hub_dir":"","db_path":"",)"
                                       R"("device_count":0,"offline_queue_count":0,"event_count":0,"admin_initialized":false,)"
                                       R"("temp_file_dir":""}})";
        // Calls the decoder directly and gets the record itself, with no variant in between as in
        // the rows above.
        HubAdminStatus decodedStatus = RecordDecoding::decodeRecord<HubAdminStatus>(emptyStatus);
        // The order of these steps matters. The records must differ first and be equal once the
        // phrase is filled in, which proves that the phrase is the only difference.
        QVERIFY(decodedStatus != fallback);
        decodedStatus.destroyPhrase = QStringLiteral("DESTROY HUB");
        QCOMPARE(decodedStatus, fallback);

        // Every key is required here, so the text spells them all out. The log-in default has no
        // extra value and equals the decoded answer at once, with "admin" as the user name.
        const QByteArray emptyAuth = R"({"authenticated":false,"initialized":false,"admin_username":"admin","token":""})";
        QCOMPARE(RecordDecoding::decodeRecord<HubAdminAuthResult>(emptyAuth), HubAdminAuthResult::makeDefault());
    }
};

QTEST_GUILESS_MAIN(TestHubModels)
#include "TestHubModels.moc"
