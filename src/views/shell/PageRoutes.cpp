#include "PageRoutes.h"

#include "PageContext.h"
#include "PlaceholderPage.h"
#include "views/setup/EnvironmentView.h"
#include "views/setup/InstallWizardView.h"
#include "views/setup/OnboardingView.h"

#include <array>

namespace PageRoutes {

namespace {

using Factory = QWidget *(*)(const PageContext &, QWidget *);

struct Route
{
    SidebarItem item;
    const char *pageName;
    Factory create; // nullptr: a placeholder until the page exists
};

// One row per sidebar item, in sidebar order.
constexpr std::array<Route, 12> routes{{
    {SidebarItem::overview, "OverviewView", nullptr},
    {SidebarItem::profiles, "ProfilesView", nullptr},
    {SidebarItem::install, "InstallWizardView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new InstallWizardView(c, false, p); }},
    {SidebarItem::environment, "EnvironmentView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new EnvironmentView(c, p); }},
    {SidebarItem::hub, "HubView", nullptr},
    {SidebarItem::devices, "DeviceManagementView", nullptr},
    {SidebarItem::admin, "AdminDangerView", nullptr},
    {SidebarItem::syncthing, "SyncthingView", nullptr},
    {SidebarItem::sync, "ProjectSyncView", nullptr},
    {SidebarItem::security, "SecurityStatusView", nullptr},
    {SidebarItem::logs, "LogsView", nullptr},
    {SidebarItem::ai, "AIPlaceholderView", nullptr},
}};

const Route &routeOf(SidebarItem item)
{
    return routes[static_cast<std::size_t>(item)];
}

} // namespace

QString pageName(SidebarItem item)
{
    return QString::fromLatin1(routeOf(item).pageName);
}

QWidget *createPage(SidebarItem item, const PageContext &context, QWidget *parent)
{
    const Route &route = routeOf(item);
    if (route.create)
        return route.create(context, parent);
    return new PlaceholderPage(pageName(item), SidebarItems::title(item), parent);
}

QWidget *createOnboarding(const PageContext &context, QWidget *parent)
{
    return new OnboardingView(context, parent);
}

} // namespace PageRoutes
