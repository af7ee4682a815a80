#pragma once

#include <QString>
#include <QWidget>

// The placeholder of an empty list: a large quiet icon over a headline, centred in all
// the space it is given.
class EmptyStateView final : public QWidget
{
    Q_OBJECT

public:
    EmptyStateView(const QString &title, const QString &systemImage, QWidget *parent = nullptr);
};
