/*
 * Opens main windows and carries their pages across a desktop session. save writes the visible
 * windows' selections as one list under a settings group named by the session key, and
 * openInitialWindows reads that list back, so both must use the same group and value key. Open
 * windows are found by scanning the application's top-level widgets; no separate list is kept.
 */
#include "WindowSession.h"

#include "MainWindow.h"

#include <QApplication>
#include <QSessionManager>
#include <QSettings>

namespace WindowSession {

namespace {

QString sessionGroup(const QString &sessionKey)
{
    return QStringLiteral("sessions/") + sessionKey;
}

} // namespace

MainWindow *openWindow(LauncherViewModel &viewModel, Workspace &workspace, const QString &selection)
{
    auto *window = new MainWindow(viewModel, workspace, selection);
    // The window deletes itself once closed, so a caller must not keep the returned pointer beyond
    // that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    // Show the window in front, ahead of other applications.
    window->raise();
    window->activateWindow();
    return window;
}

int openWindowCount()
{
    int count = 0;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        // A closed window still waiting for its deletion is hidden, so it no longer counts.
        if (qobject_cast<MainWindow *>(widget) && widget->isVisible())
            ++count;
    }
    return count;
}

void openInitialWindows(LauncherViewModel &viewModel, Workspace &workspace)
{
    QStringList selections;
    if (qApp->isSessionRestored()) {
        QSettings settings;
        settings.beginGroup(sessionGroup(qApp->sessionKey()));
        selections = settings.value(QString::fromLatin1(MainWindow::selectionKey)).toStringList();
    }
    // Also reached when a restored session has no saved pages.
    if (selections.isEmpty())
        selections.append(QStringLiteral("overview"));
    for (const QString &selection : selections)
        openWindow(viewModel, workspace, selection);
}

void save(QSessionManager &manager)
{
    QStringList selections;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<MainWindow *>(widget); window && window->isVisible())
            selections.append(window->selectionRaw());
    }
    QSettings settings;
    settings.beginGroup(sessionGroup(manager.sessionKey()));
    settings.setValue(QString::fromLatin1(MainWindow::selectionKey), selections);
}

} // namespace WindowSession
