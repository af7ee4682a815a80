#pragma once

#include "DesignSystem.h"
#include "IconProvider.h"

#include <QLabel>
#include <QString>

// Labels for outside text: plain text always (a record's text never renders as markup),
// selectable where the user may copy it.
namespace Labels {

inline QLabel *plain(const QString &text = QString(), QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    return label;
}

inline QLabel *selectable(const QString &text = QString(), QWidget *parent = nullptr)
{
    QLabel *label = plain(text, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

inline QLabel *secondary(const QString &text = QString(), QWidget *parent = nullptr)
{
    QLabel *label = plain(text, parent);
    DesignSystem::setForeground(label, DesignSystem::Tone::secondary);
    return label;
}

inline QLabel *caption(const QString &text = QString(), QWidget *parent = nullptr)
{
    QLabel *label = secondary(text, parent);
    label->setFont(DesignSystem::captionFont());
    return label;
}

inline QLabel *headline(const QString &text = QString(), QWidget *parent = nullptr)
{
    QLabel *label = plain(text, parent);
    label->setFont(DesignSystem::headlineFont());
    return label;
}

inline QLabel *title(const QString &text = QString(), QWidget *parent = nullptr, int level = 1)
{
    QLabel *label = plain(text, parent);
    label->setFont(DesignSystem::titleFont(level));
    return label;
}

// A status icon in one of the design system's colours, centred in a column this wide.
inline QLabel *icon(const QString &systemImage, DesignSystem::Tone tone, int width, QWidget *parent = nullptr)
{
    auto *label = new QLabel(parent);
    const int side = qMin(width, 18);
    label->setPixmap(IconProvider::tintedPixmap(systemImage, side, DesignSystem::color(tone, label->palette())));
    label->setFixedSize(width, side);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Wraps the label's text onto at most this many lines; the rest is cut off, so a long
// path never pushes the page wider or taller.
inline void limitLines(QLabel *label, int lines)
{
    label->setWordWrap(true);
    label->setMaximumHeight(label->fontMetrics().lineSpacing() * lines + label->contentsMargins().top()
                            + label->contentsMargins().bottom());
}

} // namespace Labels
