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
    if (systemImage == m_systemImage && m_tone == tone && !pixmap().isNull())
        return;
    m_systemImage = systemImage;
    m_tone = tone;
    redraw();
}

void StatusIcon::set(const QString &systemImage)
{
    m_systemImage = systemImage;
    m_tone.reset();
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
    const QColor color = m_tone ? DesignSystem::color(*m_tone, palette()) : palette().color(foregroundRole());
    // Drawn at the screen's pixel density, so that it stays sharp at 2x.
    const qreal ratio = devicePixelRatioF();
    QPixmap image = IconProvider::tinted(m_systemImage, qRound(m_side * ratio), color);
    image.setDevicePixelRatio(ratio);
    setPixmap(image);
}
