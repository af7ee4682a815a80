#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;

// A titled value with − and + buttons. Unlike QSpinBox it shows a loaded value exactly as
// it is, even off its range or step grid, and never writes one back: only the user's
// step clamps into the range and reports a new value.
class Stepper final : public QWidget
{
    Q_OBJECT

public:
    using Formatter = std::function<QString(double)>;

    Stepper(double minimum, double maximum, double step, Formatter title, QWidget *parent = nullptr);

    double value() const { return m_value; }
    // Shows the value as given; emits nothing.
    void setValue(double value);
    QString title() const;

    // One step up (+1) or down (-1), as the buttons do.
    void stepBy(int steps);

Q_SIGNALS:
    // Only for a user's step that changed the value.
    void valueStepped(double value);

private:
    void refresh();

    double m_minimum;
    double m_maximum;
    double m_step;
    double m_value;
    Formatter m_format;
    QLabel *m_title;
    QToolButton *m_down;
    QToolButton *m_up;
};
