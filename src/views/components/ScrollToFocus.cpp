#include "ScrollToFocus.h"

#include "FocusReturn.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

namespace ScrollToFocus {

namespace {

// The space kept around a control brought into view, as Qt keeps it for a Tab.
constexpr int margin = 50;

// Where the control stands in the area's content, clipped by any scrolling list between.
QRect placeInContent(const QWidget *control, const QWidget *content)
{
    QRect place(QPoint(0, 0), control->size());
    for (const QWidget *w = control; w != content; w = w->parentWidget()) {
        place.translate(w->pos());
        const QWidget *parent = w->parentWidget();
        auto *inner = qobject_cast<const QAbstractScrollArea *>(parent->parentWidget());
        if (inner && inner->viewport() == parent) {
            const QRect shown = place.intersected(parent->rect());
            // Scrolled out of its list: the list itself comes into view.
            place = shown.isEmpty() ? parent->rect() : shown;
        }
    }
    return place;
}

// One coordinate of the scroll, as Qt brings a focused child into view.
void bringIntoView(QScrollBar *bar, int start, int length, int visibleStart, int visibleLength)
{
    if (start >= visibleStart && start + length <= visibleStart + visibleLength)
        return;
    start -= margin;
    length += 2 * margin;
    if (length > visibleLength)
        bar->setValue(start + length / 2 - visibleLength / 2);
    else if (start + length > visibleStart + visibleLength)
        bar->setValue(start + length - visibleLength);
    else
        bar->setValue(start);
}

// Focus the keyboard or the program moved is followed. A press gives the focus before its
// release, which must land on the control under the mouse. A popup, a menu of the menu bar
// (which holds the focus itself while its keys walk it) and a window coming back to the
// front, also once its dialog closed, give the focus back where the person left it, maybe
// scrolled away on purpose; so does the program where it restores a focus.
bool follows(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
    case Qt::OtherFocusReason:
        return true;
    default:
        return false;
    }
}

// An area that follows the focus.
class FollowingArea final : public QScrollArea
{
public:
    using QScrollArea::QScrollArea;

protected:
    // The move itself, without the scroll Qt's area adds: the follower has seen the focus.
    bool focusNextPrevChild(bool next) override { return QWidget::focusNextPrevChild(next); }
};

// One for the program: focus events go to the control alone, never to the area around it,
// so they are watched where every event passes, and each following area around the control
// brings it into view.
class Follower final : public QObject
{
public:
    Follower()
        : QObject(qApp)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (!watched->isWidgetType())
            return false;
        if (event->type() == QEvent::FocusOut) {
            // Qt has set the new focus before it tells the old one. A control disabled or
            // hidden while it had the focus passes it on with Tab's reason, and no person
            // moved it.
            const auto *left = static_cast<QWidget *>(watched);
            m_handedOnTo = left->isEnabled() && left->isVisible() ? nullptr : QApplication::focusWidget();
        } else if (event->type() == QEvent::FocusIn) {
            const bool handedOn = watched == m_handedOnTo;
            m_handedOnTo = nullptr;
            if (!handedOn && follows(static_cast<QFocusEvent *>(event)->reason()) && !FocusReturn::isGivingBack()) {
                auto *control = static_cast<QWidget *>(watched);
                for (QWidget *around = control->parentWidget(); around; around = around->parentWidget()) {
                    if (auto *area = dynamic_cast<FollowingArea *>(around))
                        show(area, control);
                }
            }
        }
        return false;
    }

private:
    // The control that takes the focus from one disabled or hidden, until it has it.
    QPointer<QWidget> m_handedOnTo;

    static void show(QScrollArea *area, QWidget *control)
    {
        QWidget *content = area->widget();
        if (!content || !content->isAncestorOf(control) || !control->isVisible())
            return;
        const QRect place = placeInContent(control, content);
        const QRect visible(-content->pos(), area->viewport()->size());
        bringIntoView(area->verticalScrollBar(), place.top(), place.height(), visible.top(), visible.height());
        // Sideways only where the person sees a bar to scroll back with.
        if (area->horizontalScrollBar()->isVisible())
            bringIntoView(area->horizontalScrollBar(), place.left(), place.width(), visible.left(), visible.width());
    }
};

} // namespace

QScrollArea *makeArea(QWidget *parent)
{
    static QPointer<Follower> follower;
    if (!follower)
        follower = new Follower;
    return new FollowingArea(parent);
}

} // namespace ScrollToFocus
