#include "FocusRing.h"

#include "DesignSystem.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusFrame>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyle>
#include <QTextEdit>

namespace FocusRing {

namespace {

constexpr const char *readableProperty = "FocusRing.readable";
constexpr const char *drawnByControlProperty = "FocusRing.drawnByControl";
constexpr const char *paintedHereProperty = "FocusRing.paintedHere";

// Where a person types or reads: its focus shows however it came, as a caret or a
// current row. Buttons and boxes show theirs once the keyboard has moved it, as the
// style's own focus does; a click does not ring what it pressed.
bool showsFocusOnClick(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget) || widget->property(readableProperty).toBool();
}

bool isControl(const QWidget *widget)
{
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || showsFocusOnClick(widget);
}

// The Mac's own style rings its controls itself; there only the ones drawn here need it.
bool styleRingsControls()
{
    return QApplication::style()->name().compare(u"macos", Qt::CaseInsensitive) == 0;
}

bool wantsRing(const QWidget *widget)
{
    if (!widget || widget->property(drawnByControlProperty).toBool() || !isControl(widget))
        return false;
    if (styleRingsControls() && !widget->property(readableProperty).toBool()
        && !widget->property(paintedHereProperty).toBool())
        return false;
    return showsFocusOnClick(widget) || widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

// Where a ring around a control has room: the nearest ancestor that holds the control
// with the ring's width around it, or the content of the scroll area it scrolls in.
QWidget *hostFor(QWidget *target, int margin)
{
    QWidget *host = target->parentWidget();
    while (host->parentWidget()) {
        const QRect box(target->mapTo(host, QPoint(0, 0)), target->size());
        if (host->rect().contains(box.adjusted(-margin, -margin, margin, margin)))
            break;
        auto *area = qobject_cast<QAbstractScrollArea *>(host->parentWidget() ? host->parentWidget()->parentWidget() : nullptr);
        if (area && area->viewport() == host->parentWidget())
            break;
        if (host->isWindow())
            break;
        host = host->parentWidget();
    }
    return host;
}

// Drawn over the focused control's neighbours, just around it, and blind to the mouse.
// A focus frame: screen readers find no control of its own in it.
class Ring final : public QFocusFrame
{
public:
    explicit Ring(QWidget *parent)
        : QFocusFrame(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    void follow(QWidget *target)
    {
        for (QWidget *watched : std::as_const(m_watched)) {
            if (watched)
                watched->removeEventFilter(this);
        }
        m_watched.clear();
        m_target = target;
        if (!target) {
            hide();
            return;
        }
        QWidget *host = hostFor(target, margin);
        if (parentWidget() != host)
            setParent(host);
        // The control and every ancestor below the host move it.
        for (QWidget *w = target; w && w != host; w = w->parentWidget()) {
            w->installEventFilter(this);
            m_watched.append(w);
        }
        place();
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ZOrderChange:
            place();
            break;
        case QEvent::ParentChange:
            follow(nullptr);
            break;
        default:
            break;
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Around the style's few points of corner.
        paint(painter, rect(), m_target ? m_target->palette() : palette(), 3 + FocusRing::width);
    }

private:
    static constexpr int margin = int(FocusRing::width);

    void place()
    {
        if (!m_target || !m_target->isVisible() || !parentWidget() || !parentWidget()->isAncestorOf(m_target)) {
            hide();
            return;
        }
        const QRect box(m_target->mapTo(parentWidget(), QPoint(0, 0)), m_target->size());
        setGeometry(box.adjusted(-margin, -margin, margin, margin));
        raise();
        show();
        update();
    }

    QPointer<QWidget> m_target;
    QList<QPointer<QWidget>> m_watched;
};

// One a window: moves to each control that takes the focus.
class RingKeeper final : public QObject
{
public:
    explicit RingKeeper(QWidget *window)
        : QObject(window)
        , m_window(window)
    {
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { follow(now); });
    }

private:
    void follow(QWidget *now)
    {
        const bool ours = now && now->window() == m_window && now->parentWidget() && wantsRing(now);
        if (!ours) {
            if (m_ring)
                m_ring->follow(nullptr);
            return;
        }
        if (!m_ring)
            m_ring = new Ring(now->parentWidget());
        // The ring lives in its control's neighbourhood, so it goes when that does.
        m_ring->follow(now);
    }

    QWidget *m_window;
    QPointer<Ring> m_ring;
};

} // namespace

void install(QWidget *window)
{
    new RingKeeper(window);
}

void setReadable(QAbstractScrollArea *area)
{
    area->setProperty(readableProperty, true);
    area->setFocusPolicy(Qt::StrongFocus);
}

void setDrawnByControl(QWidget *widget)
{
    widget->setProperty(drawnByControlProperty, true);
}

void setPaintedHere(QWidget *widget)
{
    widget->setProperty(paintedHereProperty, true);
}

void paint(QPainter &painter, const QRectF &rect, const QPalette &palette, qreal radius)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(DesignSystem::focusColor(palette), width));
    painter.setBrush(Qt::NoBrush);
    const qreal half = width / 2;
    painter.drawRoundedRect(rect.adjusted(half, half, -half, -half), radius - half, radius - half);
    painter.restore();
}

} // namespace FocusRing
