#include "Buttons.h"

#include "IconProvider.h"
#include "Labels.h"

#include <QPalette>
#include <QPushButton>
#include <QToolButton>

namespace Buttons {

QPushButton *labeled(const QString &text, const QString &systemImage, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setIcon(IconProvider::icon(systemImage, button, QPalette::ButtonText));
    return button;
}

QPushButton *prominent(const QString &text, const QString &systemImage, QWidget *parent)
{
    QPushButton *button = labeled(text, systemImage, parent);
    QPalette palette = button->palette();
    // A disabled one keeps the plain look, so that it reads as unavailable.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Highlight));
        palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::HighlightedText));
    }
    button->setPalette(palette);
    return button;
}

QToolButton *iconOnly(const QString &systemImage, const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(IconProvider::icon(systemImage, button, QPalette::ButtonText));
    button->setAutoRaise(true);
    Labels::setToolTip(button, help);
    button->setAccessibleName(help);
    return button;
}

} // namespace Buttons
