#pragma once

#include "models/AISettingsModels.h"
#include "models/ProjectIndexModels.h"

#include <QWidget>

#include <optional>

struct PageContext;

// What the summaries will send and to whom, followed by the page's red error line.
class AIContextPreview final : public QWidget
{
    Q_OBJECT

public:
    explicit AIContextPreview(const PageContext &context, QWidget *parent = nullptr);

    static QString providerLabel(const QString &providerType);
    static QString providerText(const AISettings &settings);
    static QString projectSummaryText(bool includeFileSnippets);
    // The chosen file, its size and whether the limit cuts it.
    static QString selectedFilePreview(const std::optional<ProjectFileSearchResult> &file, qint64 maxFileBytes);
    static QString fileLimitText(qint64 maxFileBytes);
};
