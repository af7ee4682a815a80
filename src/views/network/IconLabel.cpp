/*
 * Keeps a symbol name and a tone beside a text label and hands both to the icon whenever either
 * changes. The icon gets its size when constructed, so a font change replaces it, while a new
 * symbol or tone updates the one in place.
 */
#include "IconLabel.h"

#include "views/components/StatusIcon.h"

#include <QHBoxLayout>
#include <QLabel>

IconLabel::IconLabel(const QString &text, const QString &systemImage, DesignSystem::Tone tone, QWidget *parent)
    : QWidget(parent)
    , m_systemImage(systemImage)
    , m_tone(tone)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("iconLabelText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    // Must come before setTone, which uses m_icon.
    refreshIcon();
    setTone(tone);
}

void IconLabel::setText(const QString &text)
{
    m_text->setText(text);
}

QString IconLabel::text() const
{
    return m_text->text();
}

void IconLabel::setSystemImage(const QString &systemImage)
{
    m_systemImage = systemImage;
    m_icon->set(m_systemImage, m_tone);
}

void IconLabel::setTone(DesignSystem::Tone tone)
{
    m_tone = tone;
    DesignSystem::setForeground(m_text, tone);
    m_icon->set(m_systemImage, m_tone);
}

void IconLabel::setTextFont(const QFont &font)
{
    m_text->setFont(font);
    refreshIcon();
}

// The symbol's column is as wide as a line of the text, so it grows with a headline.
void IconLabel::refreshIcon()
{
    // Null on the first call, where delete does nothing. Later, deleting the old icon also removes
    // it from the layout, and index 0 puts the new one before the text again.
    delete m_icon;
    m_icon = new StatusIcon(QFontMetrics(m_text->font()).height(), this);
    m_icon->setObjectName(QStringLiteral("iconLabelIcon"));
    m_icon->set(m_systemImage, m_tone);
    static_cast<QHBoxLayout *>(layout())->insertWidget(0, m_icon, 0, Qt::AlignVCenter);
}
