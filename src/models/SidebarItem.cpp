/*
 * Maps sidebar items to their texts through one compile-time table. rawValue, title and
 * systemImage look up a row by the enumerator's number, so the row order must match the enum,
 * which the static_assert enforces. fromRawValue goes the other way by scanning the rows, and
 * allCases copies the items out in the same order.
 */
#include "SidebarItem.h"

#include <array>
#include <cstddef>

namespace SidebarItems {

namespace {

struct Row
{
    SidebarItem item;
    const char *rawValue;
    const char *title; // UTF-8
    const char *systemImage;
};

// One row per item, in sidebar order.
constexpr std::array<Row, 12> rows{{
    {SidebarItem::overview, "overview", "概览", "speedometer"},
    {SidebarItem::profiles, "profiles", "Profiles", "person.crop.circle"},
    {SidebarItem::install, "install", "安装工作台", "shippingbox.and.arrow.backward"},
    {SidebarItem::environment, "environment", "环境检查", "checklist"},
    {SidebarItem::hub, "hub", "Hub", "network"},
    {SidebarItem::devices, "devices", "设备", "desktopcomputer"},
    {SidebarItem::admin, "admin", "Admin", "exclamationmark.shield"},
    {SidebarItem::syncthing, "syncthing", "Syncthing", "arrow.triangle.2.circlepath"},
    {SidebarItem::sync, "sync", "项目同步", "folder.badge.gearshape"},
    {SidebarItem::security, "security", "安全状态", "lock.shield"},
    {SidebarItem::logs, "logs", "日志", "doc.text.magnifyingglass"},
    {SidebarItem::ai, "ai", "AI 项目助手", "sparkles"},
}};

constexpr bool rowsFollowDeclarationOrder()
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Row i must hold the enumerator with value i. If the hub (4) and devices (5) rows were
        // swapped, the check would fail at i = 4.
        if (static_cast<std::size_t>(rows[i].item) != i)
            return false;
    }
    return true;
}
static_assert(rowsFollowDeclarationOrder(), "rowOf indexes the table by the enumerator's value");

// The item must have a row: operator[] does no bounds check, and the assertion above looks only at
// rows that exist.
const Row &rowOf(SidebarItem item)
{
    return rows[static_cast<std::size_t>(item)];
}

} // namespace

QList<SidebarItem> allCases()
{
    QList<SidebarItem> items;
    items.reserve(qsizetype(rows.size()));
    for (const Row &row : rows)
        items.append(row.item);
    return items;
}

std::optional<SidebarItem> fromRawValue(const QString &rawValue)
{
    for (const Row &row : rows) {
        if (rawValue == QLatin1String(row.rawValue))
            return row.item;
    }
    // Reached for empty or unknown text, so a caller needs its own fallback selection.
    return std::nullopt;
}

QString rawValue(SidebarItem item)
{
    return QString::fromLatin1(rowOf(item).rawValue);
}

QString title(SidebarItem item)
{
    // Titles contain Chinese text. Read as Latin-1, the six bytes of "概览" would become six wrong
    // characters instead of two.
    return QString::fromUtf8(rowOf(item).title);
}

QString systemImage(SidebarItem item)
{
    return QString::fromLatin1(rowOf(item).systemImage);
}

} // namespace SidebarItems
