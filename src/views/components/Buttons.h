#pragma once

#include <QString>

class QPushButton;
class QToolButton;
class QWidget;

namespace Buttons {

// A push button with a text and an icon by its symbol name.
QPushButton *labeled(const QString &text, const QString &systemImage, QWidget *parent = nullptr);
// A borderless icon-only button; the help text is its tooltip and accessible name.
QToolButton *iconOnly(const QString &systemImage, const QString &help, QWidget *parent = nullptr);
// The page's main action: drawn in the accent colour while enabled.
void makeProminent(QPushButton *button);

} // namespace Buttons
