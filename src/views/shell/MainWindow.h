#pragma once

#include "models/SidebarItem.h"

#include <QMainWindow>
#include <QPointer>
#include <QString>

class LauncherToolbar;
class LauncherViewModel;
class QItemSelection;
class QListWidget;
class QShowEvent;
class QSplitter;
class QStackedWidget;
class Workspace;

// One window of the workbench: the onboarding screen, or the sidebar beside the selected
// page with the toolbar above it. Every window shares the process's one view model, runs
// the initial load against it when first shown, and remembers its own page.
class MainWindow final : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr const char *selectionKey = "Vantorel.sidebarSelection";

    MainWindow(LauncherViewModel &viewModel, Workspace &workspace,
               const QString &selectionRaw = QStringLiteral("overview"), QWidget *parent = nullptr);

    // The stored selection text, kept as it is even when it names no page.
    QString selectionRaw() const { return m_selectionRaw; }
    // The page the stored text names, else the overview.
    SidebarItem selection() const;
    // Stores the text and shows the page it names, unless that page is already shown.
    void setSelectionRaw(const QString &selectionRaw);

    bool isShowingOnboarding() const { return m_showingOnboarding; }
    // The page or onboarding screen on show.
    QWidget *currentScreen() const;
    QListWidget *sidebar() const { return m_sidebar; }
    LauncherToolbar *toolbar() const { return m_toolbar; }

    // A new window on the overview, sharing this window's view model; deleted on close.
    MainWindow *openNewWindow();

protected:
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildSplitView();
    void updateScreen();
    void showPage(SidebarItem item);
    void followSidebarSelection(const QItemSelection &selected);
    // Marks the row of the shown page as the one current and selected row.
    void highlight(SidebarItem item);
    // Hides a replaced screen at once and deletes it later: one of its own signals may be
    // what replaced it.
    void retire(QPointer<QWidget> &screen);
    void updateTitle();

    LauncherViewModel &m_viewModel;
    Workspace &m_workspace;
    QString m_selectionRaw;
    bool m_initialLoadStarted = false;
    bool m_showingOnboarding = false;
    bool m_screenChosen = false;
    bool m_highlighting = false;

    QStackedWidget *m_screens = nullptr;
    QSplitter *m_split = nullptr;
    QListWidget *m_sidebar = nullptr;
    QWidget *m_detail = nullptr;
    LauncherToolbar *m_toolbar = nullptr;
    QPointer<QWidget> m_page;
    SidebarItem m_pageItem = SidebarItem::overview;
    QPointer<QWidget> m_onboarding;
};
