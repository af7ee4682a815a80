#pragma once

#include <QString>

namespace NumberText {

// The shortest decimal that reads back as the same double, always with a fractional
// part and never with an exponent: 2.0 as "2.0", 1712345678.25 as "1712345678.25".
QString decimal(double value);

// What printf's "%.<decimals>f" writes in the "C" locale: exact halves round to even
// (2.5 as "2", 2.25 as "2.2"), the decimal point is always ".", whatever the user's
// locale. QString::asprintf rounds halves away from zero instead.
QString fixed(double value, int decimals);

} // namespace NumberText
