#pragma once

class QAbstractButton;
class QWidget;

namespace FocusKeeper {

// A button that is disabled while its job runs keeps the focus where it is: Qt would pass
// it on along the chain, maybe to the sidebar, whose next arrow key then changes the page.
// The focus waits in the button's place, Tab and Shift+Tab go on from there to the
// controls after and before the button, and it comes back to the button once it is
// enabled again, unless the person has moved it meanwhile. To a screen reader the place
// is the busy button.
void keepOnPage(QAbstractButton *button);

// For a window to call where it passes on the focus of a control that was just disabled:
// a kept button's place takes it at once, with no stop on the way that a screen reader
// would announce. True when it did.
bool holdInPlace(QWidget *focused);

} // namespace FocusKeeper
