#pragma once

// One table-driven decoder for every record read from JSON. A record lists its
// fields once:
//
//     struct ProfileSummary {
//         QString profile;
//         std::optional<QString> displayName;
//         bool operator==(const ProfileSummary &) const = default;
//         static constexpr auto fields() {
//             using namespace RecordDecoding;
//             return std::tuple{field("profile", &ProfileSummary::profile),
//                               field("displayName", &ProfileSummary::displayName)};
//         }
//     };
//
// A plain field is required (absent or null fails), a std::optional one may be absent
// or null, and a fieldOr one keeps the value of the base record it is decoded onto.
//
// A ValueCodec<T> decodes one present, non-null value. The decoder hands it a
// QJsonValueConstRef into the parsed document, which saves copying every value; a
// specialisation may just as well take a const QJsonValue &.
//
// Decoded from an object the decoder owns (an rvalue, as every byte array is parsed
// into), lists and records are taken apart as they are read: each element's JSON is
// released as soon as its record exists, so the records reuse the memory the document
// gives back instead of adding to it. A large reply then needs about the larger of the
// two, not both, and the cost a row stays the same at any size.

#include "DecodingError.h"

#include <QByteArray>
#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace RecordDecoding {

// Replies and event lines use snake_case keys; the configuration file uses field names as they are.
enum class KeyStyle { SnakeCase, Verbatim };

enum class WhenMissing { Fail, KeepBase };

template <typename Record, typename T>
struct Field
{
    const char *key;
    T Record::*member;
    WhenMissing whenMissing = WhenMissing::Fail;
};

template <typename Record, typename T>
constexpr Field<Record, T> field(const char *key, T Record::*member)
{
    return {key, member, WhenMissing::Fail};
}

// For the tolerant records: a missing or null key keeps the base record's value.
template <typename Record, typename T>
constexpr Field<Record, T> fieldOr(const char *key, T Record::*member)
{
    return {key, member, WhenMissing::KeepBase};
}

template <typename T>
concept DecodableRecord = requires { T::fields(); };

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

[[noreturn]] void failMissing();
[[noreturn]] void failFormat();

// The wire key as the record's field key: converted from snake case, or verbatim.
QString fieldKey(const QString &wireKey, KeyStyle style);

// The bytes must hold exactly one JSON object with only white space around it.
QJsonObject parseObject(const QByteArray &json);

// Exact whole number within the signed 64-bit range; never through a double when the
// text was an integer.
qint64 integerValue(const QJsonValue &value);
qint64 integerValue(QJsonValueConstRef value);

template <typename T>
struct ValueCodec;

template <DecodableRecord R>
R decodeRecord(const QJsonObject &object, KeyStyle style = KeyStyle::SnakeCase, R base = R{});
template <DecodableRecord R>
R decodeRecord(QJsonObject &&object, KeyStyle style = KeyStyle::SnakeCase, R base = R{});

// Lists and records also decode from a value the decoder holds alone, taking it apart.
template <typename T>
concept Takeable = requires(QJsonValue value, KeyStyle style) {
    ValueCodec<T>::take(std::move(value), style);
};

template <>
struct ValueCodec<QString>
{
    template <typename Json>
    static QString decode(const Json &value, KeyStyle)
    {
        if (!value.isString())
            failFormat();
        return value.toString();
    }
};

template <>
struct ValueCodec<bool>
{
    template <typename Json>
    static bool decode(const Json &value, KeyStyle)
    {
        if (!value.isBool())
            failFormat();
        return value.toBool();
    }
};

template <>
struct ValueCodec<qint64>
{
    template <typename Json>
    static qint64 decode(const Json &value, KeyStyle)
    {
        return integerValue(value);
    }
};

template <>
struct ValueCodec<double>
{
    template <typename Json>
    static double decode(const Json &value, KeyStyle)
    {
        if (!value.isDouble())
            failFormat();
        return value.toDouble();
    }
};

// A list of a few hundred thousand records fills one block so large that the allocator
// maps it fresh from the system at every decode and unmaps it when freed; filling it then
// costs a page fault every 4 KiB, which grows the cost a row with the size. Such a block
// is asked for in huge pages where the system offers them; smaller blocks are left alone.
void adviseLargePages(void *data, std::size_t bytes);

template <typename T>
void reserve(QList<T> &list, qsizetype count)
{
    list.reserve(count);
    adviseLargePages(list.data(), std::size_t(count) * sizeof(T));
}

// Lists are all or nothing: one bad element fails the whole value.
template <typename T>
struct ValueCodec<QList<T>>
{
    template <typename Json>
    static QList<T> decode(const Json &value, KeyStyle style)
    {
        if (!value.isArray())
            failFormat();
        const QJsonArray array = value.toArray();
        QList<T> result;
        reserve(result, array.size());
        for (auto it = array.constBegin(); it != array.constEnd(); ++it) {
            const QJsonValueConstRef element = *it;
            if (element.isNull())
                failMissing();
            result.append(ValueCodec<T>::decode(element, style));
        }
        return result;
    }

    static QList<T> take(QJsonValue value, KeyStyle style)
    {
        if constexpr (Takeable<T>)
            return takeElements(std::move(value), style);
        else
            return decode(value, style); // its elements hold nothing to give back early
    }

private:
    static QList<T> takeElements(QJsonValue value, KeyStyle style)
    {
        if (!value.isArray())
            failFormat();
        QJsonArray array = value.toArray();
        value = QJsonValue(); // the array's only holder is now this function
        QList<T> result;
        reserve(result, array.size());
        for (qsizetype i = 0; i < array.size(); ++i) {
            QJsonValue element = array.at(i);
            if (element.isNull())
                failMissing();
            array[i] = QJsonValue(); // its JSON goes as soon as the record exists
            result.append(ValueCodec<T>::take(std::move(element), style));
        }
        return result;
    }
};

// Maps keep their keys verbatim (status codes such as deleted_local stay as sent).
template <typename T>
struct ValueCodec<QMap<QString, T>>
{
    template <typename Json>
    static QMap<QString, T> decode(const Json &value, KeyStyle style)
    {
        if (!value.isObject())
            failFormat();
        const QJsonObject object = value.toObject();
        QMap<QString, T> result;
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            const QJsonValueConstRef element = it.value();
            if (element.isNull())
                failMissing();
            result.insert(it.key(), ValueCodec<T>::decode(element, style));
        }
        return result;
    }
};

template <DecodableRecord R>
struct ValueCodec<R>
{
    template <typename Json>
    static R decode(const Json &value, KeyStyle style)
    {
        if (!value.isObject())
            failFormat();
        return decodeRecord<R>(value.toObject(), style);
    }

    static R take(QJsonValue value, KeyStyle style)
    {
        if (!value.isObject())
            failFormat();
        QJsonObject object = value.toObject();
        value = QJsonValue();
        return decodeRecord<R>(std::move(object), style);
    }
};

namespace detail {

template <typename T>
struct Unwrapped
{
    using type = T;
};
template <typename T>
struct Unwrapped<std::optional<T>>
{
    using type = T;
};

// The field's value is the object's member at position, or absent when that is -1. From
// an object the decoder owns, a list or record is taken out and taken apart.
template <typename R, typename T, typename Object>
void assignField(R &record, const Field<R, T> &field, Object &object, qsizetype position, KeyStyle style)
{
    const bool missing = position < 0 || (object.constBegin() + position).value().isNull();
    if (missing && field.whenMissing == WhenMissing::KeepBase)
        return;
    if (missing) {
        if constexpr (IsOptional<T>::value)
            record.*field.member = std::nullopt;
        else
            failMissing();
        return;
    }
    using Value = typename Unwrapped<T>::type;
    if constexpr (!std::is_const_v<Object> && Takeable<Value>) {
        const auto slot = object.begin() + position;
        QJsonValue value = slot.value();
        slot.value() = QJsonValue();
        record.*field.member = ValueCodec<Value>::take(std::move(value), style);
    } else {
        record.*field.member = ValueCodec<Value>::decode((object.constBegin() + position).value(), style);
    }
}

// The field keys of one record type and the wire spellings that stand for them directly:
// for snake-case objects the snake-case form of each key (when it converts back to the
// key), for verbatim objects the key itself. The direct spellings are sorted as objects
// sort their keys, so matching usually costs one comparison a key.
struct KeyTable
{
    struct Direct
    {
        QCborValue wireKey; // compared where the object holds its key, without a copy
        std::size_t field;
    };
    std::vector<QString> fieldKeys;
    std::vector<Direct> snakeCase;
    std::vector<Direct> verbatim;
};

KeyTable makeKeyTable(std::initializer_list<const char *> fieldKeys);

template <typename Table, std::size_t... I>
KeyTable keyTableOf(const Table &table, std::index_sequence<I...>)
{
    return makeKeyTable({std::get<I>(table).key...});
}

// For each field, the position in the object of the key that converts to its field key,
// or -1. Exactly as if every key were converted in turn, the later key winning.
void locateFields(const QJsonObject &object, KeyStyle style, const KeyTable &table, qsizetype *positions);

template <DecodableRecord R, typename Object>
R decodeFields(Object &object, KeyStyle style, R base)
{
    static constexpr auto table = R::fields();
    constexpr std::size_t count = std::tuple_size_v<std::remove_cv_t<decltype(table)>>;
    using Indices = std::make_index_sequence<count>;
    static const KeyTable keyTable = keyTableOf(table, Indices{});

    std::array<qsizetype, count> positions;
    locateFields(object, style, keyTable, positions.data());

    R record = std::move(base);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (assignField(record, std::get<I>(table), object, positions[I], style), ...);
    }(Indices{});
    return record;
}

} // namespace detail

template <DecodableRecord R>
R decodeRecord(const QJsonObject &object, KeyStyle style, R base)
{
    return detail::decodeFields<R>(object, style, std::move(base));
}

template <DecodableRecord R>
R decodeRecord(QJsonObject &&object, KeyStyle style, R base)
{
    QJsonObject owned = std::move(object);
    return detail::decodeFields<R>(owned, style, std::move(base));
}

template <DecodableRecord R>
R decodeRecord(const QByteArray &json, KeyStyle style = KeyStyle::SnakeCase, R base = R{})
{
    return decodeRecord<R>(parseObject(json), style, std::move(base));
}

} // namespace RecordDecoding
