/*
 * Plain value records for the project file index: scan runs, per-project counts, the overall
 * status and single search hits. Each record pairs its members with text names in a static
 * fields() tuple, so generic code can reach the members without knowing the type.
 * ProjectIndexStatus nests a run and a list of counts, so comparing two statuses also compares
 * what they hold. Numbers and flags have initializers, so a default-constructed record has no
 * undefined values.
 */
#pragma once

#include "support/RecordDecoder.h"

#include <QList>
#include <QString>

#include <optional>
#include <tuple>

// One scan run of the project file index. Its id field is also its list identity.
struct ProjectIndexRun
{
    QString id;
    QString projectId;
    QString groupId;
    QString sharedFolderId;
    QString rootPath;
    // Compared exactly as a double, so the smallest difference in this value makes two runs
    // unequal.
    double startedAt = 0;
    double completedAt = 0;
    QString status;
    // This and the next three counts are 64-bit on every platform and are stored as given; nothing
    // here relates them to each other.
    qint64 scannedCount = 0;
    qint64 updatedCount = 0;
    qint64 deletedCount = 0;
    qint64 skippedCount = 0;
    // A null and an empty QString compare equal, so either form means the same to operator==.
    QString errorSummary;

    // Compares every member, not just the id: the same run read with scannedCount 10 and then 11
    // gives two unequal records.
    bool operator==(const ProjectIndexRun &) const = default;
    // A new member needs an entry here as well as a declaration. The compiler does not notice a
    // missing one, and renaming a member leaves its text name as it was.
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = ProjectIndexRun;
        return std::tuple{field("id", &R::id),
                          field("projectId", &R::projectId),
                          field("groupId", &R::groupId),
                          field("sharedFolderId", &R::sharedFolderId),
                          field("rootPath", &R::rootPath),
                          field("startedAt", &R::startedAt),
                          field("completedAt", &R::completedAt),
                          field("status", &R::status),
                          field("scannedCount", &R::scannedCount),
                          field("updatedCount", &R::updatedCount),
                          field("deletedCount", &R::deletedCount),
                          field("skippedCount", &R::skippedCount),
                          field("errorSummary", &R::errorSummary)};
    }
};

// Indexed file count of one project.
struct ProjectIndexProjectCount
{
    QString projectId;
    QString groupId;
    qint64 fileCount = 0;

    bool operator==(const ProjectIndexProjectCount &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = ProjectIndexProjectCount;
        return std::tuple{field("projectId", &R::projectId), field("groupId", &R::groupId),
                          field("fileCount", &R::fileCount)};
    }
};

// The counts of the profile's project file index.
struct ProjectIndexStatus
{
    // The total is stored, not computed from the existing and missing counts, so code that changes
    // one must keep the others in step.
    qint64 totalCount = 0;
    qint64 existingCount = 0;
    qint64 missingCount = 0;
    double lastUpdatedAt = 0;
    // No value means no run, which differs from a run whose counts are all zero. Test it before
    // dereferencing.
    std::optional<ProjectIndexRun> lastRun;
    // List equality depends on order: the same projects in another order make two statuses
    // unequal.
    QList<ProjectIndexProjectCount> projects;
    // Starts false, so zero counts in a default status do not read as a ready but empty index.
    bool tablesReady = false;

    // Zero counts, no run, no projects, tables not ready: the status before the first
    // answer and the answer to a status or scan that carries none.
    static ProjectIndexStatus empty();

    bool operator==(const ProjectIndexStatus &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = ProjectIndexStatus;
        return std::tuple{field("totalCount", &R::totalCount),
                          field("existingCount", &R::existingCount),
                          field("missingCount", &R::missingCount),
                          field("lastUpdatedAt", &R::lastUpdatedAt),
                          field("lastRun", &R::lastRun),
                          field("projects", &R::projects),
                          field("tablesReady", &R::tablesReady)};
    }
};

// One indexed file. Its id field is also its list identity; the AI page finds the chosen
// file among fresh results by whole-record equality, not by id.
struct ProjectFileSearchResult
{
    QString id;
    QString projectId;
    QString groupId;
    QString sharedFolderId;
    QString projectName;
    QString groupName;
    QString rootPath;
    QString relativePath;
    QString absolutePath;
    QString fileName;
    QString extension;
    qint64 size = 0;
    double mtime = 0;
    // An integer keeps whole values above 2^53 exactly, where a double like mtime cannot:
    // 9007199254740993 stored as a double becomes 9007199254740992.
    qint64 mtimeNs = 0;
    QString sha256;
    QString mimeType;
    QString fileKind;
    // Part of the equality, so a flip of this flag alone stops a fresh result from matching the
    // chosen one.
    bool exists = false;
    QString hashStatus;
    // This and updatedAt also count in the comparison; a new value in either makes the same file a
    // different record.
    double indexedAt = 0;
    double updatedAt = 0;

    bool operator==(const ProjectFileSearchResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = ProjectFileSearchResult;
        return std::tuple{field("id", &R::id),
                          field("projectId", &R::projectId),
                          field("groupId", &R::groupId),
                          field("sharedFolderId", &R::sharedFolderId),
                          field("projectName", &R::projectName),
                          field("groupName", &R::groupName),
                          field("rootPath", &R::rootPath),
                          field("relativePath", &R::relativePath),
                          field("absolutePath", &R::absolutePath),
                          field("fileName", &R::fileName),
                          field("extension", &R::extension),
                          field("size", &R::size),
                          field("mtime", &R::mtime),
                          field("mtimeNs", &R::mtimeNs),
                          field("sha256", &R::sha256),
                          field("mimeType", &R::mimeType),
                          field("fileKind", &R::fileKind),
                          field("exists", &R::exists),
                          field("hashStatus", &R::hashStatus),
                          field("indexedAt", &R::indexedAt),
                          field("updatedAt", &R::updatedAt)};
    }
};
