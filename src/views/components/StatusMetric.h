#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A small tile: a quiet icon beside a caption and a one-line value.
class StatusMetric final : public QWidget
{
    Q_OBJECT

public:
    StatusMetric(const QString &title, const QString &value, const QString &systemImage, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const;

private:
    QLabel *m_value;
};
