#include "FocusRing.h"

#include "DesignSystem.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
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

// Drawn over the focused control's siblings, just around it, and blind to the mouse.
class Ring final : public QWidget
{
public:
    explicit Ring(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

    void follow(QWidget *target)
    {
        if (m_target == target)
            return place();
        if (m_target)
            m_target->removeEventFilter(this);
        m_target = target;
        if (!target) {
            hide();
            return;
        }
        target->installEventFilter(this);
        if (parentWidget() != target->parentWidget())
            setParent(target->parentWidget());
        place();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_target) {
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
        }
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paint(painter, rect(), m_target ? m_target->palette() : palette(), 4 + FocusRing::width);
    }

private:
    void place()
    {
        if (!m_target || !m_target->isVisible() || m_target->parentWidget() != parentWidget()) {
            hide();
            return;
        }
        const int margin = int(FocusRing::width);
        setGeometry(m_target->geometry().adjusted(-margin, -margin, margin, margin));
        raise();
        show();
        update();
    }

    QPointer<QWidget> m_target;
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
        // The ring lives beside its control, so it goes when the control's parent goes.
        if (!m_ring)
            m_ring = new Ring(now->parentWidget());
        m_ring->follow(now);
    }

    QWidget *m_window;
    QPointer<Ring> m_ring;
};

// A plain scroll area shows nothing when it has the focus: it is no Tab stop unless it
// is one a person reads.
class ScrollAreaFocus final : public QObject
{
public:
    static void ensure()
    {
        static QPointer<ScrollAreaFocus> instance;
        if (!instance && qApp) {
            instance = new ScrollAreaFocus;
            qApp->installEventFilter(instance);
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            auto *area = qobject_cast<QScrollArea *>(watched);
            if (area && !area->property(readableProperty).toBool())
                area->setFocusPolicy(Qt::NoFocus);
        }
        return false;
    }

private:
    ScrollAreaFocus()
        : QObject(qApp)
    {
    }
};

} // namespace

void install(QWidget *window)
{
    ScrollAreaFocus::ensure();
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
