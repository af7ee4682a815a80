/*
 * Offers the two set-up modes in a combo box bound both ways to the view model's configured mode.
 */
#include "InstallModePicker.h"

#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"

InstallModePicker::InstallModePicker(LauncherViewModel &viewModel, const QString &automaticText,
                                     const QString &manualText, QWidget *parent)
    : QComboBox(parent)
{
    // The second argument is the stored value, independent of the displayed text, so callers may
    // word the entries freely.
    addItem(automaticText, QStringLiteral("automatic"));
    addItem(manualText, QStringLiteral("manual"));
    LauncherViewModel *vm = &viewModel;
    Bindings::bindChoice(this, vm, &LauncherViewModel::configChanged,
                         Bindings::Lens<QString>{[vm] { return vm->config().installMode; },
                                                 [vm](const QString &mode) { vm->setInstallMode(mode); }});
}
