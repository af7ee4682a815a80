/*
 * Stacks an icon and a title between two equal stretches, which keep the pair in the middle at any
 * height; the constructor does all the work, and the children belong to this widget.
 */
#include "EmptyStateView.h"

#include "DesignSystem.h"
#include "StatusIcon.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace DesignSystem;

EmptyStateView::EmptyStateView(const QString &title, const QString &systemImage, QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 32, 32, 32);
    layout->setSpacing(10);
    layout->addStretch();
    auto *icon = new StatusIcon(34, 34, this);
    icon->setObjectName(QStringLiteral("emptyStateIcon"));
    icon->set(systemImage, Tone::secondary);
    auto *text = new QLabel(title, this);
    text->setObjectName(QStringLiteral("emptyStateTitle"));
    // Without this QLabel guesses the format, and a title holding tags would be drawn as rich
    // text.
    text->setTextFormat(Qt::PlainText);
    text->setFont(headlineFont());
    text->setAlignment(Qt::AlignCenter);
    setForeground(text, Tone::secondary);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    layout->addWidget(text);
    layout->addStretch();
}
