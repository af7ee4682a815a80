#pragma once

#include "Workspace.h"

#include <QStringList>

// The real desktop: QDesktopServices, Finder on macOS and the freedesktop file manager over
// D-Bus elsewhere, the system clipboard and QFileDialog.
class DesktopWorkspace final : public Workspace
{
public:
    void openUrl(const QUrl &url) override;
    void openLocalFile(const QString &path) override;
    void revealFile(const QString &path) override;
    void copyText(const QString &text) override;
    void choosePath(QWidget *parent, const ChooserOptions &options, ChooserDone done) override;

    // The arguments of "/usr/bin/open" that show path selected in Finder.
    static QStringList finderRevealArguments(const QString &path);
};
