#include "IconProvider.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QStandardPaths>
#include <QStyle>

namespace IconProvider {

namespace {

struct Mapping
{
    const char *themeName;
    QStyle::StandardPixmap fallback;
};

const QHash<QString, Mapping> &mappings()
{
    static const QHash<QString, Mapping> table{
        // Sidebar
        {"speedometer", {"x-office-presentation", QStyle::SP_ComputerIcon}},
        {"person.crop.circle", {"system-users", QStyle::SP_DirHomeIcon}},
        {"shippingbox.and.arrow.backward", {"system-software-install", QStyle::SP_DriveFDIcon}},
        {"checklist", {"emblem-default", QStyle::SP_DialogApplyButton}},
        {"checklist.checked", {"emblem-default", QStyle::SP_DialogApplyButton}},
        {"network", {"network-server", QStyle::SP_DriveNetIcon}},
        {"desktopcomputer", {"computer", QStyle::SP_ComputerIcon}},
        {"exclamationmark.shield", {"security-low", QStyle::SP_MessageBoxWarning}},
        {"arrow.triangle.2.circlepath", {"emblem-synchronizing", QStyle::SP_BrowserReload}},
        {"folder.badge.gearshape", {"folder-remote", QStyle::SP_DirLinkIcon}},
        {"lock.shield", {"security-high", QStyle::SP_MessageBoxInformation}},
        {"doc.text.magnifyingglass", {"edit-find", QStyle::SP_FileDialogContentsView}},
        {"sparkles", {"starred", QStyle::SP_DialogHelpButton}},
        // Status
        {"checkmark.circle.fill", {"emblem-ok-symbolic", QStyle::SP_DialogApplyButton}},
        {"checkmark.circle", {"emblem-ok-symbolic", QStyle::SP_DialogApplyButton}},
        {"xmark.octagon.fill", {"dialog-error", QStyle::SP_MessageBoxCritical}},
        {"forward.circle.fill", {"media-skip-forward", QStyle::SP_MediaSkipForward}},
        {"forward.fill", {"media-skip-forward", QStyle::SP_MediaSkipForward}},
        {"exclamationmark.triangle.fill", {"dialog-warning", QStyle::SP_MessageBoxWarning}},
        {"exclamationmark.triangle", {"dialog-warning", QStyle::SP_MessageBoxWarning}},
        // Actions
        {"arrow.clockwise", {"view-refresh", QStyle::SP_BrowserReload}},
        {"play.fill", {"media-playback-start", QStyle::SP_MediaPlay}},
        {"play.circle.fill", {"media-playback-start", QStyle::SP_MediaPlay}},
        {"stop.fill", {"media-playback-stop", QStyle::SP_MediaStop}},
        {"doc.on.doc", {"edit-copy", QStyle::SP_FileDialogDetailedView}},
        {"doc", {"text-x-generic", QStyle::SP_FileIcon}},
        {"doc.text", {"text-x-generic", QStyle::SP_FileIcon}},
        {"doc.badge.minus", {"edit-delete", QStyle::SP_TrashIcon}},
        {"doc.badge.clock", {"document-open-recent", QStyle::SP_FileIcon}},
        {"lock.doc", {"system-lock-screen", QStyle::SP_FileIcon}},
        {"square.and.arrow.down", {"document-save", QStyle::SP_DialogSaveButton}},
        {"folder", {"folder", QStyle::SP_DirIcon}},
        {"folder.fill", {"folder", QStyle::SP_DirIcon}},
        {"folder.badge.questionmark", {"folder", QStyle::SP_DirIcon}},
        {"magnifyingglass", {"edit-find", QStyle::SP_FileDialogContentsView}},
        {"trash", {"user-trash", QStyle::SP_TrashIcon}},
        {"eye", {"view-reveal-symbolic", QStyle::SP_DialogYesButton}},
        {"eye.slash", {"view-conceal-symbolic", QStyle::SP_DialogNoButton}},
        {"key", {"dialog-password", QStyle::SP_DialogOkButton}},
        {"key.fill", {"dialog-password", QStyle::SP_DialogOkButton}},
        {"person.badge.key", {"dialog-password", QStyle::SP_DialogOkButton}},
        {"person.badge.plus", {"contact-new", QStyle::SP_FileDialogNewFolder}},
        {"person.crop.circle.fill", {"avatar-default", QStyle::SP_DirHomeIcon}},
        {"person.crop.circle.badge.questionmark", {"dialog-question", QStyle::SP_MessageBoxQuestion}},
        {"plus", {"list-add", QStyle::SP_FileDialogNewFolder}},
        {"plus.circle.fill", {"list-add", QStyle::SP_FileDialogNewFolder}},
        {"clear", {"edit-clear", QStyle::SP_DialogResetButton}},
        {"terminal", {"utilities-terminal", QStyle::SP_ComputerIcon}},
        {"terminal.fill", {"utilities-terminal", QStyle::SP_ComputerIcon}},
        {"wand.and.stars", {"system-run", QStyle::SP_DialogApplyButton}},
        {"waveform.path.ecg", {"x-office-presentation", QStyle::SP_ComputerIcon}},
        {"bolt.fill", {"go-jump", QStyle::SP_MediaPlay}},
        {"antenna.radiowaves.left.and.right", {"network-wireless", QStyle::SP_DriveNetIcon}},
        {"dot.radiowaves.left.and.right", {"network-wireless", QStyle::SP_DriveNetIcon}},
        {"arrow.up.right.square", {"document-open", QStyle::SP_DialogOpenButton}},
        {"arrow.right.circle", {"go-next", QStyle::SP_ArrowRight}},
        {"arrow.uturn.backward", {"edit-undo", QStyle::SP_ArrowBack}},
        {"safari", {"web-browser", QStyle::SP_DriveNetIcon}},
        {"macwindow.and.cursorarrow", {"preferences-system-windows", QStyle::SP_TitleBarNormalButton}},
        {"list.bullet.rectangle", {"emblem-documents", QStyle::SP_FileDialogListView}},
        {"slider.horizontal.3", {"preferences-system", QStyle::SP_FileDialogDetailedView}},
        {"square.stack.3d.down.right", {"emblem-documents", QStyle::SP_FileDialogListView}},
        {"text.badge.star", {"starred", QStyle::SP_FileIcon}},
        {"quote.bubble", {"accessories-text-editor", QStyle::SP_MessageBoxInformation}},
        {"bubble.left.and.text.bubble.right", {"mail-message-new", QStyle::SP_MessageBoxInformation}},
        {"books.vertical", {"accessories-dictionary", QStyle::SP_FileDialogListView}},
        {"chevron.left.forwardslash.chevron.right", {"text-x-script", QStyle::SP_FileIcon}},
        {"paperplane", {"mail-send", QStyle::SP_ArrowRight}},
        {"tray", {"mail-read", QStyle::SP_DirIcon}},
        {"return", {"go-next", QStyle::SP_ArrowRight}},
    };
    return table;
}

} // namespace

QString themeName(const QString &systemImage)
{
    const auto found = mappings().constFind(systemImage);
    return found == mappings().cend() ? QString() : QString::fromLatin1(found->themeName);
}

QStringList symbolNames()
{
    return mappings().keys();
}

QIcon icon(const QString &systemImage)
{
    // The style's icons are read from disk when made, so one is made only where the
    // theme has nothing.
    const auto found = mappings().constFind(systemImage);
    if (found != mappings().cend()) {
        const QIcon themed = QIcon::fromTheme(QString::fromLatin1(found->themeName));
        if (!themed.isNull())
            return themed;
    }
    const QStyle::StandardPixmap fallback =
        found == mappings().cend() ? QStyle::SP_FileIcon : found->fallback;
    return QApplication::style()->standardIcon(fallback);
}

namespace {

// A theme of fixed sizes answers with its nearest size, a smaller one too, and never
// scales up; the side asked for is then drawn from the next larger size.
QPixmap pixmapAt(const QIcon &icon, int side)
{
    const QPixmap direct = icon.pixmap(side, side);
    if (direct.isNull() || (direct.width() >= side && direct.height() >= side))
        return direct;
    QSize larger;
    for (const QSize &size : icon.availableSizes()) {
        if (size.width() >= side && size.height() >= side && (larger.isEmpty() || size.width() < larger.width()))
            larger = size;
    }
    const QPixmap source = larger.isEmpty() ? direct : icon.pixmap(larger);
    return source.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QPixmap tinted(const QString &systemImage, int side, const QColor &color)
{
    // The colour takes the icon's shading (darker where the icon is dark), so that a
    // clock's hands or a folder's tab still show; the shape keeps its own alpha.
    QImage image = pixmapAt(icon(systemImage), side).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = line[x];
            const qreal shade = 0.55 + 0.45 * (qGray(pixel) / 255.0);
            line[x] = qRgba(int(color.red() * shade), int(color.green() * shade), int(color.blue() * shade),
                            qAlpha(pixel));
        }
    }
    return QPixmap::fromImage(image);
}

} // namespace IconProvider

namespace IconProvider {

void useFallbackTheme()
{
    // Without a desktop platform theme Qt searches only its resources; add the system's
    // icon folders.
    QStringList paths = QIcon::themeSearchPaths();
    for (const QString &folder :
         QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                   QStandardPaths::LocateDirectory)) {
        if (!paths.contains(folder))
            paths.append(folder);
    }
    QIcon::setThemeSearchPaths(paths);
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    QIcon::setFallbackThemeName(QStringLiteral("Adwaita"));
}

} // namespace IconProvider
