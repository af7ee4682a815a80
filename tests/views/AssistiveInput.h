#pragma once

// What a screen reader or voice control does to a control, through its accessible
// interface alone: set a field's text, pick a picker's entry, toggle a check box, press a
// button. None of these sends a key or a click.

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QString>
#include <QWidget>

namespace AssistiveInput {

inline QAccessibleInterface *face(QObject *control)
{
    QAccessibleInterface *found = QAccessible::queryAccessibleInterface(control);
    if (!found)
        qWarning("no accessible interface for %s", qPrintable(control->objectName()));
    return found;
}

// Runs one of the interface's actions; false when it offers none of that name.
inline bool act(QAccessibleInterface *face, const QString &action)
{
    QAccessibleActionInterface *actions = face ? face->actionInterface() : nullptr;
    if (!actions || !actions->actionNames().contains(action))
        return false;
    actions->doAction(action);
    return true;
}

// A line edit's or text edit's value, as "set value" sets it.
inline bool setText(QWidget *field, const QString &text)
{
    QAccessibleInterface *found = face(field);
    if (!found)
        return false;
    found->setText(QAccessible::Value, text);
    return true;
}

// Opens the picker's list with its own action, unless it is open, and toggles the entry
// whose data is value, as a screen reader picks from a list.
inline bool choose(QComboBox *picker, const QString &value)
{
    const int row = picker->findData(value);
    QAccessibleInterface *found = face(picker);
    if (row < 0 || !found)
        return false;
    if (!picker->view()->isVisible() && !act(found, QAccessibleActionInterface::pressAction()))
        return false;
    QAccessibleInterface *list = found->child(0);
    QAccessibleTableInterface *table = list ? list->tableInterface() : nullptr;
    QAccessibleInterface *entry = table ? table->cellAt(row, 0) : nullptr;
    return act(entry, QAccessibleActionInterface::toggleAction());
}

inline bool toggle(QWidget *checkBox)
{
    return act(face(checkBox), QAccessibleActionInterface::toggleAction());
}

// A button's press lands after a short animated click; the caller waits for its effect.
inline bool press(QWidget *button)
{
    return act(face(button), QAccessibleActionInterface::pressAction());
}

} // namespace AssistiveInput
