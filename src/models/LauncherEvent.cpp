#include "LauncherEvent.h"

LauncherEvent LauncherEvent::decode(const QByteArray &json)
{
    return RecordDecoding::decodeRecord<LauncherEvent>(json, RecordDecoding::KeyStyle::SnakeCase);
}

std::optional<LauncherEvent> LauncherEvent::fromLine(QStringView line)
{
    if (!line.startsWith(linePrefix))
        return std::nullopt;
    try {
        return decode(line.sliced(linePrefix.size()).toUtf8());
    } catch (const DecodingError &) {
        return std::nullopt; // an event line that does not decode stays an ordinary line
    }
}
