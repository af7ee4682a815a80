// The icons with no system icon folder reachable, as on a Mac or a bare session: the
// bundled theme draws every symbol, in the palette's colours, and gives every sidebar page
// an icon of its own.

#include "Appearance.h"
#include "Contrast.h"
#include "models/SidebarItem.h"
#include "views/components/IconProvider.h"

#include <QApplication>
#include <QDir>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int side = 32;

QImage drawn(const QIcon &icon, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(side, side), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

// The shape alone: where the image is opaque.
QImage shapeOf(const QImage &image)
{
    QImage shape(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            shape.setPixel(x, y, qAlpha(image.pixel(x, y)) >= 128 ? 0xffffffff : 0xff000000);
    return shape;
}

} // namespace

class TestBundledIcons final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { IconProvider::useFallbackTheme(); }

    void noSystemIconFolderIsReachable()
    {
        QCOMPARE(QIcon::themeName(), IconProvider::fallbackThemeName());
        for (const QString &path : QIcon::themeSearchPaths()) {
            if (path.startsWith(QLatin1Char(':')))
                continue;
            QVERIFY2(!path.startsWith(QLatin1String("/usr/share/icons")), qPrintable(path));
            QVERIFY2(QDir(path).isEmpty(), qPrintable(path));
        }
    }

    // Every symbol is in the bundled theme and draws in the text colour of the palette in
    // use when drawn, also one set after the icon was made.
    void everySymbolDrawsInThePalettesTextColour()
    {
        QList<std::pair<QString, QIcon>> icons;
        for (const QString &symbol : IconProvider::symbolNames())
            icons.append({symbol, IconProvider::icon(symbol)});
        QVERIFY(!icons.isEmpty());
        for (const auto &[symbol, icon] : icons) {
            QVERIFY2(QIcon::hasThemeIcon(IconProvider::themeName(symbol)), qPrintable(symbol));
            const QString off = Contrast::offColour(drawn(icon), QApplication::palette().color(QPalette::WindowText));
            QVERIFY2(off.isEmpty(), qPrintable(symbol + QLatin1String(": ") + off));
        }
        const Appearance::Switch dark(true);
        const QPalette palette = QApplication::palette();
        for (const auto &[symbol, icon] : icons) {
            QString off = Contrast::offColour(drawn(icon), palette.color(QPalette::WindowText));
            QVERIFY2(off.isEmpty(), qPrintable(symbol + QLatin1String(": ") + off));
            off = Contrast::offColour(drawn(icon, QIcon::Disabled), palette.color(QPalette::Disabled, QPalette::WindowText));
            QVERIFY2(off.isEmpty(), qPrintable(symbol + QLatin1String(" disabled: ") + off));
        }
    }

    // No two pages share a drawn icon, and none is one of the style's own.
    void everySidebarPageDrawsAnIconOfItsOwn()
    {
        QList<QImage> standard;
        for (int pixmap = QStyle::SP_TitleBarMenuButton; pixmap <= int(QStyle::SP_TabCloseButton); ++pixmap) {
            const QIcon icon = QApplication::style()->standardIcon(QStyle::StandardPixmap(pixmap));
            if (!icon.isNull())
                standard.append(shapeOf(drawn(icon)));
        }
        QHash<QString, QImage> shapes;
        for (SidebarItem item : SidebarItems::allCases()) {
            const QString page = SidebarItems::rawValue(item);
            const QImage shape = shapeOf(drawn(IconProvider::icon(SidebarItems::systemImage(item))));
            QVERIFY2(!standard.contains(shape), qPrintable(page));
            for (auto it = shapes.cbegin(); it != shapes.cend(); ++it)
                QVERIFY2(it.value() != shape, qPrintable(page + QLatin1String(" draws as ") + it.key()));
            shapes.insert(page, shape);
        }
        QCOMPARE(shapes.size(), int(SidebarItems::allCases().size()));
    }
};

// The system's data folders are pointed at an empty one before Qt reads them.
int main(int argc, char **argv)
{
    QTemporaryDir empty;
    if (!empty.isValid())
        return 1;
    for (const char *variable : {"XDG_DATA_DIRS", "XDG_DATA_HOME", "HOME"})
        qputenv(variable, empty.path().toLocal8Bit());
    QApplication app(argc, argv);
    TestBundledIcons test;
    return QTest::qExec(&test, argc, argv);
}

#include "TestBundledIcons.moc"
