#include "NumberText.h"

#include <QLocale>

#include <array>
#include <cmath>
#include <cstdio>
#include <locale.h>
#include <vector>
#if defined(__APPLE__)
#include <xlocale.h>
#endif

namespace NumberText {

QString decimal(double value)
{
    if (!std::isfinite(value))
        return QString::number(value);
    // Qt's own shortest digits: floating-point std::to_chars needs macOS 13.3. Qt drops the
    // sign of a negative zero, which is kept here.
    if (value == 0)
        return std::signbit(value) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.'))
        text += QLatin1String(".0");
    return text;
}

QString fixed(double value, int decimals)
{
    // The application follows the user's locale (a comma as decimal point in many), so
    // the "C" locale is taken for this thread's call only.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = uselocale(cLocale);
    std::array<char, 64> buffer{};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.*f", decimals, value);
    QString text;
    if (length >= 0 && std::size_t(length) < buffer.size()) {
        text = QString::fromLatin1(buffer.data(), length);
    } else if (length >= 0) {
        // Large magnitudes write all their integer digits.
        std::vector<char> large(std::size_t(length) + 1);
        std::snprintf(large.data(), large.size(), "%.*f", decimals, value);
        text = QString::fromLatin1(large.data(), length);
    }
    uselocale(previous);
    return text;
}

} // namespace NumberText
