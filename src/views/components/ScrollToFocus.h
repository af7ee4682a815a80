#pragma once

class QScrollArea;
class QWidget;

namespace ScrollToFocus {

// A page's scrolling area. It brings the focused control into view when the keyboard or
// the program moved the focus there: Tab and Shift+Tab, a shortcut, a page's own move to a
// new place. A mouse press never scrolls it (the release would land elsewhere), nor does
// the focus coming back from a popup, a menu or a dialog, nor a focus the program gives
// back to where it was (FocusReturn), nor one that Qt hands on from a control disabled or
// hidden while it had it: the person may have scrolled away on purpose. In a list that
// scrolls within the area, the part of the control that list shows counts. It scrolls
// sideways only where the area shows its horizontal bar. Unlike Qt's own area, it does
// not also scroll to whatever holds the focus after a move along the chain, such as a
// busy button's place.
QScrollArea *makeArea(QWidget *parent);

} // namespace ScrollToFocus
