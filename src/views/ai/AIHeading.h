#pragma once

#include "views/components/DesignSystem.h"

#include <QWidget>

class QLabel;

// A heading of the page: an icon before a semibold text. The accent tone leaves the text
// in the window's text colour and tints only the icon.
class AIHeading final : public QWidget
{
    Q_OBJECT

public:
    AIHeading(const QString &text, const QString &systemImage, const QFont &font,
              DesignSystem::Tone tone = DesignSystem::Tone::accent, QWidget *parent = nullptr);

    QString text() const;

private:
    QLabel *m_text;
};
