#include "DesignSystem.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QFontDatabase>
#include <QHash>
#include <QPalette>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace DesignSystem {

namespace {

// Text in a tone keeps this much contrast against every ground it is drawn on, with a
// little room for the grounds' own tints.
constexpr qreal legibleContrast = 4.6;

bool isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

qreal channel(qreal value)
{
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

QColor mixed(const QColor &over, const QColor &under, qreal opacity)
{
    return QColor::fromRgbF(float(over.redF() * opacity + under.redF() * (1 - opacity)),
                            float(over.greenF() * opacity + under.greenF() * (1 - opacity)),
                            float(over.blueF() * opacity + under.blueF() * (1 - opacity)));
}

// The lightest and the darkest colour the style fills a push button with, over its
// gradient, at rest, under the mouse and pressed: a tone's text on a button is read on
// all of them, whatever palette the style lifts its bevel from.
QList<QColor> drawnButtonFills(const QPalette &palette)
{
    QStyle *style = qApp ? QApplication::style() : nullptr;
    if (!style)
        return {};
    const QSize size(64, 32);
    QList<QColor> found;
    const QList<QStyle::State> states{QStyle::State_Raised, QStyle::State_Raised | QStyle::State_MouseOver,
                                      QStyle::State_Sunken};
    for (QStyle::State state : states) {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(palette.color(QPalette::Window));
        QStyleOptionButton option;
        option.rect = QRect(QPoint(0, 0), size);
        option.palette = palette;
        option.state = state | QStyle::State_Enabled | QStyle::State_Active;
        {
            QPainter painter(&image);
            style->drawPrimitive(QStyle::PE_PanelButtonCommand, &option, &painter);
        }
        // The inside, past the frame and its highlight lines.
        QColor lightest, darkest;
        for (int y = 4; y < size.height() - 4; ++y) {
            const QColor pixel = image.pixelColor(size.width() / 2, y);
            if (!lightest.isValid() || luminance(pixel) > luminance(lightest))
                lightest = pixel;
            if (!darkest.isValid() || luminance(pixel) < luminance(darkest))
                darkest = pixel;
        }
        found << lightest << darkest;
    }
    return found;
}

// What the pages draw text on besides buttons: the window, fields, cards (the base lifted
// off the window) and the logs list's tint.
QList<QColor> surfaces(const QPalette &palette)
{
    const QColor window = palette.color(QPalette::Window);
    const QColor base = palette.color(QPalette::Base);
    QList<QColor> found{window,
                        base,
                        palette.color(QPalette::Button),
                        palette.color(QPalette::AlternateBase),
                        mixed(base, window, 0.7),
                        mixed(palette.color(QPalette::WindowText), window, 0.07)};
    return found;
}

// The surfaces and the tone's own badge tint on the window and on fields.
QList<QColor> grounds(const QPalette &palette, const QList<QColor> &surfaces, const QColor &tone)
{
    QList<QColor> found = surfaces;
    for (const QColor &under : {palette.color(QPalette::Window), palette.color(QPalette::Base)})
        found.append(mixed(tone, under, 0.12));
    return found;
}

qreal worstContrast(const QColor &text, const QList<QColor> &grounds)
{
    qreal worst = 21;
    for (const QColor &ground : grounds)
        worst = std::min(worst, contrastRatio(text, ground));
    return worst;
}

// The colour with its hue kept, its lightness moved a step at a time (up when lighter,
// else down) until reads says it reads or it can move no further.
template <typename Reads>
QColor steppedUntil(const QColor &start, bool lighter, Reads reads)
{
    QColor c = start.toHsl();
    for (int step = 0; step < 100 && !reads(c); ++step) {
        const float lightness = c.lightnessF();
        const float next = lighter ? std::min(1.0f, lightness + 0.01f) : std::max(0.0f, lightness - 0.01f);
        if (next == lightness)
            break;
        c.setHslF(std::max(0.0f, c.hslHueF()), c.hslSaturationF(), next);
    }
    return c.toRgb();
}

// Deepened on a light palette or lifted on a dark one until it reads against every ground.
// Buttons included where any colour of the hue reads on them; a style that draws its
// buttons too near the text colour for that gets its tone buttons a deeper ground
// (buttonUnder).
QColor legible(const QColor &wanted, const QPalette &palette)
{
    const QList<QColor> flat = surfaces(palette);
    const QList<QColor> withButtons = flat + drawnButtonFills(palette);
    const auto readsOn = [&palette](const QList<QColor> &under) {
        return [&palette, &under](const QColor &c) {
            return worstContrast(c, grounds(palette, under, c)) >= legibleContrast;
        };
    };
    const QColor onButtons = steppedUntil(wanted, isDark(palette), readsOn(withButtons));
    if (readsOn(withButtons)(onButtons))
        return onButtons;
    return steppedUntil(wanted, isDark(palette), readsOn(flat));
}

// The button colour from which the style draws a button that keeps text in this colour
// legible over its whole gradient: the palette's own wherever it can.
QColor buttonUnder(const QColor &text, const QPalette &palette)
{
    // Every tone button of a page asks: remember the answers per palette.
    static QHash<QPair<qint64, QRgb>, QRgb> known;
    const QPair<qint64, QRgb> key{palette.cacheKey(), text.rgb()};
    if (const auto found = known.constFind(key); found != known.cend())
        return QColor::fromRgb(*found);
    if (known.size() > 64)
        known.clear();
    QPalette trial = palette;
    const QColor button =
        steppedUntil(palette.color(QPalette::Button), text.lightness() < 128, [&trial, &text](const QColor &b) {
            trial.setColor(QPalette::Button, b);
            return worstContrast(text, drawnButtonFills(trial)) >= legibleContrast;
        });
    known.insert(key, button.rgb());
    return button;
}

QColor wantedTone(Tone tone, const QPalette &palette)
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
    // Between text and background, closer to the text: quieter, still legible.
    return mixed(palette.color(QPalette::WindowText), palette.color(QPalette::Window), 0.6);
}

} // namespace

qreal contrastRatio(const QColor &a, const QColor &b)
{
    const qreal la = luminance(a);
    const qreal lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor color(Tone tone, const QPalette &palette)
{
    // Delegates ask for a tone on every painted row: remember the answers per palette.
    static QHash<QPair<qint64, QRgb>, QRgb> known;
    const QColor wanted = wantedTone(tone, palette);
    const QPair<qint64, QRgb> key{palette.cacheKey(), wanted.rgba()};
    if (const auto found = known.constFind(key); found != known.cend())
        return QColor::fromRgba(*found);
    if (known.size() > 512)
        known.clear();
    const QRgb result = legible(wanted, palette).rgba();
    known.insert(key, result);
    return QColor::fromRgba(result);
}

QColor focusColor(const QPalette &palette)
{
    static QHash<qint64, QRgb> known;
    if (const auto found = known.constFind(palette.cacheKey()); found != known.cend())
        return QColor::fromRgb(*found);
    if (known.size() > 64)
        known.clear();
    // A little above 3:1, for the ring's anti-aliased edge.
    constexpr qreal wanted = 3.3;
    const QList<QColor> drawn = surfaces(palette) + drawnButtonFills(palette);
    const QColor ring = steppedUntil(palette.color(QPalette::Active, QPalette::Highlight), isDark(palette),
                                     [&drawn](const QColor &c) { return worstContrast(c, drawn) >= wanted; });
    known.insert(palette.cacheKey(), ring.rgb());
    return ring;
}

QColor color(Tone tone, const QPalette &palette, qreal opacity)
{
    QColor c = color(tone, palette);
    c.setAlphaF(float(opacity));
    return c;
}

QColor prominentForeground(const QPalette &palette)
{
    return palette.color(QPalette::Active, QPalette::HighlightedText);
}

QColor prominentFill(const QPalette &palette)
{
    const QColor text = prominentForeground(palette);
    // Room for a pressed or hovered shade of the fill.
    constexpr qreal wanted = 5.0;
    return steppedUntil(palette.color(QPalette::Active, QPalette::Highlight), text.lightness() < 128,
                        [&text](const QColor &fill) { return contrastRatio(text, fill) >= wanted; });
}

namespace {

class PaletteFollower;

// The application object hears of every change of its palette; a widget hears of one only
// when its own colours change, which a colour set on it hides.
class PaletteWatch final : public QObject
{
public:
    static PaletteWatch *instance(bool create)
    {
        static QPointer<PaletteWatch> watch;
        if (!watch && create && qApp)
            watch = new PaletteWatch;
        return watch;
    }

    void add(PaletteFollower *follower) { m_followers.insert(follower); }
    void remove(PaletteFollower *follower) { m_followers.remove(follower); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PaletteWatch()
        : QObject(qApp)
    {
        qApp->installEventFilter(this);
    }

    QSet<PaletteFollower *> m_followers;
};

// Lives as the widget's child, so it goes with the widget.
class PaletteFollower final : public QObject
{
public:
    PaletteFollower(QWidget *widget, std::function<void()> apply)
        : QObject(widget)
        , m_apply(std::move(apply))
    {
        if (PaletteWatch *watch = PaletteWatch::instance(true))
            watch->add(this);
    }
    ~PaletteFollower() override
    {
        if (PaletteWatch *watch = PaletteWatch::instance(false))
            watch->remove(this);
    }

    void apply() { m_apply(); }

private:
    std::function<void()> m_apply;
};

bool PaletteWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == qApp && event->type() == QEvent::ApplicationPaletteChange) {
        // An apply may make or end followers.
        const QSet<PaletteFollower *> followers = m_followers;
        for (PaletteFollower *follower : followers) {
            if (m_followers.contains(follower))
                follower->apply();
        }
    }
    return false;
}

constexpr const char *toneProperty = "DesignSystem.foregroundTone";

void applyForeground(QWidget *widget)
{
    const auto tone = Tone(widget->property(toneProperty).toInt());
    QPalette palette = widget->palette();
    const QColor c = color(tone, QApplication::palette());
    palette.setColor(QPalette::WindowText, c);
    palette.setColor(QPalette::Text, c);
    palette.setColor(QPalette::ButtonText, c);
    if (qobject_cast<QAbstractButton *>(widget)) {
        const QColor button = buttonUnder(c, QApplication::palette());
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            palette.setColor(group, QPalette::Button, button);
    }
    widget->setPalette(palette);
}

} // namespace

void followPalette(QWidget *widget, std::function<void()> apply)
{
    apply();
    new PaletteFollower(widget, std::move(apply));
}

void setLegibleSelection(QWidget *list)
{
    followPalette(list, [list] {
        QPalette palette = list->palette();
        const QColor fill = prominentFill(QApplication::palette());
        const QColor text = prominentForeground(QApplication::palette());
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            palette.setColor(group, QPalette::Highlight, fill);
            palette.setColor(group, QPalette::HighlightedText, text);
        }
        list->setPalette(palette);
    });
}

void setForeground(QWidget *widget, Tone tone)
{
    // One follower a widget, however often its tone changes.
    const bool following = widget->property(toneProperty).isValid();
    widget->setProperty(toneProperty, int(tone));
    if (following)
        applyForeground(widget);
    else
        followPalette(widget, [widget] { applyForeground(widget); });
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
