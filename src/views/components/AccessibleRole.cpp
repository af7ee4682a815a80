#include "AccessibleRole.h"

#include <QAccessibleWidget>
#include <QVariant>
#include <QWidget>

namespace AccessibleRole {

namespace {

constexpr const char *roleProperty = "AccessibleRole.role";

QAccessibleInterface *withRole(const QString &, QObject *object)
{
    const QVariant role = object && object->isWidgetType() ? object->property(roleProperty) : QVariant();
    if (!role.isValid())
        return nullptr;
    return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Role(role.toInt()));
}

} // namespace

void set(QWidget *widget, QAccessible::Role role)
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(withRole);
        installed = true;
    }
    widget->setProperty(roleProperty, int(role));
}

} // namespace AccessibleRole
