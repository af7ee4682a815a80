#pragma once

#include <QString>

#include <initializer_list>
#include <optional>
#include <utility>

namespace LabelTable {

using Entry = std::pair<const char *, const char *>; // raw value, label (UTF-8)

// The label of a raw value in a small display table; a value the table does not hold
// shows the fallback, or itself when there is none.
QString label(const QString &value, std::initializer_list<Entry> table,
              const std::optional<QString> &fallback = std::nullopt);

} // namespace LabelTable
