#pragma once

#include <QRectF>

class QAbstractScrollArea;
class QPainter;
class QPalette;
class QWidget;

// Where keyboard focus is, drawn as a Mac draws it: a ring in the focus colour just
// outside the focused control. One ring per window follows the focus; controls that draw
// their own focus (rows, the sidebar's selection) opt out and paint the same ring inside.
namespace FocusRing {

// The window's ring.
void install(QWidget *window);

// A scroll area a person reads (a log, a summary): it takes Tab focus, to scroll by the
// keys, and shows the ring while it has it.
void setReadable(QAbstractScrollArea *area);

// A control that shows its focus itself: the window's ring leaves it alone.
void setDrawnByControl(QWidget *widget);

// A control painted here rather than by the style: it is ringed also where the style
// rings the others itself.
void setPaintedHere(QWidget *widget);

// The ring drawn inside rect, for a control that shows its focus itself.
void paint(QPainter &painter, const QRectF &rect, const QPalette &palette, qreal radius = 6);

// How wide the ring is.
inline constexpr qreal width = 3;

} // namespace FocusRing
