#include "StatusIcon.h"

#include "IconProvider.h"

#include <QEvent>

StatusIcon::StatusIcon(int width, QWidget *parent)
    : StatusIcon(width, qMin(width, 18), parent)
{
}

StatusIcon::StatusIcon(int width, int side, QWidget *parent)
    : QLabel(parent)
    , m_side(side)
{
    setFixedWidth(width);
    setAlignment(Qt::AlignCenter);
}

void StatusIcon::set(const QString &systemImage, DesignSystem::Tone tone)
{
    if (systemImage == m_systemImage && tone == m_tone && !m_inTextColour && !pixmap().isNull())
        return;
    m_systemImage = systemImage;
    m_tone = tone;
    m_inTextColour = false;
    redraw();
}

void StatusIcon::set(const QString &systemImage)
{
    m_systemImage = systemImage;
    m_inTextColour = true;
    redraw();
}

void StatusIcon::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The colours follow the palette (a switch to a dark theme).
    if (event->type() == QEvent::PaletteChange && !m_systemImage.isEmpty())
        redraw();
}

void StatusIcon::redraw()
{
    const QColor color =
        m_inTextColour ? palette().color(foregroundRole()) : DesignSystem::color(m_tone, palette());
    // Drawn at the screen's pixel density, so that it stays sharp at 2x.
    const qreal ratio = devicePixelRatioF();
    QPixmap image = IconProvider::tinted(m_systemImage, qRound(m_side * ratio), color);
    image.setDevicePixelRatio(ratio);
    setPixmap(image);
}
