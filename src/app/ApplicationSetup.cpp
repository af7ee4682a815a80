#include "ApplicationSetup.h"

#include "views/components/IconProvider.h"

#include <QApplication>
#include <QFont>
#include <QIcon>
#include <QTranslator>

namespace {

// Qt's translation reads 撤消 in the text fields' context menus and 撤销 everywhere else (its
// own shortcut names, the Mac's Edit menu): one word throughout. Asked before Qt's own.
class UndoWording final : public QTranslator
{
public:
    using QTranslator::QTranslator;

    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        if (qstrcmp(sourceText, "&Undo") == 0
            && (qstrcmp(context, "QLineEdit") == 0 || qstrcmp(context, "QWidgetTextControl") == 0))
            return QStringLiteral("撤销(&U)");
        return {};
    }
};

} // namespace

// The library's resources are registered by hand, outside any namespace: the program, the
// screenshot tool and the tests all show the window icon and Qt's texts in Chinese.
static void registerResources()
{
    Q_INIT_RESOURCE(vantorel);
    Q_INIT_RESOURCE(qt_translations);
}

namespace ApplicationSetup {

void configure()
{
    registerResources();
    // Whatever the system's language: the interface has only this one.
    auto *qtTexts = new QTranslator(QCoreApplication::instance());
    if (qtTexts->load(QStringLiteral(":/translations/qtbase_zh_CN.qm")))
        QCoreApplication::installTranslator(qtTexts);
    QCoreApplication::installTranslator(new UndoWording(QCoreApplication::instance()));
    QApplication::setApplicationName(QStringLiteral("Vantorel"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vantorel 工作台"));
    QApplication::setApplicationVersion(QStringLiteral(VANTOREL_VERSION));
    // Matches the installed .desktop file, so the windows group with the menu entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("vantorel"));
    IconProvider::useFallbackTheme();
    // Text unhinted, as the Mac draws it: proportions hold at every size, and the first
    // window does not wait for the autohinter to analyse the large CJK fallback font.
    QFont font = QApplication::font();
    font.setHintingPreference(QFont::PreferNoHinting);
    QApplication::setFont(font);
    // The bundled copy of the installed icon: asking the theme for it would read every
    // inherited theme's index at start, since the icon lives only in hicolor.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vantorel.svg")));
}

} // namespace ApplicationSetup
