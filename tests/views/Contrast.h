#pragma once

// Contrast as WCAG measures it, taken from drawn pixels.

#include "views/components/DesignSystem.h"

#include <QApplication>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPalette>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

namespace Contrast {

// 1 for equal colours, 21 for black on white.
inline double ratio(const QColor &a, const QColor &b)
{
    return DesignSystem::contrastRatio(a, b);
}

// What an area of drawn pixels shows: the colour most of the line just around it has (the
// background: an icon may fill its own area) and the most frequent colour inside that
// clearly differs from it (the ink of an icon or a text).
struct Ink
{
    QColor background;
    QColor ink;
    int inkPixels = 0;

    double ratio() const { return inkPixels == 0 ? 1.0 : Contrast::ratio(ink, background); }
};

inline Ink measure(const QImage &image, const QRect &area = QRect())
{
    const QImage pixels = image.convertToFormat(QImage::Format_RGB32);
    const QRect region = area.isNull() ? pixels.rect() : area.intersected(pixels.rect());
    const auto mostFrequent = [](const QHash<QRgb, int> &counts) {
        QRgb best = 0;
        int bestCount = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
            if (it.value() > bestCount) {
                best = it.key();
                bestCount = it.value();
            }
        }
        return std::pair{best, bestCount};
    };
    const QRect around = region.adjusted(-2, -2, 2, 2).intersected(pixels.rect());
    QHash<QRgb, int> outline;
    for (int x = around.left(); x <= around.right(); ++x) {
        ++outline[pixels.pixel(x, around.top())];
        ++outline[pixels.pixel(x, around.bottom())];
    }
    for (int y = around.top(); y <= around.bottom(); ++y) {
        ++outline[pixels.pixel(around.left(), y)];
        ++outline[pixels.pixel(around.right(), y)];
    }
    Ink result;
    result.background = QColor::fromRgb(mostFrequent(outline).first);
    QHash<QRgb, int> inked;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            // A bevel's gradient steps are not ink.
            const QRgb pixel = pixels.pixel(x, y);
            if (Contrast::ratio(QColor::fromRgb(pixel), result.background) >= 1.25)
                ++inked[pixel];
        }
    }
    const auto [ink, count] = mostFrequent(inked);
    result.ink = QColor::fromRgb(ink);
    result.inkPixels = count;
    return result;
}

// What a widget shows of itself inside its window, with the window's background behind it.
inline Ink measureIn(QWidget *widget, const QRect &area = QRect())
{
    QWidget *window = widget->window();
    const QRect local = area.isNull() ? widget->rect() : area;
    const QImage shot = window->grab().toImage();
    return measure(shot, local.translated(widget->mapTo(window, QPoint(0, 0))));
}

// Where a button draws its icon, in the button's coordinates: an icon-only button centres
// it, a tool button puts it before its text, a push button centres icon and text together.
inline QRect iconArea(const QAbstractButton *button)
{
    const QSize icon = button->iconSize();
    const auto *tool = qobject_cast<const QToolButton *>(button);
    if (tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
        return button->rect();
    if (tool) {
        const int frame = button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button);
        return QRect(0, 0, frame + icon.width() + 4, button->height());
    }
    QStyleOptionButton option;
    option.initFrom(button);
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int label = icon.width() + 4 + button->fontMetrics().horizontalAdvance(button->text());
    return QRect(contents.x() + (contents.width() - label) / 2, contents.y() + (contents.height() - icon.height()) / 2,
                 icon.width(), icon.height());
}

// Where a clearly drawn pixel (alpha at least half) is not the colour; empty when all
// are, "nothing drawn" when there are none.
inline QString offColour(const QImage &image, const QColor &color)
{
    int drawn = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() < 128)
                continue;
            ++drawn;
            if (qAbs(pixel.red() - color.red()) > 3 || qAbs(pixel.green() - color.green()) > 3
                || qAbs(pixel.blue() - color.blue()) > 3)
                return QStringLiteral("(%1, %2) is %3, not %4")
                    .arg(QString::number(x), QString::number(y), pixel.name(), color.name());
        }
    }
    return drawn == 0 ? QStringLiteral("nothing drawn") : QString();
}

} // namespace Contrast
