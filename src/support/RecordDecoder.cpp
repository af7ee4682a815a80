#include "RecordDecoder.h"

#include "JsonKeyConversion.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

namespace RecordDecoding {

void failMissing()
{
    throw DecodingError(DecodingError::Kind::DataMissing);
}

void failFormat()
{
    throw DecodingError(DecodingError::Kind::DataCorrupted);
}

QString fieldKey(const QString &wireKey, KeyStyle style)
{
    if (style == KeyStyle::Verbatim || !wireKey.contains(u'_'))
        return wireKey;
    // Replies repeat the same few keys in every row; a bounded cache keeps conversion cheap
    // without letting hostile input grow it.
    thread_local QHash<QString, QString> cache;
    if (const auto it = cache.constFind(wireKey); it != cache.constEnd())
        return it.value();
    if (cache.size() >= 4096)
        cache.clear();
    return cache.insert(wireKey, JsonKeyConversion::fromSnakeCase(wireKey)).value();
}

QJsonObject parseObject(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        failFormat();
    return document.object();
}

qint64 integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        failFormat();
    // toInteger keeps integers exact and falls back to the default for a fraction or
    // an out-of-range double; two defaults tell a real zero from a refusal.
    const qint64 result = value.toInteger(0);
    if (result == 0 && value.toInteger(1) != 0)
        failFormat();
    return result;
}

} // namespace RecordDecoding
