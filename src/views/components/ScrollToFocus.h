#pragma once

class QScrollArea;

namespace ScrollToFocus {

// The area scrolls the focused control into view when the keyboard or the program moved
// the focus there: a Tab from outside the area (Qt scrolls only for a Tab within it), a
// shortcut, a page's own move, a busy button's place. A mouse press never scrolls it (the
// release would land elsewhere), nor does the focus coming back from a popup, a menu or a
// dialog (the person may have scrolled away on purpose). In a list that scrolls within
// the area, the part of the control that list shows counts.
void follow(QScrollArea *area);

} // namespace ScrollToFocus
