#pragma once

class QLayout;
class QVBoxLayout;
class QWidget;

namespace PageLayout {

// Fills the page with a scroll area and returns the layout of its content, with the page
// margins and the spacing between sections. The content is as wide as the view; only one
// that cannot be made so narrow shows a horizontal bar.
QVBoxLayout *scrolling(QWidget *page);

// A thin horizontal line between the rows of a list.
QWidget *divider(QWidget *parent = nullptr);

} // namespace PageLayout
