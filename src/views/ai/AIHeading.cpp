/*
 * Places an icon and a text side by side and applies the font and tone given by the caller.
 */
#include "AIHeading.h"

#include "AIStatusIcon.h"
#include "views/components/Labels.h"

#include <QHBoxLayout>

AIHeading::AIHeading(const QString &text, const QString &systemImage, const QFont &font, DesignSystem::Tone tone,
                     QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto *icon = new AIStatusIcon(this);
    // The accent case passes no tone and relies on the icon's one-argument form; any other tone
    // goes to both icon and text.
    if (tone == DesignSystem::Tone::accent)
        icon->setSymbol(systemImage);
    else
        icon->setSymbol(systemImage, tone);
    m_text = Labels::plain(text, this);
    // Works on a copy, so only the weight changes and the caller's family and size stay.
    QFont semibold = font;
    semibold.setWeight(QFont::DemiBold);
    m_text->setFont(semibold);
    if (tone != DesignSystem::Tone::accent)
        DesignSystem::setForeground(m_text, tone);
    row->addWidget(icon);
    row->addWidget(m_text);
}

QString AIHeading::text() const
{
    return m_text->text();
}
