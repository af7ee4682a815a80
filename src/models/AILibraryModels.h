/*
 * Plain records for a project's document library: its overall state, the outcome of a build,
 * single documents, and the answers to listing, changing and searching them. Each struct pairs its
 * members with text keys in fields(), for the record decoding, and compares member by member
 * through a defaulted operator==. Records nest by value: a build result holds a summary and a
 * status, list and mutation answers hold document records, and a search answer holds the chunks
 * defined in AIQuestionModels.h. Optional members keep an absent value apart from an empty, zero
 * or false one.
 */
#pragma once

#include "models/AIQuestionModels.h"
#include "support/RecordDecoder.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// The document library of one project.
struct AILibraryStatus
{
    // No value is a different state from an empty string: AILibraryStatus{} has no ids while
    // empty() has two empty ones, so those two statuses compare unequal.
    std::optional<QString> groupId;
    std::optional<QString> projectId;
    qint64 candidateCount = 0;
    qint64 sourceCount = 0;
    qint64 indexedSourceCount = 0;
    qint64 chunkCount = 0;
    qint64 pendingCount = 0;
    qint64 staleCount = 0;
    qint64 missingCount = 0;
    qint64 skippedCount = 0;
    qint64 errorCount = 0;
    // Absent and 0 are kept apart here, unlike in the plain counts around it, whose default 0 does
    // not tell whether a number was ever given.
    std::optional<qint64> deletedLocalCount;
    qint64 totalSize = 0;
    double lastUpdatedAt = 0;
    // Held separately from the single counts above; nothing here derives one from the other or
    // checks that they agree.
    QMap<QString, qint64> sourceStatusCounts; // keys verbatim
    QString embeddingStatus;
    bool tablesReady = false;

    // The status that stands wherever none was loaded. Unlike a decoded status without
    // ids, its ids and its deleted count are present (empty and 0).
    static AILibraryStatus empty();

    // Takes in every member, the map and the timestamp included, so two statuses that differ only
    // in lastUpdatedAt are unequal.
    bool operator==(const AILibraryStatus &) const = default;
    // Static, so the list can be had without a record. The using directive stays inside the body
    // to keep the names of RecordDecoding out of the code that includes this header.
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        // Each key is a literal of its own: renaming a member leaves its key as it was. A new
        // member has to be added here by hand, though operator== picks it up by itself.
        return std::tuple{field("groupId", &AILibraryStatus::groupId),
                          field("projectId", &AILibraryStatus::projectId),
                          field("candidateCount", &AILibraryStatus::candidateCount),
                          field("sourceCount", &AILibraryStatus::sourceCount),
                          field("indexedSourceCount", &AILibraryStatus::indexedSourceCount),
                          field("chunkCount", &AILibraryStatus::chunkCount),
                          field("pendingCount", &AILibraryStatus::pendingCount),
                          field("staleCount", &AILibraryStatus::staleCount),
                          field("missingCount", &AILibraryStatus::missingCount),
                          field("skippedCount", &AILibraryStatus::skippedCount),
                          field("errorCount", &AILibraryStatus::errorCount),
                          field("deletedLocalCount", &AILibraryStatus::deletedLocalCount),
                          field("totalSize", &AILibraryStatus::totalSize),
                          field("lastUpdatedAt", &AILibraryStatus::lastUpdatedAt),
                          field("sourceStatusCounts", &AILibraryStatus::sourceStatusCounts),
                          field("embeddingStatus", &AILibraryStatus::embeddingStatus),
                          field("tablesReady", &AILibraryStatus::tablesReady)};
    }
};

// Independent counts of one build, each starting at 0. No sum is checked, so the others need not
// add up to candidateCount.
struct AILibraryBuildSummary
{
    qint64 candidateCount = 0;
    qint64 rebuiltCount = 0;
    qint64 unchangedCount = 0;
    qint64 skippedCount = 0;
    qint64 errorCount = 0;
    qint64 missingCount = 0;
    qint64 chunkCount = 0;

    bool operator==(const AILibraryBuildSummary &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("candidateCount", &AILibraryBuildSummary::candidateCount),
                          field("rebuiltCount", &AILibraryBuildSummary::rebuiltCount),
                          field("unchangedCount", &AILibraryBuildSummary::unchangedCount),
                          field("skippedCount", &AILibraryBuildSummary::skippedCount),
                          field("errorCount", &AILibraryBuildSummary::errorCount),
                          field("missingCount", &AILibraryBuildSummary::missingCount),
                          field("chunkCount", &AILibraryBuildSummary::chunkCount)};
    }
};

// Holds its summary and its library by value, so both types must be defined above it, and its
// equality rests on theirs.
struct AILibraryBuildResult
{
    QString status;
    AILibraryBuildSummary summary;
    // Has counts of the same names as the summary: library.chunkCount and summary.chunkCount are
    // separate members and may differ.
    AILibraryStatus library;

    bool operator==(const AILibraryBuildResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("status", &AILibraryBuildResult::status),
                          field("summary", &AILibraryBuildResult::summary),
                          field("library", &AILibraryBuildResult::library)};
    }
};

// One document record of the library.
struct AIDocumentSource
{
    std::optional<QString> kind;
    QString sourceId;
    QString fileId;
    QString projectId;
    // Optional, while projectId above is plain: a record without a group is told apart from one
    // whose group id is empty.
    std::optional<QString> groupId;
    QString relativePath;
    QString absolutePath;
    QString fileName;
    QString extension;
    qint64 size = 0;
    QString sha256;
    // An integer rather than a double like the times below: a nanosecond count since 1970 runs to
    // about 1.8 × 10^18, which fits a qint64, whereas a double starts to skip whole numbers beyond
    // 2^53, about 9 × 10^15.
    qint64 mtimeNs = 0;
    QString mimeType;
    // Holds the code, not the text shown; comparisons belong on this member, since statusLabel()
    // gives translated text for the codes it knows.
    QString contentStatus;
    qint64 chunkCount = 0;
    QString lastError;
    double indexedAt = 0;
    double updatedAt = 0;
    bool realFileDeleted = false;

    // Identity is narrower than equality: a record whose chunkCount goes from 3 to 5 keeps its id
    // but no longer equals its earlier copy.
    QString id() const { return sourceId; }

    // The display text of contentStatus: a known code's label, another code itself, "-" for none.
    QString statusLabel() const;

    bool operator==(const AIDocumentSource &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("kind", &AIDocumentSource::kind),
                          field("sourceId", &AIDocumentSource::sourceId),
                          field("fileId", &AIDocumentSource::fileId),
                          field("projectId", &AIDocumentSource::projectId),
                          field("groupId", &AIDocumentSource::groupId),
                          field("relativePath", &AIDocumentSource::relativePath),
                          field("absolutePath", &AIDocumentSource::absolutePath),
                          field("fileName", &AIDocumentSource::fileName),
                          field("extension", &AIDocumentSource::extension),
                          field("size", &AIDocumentSource::size),
                          field("sha256", &AIDocumentSource::sha256),
                          field("mtimeNs", &AIDocumentSource::mtimeNs),
                          field("mimeType", &AIDocumentSource::mimeType),
                          field("contentStatus", &AIDocumentSource::contentStatus),
                          field("chunkCount", &AIDocumentSource::chunkCount),
                          field("lastError", &AIDocumentSource::lastError),
                          field("indexedAt", &AIDocumentSource::indexedAt),
                          field("updatedAt", &AIDocumentSource::updatedAt),
                          field("realFileDeleted", &AIDocumentSource::realFileDeleted)};
    }
};

struct AILibrarySourceListResult
{
    QString groupId;
    QString projectId;
    QString status;
    QString query;
    QList<AIDocumentSource> sources;
    // A member of its own, not computed from sources; code that needs the length of the list at
    // hand should ask the list.
    qint64 count = 0;
    bool realFilesDeleted = false;

    bool operator==(const AILibrarySourceListResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("groupId", &AILibrarySourceListResult::groupId),
                          field("projectId", &AILibrarySourceListResult::projectId),
                          field("status", &AILibrarySourceListResult::status),
                          field("query", &AILibrarySourceListResult::query),
                          field("sources", &AILibrarySourceListResult::sources),
                          field("count", &AILibrarySourceListResult::count),
                          field("realFilesDeleted", &AILibrarySourceListResult::realFilesDeleted)};
    }
};

// The answer of deleting or restoring one document record.
struct AILibrarySourceMutationResult
{
    // Three states: absent, false and true. A bare test such as "if (deleted)" asks only whether a
    // value is present and passes for a present false; value_or(false) asks for the value itself.
    std::optional<bool> deleted;
    std::optional<bool> restored;
    AIDocumentSource source;
    std::optional<bool> needsBuild;
    bool realFileDeleted = false;
    std::optional<bool> projectIndexDeleted;
    QString scope;

    bool operator==(const AILibrarySourceMutationResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("deleted", &AILibrarySourceMutationResult::deleted),
                          field("restored", &AILibrarySourceMutationResult::restored),
                          field("source", &AILibrarySourceMutationResult::source),
                          field("needsBuild", &AILibrarySourceMutationResult::needsBuild),
                          field("realFileDeleted", &AILibrarySourceMutationResult::realFileDeleted),
                          field("projectIndexDeleted", &AILibrarySourceMutationResult::projectIndexDeleted),
                          field("scope", &AILibrarySourceMutationResult::scope)};
    }
};

struct AILibrarySearchResult
{
    QString query;
    QString retrievalMode;
    // Hits are chunks, not documents, so several may share one sourceId; this list is why the
    // header needs AIQuestionModels.h.
    QList<AIRAGSource> results;
    std::optional<QString> message;

    bool operator==(const AILibrarySearchResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("query", &AILibrarySearchResult::query),
                          field("retrievalMode", &AILibrarySearchResult::retrievalMode),
                          field("results", &AILibrarySearchResult::results),
                          field("message", &AILibrarySearchResult::message)};
    }
};
