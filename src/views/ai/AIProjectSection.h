#pragma once

#include <QWidget>

#include "models/SyncModels.h"

struct PageContext;

// The project row: which synced project the page works on, the project description
// request with its snippet option, and the size of the project file index.
class AIProjectSection final : public QWidget
{
    Q_OBJECT

public:
    explicit AIProjectSection(const PageContext &context, QWidget *parent = nullptr);

    // The project's name, else the group's, else the group id; the first record present
    // decides, even with an empty name.
    static QString projectLabel(const SyncOverview &item);
};
