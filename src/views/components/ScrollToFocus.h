#pragma once

class QScrollArea;

namespace ScrollToFocus {

// The area scrolls the focused control into view however the focus came: a Tab from
// outside the area (Qt scrolls only for a Tab within it), a click, a program, a busy
// button's place. In a list that scrolls within the area, the part of the control that
// list shows counts.
void follow(QScrollArea *area);

} // namespace ScrollToFocus
