#pragma once

#include <QWidget>

struct PageContext;

// The workbench's local paths and interpreter check, the profile list, the login of the
// selected profile and the creation of a new one.
class ProfilesView final : public QWidget
{
    Q_OBJECT

public:
    explicit ProfilesView(const PageContext &context, QWidget *parent = nullptr);
};
