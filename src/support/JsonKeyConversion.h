#pragma once

#include <QString>
#include <QStringView>

namespace JsonKeyConversion {

// snake_case on the wire to the lowerCamelCase of record fields. Keys without an
// inner underscore (including camelCase ones) pass unchanged; outer underscores stay.
QString fromSnakeCase(QStringView key);

} // namespace JsonKeyConversion
