#include "FocusKeeper.h"

#include "FocusReturn.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>

namespace FocusKeeper {

namespace {

// Holds a busy button's place in the focus chain: blind, no Tab stop of its own, just
// after the button.
class Placeholder final : public QWidget
{
public:
    explicit Placeholder(QAbstractButton *button)
        : QWidget(button->parentWidget())
        , m_button(button)
    {
        setObjectName(QStringLiteral("focusPlaceholder"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    QAbstractButton *button() const { return m_button; }

    void takeFocus()
    {
        setGeometry(QRect(m_button->geometry().topLeft(), QSize(0, 0)));
        show();
        // Qt orders only widgets that take the focus; the place never takes Tab itself.
        setFocusPolicy(Qt::TabFocus);
        QWidget::setTabOrder(m_button, this);
        setFocusPolicy(Qt::NoFocus);
        // The focus stays where it was, in the button's place.
        FocusReturn::giveBack(this);
    }

private:
    QPointer<QAbstractButton> m_button;
};

// A screen reader finds the busy button where the focus waits: its role, name and state,
// focused, at its place on screen.
class AccessiblePlaceholder final : public QAccessibleWidget
{
public:
    explicit AccessiblePlaceholder(Placeholder *placeholder)
        : QAccessibleWidget(placeholder)
    {
    }

    QAccessible::Role role() const override
    {
        QAccessibleInterface *button = buttonFace();
        return button ? button->role() : QAccessible::Button;
    }

    QString text(QAccessible::Text kind) const override
    {
        QAccessibleInterface *button = buttonFace();
        return button ? button->text(kind) : QString();
    }

    QRect rect() const override
    {
        QAccessibleInterface *button = buttonFace();
        return button ? button->rect() : QAccessibleWidget::rect();
    }

    QAccessible::State state() const override
    {
        const QAccessible::State own = QAccessibleWidget::state();
        QAccessibleInterface *button = buttonFace();
        QAccessible::State shown = button ? button->state() : own;
        shown.focusable = true;
        shown.focused = own.focused;
        shown.invisible = own.invisible;
        return shown;
    }

private:
    QAccessibleInterface *buttonFace() const
    {
        QAbstractButton *button = static_cast<Placeholder *>(widget())->button();
        return button ? QAccessible::queryAccessibleInterface(button) : nullptr;
    }
};

QAccessibleInterface *placeholderFace(const QString &className, QObject *object)
{
    auto *placeholder = className == u"QWidget" ? dynamic_cast<Placeholder *>(object) : nullptr;
    return placeholder ? new AccessiblePlaceholder(placeholder) : nullptr;
}

class Keeper final : public QObject
{
public:
    explicit Keeper(QAbstractButton *button)
        : QObject(button)
        , m_button(button)
    {
        button->installEventFilter(this);
    }

    // Takes the focus into the button's place, if the button had it and is disabled.
    bool hold()
    {
        m_hasFocus = false;
        QWidget *parent = m_button->parentWidget();
        if (!parent || !m_button->isVisible())
            return false;
        if (!m_placeholder || m_placeholder->parentWidget() != parent)
            m_placeholder = new Placeholder(m_button);
        m_placeholder->takeFocus();
        return true;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_button)
            return false;
        switch (event->type()) {
        case QEvent::FocusIn:
            m_hasFocus = true;
            break;
        case QEvent::FocusOut: {
            // While a dialog or a popup has the keyboard, the button stays its window's
            // focus; disabling it moves that on without a word (no focus events in an
            // inactive window), so it counts as focused until then.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (m_button->isEnabled() && reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
                m_hasFocus = false;
            break;
        }
        case QEvent::EnabledChange:
            // Where the window did not ask first, Qt has already passed the focus on.
            if (!m_button->isEnabled() && m_hasFocus)
                hold();
            else if (m_button->isEnabled())
                release();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void release()
    {
        if (!m_placeholder || m_placeholder->isHidden())
            return;
        if (m_button->window()->focusWidget() == m_placeholder)
            FocusReturn::giveBack(m_button);
        m_placeholder->hide();
    }

    QAbstractButton *m_button;
    QPointer<Placeholder> m_placeholder;
    bool m_hasFocus = false;
};

Keeper *keeperOf(QWidget *widget)
{
    if (!widget)
        return nullptr;
    for (QObject *child : widget->children()) {
        if (auto *keeper = dynamic_cast<Keeper *>(child))
            return keeper;
    }
    return nullptr;
}

} // namespace

void keepOnPage(QAbstractButton *button)
{
    static bool faceInstalled = false;
    if (!faceInstalled) {
        QAccessible::installFactory(placeholderFace);
        faceInstalled = true;
    }
    new Keeper(button);
}

bool holdInPlace(QWidget *focused)
{
    Keeper *keeper = focused && !focused->isEnabled() ? keeperOf(focused) : nullptr;
    return keeper && keeper->hold();
}

} // namespace FocusKeeper
