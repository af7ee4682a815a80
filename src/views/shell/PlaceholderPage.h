#pragma once

#include <QWidget>

// Stands in for a page that is not built yet.
class PlaceholderPage final : public QWidget
{
    Q_OBJECT

public:
    PlaceholderPage(const QString &pageName, const QString &title, QWidget *parent = nullptr);
};
