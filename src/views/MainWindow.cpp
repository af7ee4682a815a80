#include "MainWindow.h"

#include "stores/LauncherViewModel.h"

#include <QLabel>
#include <QShowEvent>

MainWindow::MainWindow(LauncherViewModel &viewModel, QWidget *parent)
    : QMainWindow(parent)
    , m_viewModel(viewModel)
{
    setWindowTitle(QStringLiteral("Vantorel 工作台"));
    setMinimumSize(980, 660);
    auto *placeholder = new QLabel(QStringLiteral("Vantorel 工作台"), this);
    placeholder->setAlignment(Qt::AlignCenter);
    setCentralWidget(placeholder);
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Once per window: showing it again after hiding or minimising loads nothing. The job
    // is not kept; it runs to its end on its own.
    if (m_initialLoadStarted)
        return;
    m_initialLoadStarted = true;
    m_viewModel.loadInitialState();
}
