#include "Buttons.h"

#include "IconProvider.h"

#include <QPushButton>
#include <QToolButton>

namespace Buttons {

QPushButton *labeled(const QString &text, const QString &systemImage, QWidget *parent)
{
    auto *button = new QPushButton(IconProvider::icon(systemImage), text, parent);
    return button;
}

QToolButton *iconOnly(const QString &systemImage, const QString &help, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(IconProvider::icon(systemImage));
    button->setAutoRaise(true);
    // Tooltips are rich text; the help is ours, but escape it all the same.
    button->setToolTip(help.toHtmlEscaped());
    button->setAccessibleName(help);
    return button;
}

void makeProminent(QPushButton *button)
{
    QPalette palette = button->palette();
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Highlight));
        palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::HighlightedText));
    }
    button->setPalette(palette);
}

} // namespace Buttons
