#pragma once

#include <QComboBox>
#include <QString>

class LauncherViewModel;

// The automatic / manual choice of the set-up. It shows config.installMode and hands the
// user's choice to setInstallMode(), which decides and saves; it never writes by itself.
class InstallModePicker final : public QComboBox
{
    Q_OBJECT

public:
    InstallModePicker(LauncherViewModel &viewModel, const QString &automaticText, const QString &manualText,
                      QWidget *parent = nullptr);
};
