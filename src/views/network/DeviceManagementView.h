#pragma once

#include <QWidget>

struct PageContext;

// This machine's device identity for the selected profile, with its editable name.
class DeviceManagementView final : public QWidget
{
    Q_OBJECT

public:
    explicit DeviceManagementView(const PageContext &context, QWidget *parent = nullptr);
};
