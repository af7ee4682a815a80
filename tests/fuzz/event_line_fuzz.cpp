// Feeds arbitrary chat-client output lines to the event-line parser: it may find no
// event, never crash.
#include "models/LauncherEvent.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString line = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)LauncherEvent::fromLine(line);
    (void)LauncherEvent::fromLine(QStringLiteral("QLM_EVENT ") + line);
    return 0;
}
