#pragma once

#include <QList>
#include <QString>

#include <optional>

// The pages of the main window, in sidebar order. The raw value (the case name) is what a
// window remembers as its selection.
enum class SidebarItem {
    overview,
    profiles,
    install,
    environment,
    hub,
    devices,
    admin,
    syncthing,
    sync,
    security,
    logs,
    ai,
};

namespace SidebarItems {

// All twelve items in sidebar order.
QList<SidebarItem> allCases();

// The item whose raw value equals the text exactly (case-sensitive, whole text).
std::optional<SidebarItem> fromRawValue(const QString &rawValue);

QString rawValue(SidebarItem item);
QString title(SidebarItem item);
// The name of the item's image in the platform's built-in symbol set.
QString systemImage(SidebarItem item);

} // namespace SidebarItems
