#pragma once

#include "DesignSystem.h"

#include <QFontMetrics>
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

// Wraps, showing at most that many lines.
inline void limitLines(QLabel *label, int lines)
{
    label->setWordWrap(true);
    label->setMaximumHeight(QFontMetrics(label->font()).lineSpacing() * lines);
}

// One line, cut at the edge of its container rather than widening it.
inline void singleLine(QLabel *label)
{
    label->setWordWrap(false);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

// A tooltip is a label too, but Qt reads it as markup whenever the text looks like some:
// a "<b>" in a name would render, and an escaped "&amp;" with no tag would show as
// written. Always markup, escaped, with blanks and line breaks kept, so that it shows
// exactly the text.
inline void setToolTip(QWidget *widget, const QString &text)
{
    if (text.isEmpty()) {
        widget->setToolTip(QString());
        return;
    }
    widget->setToolTip(QStringLiteral("<qt style=\"white-space:pre-wrap\">") + text.toHtmlEscaped()
                       + QStringLiteral("</qt>"));
}

} // namespace Labels
