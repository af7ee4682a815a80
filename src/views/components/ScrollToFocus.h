#pragma once

class QScrollArea;
class QWidget;

namespace ScrollToFocus {

// The area scrolls the focused control into view when the keyboard or the program moved
// the focus there: a Tab or Shift+Tab, a shortcut, a page's own move to a new place. A mouse press never scrolls it (the release
// would land elsewhere), nor does the focus coming back from a popup, a menu or a dialog,
// nor a focus the program gives back to where it was (FocusReturn): the person may have
// scrolled away on purpose. In a list that scrolls within the area, the part of the
// control that list shows counts.
// Qt's own area also scrolls to whatever has the focus after any move along the chain, even
// where a busy button's place kept it; this one leaves every scroll to the focus to the
// rule above.
QScrollArea *makeArea(QWidget *parent);

} // namespace ScrollToFocus
