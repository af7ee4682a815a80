#pragma once

// Table helpers for the record tests: a row names the decoder of its record, the payload
// bytes and what must come out (the record, or the kind of decoding failure).

#include "services/ReplyEnvelope.h"
#include "support/DecodingError.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QMetaType>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace RecordDecodeTesting {

enum class Failure { Missing, Format };

// What a decode gave: the record itself or a Failure, both as a variant so that one
// table can hold several record types.
using Decoder = QVariant (*)(const QByteArray &payload);

// The payload is decoded where the bridge meets it: inside a reply envelope.
template <typename R>
QVariant decodePayload(const QByteArray &payload)
{
    const QByteArray reply = R"({"ok":true,"payload":)" + payload + "}";
    try {
        const auto envelope = ReplyDecoder::decode<PayloadEnvelope<R, "payload">>(reply);
        return envelope.payload ? QVariant::fromValue(*envelope.payload) : QVariant();
    } catch (const DecodingError &error) {
        return QVariant::fromValue(error.kind() == DecodingError::Kind::DataMissing ? Failure::Missing
                                                                                   : Failure::Format);
    }
}

// A copy of the object with keys set, or removed when the value is undefined.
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

inline const QJsonValue absent{QJsonValue::Undefined};

inline QByteArray bytes(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

inline QByteArray bytes(std::initializer_list<std::pair<const char *, QJsonValue>> members)
{
    return bytes(edited(QJsonObject(), members));
}

// A copy of a record with one change, for the expected column.
template <typename R, typename Change>
R changed(R record, Change change)
{
    change(record);
    return record;
}

inline QVariant failed(Failure failure)
{
    return QVariant::fromValue(failure);
}

} // namespace RecordDecodeTesting

Q_DECLARE_METATYPE(RecordDecodeTesting::Failure)
Q_DECLARE_METATYPE(RecordDecodeTesting::Decoder)
