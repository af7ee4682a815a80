#include "DesktopWorkspace.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>
#ifdef Q_OS_MACOS
#include <QProcess>
#else
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#endif

void DesktopWorkspace::openUrl(const QUrl &url)
{
    QDesktopServices::openUrl(url);
}

void DesktopWorkspace::openLocalFile(const QString &path)
{
    // fromLocalFile: a path is never read as a URL with a scheme of its own.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

QStringList DesktopWorkspace::finderRevealArguments(const QString &path)
{
    // Absolute, so that a name starting with "-" is never read as one of open's options.
    return {QStringLiteral("-R"), QFileInfo(path).absoluteFilePath()};
}

void DesktopWorkspace::revealFile(const QString &path)
{
    const QFileInfo info(path);
    const QUrl folder = QUrl::fromLocalFile(info.absolutePath());
#ifdef Q_OS_MACOS
    // Detached: Finder's answer is never waited for, and no shell reads the path.
    if (!QProcess::startDetached(QStringLiteral("/usr/bin/open"), finderRevealArguments(path)))
        QDesktopServices::openUrl(folder);
#else
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        QDesktopServices::openUrl(folder);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(info.absoluteFilePath()).toString()} << QString();
    // Asynchronous, so a missing file manager never stalls the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [watcher, folder] {
        if (watcher->isError())
            QDesktopServices::openUrl(folder);
        watcher->deleteLater();
    });
#endif
}

void DesktopWorkspace::copyText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

void DesktopWorkspace::choosePath(QWidget *parent, const ChooserOptions &options, ChooserDone done)
{
    auto *dialog = new QFileDialog(parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(options.kind == ChooserKind::folder ? QFileDialog::Directory : QFileDialog::ExistingFile);
    QFileDialog::Options flags = QFileDialog::DontResolveSymlinks;
    if (options.kind == ChooserKind::folder)
        flags |= QFileDialog::ShowDirsOnly;
    dialog->setOptions(flags);
    if (options.showHidden)
        dialog->setFilter(dialog->filter() | QDir::Hidden);
    if (!options.acceptLabel.isEmpty())
        dialog->setLabelText(QFileDialog::Accept, options.acceptLabel);
    if (!options.startFolder.isEmpty())
        dialog->setDirectory(options.startFolder);
    // The dialog is the parent's child: when the page goes, so does the dialog, and done
    // is never called for a page that no longer exists.
    QObject::connect(dialog, &QFileDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        const QStringList files = dialog->selectedFiles();
        if (result == QDialog::Accepted && !files.isEmpty())
            done(files.first());
        else
            done(std::nullopt);
    });
    dialog->open();
}
