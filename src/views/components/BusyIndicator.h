#pragma once

#include <QProgressBar>

// The small indeterminate progress indicator shown beside a running action.
class BusyIndicator final : public QProgressBar
{
    Q_OBJECT

public:
    explicit BusyIndicator(QWidget *parent = nullptr)
        : QProgressBar(parent)
    {
        setRange(0, 0);
        setTextVisible(false);
        setFixedSize(48, 8);
        setAccessibleName(QStringLiteral("进行中"));
    }
};
