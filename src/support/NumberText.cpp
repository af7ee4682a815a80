#include "NumberText.h"

#include <array>
#include <charconv>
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
    // Fixed notation of a double needs at most ~330 characters (the smallest subnormals).
    std::array<char, 400> buffer{};
    const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                            value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer.data(), error == std::errc() ? end - buffer.data() : 0);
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
