#include "ScrollToFocus.h"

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

class Follower final : public QObject
{
public:
    explicit Follower(QScrollArea *area)
        : QObject(area)
        , m_area(area)
    {
        // Focus events go to the control alone, never to the area around it.
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The window coming back to the front gives the focus back where the person left
        // it, maybe scrolled away on purpose.
        if (event->type() == QEvent::FocusIn && watched->isWidgetType()
            && static_cast<QFocusEvent *>(event)->reason() != Qt::ActiveWindowFocusReason)
            show(static_cast<QWidget *>(watched));
        return false;
    }

private:
    void show(QWidget *control)
    {
        QWidget *content = m_area->widget();
        if (!content || !content->isAncestorOf(control) || !control->isVisible())
            return;
        const QRect place = placeInContent(control, content);
        const QRect visible(-content->pos(), m_area->viewport()->size());
        bringIntoView(m_area->verticalScrollBar(), place.top(), place.height(), visible.top(), visible.height());
        bringIntoView(m_area->horizontalScrollBar(), place.left(), place.width(), visible.left(), visible.width());
    }

    QScrollArea *m_area;
};

} // namespace

void follow(QScrollArea *area)
{
    new Follower(area);
}

} // namespace ScrollToFocus
