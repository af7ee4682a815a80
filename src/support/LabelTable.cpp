#include "LabelTable.h"

namespace LabelTable {

QString label(const QString &value, std::initializer_list<Entry> table, const std::optional<QString> &fallback)
{
    for (const auto &[raw, text] : table) {
        if (value == QString::fromUtf8(raw))
            return QString::fromUtf8(text);
    }
    return fallback.value_or(value);
}

} // namespace LabelTable
