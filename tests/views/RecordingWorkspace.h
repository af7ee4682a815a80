#pragma once

// The desktop seam for page tests: records every request and answers choosers from a
// queue, so no test ever blocks on a dialog.

#include "views/shell/Workspace.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class RecordingWorkspace final : public Workspace
{
public:
    void openUrl(const QUrl &url) override { openedUrls.append(url); }
    void openLocalFile(const QString &path) override { openedFiles.append(path); }
    void revealFile(const QString &path) override { revealedFiles.append(path); }
    void copyText(const QString &text) override { copiedTexts.append(text); }
    void choosePath(QWidget *, const ChooserOptions &options, ChooserDone done) override
    {
        chooserRequests.append(options);
        // Answered at once: the next queued answer, or a cancel.
        const std::optional<QString> answer = chooserAnswers.isEmpty() ? std::nullopt : chooserAnswers.takeFirst();
        done(answer);
    }

    QList<QUrl> openedUrls;
    QStringList openedFiles;
    QStringList revealedFiles;
    QStringList copiedTexts;
    QList<ChooserOptions> chooserRequests;
    QList<std::optional<QString>> chooserAnswers;
};
