#pragma once

// Locale-dependent texts (sizes, dates) in tests: American English in UTC, so that the
// expected texts can be written down.

#include <QLocale>

#include <cstdlib>
#include <ctime>

inline void useFixedLocale()
{
    qputenv("TZ", "UTC");
    tzset();
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}
