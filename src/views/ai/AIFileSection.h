#pragma once

#include <QWidget>

struct PageContext;

// The AI file search of the selected project: query and extension, the hits to choose
// one file from, and the summary of the chosen file.
class AIFileSection final : public QWidget
{
    Q_OBJECT

public:
    explicit AIFileSection(const PageContext &context, QWidget *parent = nullptr);
};
