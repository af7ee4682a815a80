#pragma once

#include "support/RecordDecoder.h"

#include <QString>
#include <QStringView>

#include <optional>

// A structured event the chat client prints on an output line.
struct LauncherEvent
{
    QString type;
    double timestamp = 0;
    std::optional<QString> state;
    std::optional<QString> userId;
    std::optional<QString> displayName;
    std::optional<QString> profile;
    std::optional<QString> stage;
    std::optional<QString> error;
    std::optional<qint64> exitCode;

    bool operator==(const LauncherEvent &) const = default;

    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("type", &LauncherEvent::type),
                          field("timestamp", &LauncherEvent::timestamp),
                          field("state", &LauncherEvent::state),
                          field("userId", &LauncherEvent::userId),
                          field("displayName", &LauncherEvent::displayName),
                          field("profile", &LauncherEvent::profile),
                          field("stage", &LauncherEvent::stage),
                          field("error", &LauncherEvent::error),
                          field("exitCode", &LauncherEvent::exitCode)};
    }

    // What marks an output line as an event line; the JSON object follows it.
    static constexpr QStringView linePrefix = u"QLM_EVENT ";

    // Throws DecodingError when the text is not one event object.
    static LauncherEvent decode(const QByteArray &json);

    // The event of a whole output line; none for an ordinary line or one that does not decode.
    static std::optional<LauncherEvent> fromLine(QStringView line);
};
