#include "Buttons.h"

#include "DesignSystem.h"
#include "FocusRing.h"
#include "IconProvider.h"
#include "Labels.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolButton>

namespace Buttons {

namespace {

// Filled in the accent with its text in the accent's own text colour, painted here
// because styles lighten and wash out a button colour they are given (Fusion draws white
// on a pale blue). A disabled one keeps the style's plain look, so it reads as
// unavailable; so does a segment that is not the chosen one.
class ProminentButton final : public QPushButton
{
public:
    enum class Filled { whenEnabled, whenChecked };

    ProminentButton(const QIcon &icon, const QString &text, Filled filled, QWidget *parent)
        : QPushButton(icon, text, parent)
        , m_filled(filled)
    {
        // The window's ring goes around the fill, where it reads against the window.
        FocusRing::setPaintedHere(this);
        // An icon drawn in the button's text colour finds the prominent foreground there.
        if (filled == Filled::whenEnabled) {
            DesignSystem::followPalette(this, [this] {
                QPalette own = palette();
                const QColor foreground = DesignSystem::prominentForeground(QApplication::palette());
                for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
                    own.setColor(group, QPalette::ButtonText, foreground);
                setPalette(own);
            });
        }
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (!isEnabled() || (m_filled == Filled::whenChecked && !isChecked())) {
            QPushButton::paintEvent(event);
            return;
        }
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);

        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = DesignSystem::prominentFill(palette());
        if (isDown())
            fill = fill.darker(115);
        // Over the bevel the style draws for its other buttons, so they line up.
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        QPainterPath path;
        path.addRoundedRect(box, 3, 3);
        painter.fillPath(path, fill);

        // The label as the style lays it out, in the prominent foreground.
        option.palette.setColor(QPalette::ButtonText, DesignSystem::prominentForeground(palette()));
        option.state &= ~(QStyle::State_MouseOver | QStyle::State_HasFocus);
        painter.drawControl(QStyle::CE_PushButtonLabel, option);
    }

private:
    Filled m_filled;
};

} // namespace

QPushButton *labeled(const QString &text, const QString &systemImage, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setIcon(IconProvider::icon(systemImage, button, QPalette::ButtonText));
    return button;
}

QPushButton *prominent(const QString &text, const QString &systemImage, QWidget *parent)
{
    return new ProminentButton(IconProvider::icon(systemImage), text, ProminentButton::Filled::whenEnabled, parent);
}

QPushButton *segment(const QString &text, QWidget *parent)
{
    auto *button = new ProminentButton(QIcon(), text, ProminentButton::Filled::whenChecked, parent);
    button->setCheckable(true);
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
