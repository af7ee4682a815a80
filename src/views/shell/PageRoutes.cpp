#include "PageRoutes.h"

#include "PageContext.h"
#include "views/ai/AIPlaceholderView.h"
#include "views/network/AdminDangerView.h"
#include "views/network/DeviceManagementView.h"
#include "views/network/HubView.h"
#include "views/network/SyncthingView.h"
#include "views/projects/ProjectSyncView.h"
#include "views/projects/SecurityStatusView.h"
#include "views/setup/EnvironmentView.h"
#include "views/setup/InstallWizardView.h"
#include "views/setup/OnboardingView.h"
#include "views/status/LogsView.h"
#include "views/status/OverviewView.h"
#include "views/status/ProfilesView.h"

#include <algorithm>
#include <array>

namespace PageRoutes {

namespace {

using Factory = QWidget *(*)(const PageContext &, QWidget *);

struct Route
{
    SidebarItem item;
    const char *pageName;
    Factory create;
};

// One row per sidebar item, in sidebar order.
constexpr std::array<Route, 12> routes{{
    {SidebarItem::overview, "OverviewView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new OverviewView(c, p); }},
    {SidebarItem::profiles, "ProfilesView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new ProfilesView(c, p); }},
    {SidebarItem::install, "InstallWizardView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new InstallWizardView(c, false, p); }},
    {SidebarItem::environment, "EnvironmentView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new EnvironmentView(c, p); }},
    {SidebarItem::hub, "HubView", [](const PageContext &c, QWidget *p) -> QWidget * { return new HubView(c, p); }},
    {SidebarItem::devices, "DeviceManagementView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new DeviceManagementView(c, p); }},
    {SidebarItem::admin, "AdminDangerView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new AdminDangerView(c, p); }},
    {SidebarItem::syncthing, "SyncthingView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new SyncthingView(c, p); }},
    {SidebarItem::sync, "ProjectSyncView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new ProjectSyncView(c, p); }},
    {SidebarItem::security, "SecurityStatusView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new SecurityStatusView(c, p); }},
    {SidebarItem::logs, "LogsView", [](const PageContext &c, QWidget *p) -> QWidget * { return new LogsView(c, p); }},
    {SidebarItem::ai, "AIPlaceholderView",
     [](const PageContext &c, QWidget *p) -> QWidget * { return new AIPlaceholderView(c, p); }},
}};

// Row i routes item i, and every row creates its page.
static_assert(SidebarItem(routes.size() - 1) == SidebarItem::ai);
static_assert(std::all_of(routes.begin(), routes.end(), [](const Route &route) {
    return route.create != nullptr && route.item == SidebarItem(&route - routes.data());
}));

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
    return routeOf(item).create(context, parent);
}

QWidget *createOnboarding(const PageContext &context, QWidget *parent)
{
    return new OnboardingView(context, parent);
}

} // namespace PageRoutes
