#pragma once

#include "views/components/DesignSystem.h"

#include <QFrame>

// A rounded background tinted with a tone at an opacity, for message bubbles and source
// rows. Its layout's margins are the panel's padding.
class AITintedPanel : public QFrame
{
    Q_OBJECT

public:
    AITintedPanel(DesignSystem::Tone tone, qreal opacity, QWidget *parent = nullptr);

    DesignSystem::Tone tone() const { return m_tone; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesignSystem::Tone m_tone;
    qreal m_opacity;
};
