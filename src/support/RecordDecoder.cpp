#include "RecordDecoder.h"

#include "JsonKeyConversion.h"

#include <QCborMap>
#include <QHash>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include <sys/mman.h>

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

namespace detail {

namespace {

// The snake-case spelling of a field key, or nothing when it would not convert back.
std::optional<QString> snakeCaseKey(const QString &fieldKey)
{
    QString snake;
    snake.reserve(fieldKey.size() + 4);
    for (const QChar c : fieldKey) {
        if (c >= u'A' && c <= u'Z') {
            snake += u'_';
            snake += c.toLower();
        } else {
            snake += c;
        }
    }
    if (JsonKeyConversion::fromSnakeCase(snake) != fieldKey)
        return std::nullopt;
    return snake;
}

struct Spelling
{
    QString wireKey;
    std::size_t field;
};

std::vector<KeyTable::Direct> sortedByWireKey(std::vector<Spelling> spellings)
{
    // Parsed objects hold their keys in UTF-8 byte order.
    std::stable_sort(spellings.begin(), spellings.end(), [](const Spelling &a, const Spelling &b) {
        return a.wireKey.toUtf8() < b.wireKey.toUtf8();
    });
    std::vector<KeyTable::Direct> direct;
    for (const Spelling &spelling : spellings)
        direct.push_back({QCborValue(spelling.wireKey), spelling.field});
    return direct;
}

} // namespace

KeyTable makeKeyTable(std::initializer_list<const char *> fieldKeys)
{
    KeyTable table;
    std::vector<Spelling> snakeCase;
    std::vector<Spelling> verbatim;
    std::size_t field = 0;
    for (const char *key : fieldKeys) {
        const QString fieldKey = QString::fromLatin1(key);
        table.fieldKeys.push_back(fieldKey);
        verbatim.push_back({fieldKey, field});
        if (const auto snake = snakeCaseKey(fieldKey))
            snakeCase.push_back({*snake, field});
        ++field;
    }
    table.snakeCase = sortedByWireKey(std::move(snakeCase));
    table.verbatim = sortedByWireKey(std::move(verbatim));
    return table;
}

void locateFields(const QJsonObject &object, KeyStyle style, const KeyTable &table, qsizetype *positions)
{
    std::fill_n(positions, table.fieldKeys.size(), qsizetype(-1));
    const std::vector<KeyTable::Direct> &direct = style == KeyStyle::SnakeCase ? table.snakeCase : table.verbatim;
    std::size_t expected = 0; // the direct spelling the next key most likely is
    qsizetype position = 0;
    // The same pairs seen as CBOR, which compares a key where it lies; QJsonObject would
    // hand out a new QString for every key of every row.
    const QCborMap view = QCborMap::fromJsonObject(object);
    for (auto it = view.constBegin(); it != view.constEnd(); ++it, ++position) {
        const QCborValue key = it.key();
        std::optional<std::size_t> field;
        if (expected < direct.size() && key == direct[expected].wireKey) {
            field = direct[expected++].field;
        } else {
            for (std::size_t d = 0; d < direct.size(); ++d) {
                if (key == direct[d].wireKey) {
                    field = direct[d].field;
                    expected = d + 1;
                    break;
                }
            }
        }
        if (!field) {
            // Any other spelling (unknown keys, camel case, odd underscores): convert it.
            const QString converted = fieldKey(key.toString(), style);
            for (std::size_t i = 0; i < table.fieldKeys.size(); ++i) {
                if (table.fieldKeys[i] == converted) {
                    field = i;
                    break;
                }
            }
        }
        if (field)
            positions[*field] = position;
    }
}

} // namespace detail

void adviseLargePages(void *data, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // From this size on, glibc's malloc always maps a block of its own, whatever it has
    // learnt about earlier blocks; the advice then ends with the block.
    constexpr std::size_t alwaysMapped = 32 * 1024 * 1024;
    constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
    if (bytes < alwaysMapped)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t last = (begin + bytes) & ~(hugePage - 1);
    if (last > first)
        madvise(reinterpret_cast<void *>(first), last - first, MADV_HUGEPAGE); // only advice: a refusal changes nothing
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

QJsonObject parseObject(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        failFormat();
    return document.object();
}

namespace {

template <typename Json>
qint64 exactInteger(const Json &value)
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

} // namespace

qint64 integerValue(const QJsonValue &value)
{
    return exactInteger(value);
}

qint64 integerValue(QJsonValueConstRef value)
{
    return exactInteger(value);
}

} // namespace RecordDecoding
