#pragma once

#include "support/RecordDecoder.h"

#include <QByteArray>

#include <algorithm>
#include <cstddef>
#include <optional>

// What every reply may say about itself; also read for a run that exited non-zero.
struct BaseEnvelope
{
    std::optional<bool> ok;
    std::optional<QString> error;

    bool operator==(const BaseEnvelope &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("ok", &BaseEnvelope::ok), field("error", &BaseEnvelope::error)};
    }
};

// A payload key as a template argument, so each typed envelope is one line.
template <std::size_t N>
struct PayloadKey
{
    char text[N];
    constexpr PayloadKey(const char (&key)[N]) { std::copy_n(key, N, text); }
};

// The common reply shape: a required ok and one optional payload under its key.
template <typename Payload, PayloadKey Key>
struct PayloadEnvelope
{
    bool ok = false;
    std::optional<Payload> payload;

    bool operator==(const PayloadEnvelope &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("ok", &PayloadEnvelope::ok), field(Key.text, &PayloadEnvelope::payload)};
    }
};

namespace ReplyDecoder {

// The base envelope of a reply, or nothing when the bytes are not one.
std::optional<BaseEnvelope> decodeBase(const QByteArray &standardOutput);

// Checks a parsed reply's base envelope; ok false raises commandError with the text whole.
void checkBase(const QJsonObject &reply);

// A reply of a run that exited with status 0, decoded as the envelope E.
template <RecordDecoding::DecodableRecord E>
E decode(const QByteArray &standardOutput)
{
    QJsonObject reply = RecordDecoding::parseObject(standardOutput);
    checkBase(reply);
    return RecordDecoding::decodeRecord<E>(std::move(reply));
}

} // namespace ReplyDecoder
