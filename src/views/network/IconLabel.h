#pragma once

#include "views/components/DesignSystem.h"

#include <QString>
#include <QWidget>

class QLabel;
class StatusIcon;

// A text with a symbol in front, both in one tone: a state mark or a small heading.
class IconLabel final : public QWidget
{
    Q_OBJECT

public:
    IconLabel(const QString &text, const QString &systemImage, DesignSystem::Tone tone, QWidget *parent = nullptr);

    void setText(const QString &text);
    void setSystemImage(const QString &systemImage);
    void setTone(DesignSystem::Tone tone);
    void setTextFont(const QFont &font);

    QString text() const;
    QString systemImage() const { return m_systemImage; }

private:
    void refreshIcon();

    StatusIcon *m_icon = nullptr;
    QLabel *m_text;
    QString m_systemImage;
    DesignSystem::Tone m_tone;
};
