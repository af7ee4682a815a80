#pragma once

#include "DesignSystem.h"

#include <QIcon>
#include <QString>
#include <QWidget>

// A capsule badge: the label as given, with an icon and colour chosen by a status code.
class StatusBadge final : public QWidget
{
    Q_OBJECT

public:
    struct Style
    {
        QString systemImage;
        DesignSystem::Tone tone;
    };
    // Exact, case-sensitive: any code without a row of its own is orange with a warning.
    static Style styleFor(const QString &status);

    StatusBadge(const QString &label, const QString &status, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setStatus(const QString &status);
    QString label() const { return m_label; }
    QString status() const { return m_status; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont badgeFont() const;
    void updateIcon();

    QString m_label;
    QString m_status;
    // Made once for the status, as making one reads its shape from the theme; it takes
    // the palette's colours as it is drawn.
    QIcon m_icon;
};
