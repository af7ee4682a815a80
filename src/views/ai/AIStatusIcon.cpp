#include "AIStatusIcon.h"

#include "views/components/IconProvider.h"

#include <QEvent>

AIStatusIcon::AIStatusIcon(QWidget *parent)
    : QLabel(parent)
{
    setFixedWidth(20);
    setAlignment(Qt::AlignCenter);
}

void AIStatusIcon::setSymbol(const QString &systemImage)
{
    m_systemImage = systemImage;
    m_tone.reset();
    redraw();
    setAccessibleName(systemImage);
}

void AIStatusIcon::setSymbol(const QString &systemImage, DesignSystem::Tone tone)
{
    if (systemImage == m_systemImage && m_tone == tone && !pixmap().isNull())
        return;
    m_systemImage = systemImage;
    m_tone = tone;
    redraw();
    setAccessibleName(systemImage);
}

void AIStatusIcon::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !m_systemImage.isEmpty())
        redraw();
}

void AIStatusIcon::redraw()
{
    const int side = 16;
    const qreal ratio = devicePixelRatioF();
    const QColor color = m_tone ? DesignSystem::color(*m_tone, palette()) : palette().color(foregroundRole());
    QPixmap image = IconProvider::tinted(m_systemImage, qRound(side * ratio), color);
    image.setDevicePixelRatio(ratio);
    setPixmap(image);
}
