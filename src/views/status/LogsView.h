#pragma once

#include <QWidget>

class ChatProcessController;
class LauncherViewModel;
class LogFilterProxy;
class LogListModel;
class QListView;
class QPushButton;
struct PageContext;
class Workspace;

// The chat client's captured lines as the process controller holds them, with its state,
// exit code and last error; the lines can be filtered, copied and cleared. The list
// follows new lines.
class LogsView final : public QWidget
{
    Q_OBJECT

public:
    explicit LogsView(const PageContext &context, QWidget *parent = nullptr);

    // The visible lines as "[stream] text", one per line.
    QString visibleText() const;

private:
    QWidget *header();
    void setFilter(const QString &filter);
    void copyVisible();
    void followNewLines();
    void updateCopyEnabled();

    LauncherViewModel &m_viewModel;
    Workspace &m_workspace;
    ChatProcessController *m_controller;
    LogListModel *m_model;
    LogFilterProxy *m_filtered;
    QListView *m_list = nullptr;
    QPushButton *m_copy = nullptr;
};
