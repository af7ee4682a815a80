#include "AITintedPanel.h"

#include <QPainter>
#include <QPainterPath>

AITintedPanel::AITintedPanel(DesignSystem::Tone tone, qreal opacity, QWidget *parent)
    : QFrame(parent)
    , m_tone(tone)
    , m_opacity(opacity)
{
}

void AITintedPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), DesignSystem::Spacing::cardRadius, DesignSystem::Spacing::cardRadius);
    painter.fillPath(path, DesignSystem::color(m_tone, palette(), m_opacity));
}
