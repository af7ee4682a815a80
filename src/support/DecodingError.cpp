/*
 * Gives each kind of decoding failure a fixed Chinese sentence and keeps the kind for callers.
 */
#include "DecodingError.h"

namespace {
QString descriptionFor(DecodingError::Kind kind)
{
    switch (kind) {
    case DecodingError::Kind::DataMissing:
        return QStringLiteral("未能读取数据，因为数据缺失。");
    case DecodingError::Kind::DataCorrupted:
        // Shares the text after the switch, which also covers values outside the enum.
        break;
    }
    return QStringLiteral("未能读取数据，因为它的格式不正确。");
}
} // namespace

DecodingError::DecodingError(Kind kind)
    : UserFacingError(descriptionFor(kind))
    , m_kind(kind)
{
}
