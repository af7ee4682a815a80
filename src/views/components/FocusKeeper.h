#pragma once

class QAbstractButton;

namespace FocusKeeper {

// A button that is disabled while its job runs keeps the focus where it is: Qt would pass
// it on along the chain, maybe to the sidebar, whose next arrow key then changes the page.
// The focus waits in the button's place, Tab goes on from there, and it comes back to the
// button once it is enabled again, unless the person has moved it meanwhile.
void keepOnPage(QAbstractButton *button);

} // namespace FocusKeeper
