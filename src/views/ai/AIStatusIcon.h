#pragma once

#include "views/components/DesignSystem.h"

#include <QLabel>
#include <QString>

#include <optional>

// A small icon in a column of fixed width, drawn in one tone as a template image would be,
// or in the palette's text colour.
class AIStatusIcon final : public QLabel
{
    Q_OBJECT

public:
    explicit AIStatusIcon(QWidget *parent = nullptr);

    void setSymbol(const QString &systemImage, DesignSystem::Tone tone);
    // The icon in the palette's text colour.
    void setSymbol(const QString &systemImage);
    QString systemImage() const { return m_systemImage; }
    DesignSystem::Tone tone() const { return m_tone.value_or(DesignSystem::Tone::secondary); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();

    QString m_systemImage;
    std::optional<DesignSystem::Tone> m_tone;
};
