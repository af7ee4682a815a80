#pragma once

#include "DesignSystem.h"

#include <QLabel>
#include <QString>

// A row's status icon: a symbol drawn in one status colour, in a column of fixed width so
// that the rows' texts line up.
class StatusIcon final : public QLabel
{
    Q_OBJECT

public:
    explicit StatusIcon(int width, QWidget *parent = nullptr);

    void set(const QString &systemImage, DesignSystem::Tone tone);
    QString systemImage() const { return m_systemImage; }
    DesignSystem::Tone tone() const { return m_tone; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void redraw();

    QString m_systemImage;
    DesignSystem::Tone m_tone = DesignSystem::Tone::secondary;
};
