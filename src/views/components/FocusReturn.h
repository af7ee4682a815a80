#pragma once

class QWidget;

namespace FocusReturn {

// Gives the focus back to a control where it was, or to what now stands in its place: a
// busy button enabled again, rows replaced or rebuilt. The person may have scrolled the
// page away on purpose meanwhile, so a page that follows the focus stays where it is.
void giveBack(QWidget *control);

// True while a focus is being given back: for the follower, which leaves the page alone.
bool isGivingBack();

} // namespace FocusReturn
