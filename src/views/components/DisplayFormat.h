#pragma once

#include <QString>

// Sizes, dates and percentages of records, as the pages show them. Every value is
// checked before it is converted: a record may carry anything, and a bad value shows as
// "-" instead of a wrong text (or undefined behaviour in the conversion).
namespace DisplayFormat {

// A file size in the locale's units (1000-based, as file managers count); "-" for a
// negative size.
QString fileSize(qint64 bytes);

// Unix seconds as the locale's short date and time in the local time zone; "-" for 0,
// negative, NaN, infinite and values past the year 9999.
QString shortDate(double unixSeconds);

// A percentage rounded to a whole number, printf style, so that 99.6 shows 100%; "-" for
// NaN and infinities.
QString percent(double value);

} // namespace DisplayFormat
