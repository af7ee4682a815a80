#pragma once

#include <QString>

namespace NumberText {

// The shortest decimal that reads back as the same double, always with a fractional
// part and never with an exponent: 2.0 as "2.0", 1712345678.25 as "1712345678.25".
QString decimal(double value);

} // namespace NumberText
