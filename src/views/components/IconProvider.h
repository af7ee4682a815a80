#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Icons by the names the pages use (the platform symbol names): each maps to a
// freedesktop theme icon, with a QStyle standard icon when the theme lacks it, so every
// icon shows on a bare machine.
namespace IconProvider {

QIcon icon(const QString &systemImage);
// The icon as a one-colour shape of side × side pixels, for icons drawn in one tone.
QPixmap tinted(const QString &systemImage, int side, const QColor &color);
// The theme name a symbol maps to; empty for an unknown symbol.
QString themeName(const QString &systemImage);
// Every symbol the table knows.
QStringList symbolNames();

} // namespace IconProvider

namespace IconProvider {
// Where no desktop names an icon theme (a bare session, offscreen rendering), look in a
// common freedesktop theme before falling back to the style's icons. The table names only
// icons that theme (Adwaita) has: a name it lacks sends Qt on to read hicolor's long
// index, which costs the first window several milliseconds.
void useFallbackTheme();
} // namespace IconProvider
