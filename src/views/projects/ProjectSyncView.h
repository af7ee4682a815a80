#pragma once

#include "models/SyncModels.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <QCoroTask>

#include <optional>

class LauncherViewModel;
class QMessageBox;
class RowList;
class QStackedLayout;
class QVBoxLayout;
class Workspace;
struct PageContext;

// The project sync page: the profile's project bindings with their shared folders and
// devices, the file index search, and the removal of a binding after confirmation.
class ProjectSyncView final : public QWidget
{
    Q_OBJECT

public:
    explicit ProjectSyncView(const PageContext &context, QWidget *parent = nullptr);
    ~ProjectSyncView() override;

    // The binding whose removal awaits confirmation; the alert is open while it is set.
    const std::optional<SyncOverview> &itemPendingUnbind() const { return m_itemPendingUnbind; }

    // A binding's title, also the name its removal alert ends with: the project's name,
    // else the group's, else the group id (an empty name is kept as it is).
    static QString displayName(const SyncOverview &item);

private:
    QLayout *buildHeader();
    QWidget *buildSearchPanel();
    QWidget *buildBindingArea();
    void showBindings();
    void showSearchResults();

    void requestUnbind(const SyncOverview &item);
    void closeUnbindAlert();
    // Runs the removal on its own copy of the binding; the page may be gone when it ends.
    static QCoro::Task<> unbind(LauncherViewModel *viewModel, QPointer<ProjectSyncView> page, SyncOverview item);

    LauncherViewModel &m_viewModel;
    Workspace &m_workspace;
    std::optional<SyncOverview> m_itemPendingUnbind;
    QPointer<QMessageBox> m_unbindAlert;

    QStackedLayout *m_bindingStack = nullptr;
    RowList *m_bindingList = nullptr;
    RowList *m_resultList = nullptr;
};
