#pragma once

// The one way pages bind controls to published properties. Model → widget runs at once
// and on every change signal, under a QSignalBlocker and only when the shown value
// differs; widget → model runs from the control's change signal (textChanged,
// currentIndexChanged, toggled, valueStepped). A screen reader or voice control sets a
// field through its accessible interface, which emits textChanged but not textEdited, so
// only the change signals carry every person's input. Any other programmatic change of a
// bound control (rebuilding a picker's items) must run under a QSignalBlocker too; then
// what reaches the model is what a person did, and a model update never calls back into
// the view model.
//
//     Bindings::bindText(edit, &vm, &LauncherViewModel::configChanged,
//                        Bindings::field(&vm, &LauncherViewModel::config,
//                                        &LauncherViewModel::setConfig,
//                                        &GlobalLauncherConfig::projectRoot));

#include "Stepper.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QObject>
#include <QSignalBlocker>
#include <QString>
#include <QVariant>

#include <functional>
#include <initializer_list>
#include <utility>

namespace Bindings {

// How a control reads and writes one value of a source object.
template <typename T>
struct Lens
{
    std::function<T()> read;
    std::function<void(const T &)> write;
};

// A whole property.
template <typename Source, typename T>
Lens<T> property(Source *source, const T &(Source::*get)() const, void (Source::*set)(const T &))
{
    return {[source, get] { return (source->*get)(); }, [source, set](const T &value) { (source->*set)(value); }};
}

// One field of a record property: writing copies the record, changes the field and sets
// the whole record, which announces one change.
template <typename Source, typename Record, typename T>
Lens<T> field(Source *source, const Record &(Source::*get)() const, void (Source::*set)(const Record &),
              T Record::*member)
{
    return {[source, get, member] { return (source->*get)().*member; },
            [source, get, set, member](const T &value) {
                Record record = (source->*get)();
                record.*member = value;
                (source->*set)(record);
            }};
}

// Runs update now and on each of the signals, for as long as context lives.
template <typename Source>
void watch(QObject *context, Source *source, std::initializer_list<void (Source::*)()> changeSignals,
           const std::function<void()> &update)
{
    for (auto signal : changeSignals)
        QObject::connect(source, signal, context, update);
    update();
}

template <typename Source>
void bindText(QLineEdit *edit, Source *source, void (Source::*changed)(), Lens<QString> lens)
{
    auto read = lens.read;
    watch(edit, source, {changed}, [edit, read] {
        const QString value = read();
        if (edit->text() == value)
            return;
        const QSignalBlocker blocker(edit);
        edit->setText(value);
    });
    QObject::connect(edit, &QLineEdit::textChanged, edit, [write = lens.write](const QString &text) { write(text); });
}

template <typename Source>
void bindCheck(QCheckBox *box, Source *source, void (Source::*changed)(), Lens<bool> lens)
{
    auto read = lens.read;
    watch(box, source, {changed}, [box, read] {
        const bool value = read();
        if (box->isChecked() == value)
            return;
        const QSignalBlocker blocker(box);
        box->setChecked(value);
    });
    QObject::connect(box, &QCheckBox::toggled, box, [write = lens.write](bool checked) { write(checked); });
}

// An assistive tool picks a picker's entry through the entry's own toggle action, which
// selects it in the popup's list but leaves the list's current row, and so the picker,
// where they were; a pointer or a key always moves that current row along. The picker
// takes such a pick as the person's choice, as a click on the entry would be. Changes
// made under the picker's signal blocker are the program's own and choose nothing.
inline void takeAssistiveChoices(QComboBox *combo)
{
    QAbstractItemView *list = combo->view();
    QObject::connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, combo, [combo, list] {
        if (combo->signalsBlocked())
            return;
        const QModelIndexList picked = list->selectionModel()->selectedRows(combo->modelColumn());
        if (picked.size() != 1 || picked.first() == list->currentIndex()
            || picked.first().row() == combo->currentIndex())
            return;
        combo->setCurrentIndex(picked.first().row());
        combo->hidePopup();
    });
}

// The items' data are the values. A value without an item shows no selection (index -1)
// and stays as loaded until the user picks an item; the items must be rebuilt under the
// picker's signal blocker, since clear() and addItem() move the selection themselves.
template <typename Source>
void bindChoice(QComboBox *combo, Source *source, void (Source::*changed)(), Lens<QString> lens)
{
    auto read = lens.read;
    watch(combo, source, {changed}, [combo, read] {
        const int index = combo->findData(read());
        if (combo->currentIndex() == index)
            return;
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(index);
    });
    QObject::connect(combo, &QComboBox::currentIndexChanged, combo, [combo, write = lens.write](int index) {
        if (index >= 0)
            write(combo->itemData(index).toString());
    });
    takeAssistiveChoices(combo);
}

template <typename Source, typename T>
void bindStepper(Stepper *stepper, Source *source, void (Source::*changed)(), Lens<T> lens)
{
    auto read = lens.read;
    watch(stepper, source, {changed}, [stepper, read] {
        const double value = double(read());
        if (stepper->value() == value)
            return;
        stepper->setValue(value);
    });
    QObject::connect(stepper, &Stepper::valueStepped, stepper, [write = lens.write](double value) {
        if constexpr (std::is_integral_v<T>)
            write(T(std::llround(value)));
        else
            write(T(value));
    });
}

} // namespace Bindings
