#include "IconLabel.h"

#include "views/components/IconProvider.h"

#include <QHBoxLayout>
#include <QLabel>

IconLabel::IconLabel(const QString &text, const QString &systemImage, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    m_icon = new QLabel(this);
    m_icon->setObjectName(QStringLiteral("iconLabelIcon"));
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("iconLabelText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(text);
    row->addWidget(m_icon, 0, Qt::AlignVCenter);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setSystemImage(systemImage);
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
    if (systemImage == m_systemImage && !m_icon->pixmap().isNull())
        return;
    m_systemImage = systemImage;
    refreshIcon();
}

void IconLabel::setTone(DesignSystem::Tone tone)
{
    DesignSystem::setForeground(m_text, tone);
    DesignSystem::setForeground(m_icon, tone);
}

void IconLabel::setTextFont(const QFont &font)
{
    m_text->setFont(font);
    refreshIcon();
}

void IconLabel::refreshIcon()
{
    const int side = QFontMetrics(m_text->font()).height();
    m_icon->setPixmap(IconProvider::icon(m_systemImage).pixmap(side, side));
}
