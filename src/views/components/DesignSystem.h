#pragma once

#include <QColor>
#include <QFont>

class QPalette;
class QWidget;

// The one place for the pages' colours, fonts and spacing. Colours are derived from the
// palette, so a dark theme keeps them readable.
namespace DesignSystem {

enum class Tone { green, red, orange, blue, secondary, accent };

QColor color(Tone tone, const QPalette &palette);
// The tone at an opacity, for tinted backgrounds and strokes.
QColor color(Tone tone, const QPalette &palette, qreal opacity);

// Sets the widget's text colour (labels, icons drawn from the palette).
void setForeground(QWidget *widget, Tone tone);

QFont headlineFont();
QFont captionFont();
QFont monospacedFont();
// Page titles: 1 is the largest.
QFont titleFont(int level = 1);
QFont bodyFont();

namespace Spacing {
inline constexpr int page = 20;        // margin of a page's content
inline constexpr int section = 16;     // between cards
inline constexpr int cardSpacing = 12; // between a card's heading and its rows
inline constexpr int cardPadding = 16;
inline constexpr int cardRadius = 8;
inline constexpr int row = 8;
} // namespace Spacing

} // namespace DesignSystem
