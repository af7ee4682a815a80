/*
 * Supplies a ready-made empty library status and turns a document's status code into display text.
 */
#include "AILibraryModels.h"

#include "support/LabelTable.h"

AILibraryStatus AILibraryStatus::empty()
{
    // Built once, on the first call; each caller gets its own copy.
    static const AILibraryStatus status = [] {
        AILibraryStatus s;
        s.groupId = QString();
        s.projectId = QString();
        s.deletedLocalCount = 0;
        s.embeddingStatus = QStringLiteral("reserved_disabled");
        return s;
    }();
    return status;
}

QString AIDocumentSource::statusLabel() const
{
    // The empty code gets its dash here. For any other no fallback is passed, so "indexed" shows
    // as its label and an unlisted "queued" as itself.
    const std::optional<QString> fallback =
        contentStatus.isEmpty() ? std::optional<QString>(QStringLiteral("-")) : std::nullopt;
    return LabelTable::label(contentStatus,
                             {{"indexed", "已索引"},
                              {"pending", "待构建"},
                              {"stale", "需更新"},
                              {"missing", "文件缺失"},
                              {"skipped", "已跳过"},
                              {"error", "错误"},
                              {"deleted_local", "本机已删除"}},
                             fallback);
}
