#pragma once

#include "DesignSystem.h"

#include <QLabel>
#include <QString>

#include <optional>

// A symbol drawn in one tone, as a template image is: a row's status icon in a column of
// fixed width so that the rows' texts line up, or a quiet icon of a given size.
class StatusIcon : public QLabel
{
    Q_OBJECT

public:
    // The symbol at the column's width, at most 18 pixels.
    explicit StatusIcon(int width, QWidget *parent = nullptr);
    StatusIcon(int width, int side, QWidget *parent);

    void set(const QString &systemImage, DesignSystem::Tone tone);
    // The symbol in the palette's text colour, for an icon whose page names no tone.
    void set(const QString &systemImage);
    QString systemImage() const { return m_systemImage; }
    DesignSystem::Tone tone() const { return m_tone.value_or(DesignSystem::Tone::secondary); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();

    int m_side;
    QString m_systemImage;
    std::optional<DesignSystem::Tone> m_tone; // none: the palette's text colour
};
