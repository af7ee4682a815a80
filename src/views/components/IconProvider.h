#pragma once

#include "DesignSystem.h"

#include <QColor>
#include <QIcon>
#include <QPalette>
#include <QPixmap>
#include <QString>

class QWidget;

// Icons by the names the pages use (the platform symbol names): each maps to a
// freedesktop symbolic icon, bundled as the fallback theme, so every icon shows on any
// machine. A symbol is a shape drawn in one colour, as a template image is.
namespace IconProvider {

// The symbol in the text colour of the palette it is drawn with: the owner's palette
// role (its text by default), else the application's. The colour is read at each
// drawing, so the icon follows a palette change; disabled it takes the palette's
// disabled text colour, selected its highlighted text colour.
QIcon icon(const QString &systemImage, const QWidget *owner = nullptr,
           QPalette::ColorRole role = QPalette::WindowText);
// The same in a tone of the design system.
QIcon icon(const QString &systemImage, DesignSystem::Tone tone, const QWidget *owner = nullptr);
// The symbol as a one-colour shape of side × side pixels.
QPixmap tinted(const QString &systemImage, int side, const QColor &color);
// The theme name a symbol maps to; empty for an unknown symbol.
QString themeName(const QString &systemImage);
// Every symbol the table knows.
QStringList symbolNames();

// Where no desktop names an icon theme (a bare session, offscreen rendering, a Mac), the
// bundled theme is the theme; elsewhere it is the fallback of the desktop's theme. Every
// name in the table is bundled: a name missing there sends Qt on to read hicolor's long
// index, which costs the first window several milliseconds.
void useFallbackTheme();
// The bundled theme's name.
QString fallbackThemeName();

} // namespace IconProvider
