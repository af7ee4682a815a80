#pragma once

#include "models/AILibraryModels.h"

#include <QPointer>
#include <QWidget>

#include <optional>

struct PageContext;
class LauncherViewModel;
#include <QMessageBox>

// The AI workspace page: provider settings, the project and its description, the local
// document library, questions with their sources, the file search and summary, what will
// be sent, and the last summary. On being shown it picks the first project when none is
// chosen and loads that project's library and conversations; a change of the project
// starts a new conversation and loads again.
class AIPlaceholderView final : public QWidget
{
    Q_OBJECT

public:
    explicit AIPlaceholderView(const PageContext &context, QWidget *parent = nullptr);

    // The record whose removal from the index awaits confirmation.
    const std::optional<AIDocumentSource> &sourcePendingDelete() const { return m_sourcePendingDelete; }
    // The confirmation alert while one is open.
    QMessageBox *deleteAlert() const { return m_deleteAlert; }

    static QString deleteAlertMessage(const AIDocumentSource &source);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void appear();
    void askToDelete(const AIDocumentSource &source);

    LauncherViewModel &m_viewModel;
    bool m_shown = false;
    std::optional<AIDocumentSource> m_sourcePendingDelete;
    QPointer<QMessageBox> m_deleteAlert;
};
