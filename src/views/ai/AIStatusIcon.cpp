#include "AIStatusIcon.h"

AIStatusIcon::AIStatusIcon(QWidget *parent)
    : StatusIcon(20, 16, parent)
{
}

void AIStatusIcon::setSymbol(const QString &systemImage)
{
    set(systemImage);
    setAccessibleName(systemImage);
}

void AIStatusIcon::setSymbol(const QString &systemImage, DesignSystem::Tone tone)
{
    set(systemImage, tone);
    setAccessibleName(systemImage);
}
