#include "DisplayFormat.h"

#include "support/NumberText.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace DisplayFormat {

namespace {

const QString none = QStringLiteral("-");

// 9999-12-31 23:59:59 UTC: the last moment a four-digit year can show.
constexpr double latestSeconds = 253402300799.0;

} // namespace

QString fileSize(qint64 bytes)
{
    // The formatter takes the magnitude of its argument, which overflows for the
    // smallest value; no file has a negative size anyway.
    if (bytes < 0)
        return none;
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

QString shortDate(double unixSeconds)
{
    // The comparisons are false for NaN, so it falls out here too.
    if (!(unixSeconds > 0 && unixSeconds <= latestSeconds))
        return none;
    const auto msecs = static_cast<qint64>(std::llround(unixSeconds * 1000.0));
    return QLocale().toString(QDateTime::fromMSecsSinceEpoch(msecs), QLocale::ShortFormat);
}

QString percent(double value)
{
    if (!std::isfinite(value))
        return none;
    return NumberText::fixed(value, 0) + QStringLiteral("%");
}

} // namespace DisplayFormat
