#include "Stepper.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include <algorithm>
#include <cmath>

Stepper::Stepper(double minimum, double maximum, double step, Formatter title, QWidget *parent)
    : QWidget(parent)
    , m_minimum(minimum)
    , m_maximum(maximum)
    , m_step(step)
    , m_value(minimum)
    , m_format(std::move(title))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("stepperTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_down = new QToolButton(this);
    m_down->setObjectName(QStringLiteral("stepDown"));
    m_down->setText(QStringLiteral("−"));
    m_down->setAccessibleName(QStringLiteral("减少"));
    m_down->setAutoRepeat(true);
    m_up = new QToolButton(this);
    m_up->setObjectName(QStringLiteral("stepUp"));
    m_up->setText(QStringLiteral("+"));
    m_up->setAccessibleName(QStringLiteral("增加"));
    m_up->setAutoRepeat(true);
    layout->addWidget(m_title);
    layout->addWidget(m_down);
    layout->addWidget(m_up);
    layout->addStretch();
    connect(m_down, &QToolButton::clicked, this, [this] { stepBy(-1); });
    connect(m_up, &QToolButton::clicked, this, [this] { stepBy(1); });
    refresh();
}

void Stepper::setValue(double value)
{
    m_value = value;
    refresh();
}

QString Stepper::title() const
{
    return m_title->text();
}

void Stepper::stepBy(int steps)
{
    if (!std::isfinite(m_value))
        m_value = m_minimum;
    const double next = std::clamp(m_value + steps * m_step, m_minimum, m_maximum);
    if (next == m_value)
        return;
    m_value = next;
    refresh();
    Q_EMIT valueStepped(m_value);
}

void Stepper::refresh()
{
    m_title->setText(m_format(m_value));
    const QString name = m_title->text();
    setAccessibleName(name);
    m_down->setEnabled(!(m_value <= m_minimum));
    m_up->setEnabled(!(m_value >= m_maximum));
}
