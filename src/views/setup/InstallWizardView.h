#pragma once

#include "models/EnvironmentModels.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <QCoroTask>

class LauncherCard;
class LauncherViewModel;
class QCheckBox;
class QLabel;
class QMessageBox;
class QPushButton;
class QVBoxLayout;
class RowList;
class Workspace;
struct PageContext;

// Setting up the Python environment: the current state, the interpreter chooser, and
// either the automatic set-up (after one confirmation) with its steps and log, or the
// commands to run by hand. A sidebar page of its own, and embedded in the onboarding
// screen, where it has no header, scroll area or margin of its own.
class InstallWizardView final : public QWidget
{
    Q_OBJECT

public:
    InstallWizardView(const PageContext &context, bool isOnboarding, QWidget *parent = nullptr);

    bool isOnboarding() const { return m_isOnboarding; }

    // Verifies the set-up, then loads the manual commands. With onlyWhatIsMissing, each
    // step runs only while its list is still empty, read afresh before each step.
    static QCoro::Task<> refreshSetup(QPointer<LauncherViewModel> viewModel, bool onlyWhatIsMissing);

protected:
    void showEvent(QShowEvent *event) override;

private:
    class LogArea;

    QWidget *buildHeader();
    LauncherCard *buildSummary();
    LauncherCard *buildAutomaticControls();
    LauncherCard *buildSteps();
    LauncherCard *buildLogs();
    LauncherCard *buildManualCommands();

    void choosePythonExecutable();
    void confirmBootstrap();

    void updateMode();
    void updateBusy();
    void updateResult();

    LauncherViewModel &m_viewModel;
    Workspace &m_workspace;
    const bool m_isOnboarding;
    bool m_shown = false;

    // The page's own choices: start on, and on again whenever the page is created anew.
    QCheckBox *m_installDeps = nullptr;
    QCheckBox *m_verifyClient = nullptr;
    QPointer<QMessageBox> m_confirmation;

    LauncherCard *m_automaticCard = nullptr;
    LauncherCard *m_stepsCard = nullptr;
    LauncherCard *m_logCard = nullptr;
    LauncherCard *m_manualCard = nullptr;
    QPushButton *m_bootstrapButton = nullptr;
    QWidget *m_busy = nullptr;
    QPushButton *m_finishButton = nullptr;
    RowList *m_stepsList = nullptr;
    QLabel *m_logCount = nullptr;
    QPushButton *m_copyLogs = nullptr;
    LogArea *m_logArea = nullptr;
    RowList *m_commandList = nullptr;

    // What the lists show, so that they are rebuilt only when their records change.
    QList<BootstrapStep> m_shownSteps;
    QList<BootstrapLogEntry> m_shownLogs;
    QList<CopyableCommand> m_shownCommands;
    bool m_listsShown = false;
};
