#pragma once

#include <QAccessible>

class QWidget;

namespace AccessibleRole {

// What a widget of ours is to a screen reader where its class tells none: a plain widget
// that takes the focus reads as a filler otherwise. Set it first, before the widget's name:
// Qt makes the widget's interface at its first change and keeps it.
void set(QWidget *widget, QAccessible::Role role);

} // namespace AccessibleRole
