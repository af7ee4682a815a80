#include "NumberText.h"

#include <array>
#include <charconv>
#include <cmath>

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

} // namespace NumberText
