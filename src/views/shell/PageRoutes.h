#pragma once

#include "models/SidebarItem.h"

#include <QString>

class QWidget;
struct PageContext;

// Which page each sidebar row shows. Every page is created anew when it is shown.
namespace PageRoutes {

// The class name of the page a row shows, which is also the page widget's objectName.
QString pageName(SidebarItem item);
QWidget *createPage(SidebarItem item, const PageContext &context, QWidget *parent);
QWidget *createOnboarding(const PageContext &context, QWidget *parent);

} // namespace PageRoutes
