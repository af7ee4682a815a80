/*
 * Reads a reply's ok and error: decodeBase turns undecodable bytes into nothing, while checkBase
 * lets the decoding error through.
 */
#include "ReplyEnvelope.h"

#include "ControlCLIError.h"

namespace ReplyDecoder {

std::optional<BaseEnvelope> decodeBase(const QByteArray &standardOutput)
{
    try {
        return RecordDecoding::decodeRecord<BaseEnvelope>(standardOutput);
    } catch (const DecodingError &) {
        return std::nullopt;
    }
}

void checkBase(const QJsonObject &reply)
{
    const auto base = RecordDecoding::decodeRecord<BaseEnvelope>(reply);
    // An absent ok passes, since an empty optional never equals false.
    if (base.ok == false)
        throw ControlCLIError::commandError(base.error.value_or(QStringLiteral("control CLI command failed")));
}

} // namespace ReplyDecoder
