#include "StatusMetric.h"

#include "DesignSystem.h"
#include "StatusIcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace DesignSystem;

StatusMetric::StatusMetric(const QString &title, const QString &value, const QString &systemImage, QWidget *parent)
    : QWidget(parent)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *icon = new StatusIcon(18, 16, this);
    icon->setObjectName(QStringLiteral("metricIcon"));
    icon->set(systemImage, Tone::secondary);
    row->addWidget(icon, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    auto *caption = new QLabel(title, this);
    caption->setTextFormat(Qt::PlainText);
    caption->setFont(captionFont());
    setForeground(caption, Tone::secondary);
    m_value = new QLabel(value, this);
    m_value->setObjectName(QStringLiteral("metricValue"));
    m_value->setTextFormat(Qt::PlainText);
    m_value->setWordWrap(false);
    column->addWidget(caption);
    column->addWidget(m_value);
    auto *holder = new QWidget(this);
    holder->setLayout(column);
    column->setContentsMargins(0, 0, 0, 0);
    holder->setMinimumWidth(180);
    row->addWidget(holder, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

void StatusMetric::setValue(const QString &value)
{
    m_value->setText(value);
}

QString StatusMetric::value() const
{
    return m_value->text();
}
