#pragma once

#include <QColor>
#include <QFont>

#include <functional>

class QPalette;
class QWidget;

// The one place for the pages' colours, fonts and spacing. Colours are derived from the
// palette, and the tones are deepened (light) or lifted (dark) until text in them keeps
// 4.5:1 against every ground a page draws, buttons as the style draws them included, so
// any theme keeps them readable.
namespace DesignSystem {

enum class Tone { green, red, orange, blue, secondary, accent };

QColor color(Tone tone, const QPalette &palette);
// The tone at an opacity, for tinted backgrounds and strokes.
QColor color(Tone tone, const QPalette &palette, qreal opacity);

// The keyboard focus ring: the accent, deepened or lifted until it keeps 3:1 against
// every ground a control stands on.
QColor focusColor(const QPalette &palette);

// The WCAG contrast ratio of two opaque colours, 1 to 21.
qreal contrastRatio(const QColor &a, const QColor &b);

// The prominent button's fill and its text (and icon) colour in a palette: the accent,
// deepened where the palette's own would leave its text below 4.5:1.
QColor prominentFill(const QPalette &palette);
QColor prominentForeground(const QPalette &palette);

// Sets the widget's text colour (labels, icons drawn from the palette), and sets it again
// whenever the application's palette changes. A button in a tone is drawn from a button
// colour on which the tone reads over the style's whole gradient: the palette's own
// unless the style lifts its buttons too near the text colour for any shade of the hue.
void setForeground(QWidget *widget, Tone tone);

// Runs apply now and again after every change of the application's palette, for as long as
// widget lives: a Mac switches between its light and dark appearance while the program runs,
// and a colour a widget was given once would stay that of the old appearance.
void followPalette(QWidget *widget, std::function<void()> apply);

// A list's selected rows in the deep accent prominent buttons have, so that their text
// reads (a pale selection colour gives white text about 3:1).
void setLegibleSelection(QWidget *list);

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
