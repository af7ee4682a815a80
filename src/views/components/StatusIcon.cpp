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
    if (systemImage == m_systemImage && tone == m_tone && !pixmap().isNull())
        return;
    m_systemImage = systemImage;
    m_tone = tone;
    redraw();
}

void StatusIcon::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The status colours follow the palette (a switch to a dark theme).
    if (event->type() == QEvent::PaletteChange && !m_systemImage.isEmpty())
        redraw();
}

void StatusIcon::redraw()
{
    setPixmap(IconProvider::tinted(m_systemImage, m_side, DesignSystem::color(m_tone, palette())));
}
