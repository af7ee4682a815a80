#include "LauncherToolbar.h"

#include "ShellActions.h"
#include "services/ChatProcessController.h"
#include "stores/LauncherViewModel.h"
#include "views/components/FocusKeeper.h"
#include "views/components/IconProvider.h"

#include <QAction>
#include <QToolButton>

LauncherToolbar::LauncherToolbar(LauncherViewModel &viewModel, QWidget *parent)
    : QToolBar(parent)
    , m_viewModel(viewModel)
    , m_controller(viewModel.processController())
{
    setObjectName(QStringLiteral("LauncherToolbar"));
    setWindowTitle(QStringLiteral("工具栏"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setContextMenuPolicy(Qt::PreventContextMenu);

    // In the toolbar's text colour, disabled in its disabled one.
    const auto symbol = [this](const char *name) {
        return IconProvider::icon(QString::fromLatin1(name), this, QPalette::ButtonText);
    };
    m_refresh = addAction(symbol("arrow.clockwise"), QStringLiteral("刷新"));
    m_refresh->setObjectName(QStringLiteral("toolbarRefresh"));
    m_start = addAction(symbol("play.fill"), QStringLiteral("启动"));
    m_start->setObjectName(QStringLiteral("toolbarStart"));
    m_stop = addAction(symbol("stop.fill"), QStringLiteral("停止"));
    m_stop->setObjectName(QStringLiteral("toolbarStop"));

    // A toolbar gives its buttons no focus; these are reached by Tab like any button.
    for (QAction *action : {m_refresh, m_start, m_stop}) {
        QWidget *button = widgetForAction(action);
        button->setFocusPolicy(Qt::TabFocus);
        button->setObjectName(action->objectName() + QStringLiteral("Button"));
    }
    // Start and stop disable themselves once pressed; the focus stays in the window.
    for (QAction *action : {m_start, m_stop})
        FocusKeeper::keepOnPage(qobject_cast<QToolButton *>(widgetForAction(action)));

    connect(m_refresh, &QAction::triggered, this, [this] { ShellActions::refreshStatus(&m_viewModel); });
    connect(m_start, &QAction::triggered, this, [this] { m_viewModel.startClient(); });
    connect(m_stop, &QAction::triggered, this, [this] { m_controller->stop(); });

    connect(&m_viewModel, &LauncherViewModel::isResolvingHubForLaunchChanged, this, &LauncherToolbar::refresh);
    connect(&m_viewModel, &LauncherViewModel::pythonStatusChanged, this, &LauncherToolbar::refresh);
    connect(m_controller, &ChatProcessController::stateChanged, this, &LauncherToolbar::refresh);
    refresh();
}

bool LauncherToolbar::canStart(bool isRunning, bool isResolving, bool controlOK, bool pySideOK)
{
    return !isRunning && !isResolving && controlOK && pySideOK;
}

void LauncherToolbar::refresh()
{
    const bool resolving = m_viewModel.isResolvingHubForLaunch();
    const PythonInterpreterStatus &python = m_viewModel.pythonStatus();
    m_start->setText(resolving ? QStringLiteral("连接中") : QStringLiteral("启动"));
    m_start->setEnabled(canStart(m_controller->isRunning(), resolving, python.controlOK, python.pySideOK));
    m_stop->setEnabled(m_controller->isRunning());
}
