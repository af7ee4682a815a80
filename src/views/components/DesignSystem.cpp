#include "DesignSystem.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <QWidget>

namespace DesignSystem {

namespace {

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

} // namespace

QColor color(Tone tone, const QPalette &palette)
{
    const bool dark = isDark(palette);
    switch (tone) {
    case Tone::green:
        return dark ? QColor(0x32, 0xd7, 0x4b) : QColor(0x1f, 0x8a, 0x3a);
    case Tone::red:
        return dark ? QColor(0xff, 0x5f, 0x57) : QColor(0xc9, 0x2a, 0x2a);
    case Tone::orange:
        return dark ? QColor(0xff, 0xa3, 0x3d) : QColor(0xc4, 0x62, 0x00);
    case Tone::blue:
        return dark ? QColor(0x4d, 0xa3, 0xff) : QColor(0x1d, 0x63, 0xc9);
    case Tone::accent:
        return palette.color(QPalette::Highlight);
    case Tone::secondary:
        break;
    }
    // Between text and background, closer to the text: legible but quieter.
    const QColor text = palette.color(QPalette::WindowText);
    const QColor window = palette.color(QPalette::Window);
    return QColor::fromRgbF(text.redF() * 0.6 + window.redF() * 0.4, text.greenF() * 0.6 + window.greenF() * 0.4,
                            text.blueF() * 0.6 + window.blueF() * 0.4);
}

QColor color(Tone tone, const QPalette &palette, qreal opacity)
{
    QColor c = color(tone, palette);
    c.setAlphaF(float(opacity));
    return c;
}

void setForeground(QWidget *widget, Tone tone)
{
    QPalette palette = widget->palette();
    const QColor c = color(tone, QApplication::palette());
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::Text, c);
    palette.setColor(QPalette::ButtonText, c);
    widget->setPalette(palette);
}

QFont headlineFont()
{
    QFont font = QApplication::font();
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont captionFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * 0.85);
    return font;
}

QFont monospacedFont()
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(QApplication::font().pointSizeF() * 0.92);
    return font;
}

QFont titleFont(int level)
{
    QFont font = QApplication::font();
    const qreal scale = level <= 1 ? 1.6 : level == 2 ? 1.3 : 1.12;
    font.setPointSizeF(font.pointSizeF() * scale);
    font.setWeight(QFont::DemiBold);
    return font;
}

QFont bodyFont()
{
    return QApplication::font();
}

} // namespace DesignSystem
