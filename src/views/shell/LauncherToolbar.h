#pragma once

#include <QToolBar>

class ChatProcessController;
class LauncherViewModel;
class QAction;

// Refresh, start and stop, above every page of the split view.
class LauncherToolbar final : public QToolBar
{
    Q_OBJECT

public:
    explicit LauncherToolbar(LauncherViewModel &viewModel, QWidget *parent = nullptr);

    QAction *refreshAction() const { return m_refresh; }
    QAction *startAction() const { return m_start; }
    QAction *stopAction() const { return m_stop; }

    // Whether the start button is enabled, from the controller's state, the resolving flag
    // and the interpreter checks.
    static bool canStart(bool isRunning, bool isResolving, bool controlOK, bool pySideOK);

private:
    void refresh();

    LauncherViewModel &m_viewModel;
    ChatProcessController *m_controller;
    QAction *m_refresh;
    QAction *m_start;
    QAction *m_stop;
};
