#pragma once

#include <QMainWindow>

class LauncherViewModel;
class QShowEvent;

// One window of the workbench. Every window shares the process's one view model and runs
// the initial load against it when it is first shown.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(LauncherViewModel &viewModel, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    LauncherViewModel &m_viewModel;
    bool m_initialLoadStarted = false;
};
