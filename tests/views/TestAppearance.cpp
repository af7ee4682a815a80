// Every page as drawn: legible in the light and the dark palette, measured on the
// window's pixels, and whole at the window's minimum size, no control over another or
// cut off.

#include "Appearance.h"
#include "WindowStates.h"
#include "views/components/Buttons.h"
#include "views/components/DesignSystem.h"
#include "views/components/StatusBadge.h"

#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <optional>

using DesignSystem::contrastRatio;
using WindowStates::describe;

namespace {

// A text and the ground behind it, as drawn: the ground is the box's most frequent
// colour, the text the pixel that stands out from it most. Anti-aliased edges never
// stand out more than the glyphs' cores, so the ratio is the text's own.
struct Drawn
{
    QColor ground;
    QColor ink;
    qreal ratio = 1;
};

std::optional<Drawn> measure(const QImage &image, const QRect &box)
{
    const QRect inside = box & image.rect();
    if (inside.width() < 3 || inside.height() < 3)
        return std::nullopt;
    QHash<QRgb, int> counts;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    Drawn drawn;
    drawn.ground = QColor::fromRgb(most.key());
    drawn.ink = drawn.ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const QColor pixel = QColor::fromRgb(it.key());
        const qreal ratio = contrastRatio(pixel, drawn.ground);
        if (ratio > drawn.ratio) {
            drawn.ratio = ratio;
            drawn.ink = pixel;
        }
    }
    return drawn;
}

// How far apart two colours look, as a distance in RGB: a fill that only turns darker
// is near, one that turns to the accent far.
double distance(const QColor &a, const QColor &b)
{
    return std::hypot(a.red() - b.red(), a.green() - b.green(), a.blue() - b.blue());
}

QRect inWindow(const QWidget *widget, const QRect &rect, const QWidget *window)
{
    return rect.translated(widget->mapTo(window, QPoint(0, 0)));
}

// 18 px and larger, or bold from 14 px, may keep 3:1.
bool isLargeText(const QFont &font)
{
    const int pixels = QFontInfo(font).pixelSize();
    return pixels >= 18 || (font.weight() >= QFont::Bold && pixels >= 14);
}

// Where a push button draws its text: the label centred in the contents, after the icon.
QRect pushButtonText(const QPushButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect contents = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const int textWidth = button->fontMetrics().horizontalAdvance(button->text());
    const int iconWidth = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const int labelWidth = std::min(contents.width(), textWidth + iconWidth);
    const int left = contents.left() + (contents.width() - labelWidth) / 2 + iconWidth;
    return QRect(left, contents.top() + 2, std::max(0, contents.right() + 1 - left), contents.height() - 4);
}

// What a walk measures: a widget's text box or its icon, and the ratio it needs.
struct Sample
{
    QRect box; // in the widget's coordinates
    qreal wanted = 4.5;
    bool icon = false;
};

std::optional<Sample> sampleOf(const QWidget *widget)
{
    const qreal textRatio = isLargeText(widget->font()) ? 3.0 : 4.5;
    if (auto *label = qobject_cast<const QLabel *>(widget)) {
        if (label->text().trimmed().isEmpty())
            return std::nullopt;
        return Sample{label->contentsRect(), textRatio};
    }
    if (auto *badge = qobject_cast<const StatusBadge *>(widget)) {
        if (badge->label().isEmpty())
            return std::nullopt;
        return Sample{badge->rect().adjusted(0, 2, 0, -2), textRatio};
    }
    if (auto *edit = qobject_cast<const QLineEdit *>(widget)) {
        if (edit->text().isEmpty() || edit->echoMode() != QLineEdit::Normal)
            return std::nullopt;
        return Sample{edit->rect().adjusted(4, 4, -4, -4), textRatio};
    }
    if (auto *tool = qobject_cast<const QToolButton *>(widget)) {
        const QSize icon = tool->iconSize();
        if (tool->text().isEmpty() || tool->toolButtonStyle() == Qt::ToolButtonIconOnly) {
            if (tool->icon().isNull())
                return std::nullopt;
            QRect box(QPoint(0, 0), icon);
            box.moveCenter(tool->rect().center());
            return Sample{box.adjusted(-1, -1, 1, 1), 3.0, true};
        }
        if (tool->toolButtonStyle() == Qt::ToolButtonTextBesideIcon)
            return Sample{tool->rect().adjusted(4 + icon.width() + 2, 3, -3, -3), textRatio};
        return Sample{tool->rect().adjusted(3, 3, -3, -3), textRatio};
    }
    const bool check = qobject_cast<const QCheckBox *>(widget) != nullptr;
    if (check || qobject_cast<const QRadioButton *>(widget)) {
        auto *button = static_cast<const QAbstractButton *>(widget);
        if (button->text().isEmpty())
            return std::nullopt;
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const auto element = check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        return Sample{button->style()->subElementRect(element, &option, button), textRatio};
    }
    if (auto *button = qobject_cast<const QPushButton *>(widget)) {
        if (button->text().isEmpty()) {
            if (button->icon().isNull())
                return std::nullopt;
            QRect box(QPoint(0, 0), button->iconSize());
            box.moveCenter(button->rect().center());
            return Sample{box, 3.0, true};
        }
        return Sample{pushButtonText(button), textRatio};
    }
    return std::nullopt;
}

// The part of a widget its ancestors leave shown, in window coordinates. A scroll
// area's viewport shows only part of its contents; that is cut off only where the area
// cannot scroll.
struct Placement
{
    QRect shown;
    const QWidget *cutBy = nullptr;
};

Placement placementOf(const QWidget *widget, const QWidget *window)
{
    Placement placement;
    placement.shown = inWindow(widget, widget->rect(), window);
    for (const QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        const QRect bounds = inWindow(ancestor, ancestor->rect(), window);
        const auto *area = qobject_cast<const QAbstractScrollArea *>(ancestor->parentWidget());
        if (area && area->viewport() == ancestor) {
            const QRect &r = placement.shown;
            const bool wider = r.left() < bounds.left() || r.right() > bounds.right();
            const bool taller = r.top() < bounds.top() || r.bottom() > bounds.bottom();
            if ((wider && !area->horizontalScrollBar()->isVisible()) || (taller && !area->verticalScrollBar()->isVisible()))
                placement.cutBy = placement.cutBy ? placement.cutBy : ancestor;
        } else if (!bounds.contains(placement.shown)) {
            placement.cutBy = placement.cutBy ? placement.cutBy : ancestor;
        }
        placement.shown &= bounds;
        // Scrolled out of view: nothing further to cut.
        if (placement.shown.isEmpty() || ancestor == window)
            break;
    }
    return placement;
}

bool isAncestor(const QWidget *ancestor, const QWidget *widget)
{
    for (const QWidget *w = widget->parentWidget(); w; w = w->parentWidget())
        if (w == ancestor)
            return true;
    return false;
}

// A control, or a text or picture a person reads.
bool isPlaced(const QWidget *widget)
{
    if (WindowStates::actsOn(widget))
        return true;
    if (auto *label = qobject_cast<const QLabel *>(widget))
        return !label->text().trimmed().isEmpty() || !label->pixmap().isNull();
    return qobject_cast<const StatusBadge *>(widget) != nullptr;
}

// What a widget is drawn on whole: the contents of the scroll area it sits in, also
// where scrolled out of view, else the window.
QWidget *surfaceOf(QWidget *widget, QWidget *window)
{
    for (QWidget *w = widget; w && w != window; w = w->parentWidget()) {
        QWidget *viewport = w->parentWidget();
        auto *area = viewport ? qobject_cast<QScrollArea *>(viewport->parentWidget()) : nullptr;
        if (area && area->widget() == w)
            return w;
    }
    return window;
}

// The part of a widget's box its ancestors up to the surface leave shown.
QRect shownOn(const QWidget *widget, const QRect &box, const QWidget *surface)
{
    QRect shown = inWindow(widget, box, surface);
    for (const QWidget *ancestor = widget->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        shown &= inWindow(ancestor, ancestor->rect(), surface);
        if (ancestor == surface)
            break;
    }
    return shown;
}

QStringList illegible(QWidget *window, bool icons)
{
    QHash<QWidget *, QImage> drawings;
    QStringList faults;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        // A disabled control need not stand out.
        if (!widget->isVisible() || !widget->isEnabled())
            continue;
        const std::optional<Sample> sample = sampleOf(widget);
        if (!sample || sample->icon != icons)
            continue;
        QWidget *surface = surfaceOf(widget, window);
        auto drawing = drawings.find(surface);
        if (drawing == drawings.end())
            drawing = drawings.insert(surface, surface->grab().toImage());
        const std::optional<Drawn> drawn = measure(*drawing, shownOn(widget, sample->box, surface));
        if (!drawn || drawn->ratio >= sample->wanted)
            continue;
        faults.append(QStringLiteral("%1 \"%2\": %3 on %4, %5:1")
                          .arg(describe(widget), widget->property("text").toString().left(24), drawn->ink.name(),
                               drawn->ground.name(), QString::number(drawn->ratio, 'f', 2)));
    }
    return faults;
}

QStringList misplaced(QWidget *window)
{
    struct Placed
    {
        QWidget *widget;
        QRect shown;
    };
    QList<Placed> placed;
    QStringList faults;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !isPlaced(widget))
            continue;
        const Placement placement = placementOf(widget, window);
        if (placement.cutBy)
            faults.append(describe(widget) + QStringLiteral(" is cut off by ") + describe(placement.cutBy));
        if (!placement.shown.isEmpty())
            placed.append({widget, placement.shown});
    }
    for (qsizetype i = 0; i < placed.size(); ++i) {
        for (qsizetype j = i + 1; j < placed.size(); ++j) {
            const Placed &a = placed[i];
            const Placed &b = placed[j];
            if (isAncestor(a.widget, b.widget) || isAncestor(b.widget, a.widget))
                continue;
            if (a.shown.intersects(b.shown))
                faults.append(describe(a.widget) + QStringLiteral(" overlaps ") + describe(b.widget));
        }
    }
    return faults;
}

void addPaletteRows()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("icons");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("installMode");
    QTest::addColumn<QString>("variant");
    for (bool icons : {false, true}) {
        for (bool dark : {false, true}) {
            for (const WindowStates::Screen &screen : WindowStates::screens()) {
                const QString row = screen.row + (dark ? QStringLiteral(", dark") : QStringLiteral(", light"))
                                  + (icons ? QStringLiteral(", icon buttons") : QStringLiteral(", texts"));
                QTest::newRow(qPrintable(row))
                    << dark << icons << screen.screen << screen.installMode << screen.variant;
            }
        }
    }
}

void addLightAndDarkRows()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
}

// A dark palette whose buttons stand lighter off the window than the tests' own (#454545):
// the style lifts its bevel further from them.
QPalette darkerButtonsPalette(const QColor &button = QColor(0x3a, 0x3a, 0x3a))
{
    QPalette palette = Appearance::darkPalette();
    const QColor text(0xf0, 0xf0, 0xf0);
    palette.setColor(QPalette::Button, button);
    palette.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        palette.setColor(QPalette::Active, role, text);
        palette.setColor(QPalette::Inactive, role, text);
    }
    return palette;
}

// The least contrast a colour has against the ground of each pixel row of a box: the row's
// most frequent colour, so that a gradient is read line by line.
qreal worstAgainstRows(const QImage &image, const QRect &box, const QColor &ink)
{
    qreal worst = 21;
    const QRect inside = box & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
        const auto most = std::max_element(counts.cbegin(), counts.cend());
        worst = std::min(worst, contrastRatio(ink, QColor::fromRgb(most.key())));
    }
    return worst;
}

} // namespace

class TestAppearance final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void cleanup() { Appearance::use(false); }

    // Texts keep 4.5:1 (3:1 when large) against what is drawn behind them, an icon-only
    // button's icon 3:1; the two are rows of their own.
    void everyTextAndIconButtonIsLegible_data() { addPaletteRows(); }
    void everyTextAndIconButtonIsLegible()
    {
        QFETCH(bool, dark);
        QFETCH(bool, icons);
        QFETCH(QString, screen);
        QFETCH(QString, installMode);
        QFETCH(QString, variant);
        Appearance::use(dark);
        WindowStates::FilledWindow filled(screen, installMode, variant, QSize(1200, 900));
        const QStringList faults = illegible(&filled.window, icons);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // At the window's minimum size every control is shown whole, inside the window or its
    // scroll area, over no other.
    void everyControlFitsTheMinimumWindow_data() { WindowStates::addScreenRows(); }
    void everyControlFitsTheMinimumWindow()
    {
        QFETCH(QString, screen);
        QFETCH(QString, installMode);
        QFETCH(QString, variant);
        WindowStates::FilledWindow filled(screen, installMode, variant, QSize(980, 660));
        QCOMPARE(filled.window.size(), filled.window.minimumSize());
        const QStringList faults = misplaced(&filled.window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // The logs header keeps its tiles, filter and actions apart at every width: they
    // share a line where they fit and wrap where they do not.
    void logsHeaderFitsEveryWidth()
    {
        WindowStates::FilledWindow filled(QStringLiteral("logs"), QStringLiteral("automatic"), QString(), QSize(980, 660));
        for (int width = 980; width <= 1920; width += 47) {
            filled.window.resize(width, 660);
            WindowStates::settleEvents();
            const QStringList faults = misplaced(&filled.window);
            QVERIFY2(faults.isEmpty(), qPrintable(QString::number(width) + QStringLiteral(": ") + faults.join(u'\n')));
        }
    }

    // The logs filter's chosen segment is filled unlike the others, its text legible.
    void chosenLogFilterStandsOut_data() { addLightAndDarkRows(); }
    void chosenLogFilterStandsOut()
    {
        QFETCH(bool, dark);
        Appearance::use(dark);
        WindowStates::FilledWindow filled(QStringLiteral("logs"), QStringLiteral("automatic"), QString(), QSize(1200, 900));
        auto *stderrSegment = filled.window.findChild<QPushButton *>(QStringLiteral("logsFilter_stderr"));
        QVERIFY(stderrSegment);
        QTest::mouseClick(stderrSegment, Qt::LeftButton);
        WindowStates::settleEvents();
        const auto groundOf = [](QPushButton *segment) {
            return measure(segment->grab().toImage(), pushButtonText(segment));
        };
        const std::optional<Drawn> chosen = groundOf(stderrSegment);
        QVERIFY(chosen);
        QVERIFY2(chosen->ratio >= 4.5, qPrintable(QString::number(chosen->ratio)));
        for (const char *other : {"all", "stdout", "event", "fatal"}) {
            auto *segment = filled.window.findChild<QPushButton *>(QStringLiteral("logsFilter_") + QLatin1String(other));
            QVERIFY(segment);
            QVERIFY(!segment->isChecked());
            const std::optional<Drawn> plain = groundOf(segment);
            QVERIFY(plain);
            QVERIFY2(distance(chosen->ground, plain->ground) >= 100,
                     qPrintable(chosen->ground.name() + QStringLiteral(" vs ") + plain->ground.name()));
        }
    }

    // A destructive button's red text reads on the button as the style draws it, over its
    // whole gradient, at rest, under the mouse and pressed, in every palette: the light
    // one, the tests' dark one and ones whose buttons the style lifts further.
    void redToneReadsOnTheDrawnButton_data()
    {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << QApplication::style()->standardPalette();
        QTest::newRow("dark") << Appearance::darkPalette();
        QTest::newRow("darker buttons") << darkerButtonsPalette();
        // So light that no shade of red reads on them: the red button is drawn deeper.
        QTest::newRow("light buttons") << darkerButtonsPalette(QColor(0x5a, 0x5a, 0x5a));
    }
    void redToneReadsOnTheDrawnButton()
    {
        QFETCH(QPalette, palette);
        Appearance::use(false);
        QApplication::setPalette(palette);
        QWidget window;
        window.resize(240, 60);
        for (const char *text : {"删除绑定", "删除索引"}) {
            QPushButton *button = Buttons::labeled(QString::fromUtf8(text), QStringLiteral("trash"), &window);
            DesignSystem::setForeground(button, DesignSystem::Tone::red);
            button->resize(button->sizeHint());
            window.show();
            const QColor ink = button->palette().color(QPalette::ButtonText);
            QCOMPARE(ink, DesignSystem::color(DesignSystem::Tone::red, palette));
            const QRect box = pushButtonText(button);
            for (const char *state : {"rest", "hover", "pressed"}) {
                button->setAttribute(Qt::WA_UnderMouse, qstrcmp(state, "hover") == 0);
                button->setDown(qstrcmp(state, "pressed") == 0);
                const QImage drawn = button->grab().toImage().convertToFormat(QImage::Format_RGB32);
                const qreal worst = worstAgainstRows(drawn, box, ink);
                QVERIFY2(worst >= 4.5, qPrintable(QString::fromUtf8(text) + u' ' + QLatin1String(state) + u' '
                                                  + ink.name() + u' ' + QString::number(worst, 'f', 2)));
                const std::optional<Drawn> measured = measure(drawn, box);
                QVERIFY(measured);
                QVERIFY2(measured->ratio >= 4.5, qPrintable(QLatin1String(state) + u' ' + QString::number(measured->ratio)));
            }
            delete button;
        }
    }

    // A prominent button: its text reads on its fill in both palettes, and an enabled one
    // looks unlike a disabled one.
    void prominentButtonStandsOut_data() { addLightAndDarkRows(); }
    void prominentButtonStandsOut()
    {
        QFETCH(bool, dark);
        Appearance::use(dark);
        QWidget window;
        QPushButton *button = Buttons::prominent(QStringLiteral("创建并登录"), QString(), &window);
        button->resize(button->sizeHint());
        window.resize(200, 60);
        window.show();
        const std::optional<Drawn> enabled = measure(button->grab().toImage(), pushButtonText(button));
        button->setEnabled(false);
        const std::optional<Drawn> disabled = measure(button->grab().toImage(), pushButtonText(button));
        QVERIFY(enabled && disabled);
        QVERIFY2(enabled->ratio >= 4.5, qPrintable(QString::number(enabled->ratio)));
        QVERIFY2(distance(enabled->ground, disabled->ground) >= 100,
                 qPrintable(enabled->ground.name() + QStringLiteral(" vs ") + disabled->ground.name()));
        QCOMPARE(DesignSystem::prominentForeground(button->palette()), enabled->ink);
    }
};

QTEST_MAIN(TestAppearance)
#include "TestAppearance.moc"
