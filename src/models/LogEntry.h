#pragma once

#include "LauncherEvent.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

// One complete output line of the chat client.
struct LogEntry
{
    QUuid id;
    QDateTime date;
    QString stream; // "stdout" or "stderr"
    QString text;   // without its line feed; an event line keeps its prefix
    std::optional<LauncherEvent> event;

    bool operator==(const LogEntry &) const = default;
};
