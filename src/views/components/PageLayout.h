#pragma once

class QLayout;
class QVBoxLayout;
class QWidget;

namespace PageLayout {

// Fills the page with a vertical scroll area and returns the layout of its content, with
// the page margins and the spacing between sections.
QVBoxLayout *scrolling(QWidget *page);

// A thin horizontal line between the rows of a list.
QWidget *divider(QWidget *parent = nullptr);

} // namespace PageLayout
