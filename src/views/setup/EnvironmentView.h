#pragma once

#include "models/EnvironmentModels.h"

#include <QWidget>

#include <optional>

class LauncherViewModel;
class QLabel;
class RowList;
class QVBoxLayout;
struct PageContext;

// The latest environment check: its verdict, the project root it covers and one row per
// check with its state and repair hint. Checks by itself when shown while no report exists.
class EnvironmentView final : public QWidget
{
    Q_OBJECT

public:
    explicit EnvironmentView(const PageContext &context, QWidget *parent = nullptr);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateHeader();
    void updateChecks();

    LauncherViewModel &m_viewModel;
    bool m_shown = false;
    QLabel *m_label = nullptr;
    QLabel *m_projectRoot = nullptr;
    RowList *m_checksList = nullptr;
    // The report the list shows, so that it is rebuilt only when the report changes.
    std::optional<std::optional<EnvironmentCheckReport>> m_shownReport;
};
