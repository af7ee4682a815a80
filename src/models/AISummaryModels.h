/*
 * Holds the answers to project and file summary requests as plain value records. Each record pairs
 * its JSON keys with its members in fields(), which the record decoder uses to fill it, nested
 * records included. A project summary carries an optional context, which in turn lists recent
 * files; a file summary carries the file's metadata and optional reading figures. Unlike
 * AISettings, these records use field rather than fieldOr, so only the std::optional members may
 * be absent.
 */
#pragma once

#include "support/RecordDecoder.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// One recent file of a project summary's context.
struct AIRecentFile
{
    QString projectName;
    QString groupName;
    QString relativePath;
    QString extension;
    // The zeros give a freshly built record definite values; they are no fallback for a missing
    // key.
    qint64 size = 0;
    double updatedAt = 0;

    // Project name, path and change time; group, extension and size take no part.
    QString id() const;

    // Compares every member, so two records with the same id() still differ when group, extension
    // or size does.
    bool operator==(const AIRecentFile &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        // Key and member are paired by hand: renaming a member leaves its key alone, and a new
        // member stays at its initialiser until it is listed here.
        return std::tuple{field("projectName", &AIRecentFile::projectName),
                          field("groupName", &AIRecentFile::groupName),
                          field("relativePath", &AIRecentFile::relativePath),
                          field("extension", &AIRecentFile::extension),
                          field("size", &AIRecentFile::size),
                          field("updatedAt", &AIRecentFile::updatedAt)};
    }
};

struct AIProjectContext
{
    QString groupId;
    QString projectId;
    qint64 fileCount = 0;
    qint64 totalSize = 0;
    // QMap iterates by key, not by count: "cpp" with 2 files comes before "h" with 9.
    QMap<QString, qint64> extensionCounts; // keys verbatim
    QList<AIRecentFile> recentFiles;

    bool operator==(const AIProjectContext &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("groupId", &AIProjectContext::groupId),
                          field("projectId", &AIProjectContext::projectId),
                          field("fileCount", &AIProjectContext::fileCount),
                          field("totalSize", &AIProjectContext::totalSize),
                          field("extensionCounts", &AIProjectContext::extensionCounts),
                          field("recentFiles", &AIProjectContext::recentFiles)};
    }
};

struct AIProjectSummaryResult
{
    QString summary;
    // Empty means the reply had no context, which is not the same as a context with zero files;
    // test it before reading.
    std::optional<AIProjectContext> context;

    bool operator==(const AIProjectSummaryResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("summary", &AIProjectSummaryResult::summary),
                          field("context", &AIProjectSummaryResult::context)};
    }
};

// The identity and properties of the summarised file. Here id is a decoded member, while
// AIRecentFile computes its own from other members.
struct AIFileSummaryMetadata
{
    QString id;
    QString projectId;
    QString groupId;
    QString projectName;
    QString groupName;
    QString relativePath;
    QString fileName;
    QString extension;
    qint64 size = 0;
    QString mimeType;
    // Kept as text, so equality is case-sensitive: one digest in upper and in lower case makes two
    // records differ.
    QString sha256;
    double updatedAt = 0;

    bool operator==(const AIFileSummaryMetadata &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("id", &AIFileSummaryMetadata::id),
                          field("projectId", &AIFileSummaryMetadata::projectId),
                          field("groupId", &AIFileSummaryMetadata::groupId),
                          field("projectName", &AIFileSummaryMetadata::projectName),
                          field("groupName", &AIFileSummaryMetadata::groupName),
                          field("relativePath", &AIFileSummaryMetadata::relativePath),
                          field("fileName", &AIFileSummaryMetadata::fileName),
                          field("extension", &AIFileSummaryMetadata::extension),
                          field("size", &AIFileSummaryMetadata::size),
                          field("mimeType", &AIFileSummaryMetadata::mimeType),
                          field("sha256", &AIFileSummaryMetadata::sha256),
                          field("updatedAt", &AIFileSummaryMetadata::updatedAt)};
    }
};

// How much of the file a summary read.
struct AIFileSummaryContent
{
    qint64 bytesRead = 0;
    // Taken as sent, not worked out from bytesRead and maxFileBytes.
    bool truncated = false;
    qint64 maxFileBytes = 0;

    bool operator==(const AIFileSummaryContent &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("bytesRead", &AIFileSummaryContent::bytesRead),
                          field("truncated", &AIFileSummaryContent::truncated),
                          field("maxFileBytes", &AIFileSummaryContent::maxFileBytes)};
    }
};

struct AIFileSummaryResult
{
    QString summary;
    AIFileSummaryMetadata file;
    std::optional<AIFileSummaryContent> content;

    // Two results without content compare equal here if the rest matches; one with and one without
    // never do.
    bool operator==(const AIFileSummaryResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("summary", &AIFileSummaryResult::summary),
                          field("file", &AIFileSummaryResult::file),
                          field("content", &AIFileSummaryResult::content)};
    }
};
