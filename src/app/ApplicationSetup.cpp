#include "ApplicationSetup.h"

#include "views/components/IconProvider.h"

#include <QApplication>
#include <QFont>
#include <QIcon>

// The library's resources are registered by hand, outside any namespace: the program, the
// screenshot tool and the tests all show the window icon.
static void registerWindowIcon()
{
    Q_INIT_RESOURCE(vantorel);
}

namespace ApplicationSetup {

void configure()
{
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
    registerWindowIcon();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/vantorel.svg")));
}

} // namespace ApplicationSetup
