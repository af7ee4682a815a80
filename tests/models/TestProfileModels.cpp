/*
 * Checks that profile, launcher settings and device JSON decodes to the expected records, and that
 * bad input fails with the right kind of failure. Each row of the decode table carries a decoder,
 * the raw bytes and the expected outcome, and verifyDecode judges them all in the same way. Rows
 * are derived from one complete sample per type by changing or removing a key, so each shows the
 * effect of that change alone. A second table covers which keys may be absent, and two plain slots
 * check profile identity and the default settings.
 */
#include "DecodeCase.h"

#include "models/ProfileModels.h"
#include "services/ReplyEnvelope.h"

#include <QJsonArray>
#include <QTest>

using namespace DecodeCase;

using ProfilesReply = PayloadEnvelope<QList<ProfileSummary>, "profiles">;

// These types travel through test data as variants. The alias ProfilesReply is needed here because
// the comma between its template arguments would otherwise split the macro's argument in two.
Q_DECLARE_METATYPE(ProfileSummary)
Q_DECLARE_METATYPE(ProfileLauncherSettings)
Q_DECLARE_METATYPE(DeviceSummary)
Q_DECLARE_METATYPE(ProfilesReply)

namespace {

const QJsonObject profileSample = object(R"({
    "profile": "pellan", "exists": true, "data_dir": "/d", "db_path": "/d/chat.db",
    "config_dir": "/d/config", "has_identity": true, "user_id": "u1", "display_name": "Pel",
    "has_password": false, "device_id": "dev1", "device_name": "Mac", "device_fingerprint": "fp"})");

// Mirrors profileSample by position. The three flags are true, true, false for exists,
// has_identity and has_password, so a mix-up with the last one shows.
ProfileSummary profileRecord()
{
    return {QStringLiteral("pellan"), true,  QStringLiteral("/d"),  QStringLiteral("/d/chat.db"),
            QStringLiteral("/d/config"), true, QStringLiteral("u1"), QStringLiteral("Pel"),
            false, QStringLiteral("dev1"), QStringLiteral("Mac"), QStringLiteral("fp")};
}

// The expected record both when the device keys are absent and when they are null.
ProfileSummary withoutDevice()
{
    ProfileSummary record = profileRecord();
    record.deviceId.reset();
    record.deviceName.reset();
    record.deviceFingerprint.reset();
    return record;
}

const QJsonObject settingsSample = object(R"({"transport": "memory", "hub_address": "10.0.0.5:9000", "log_level": "DEBUG"})");

const QJsonObject deviceSample = object(R"({
    "device_id": "dev1", "device_name": "Mac", "device_fingerprint": "fp",
    "device_public_key": "pk", "config_path": "/c/device.json"})");

} // namespace

class TestProfileModels final : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        addDecodeColumns();
        // Giving the function addresses the common type Decoder lets rows for different models
        // share one column.
        const Decoder profile = &decodeAs<ProfileSummary>;
        const Decoder settings = &decodeAs<ProfileLauncherSettings>;
        const Decoder device = &decodeAs<DeviceSummary>;
        const Decoder list = &decodeAs<ProfilesReply>;

        QTest::newRow("profile, every field") << profile << bytes(profileSample) << decoded(profileRecord());
        // The copy is changed, not the shared sample, which later rows still need whole.
        QJsonObject bare = profileSample;
        for (const char *key : {"device_id", "device_name", "device_fingerprint"})
            bare.remove(QLatin1String(key));
        QTest::newRow("profile without device") << profile << bytes(bare) << decoded(withoutDevice());
        QJsonObject nulls = profileSample;
        // insert replaces the value under an existing key, so the three keys stay present but hold
        // null.
        for (const char *key : {"device_id", "device_name", "device_fingerprint"})
            nulls.insert(QLatin1String(key), QJsonValue::Null);
        QTest::newRow("profile with null device") << profile << bytes(nulls) << decoded(withoutDevice());
        // Numbers are not converted to flags. A value of the wrong type is a Format failure, while
        // an absent required key is Missing.
        QTest::newRow("has_identity 1 is not true")
            << profile << bytes(with(profileSample, "has_identity", 1)) << failed(Failure::Format);
        QTest::newRow("device_id as a number")
            << profile << bytes(with(profileSample, "device_id", 7)) << failed(Failure::Format);

        // The first profile is complete and the second lacks has_password. The expected result is
        // a failure of the whole reply, not a list of one.
        const QJsonArray oneIncomplete{profileSample, without(profileSample, "has_password")};
        QTest::newRow("one incomplete profile fails the list")
            << list << bytes(QJsonObject{{"ok", true}, {"profiles", oneIncomplete}}) << failed(Failure::Missing);
        // Pairs with the array in the next row: the full profile comes first, the one without a
        // device second, and the order must survive decoding.
        const ProfilesReply two{true, QList<ProfileSummary>{profileRecord(), withoutDevice()}};
        QTest::newRow("profile list") << list << bytes(QJsonObject{{"ok", true}, {"profiles", QJsonArray{profileSample, bare}}})
                                      << decoded(two);

        QTest::newRow("settings")
            << settings << bytes(settingsSample)
            << decoded(ProfileLauncherSettings{QStringLiteral("memory"), QStringLiteral("10.0.0.5:9000"),
                                               QStringLiteral("DEBUG")});
        // An empty text is a valid value, unlike an absent key. QString() is a null string, but Qt
        // compares it equal to "".
        QTest::newRow("settings with an empty hub address")
            << settings << bytes(with(settingsSample, "hub_address", ""))
            << decoded(ProfileLauncherSettings{QStringLiteral("memory"), QString(), QStringLiteral("DEBUG")});

        QTest::newRow("device")
            << device << bytes(deviceSample)
            << decoded(DeviceSummary{QStringLiteral("dev1"), QStringLiteral("Mac"), QStringLiteral("fp"),
                                     QStringLiteral("pk"), QStringLiteral("/c/device.json")});
        QTest::newRow("device of empty texts equals the empty summary")
            << device
            << bytes(object(R"({"device_id":"","device_name":"","device_fingerprint":"","device_public_key":"","config_path":""})"))
            << decoded(DeviceSummary::empty());
    }
    void decodes() { verifyDecode(); }

    void requiresExactlyTheRequiredKeys_data()
    {
        addPresenceColumns();
        addPresenceRows("profile", &decodeAs<ProfileSummary>, profileSample,
                        {"device_id", "device_name", "device_fingerprint"});
        // The empty list means that no key of the settings may be absent; the same holds for the
        // device below.
        addPresenceRows("settings", &decodeAs<ProfileLauncherSettings>, settingsSample, {});
        addPresenceRows("device", &decodeAs<DeviceSummary>, deviceSample, {});
    }
    void requiresExactlyTheRequiredKeys() { verifyPresence(); }

    // id() follows the profile name and ignores the display name, whereas equality takes the
    // display name into account. A renamed profile therefore keeps its id but still compares as
    // changed.
    void identityIsTheProfileName()
    {
        ProfileSummary renamed = profileRecord();
        renamed.displayName = QStringLiteral("Other");
        QCOMPARE(renamed.id(), QStringLiteral("pellan"));
        QCOMPARE(renamed.id(), profileRecord().id());
        QVERIFY(renamed != profileRecord());
    }

    void defaultLauncherSettings()
    {
        // The extra parentheses are needed because braces do not shield commas from the QCOMPARE
        // macro.
        QCOMPARE(ProfileLauncherSettings::makeDefault(),
                 (ProfileLauncherSettings{QStringLiteral("network"), QStringLiteral("127.0.0.1:8080"),
                                          QStringLiteral("INFO")}));
    }
};

QTEST_GUILESS_MAIN(TestProfileModels)
#include "TestProfileModels.moc"
