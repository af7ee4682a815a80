#include "IconProvider.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QWidget>

#include <optional>

// Resources of a static library are registered by hand, outside any namespace.
static void registerBundledIcons()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(vantorel_icons);
        return true;
    }();
    Q_UNUSED(registered);
}

namespace IconProvider {

namespace {

const QHash<QString, QString> &mappings()
{
    static const QHash<QString, QString> table{
        // Sidebar
        {"speedometer", "x-office-presentation-symbolic"},
        {"person.crop.circle", "system-users-symbolic"},
        {"shippingbox.and.arrow.backward", "system-software-install-symbolic"},
        {"checklist", "checkbox-checked-symbolic"},
        {"checklist.checked", "checkbox-checked-symbolic"},
        {"network", "network-server-symbolic"},
        {"desktopcomputer", "computer-symbolic"},
        {"exclamationmark.shield", "security-low-symbolic"},
        {"arrow.triangle.2.circlepath", "emblem-synchronizing-symbolic"},
        {"folder.badge.gearshape", "folder-remote-symbolic"},
        {"lock.shield", "security-high-symbolic"},
        {"doc.text.magnifyingglass", "edit-find-symbolic"},
        {"sparkles", "starred-symbolic"},
        // Status
        {"checkmark.circle.fill", "emblem-default-symbolic"},
        {"checkmark.circle", "emblem-ok-symbolic"},
        {"xmark.octagon.fill", "dialog-error-symbolic"},
        {"forward.circle.fill", "media-skip-forward-symbolic"},
        {"forward.fill", "media-skip-forward-symbolic"},
        {"exclamationmark.triangle.fill", "dialog-warning-symbolic"},
        {"exclamationmark.triangle", "dialog-warning-symbolic"},
        // Actions
        {"arrow.clockwise", "view-refresh-symbolic"},
        {"play.fill", "media-playback-start-symbolic"},
        {"play.circle.fill", "media-playback-start-symbolic"},
        {"stop.fill", "media-playback-stop-symbolic"},
        {"doc.on.doc", "edit-copy-symbolic"},
        {"doc", "text-x-generic-symbolic"},
        {"doc.text", "text-x-generic-symbolic"},
        {"doc.badge.minus", "edit-delete-symbolic"},
        {"doc.badge.clock", "document-open-recent-symbolic"},
        {"lock.doc", "system-lock-screen-symbolic"},
        {"square.and.arrow.down", "document-save-symbolic"},
        {"folder", "folder-symbolic"},
        {"folder.fill", "folder-symbolic"},
        {"folder.badge.questionmark", "folder-symbolic"},
        {"magnifyingglass", "edit-find-symbolic"},
        {"trash", "user-trash-symbolic"},
        {"eye", "view-reveal-symbolic"},
        {"eye.slash", "view-conceal-symbolic"},
        {"key", "dialog-password-symbolic"},
        {"key.fill", "dialog-password-symbolic"},
        {"person.badge.key", "dialog-password-symbolic"},
        {"person.badge.plus", "contact-new-symbolic"},
        {"person.crop.circle.fill", "avatar-default-symbolic"},
        {"person.crop.circle.badge.questionmark", "dialog-question-symbolic"},
        {"plus", "list-add-symbolic"},
        {"plus.circle.fill", "list-add-symbolic"},
        {"clear", "edit-clear-symbolic"},
        {"terminal", "utilities-terminal-symbolic"},
        {"terminal.fill", "utilities-terminal-symbolic"},
        {"wand.and.stars", "system-run-symbolic"},
        {"waveform.path.ecg", "x-office-presentation-symbolic"},
        {"bolt.fill", "go-jump-symbolic"},
        {"antenna.radiowaves.left.and.right", "network-wireless-symbolic"},
        {"dot.radiowaves.left.and.right", "network-wireless-symbolic"},
        {"arrow.up.right.square", "document-open-symbolic"},
        {"arrow.right.circle", "go-next-symbolic"},
        {"arrow.uturn.backward", "edit-undo-symbolic"},
        {"safari", "web-browser-symbolic"},
        {"macwindow.and.cursorarrow", "focus-windows-symbolic"},
        {"list.bullet.rectangle", "emblem-documents-symbolic"},
        {"slider.horizontal.3", "preferences-system-symbolic"},
        {"square.stack.3d.down.right", "emblem-documents-symbolic"},
        {"text.badge.star", "starred-symbolic"},
        {"quote.bubble", "accessories-text-editor-symbolic"},
        {"bubble.left.and.text.bubble.right", "mail-message-new-symbolic"},
        {"books.vertical", "accessories-dictionary-symbolic"},
        {"chevron.left.forwardslash.chevron.right", "application-x-executable-symbolic"},
        {"paperplane", "mail-send-symbolic"},
        {"tray", "mail-unread-symbolic"},
        {"return", "go-next-symbolic"},
    };
    return table;
}

// A theme of fixed sizes answers with its nearest size, a smaller one too, and never
// scales up; the size asked for is then drawn from the next larger size.
QPixmap pixmapAt(const QIcon &icon, const QSize &size)
{
    // Device pixels: the size asked for is already scaled for the screen.
    const QPixmap direct = icon.pixmap(size, 1.0);
    if (direct.isNull() || (direct.width() >= size.width() && direct.height() >= size.height()))
        return direct;
    QSize larger;
    for (const QSize &available : icon.availableSizes()) {
        if (available.width() >= size.width() && available.height() >= size.height()
            && (larger.isEmpty() || available.width() < larger.width()))
            larger = available;
    }
    const QPixmap source = larger.isEmpty() ? direct : icon.pixmap(larger, 1.0);
    return source.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

// The shape keeps its own alpha (a symbolic icon's lighter parts are translucent); the
// colour it ships with is replaced.
QPixmap tintedShape(const QIcon &shape, const QString &name, const QSize &size, const QColor &color)
{
    const QString key = QStringLiteral("vantorel-symbol:%1:%2x%3:%4")
                            .arg(name, QString::number(size.width()), QString::number(size.height()),
                                 QString::number(color.rgba(), 16));
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;
    QImage image = pixmapAt(shape, size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return QPixmap();
    QPainter painter(&image);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(image.rect(), color);
    painter.end();
    const QPixmap result = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, result);
    return result;
}

QIcon themeShape(const QString &systemImage)
{
    const QString name = themeName(systemImage);
    if (name.isEmpty())
        return QIcon();
    const QIcon themed = QIcon::fromTheme(name);
    if (!themed.isNull())
        return themed;
    // A process that never installed the theme (a widget test) still draws the bundled one.
    registerBundledIcons();
    return QIcon(QStringLiteral(":/icons/%1/scalable/%2.svg").arg(fallbackThemeName(), name));
}

// Draws a theme icon's shape in the colour of the palette in use at each drawing.
class SymbolIconEngine final : public QIconEngine
{
public:
    SymbolIconEngine(const QString &systemImage, const QWidget *owner, QPalette::ColorRole role,
                     std::optional<DesignSystem::Tone> tone)
        : m_name(themeName(systemImage))
        , m_shape(themeShape(systemImage))
        , m_owner(owner)
        , m_hasOwner(owner != nullptr)
        , m_role(role)
        , m_tone(tone)
    {
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State) override
    {
        return tintedShape(m_shape, m_name, actualSize(size, mode, QIcon::Off), colorFor(mode));
    }

    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state, qreal) override
    {
        return pixmap(size, mode, state);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : qApp->devicePixelRatio();
        QPixmap image = pixmap((QSizeF(rect.size()) * ratio).toSize(), mode, state);
        image.setDevicePixelRatio(ratio);
        const QSizeF drawn = image.deviceIndependentSize();
        painter->drawPixmap(QPointF(rect.x() + (rect.width() - drawn.width()) / 2,
                                    rect.y() + (rect.height() - drawn.height()) / 2),
                            image);
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        const int side = qMin(size.width(), size.height());
        return QSize(side, side);
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return m_shape.availableSizes(); }
    QString iconName() override { return m_name; }
    bool isNull() override { return m_shape.isNull(); }
    QString key() const override { return QStringLiteral("VantorelSymbol"); }
    QIconEngine *clone() const override { return new SymbolIconEngine(*this); }

private:
    QColor colorFor(QIcon::Mode mode) const
    {
        // An owner gone (a copy of its icon outlived it) leaves the application's colours.
        const QPalette palette = m_hasOwner && m_owner ? m_owner->palette() : QApplication::palette();
        const QPalette::ColorRole role = m_tone ? QPalette::WindowText : m_role;
        switch (mode) {
        case QIcon::Disabled:
            return palette.color(QPalette::Disabled, role);
        case QIcon::Selected:
            return palette.color(QPalette::HighlightedText);
        case QIcon::Normal:
        case QIcon::Active:
            break;
        }
        return m_tone ? DesignSystem::color(*m_tone, palette) : palette.color(role);
    }

    QString m_name;
    QIcon m_shape;
    QPointer<const QWidget> m_owner;
    bool m_hasOwner;
    QPalette::ColorRole m_role;
    std::optional<DesignSystem::Tone> m_tone;
};

QIcon symbolIcon(const QString &systemImage, const QWidget *owner, QPalette::ColorRole role,
                 std::optional<DesignSystem::Tone> tone)
{
    if (!mappings().contains(systemImage))
        return QIcon();
    return QIcon(new SymbolIconEngine(systemImage, owner, role, tone));
}

} // namespace

QString themeName(const QString &systemImage)
{
    return mappings().value(systemImage);
}

QStringList symbolNames()
{
    return mappings().keys();
}

QIcon icon(const QString &systemImage, const QWidget *owner, QPalette::ColorRole role)
{
    return symbolIcon(systemImage, owner, role, std::nullopt);
}

QIcon icon(const QString &systemImage, DesignSystem::Tone tone, const QWidget *owner)
{
    return symbolIcon(systemImage, owner, QPalette::WindowText, tone);
}

QPixmap tinted(const QString &systemImage, int side, const QColor &color)
{
    return tintedShape(themeShape(systemImage), themeName(systemImage), QSize(side, side), color);
}

QString fallbackThemeName()
{
    return QStringLiteral("vantorel-fallback");
}

void useFallbackTheme()
{
    registerBundledIcons();
    QStringList paths = QIcon::themeSearchPaths();
    if (!paths.contains(QLatin1String(":/icons"))) {
        paths.append(QStringLiteral(":/icons"));
        QIcon::setThemeSearchPaths(paths);
    }
    // Without a desktop's theme the bundled one is read alone, from memory.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(fallbackThemeName());
    QIcon::setFallbackThemeName(fallbackThemeName());
}

} // namespace IconProvider
