#pragma once

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace Buttons {

// A push button with a text and an icon by its symbol name.
QPushButton *labeled(const QString &text, const QString &systemImage, QWidget *parent = nullptr);
// The same in the accent colour, for a page's main action; its text and icon are drawn
// in DesignSystem::prominentForeground.
QPushButton *prominent(const QString &text, const QString &systemImage, QWidget *parent = nullptr);
// A segment of a segmented picker: checkable, and the checked one filled in the accent
// like a prominent button. Group them in an exclusive QButtonGroup.
QPushButton *segment(const QString &text, QWidget *parent = nullptr);
// A borderless icon-only button; the help text is its tooltip and accessible name.
QToolButton *iconOnly(const QString &systemImage, const QString &help, QWidget *parent = nullptr);

} // namespace Buttons
