#include "FocusKeeper.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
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
        if (event->type() == QEvent::FocusOut && !m_button->isEnabled()) {
            // Qt moves the focus on once the button is disabled; take it back when it has.
            connect(qApp, &QApplication::focusChanged, this, [this] { hold(); }, Qt::SingleShotConnection);
        } else if (event->type() == QEvent::EnabledChange && m_button->isEnabled()) {
            if (m_holder && QApplication::focusWidget() == m_holder)
                m_button->setFocus(Qt::OtherFocusReason);
        }
        return false;
    }

private:
    void hold()
    {
        QWidget *parent = m_button->parentWidget();
        if (m_button->isEnabled() || !parent || !m_button->isVisible())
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
};

} // namespace

void keepOnPage(QAbstractButton *button)
{
    new Keeper(button);
}

} // namespace FocusKeeper
