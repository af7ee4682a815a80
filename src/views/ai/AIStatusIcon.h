#pragma once

#include "views/components/DesignSystem.h"

#include <QLabel>
#include <QString>

// A small icon in a column of fixed width, drawn in one tone as a template image would be,
// or in its own colours.
class AIStatusIcon final : public QLabel
{
    Q_OBJECT

public:
    explicit AIStatusIcon(QWidget *parent = nullptr);

    void setSymbol(const QString &systemImage, DesignSystem::Tone tone);
    // The icon in its own colours.
    void setSymbol(const QString &systemImage);
    QString systemImage() const { return m_systemImage; }
    DesignSystem::Tone tone() const { return m_tone; }

private:
    QString m_systemImage;
    DesignSystem::Tone m_tone = DesignSystem::Tone::secondary;
};
