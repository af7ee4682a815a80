#pragma once

#include <QWidget>

struct PageContext;

// The workbench at a glance: who is selected and what the chat client does, the project
// root notice, the status cards, the first sync bindings, the quick actions and the one
// status line that reports every action of every page.
class OverviewView final : public QWidget
{
    Q_OBJECT

public:
    explicit OverviewView(const PageContext &context, QWidget *parent = nullptr);
};
