#include "AIStatusIcon.h"

#include "views/components/IconProvider.h"

#include <QPainter>

AIStatusIcon::AIStatusIcon(QWidget *parent)
    : QLabel(parent)
{
    setFixedWidth(20);
    setAlignment(Qt::AlignCenter);
}

void AIStatusIcon::setSymbol(const QString &systemImage)
{
    m_systemImage = systemImage;
    m_tone = DesignSystem::Tone::accent;
    setPixmap(IconProvider::icon(systemImage).pixmap(QSize(16, 16), devicePixelRatioF()));
    setAccessibleName(systemImage);
}

void AIStatusIcon::setSymbol(const QString &systemImage, DesignSystem::Tone tone)
{
    if (systemImage == m_systemImage && tone == m_tone && !pixmap().isNull())
        return;
    m_systemImage = systemImage;
    m_tone = tone;
    const int side = 16;
    const qreal ratio = devicePixelRatioF();
    QPixmap image = IconProvider::icon(systemImage).pixmap(QSize(side, side), ratio);
    QPainter tint(&image);
    tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
    tint.fillRect(image.rect(), DesignSystem::color(tone, palette()));
    tint.end();
    setPixmap(image);
    setAccessibleName(systemImage);
}
