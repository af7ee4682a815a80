#pragma once

#include "Workspace.h"

// The real desktop: QDesktopServices, the freedesktop file manager over D-Bus, the
// system clipboard and QFileDialog.
class DesktopWorkspace final : public Workspace
{
public:
    void openUrl(const QUrl &url) override;
    void openLocalFile(const QString &path) override;
    void revealFile(const QString &path) override;
    void copyText(const QString &text) override;
    void choosePath(QWidget *parent, const ChooserOptions &options, ChooserDone done) override;
};
