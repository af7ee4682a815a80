#pragma once

// Table helpers for the record tests. A row names the record type it decodes (a Decoder),
// the JSON bytes and what must come out: the record, or the kind of decoding failure.
// Both travel as a QVariant so that one table can hold several record types.

#include "services/ReplyEnvelope.h"
#include "support/DecodingError.h"
#include "support/RecordDecoder.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QStringList>
#include <QTest>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace DecodeCase {

enum class Failure { Missing, Format };

using Decoder = QVariant (*)(const QByteArray &json);

} // namespace DecodeCase

Q_DECLARE_METATYPE(DecodeCase::Failure)
Q_DECLARE_METATYPE(DecodeCase::Decoder)

namespace DecodeCase {

inline QVariant failed(Failure failure)
{
    return QVariant::fromValue(failure);
}

inline QVariant failed(const DecodingError &error)
{
    return failed(error.kind() == DecodingError::Kind::DataMissing ? Failure::Missing : Failure::Format);
}

// The JSON is the record itself.
template <typename R>
QVariant decodeAs(const QByteArray &json)
{
    try {
        return QVariant::fromValue(RecordDecoding::decodeRecord<R>(json));
    } catch (const DecodingError &error) {
        return failed(error);
    }
}

// The JSON is a payload, decoded where the bridge meets it: inside a reply envelope, where a
// null payload reads as absent (an invalid variant).
template <typename R>
QVariant decodePayload(const QByteArray &payload)
{
    const QByteArray reply = R"({"ok":true,"payload":)" + payload + "}";
    try {
        const auto envelope = ReplyDecoder::decode<PayloadEnvelope<R, "payload">>(reply);
        return envelope.payload ? QVariant::fromValue(*envelope.payload) : QVariant();
    } catch (const DecodingError &error) {
        return failed(error);
    }
}

template <typename R>
QVariant decoded(const R &record)
{
    return QVariant::fromValue(record);
}

// A copy of a record with one change, for the expected column.
template <typename R, typename Change>
R changed(R record, Change change)
{
    change(record);
    return record;
}

// Samples are written as JSON text; an unreadable sample is a broken test, not a case.
inline QJsonObject object(const char *json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray(json), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        qFatal("sample is not a JSON object: %s", json);
    return document.object();
}

// The value that removes a key in edited().
inline const QJsonValue absent{QJsonValue::Undefined};

// A copy of the object with keys set, or removed when the value is absent.
inline QJsonObject edited(QJsonObject object, std::initializer_list<std::pair<const char *, QJsonValue>> changes)
{
    for (const auto &[key, value] : changes) {
        if (value.isUndefined())
            object.remove(QLatin1String(key));
        else
            object.insert(QLatin1String(key), value);
    }
    return object;
}

inline QJsonObject with(const QJsonObject &object, const char *key, const QJsonValue &value)
{
    return edited(object, {{key, value}});
}

inline QJsonObject without(const QJsonObject &object, const char *key)
{
    return edited(object, {{key, absent}});
}

inline QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QByteArray bytes(std::initializer_list<std::pair<const char *, QJsonValue>> members)
{
    return bytes(edited(QJsonObject(), members));
}

// The columns of a presence table.
inline void addPresenceColumns()
{
    QTest::addColumn<Decoder>("decoder");
    QTest::addColumn<QJsonObject>("sample");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("optional");
}

// One row per wire key of a complete sample: the keys named optional may be absent or
// null, every other one is required.
inline void addPresenceRows(const char *record, Decoder decoder, const QJsonObject &sample,
                            const QStringList &optionalKeys)
{
    for (const QString &key : sample.keys()) {
        const bool optional = optionalKeys.contains(key);
        QTest::addRow("%s.%s", record, qPrintable(key)) << decoder << sample << key << optional;
    }
}

// A required key absent or null fails the whole record as missing data; an optional one
// absent or null decodes, alike both ways and unlike the complete sample.
inline void verifyPresence()
{
    QFETCH(Decoder, decoder);
    QFETCH(QJsonObject, sample);
    QFETCH(QString, key);
    QFETCH(bool, optional);

    QJsonObject absentKey = sample;
    absentKey.remove(key);
    QJsonObject null = sample;
    null.insert(key, QJsonValue::Null);
    const QVariant complete = decoder(bytes(sample));
    const QVariant withoutKey = decoder(bytes(absentKey));
    const QVariant nullKey = decoder(bytes(null));

    QVERIFY(complete.metaType() != QMetaType::fromType<Failure>());
    if (optional) {
        QCOMPARE(withoutKey.metaType(), complete.metaType());
        QCOMPARE(nullKey, withoutKey);
        QVERIFY(withoutKey != complete);
    } else {
        QCOMPARE(withoutKey, failed(Failure::Missing));
        QCOMPARE(nullKey, failed(Failure::Missing));
    }
}

// The columns of a decode table and its check.
inline void addDecodeColumns()
{
    QTest::addColumn<Decoder>("decoder");
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QVariant>("expected");
}

inline void verifyDecode()
{
    QFETCH(Decoder, decoder);
    QFETCH(QByteArray, json);
    QFETCH(QVariant, expected);
    const QVariant actual = decoder(json);
    // The type first: it tells a failure from a record in the test's output.
    QCOMPARE(actual.metaType().name(), expected.metaType().name());
    QCOMPARE(actual, expected);
}

} // namespace DecodeCase
