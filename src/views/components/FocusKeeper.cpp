#include "FocusKeeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>

namespace FocusKeeper {

namespace {

class Keeper final : public QObject
{
public:
    explicit Keeper(QAbstractButton *button)
        : QObject(button)
        , m_button(button)
    {
        button->installEventFilter(this);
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
            // Qt has already passed the focus on by now.
            if (!m_button->isEnabled() && m_hasFocus) {
                m_hasFocus = false;
                hold();
            } else if (m_button->isEnabled() && m_holder && m_button->window()->focusWidget() == m_holder) {
                m_button->setFocus(Qt::OtherFocusReason);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void hold()
    {
        QWidget *parent = m_button->parentWidget();
        if (!parent || !m_button->isVisible())
            return;
        if (!m_holder || m_holder->parentWidget() != parent) {
            // Blind, unmarked and no Tab stop: it only keeps the button's place.
            m_holder = new QWidget(parent);
            m_holder->setObjectName(QStringLiteral("focusPlaceholder"));
            m_holder->setFocusPolicy(Qt::NoFocus);
            m_holder->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_holder->setGeometry(QRect(m_button->geometry().topLeft(), QSize(0, 0)));
        m_holder->setAccessibleName(m_button->text());
        m_holder->show();
        QWidget::setTabOrder(m_button, m_holder);
        m_holder->setFocus(Qt::OtherFocusReason);
    }

    QAbstractButton *m_button;
    QPointer<QWidget> m_holder;
    bool m_hasFocus = false;
};

} // namespace

void keepOnPage(QAbstractButton *button)
{
    new Keeper(button);
}

} // namespace FocusKeeper
