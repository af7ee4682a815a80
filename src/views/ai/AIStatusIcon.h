#pragma once

#include "views/components/StatusIcon.h"

// A 16-pixel status icon in a column 20 pixels wide, named by its symbol for screen readers.
class AIStatusIcon final : public StatusIcon
{
    Q_OBJECT

public:
    explicit AIStatusIcon(QWidget *parent = nullptr);

    void setSymbol(const QString &systemImage, DesignSystem::Tone tone);
    // The icon in the palette's text colour.
    void setSymbol(const QString &systemImage);
};
