/*
 * Value records for Syncthing and project sync: connection settings, a status, the bindings of
 * chat groups and the results of removing one. SyncOverview gathers a binding's group, project,
 * folder and devices, and SyncUnbindResult gathers the results of the three clean-up parts. Pieces
 * that may be missing are optional, so absent stays distinct from empty or zero. The records hold
 * data and refer to each other by id text, with no pointers and no check that the target exists.
 * Each one compares memberwise and lists its members by name in fields().
 */
#pragma once

#include "support/RecordDecoder.h"

#include <QList>
#include <QString>

#include <optional>
#include <tuple>

// The profile's connection settings for the Syncthing REST API. The key is a secret
// held in memory only.
struct SyncthingSettings
{
    // makeDefault() fills these three members by position. Swapping the two texts here would still
    // compile but would put the address into apiKey.
    QString baseUrl;
    QString apiKey;
    // A default-constructed record has 0 here, not the 2.0 of makeDefault(), so start from
    // makeDefault() when usable settings are needed.
    double timeoutSeconds = 0;

    // "http://127.0.0.1:8384", no key, 2.0 seconds: the initial settings and the answer
    // to a settings read or save that carries none.
    static SyncthingSettings makeDefault();

    // The key is compared too, so settings that differ only in apiKey count as changed.
    bool operator==(const SyncthingSettings &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SyncthingSettings;
        return std::tuple{field("baseUrl", &R::baseUrl), field("apiKey", &R::apiKey),
                          field("timeoutSeconds", &R::timeoutSeconds)};
    }
};

// A detection or connection test of the local Syncthing; a connection problem is a state
// here, not an error.
struct SyncthingStatus
{
    // The code that label() translates, for example "not_installed" to "未安装". As text rather than
    // an enum it can also carry codes the label table does not list.
    QString state;
    // From here to canCopyDeviceId everything is optional; state is the one member that is present
    // in every status.
    std::optional<QString> baseUrl;
    std::optional<QString> deviceId;
    std::optional<QString> version;
    // No value is not the same as false: comparing an empty optional with false yields false, so a
    // test for "not installed" does not match an unreported value.
    std::optional<bool> installed;
    // label() reads neither this nor errorCode, so these details must be shown separately from the
    // label.
    std::optional<QString> error;
    std::optional<QString> errorCode;
    std::optional<QString> repairHint;
    std::optional<bool> canCopyDeviceId;

    // The display text of the state code; an unknown code shows as it is.
    QString label() const;

    // Two statuses with the same state, and so the same label, are still unequal when a detail
    // such as the error text differs.
    bool operator==(const SyncthingStatus &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SyncthingStatus;
        // The names are exact text, and nothing ties them to the members at compile time; a typing
        // error in one would build without complaint.
        return std::tuple{field("state", &R::state),
                          field("baseUrl", &R::baseUrl),
                          field("deviceId", &R::deviceId),
                          field("version", &R::version),
                          field("installed", &R::installed),
                          field("error", &R::error),
                          field("errorCode", &R::errorCode),
                          field("repairHint", &R::repairHint),
                          field("canCopyDeviceId", &R::canCopyDeviceId)};
    }
};

// The chat group of a binding.
struct GroupInfo
{
    QString id;
    QString name;
    // No value and an empty text are different here and compare unequal.
    std::optional<QString> creatorId;

    bool operator==(const GroupInfo &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = GroupInfo;
        return std::tuple{field("id", &R::id), field("name", &R::name),
                          field("creatorId", &R::creatorId)};
    }
};

// The project bound to a group.
struct ProjectInfo
{
    QString id;
    QString groupId;
    QString name;
    // Refers to a shared folder by id text only; a holder of this record must look the folder up
    // itself.
    QString rootSharedFolderId;
    QString status;

    bool operator==(const ProjectInfo &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = ProjectInfo;
        return std::tuple{field("id", &R::id), field("groupId", &R::groupId),
                          field("name", &R::name),
                          field("rootSharedFolderId", &R::rootSharedFolderId),
                          field("status", &R::status)};
    }
};

// The Syncthing shared folder of a binding.
struct SharedFolderInfo
{
    // Separate from syncthingFolderId. Both are plain QStrings, so the compiler does not catch one
    // passed in place of the other.
    QString id;
    QString name;
    QString groupId;
    QString localPath;
    QString syncthingFolderId;
    QString status;
    QString projectId;
    // Stored beside status and not derived from it; the two can hold different texts at the same
    // time.
    QString lastStatus;
    // No range is enforced here, and equality is exact, so any change in progress makes the folder
    // record unequal.
    double lastCompletion = 0;
    QString lastError;

    bool operator==(const SharedFolderInfo &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SharedFolderInfo;
        return std::tuple{field("id", &R::id),
                          field("name", &R::name),
                          field("groupId", &R::groupId),
                          field("localPath", &R::localPath),
                          field("syncthingFolderId", &R::syncthingFolderId),
                          field("status", &R::status),
                          field("projectId", &R::projectId),
                          field("lastStatus", &R::lastStatus),
                          field("lastCompletion", &R::lastCompletion),
                          field("lastError", &R::lastError)};
    }
};

// One member device of a binding.
struct SyncDeviceInfo
{
    // The first of the three parts that id() joins. A change in displayName or status leaves the
    // id as it was but makes the records unequal.
    QString groupId;
    QString userId;
    QString syncthingDeviceId;
    QString displayName;
    QString status;

    // groupId + "-" + userId + "-" + syncthingDeviceId, unescaped: different devices may
    // share it, so rows are listed as received and never keyed by it.
    QString id() const;

    bool operator==(const SyncDeviceInfo &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SyncDeviceInfo;
        return std::tuple{field("groupId", &R::groupId), field("userId", &R::userId),
                          field("syncthingDeviceId", &R::syncthingDeviceId),
                          field("displayName", &R::displayName), field("status", &R::status)};
    }
};

// One project sync binding, one per chat group.
struct SyncOverview
{
    // id() returns this member rather than the id inside group, so a binding has its identity even
    // when group has no value.
    QString groupId;
    // Group, project and sharedFolder are present or absent independently; having one does not
    // imply the others, so test each before use.
    std::optional<GroupInfo> group;
    std::optional<ProjectInfo> project;
    std::optional<SharedFolderInfo> sharedFolder;
    // Keeps order and duplicates. The same devices received in another order make two overviews
    // unequal, even though nothing else changed.
    QList<SyncDeviceInfo> devices;
    bool configured = false;
    QString status;
    // Separate from sharedFolder's lastCompletion; neither is computed from the other here.
    double completion = 0;
    QString error;
    // A stored answer, not a live check: nothing here looks at the disk, so it does not follow a
    // folder that is created or removed later.
    bool localPathExists = false;

    QString id() const;

    bool operator==(const SyncOverview &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SyncOverview;
        // Nested records appear as one entry each, under the member's name; their inner names come
        // from their own fields().
        return std::tuple{field("groupId", &R::groupId),
                          field("group", &R::group),
                          field("project", &R::project),
                          field("sharedFolder", &R::sharedFolder),
                          field("devices", &R::devices),
                          field("configured", &R::configured),
                          field("status", &R::status),
                          field("completion", &R::completion),
                          field("error", &R::error),
                          field("localPathExists", &R::localPathExists)};
    }
};

// The project file index's part of removing a binding.
struct ProjectIndexClearResult
{
    QString groupId;
    QString projectId;
    // Zero is also the default, so the count alone does not show whether a deletion ran.
    qint64 deletedFiles = 0;
    qint64 deletedRuns = 0;
    // Not derived from deletedFiles: that count can be above zero while this stays false, so do
    // not infer one from the other.
    bool realFilesDeleted = false;
    QString scope;

    bool operator==(const ProjectIndexClearResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = ProjectIndexClearResult;
        return std::tuple{field("groupId", &R::groupId), field("projectId", &R::projectId),
                          field("deletedFiles", &R::deletedFiles),
                          field("deletedRuns", &R::deletedRuns),
                          field("realFilesDeleted", &R::realFilesDeleted),
                          field("scope", &R::scope)};
    }
};

// The AI document library's part of removing a binding.
struct AILibraryClearResult
{
    QString groupId;
    QString projectId;
    // Four separate counts with no stored total. They count different things, so adding them up
    // does not give a number of documents.
    qint64 deletedSources = 0;
    qint64 deletedChunks = 0;
    qint64 deletedFts = 0;
    qint64 deletedEmbeddings = 0;
    // Belongs to this part only; the other removal results carry flags of the same name that are
    // not linked to it.
    bool realFilesDeleted = false;
    QString scope;

    bool operator==(const AILibraryClearResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = AILibraryClearResult;
        return std::tuple{field("groupId", &R::groupId),
                          field("projectId", &R::projectId),
                          field("deletedSources", &R::deletedSources),
                          field("deletedChunks", &R::deletedChunks),
                          field("deletedFts", &R::deletedFts),
                          field("deletedEmbeddings", &R::deletedEmbeddings),
                          field("realFilesDeleted", &R::realFilesDeleted),
                          field("scope", &R::scope)};
    }
};

// The binding records' part of removing a binding.
struct SyncBindingDeleteResult
{
    QString groupId;
    // The length of this list is not tied to deletedProjects, nor that of sharedFolderIds to
    // deletedSharedFolders. Use the list for which ones and the count for how many.
    QList<QString> projectIds;
    QList<QString> sharedFolderIds;
    qint64 deletedProjects = 0;
    qint64 deletedSharedFolders = 0;
    qint64 deletedSyncDevices = 0;
    // Reports a change to metadata, apart from the deletion counts, so it can be true when all of
    // them are zero.
    bool groupMetadataUpdated = false;
    bool realFilesDeleted = false;
    qint64 messagesDeleted = 0;
    qint64 fileAttachmentsDeleted = 0;
    QString scope;

    // Compares both id lists element by element, so their order matters as well as their content.
    bool operator==(const SyncBindingDeleteResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SyncBindingDeleteResult;
        return std::tuple{field("groupId", &R::groupId),
                          field("projectIds", &R::projectIds),
                          field("sharedFolderIds", &R::sharedFolderIds),
                          field("deletedProjects", &R::deletedProjects),
                          field("deletedSharedFolders", &R::deletedSharedFolders),
                          field("deletedSyncDevices", &R::deletedSyncDevices),
                          field("groupMetadataUpdated", &R::groupMetadataUpdated),
                          field("realFilesDeleted", &R::realFilesDeleted),
                          field("messagesDeleted", &R::messagesDeleted),
                          field("fileAttachmentsDeleted", &R::fileAttachmentsDeleted),
                          field("scope", &R::scope)};
    }
};

// The result of removing one binding.
struct SyncUnbindResult
{
    QString groupId;
    QString projectId;
    QString localPath;
    bool localPathExists = false;
    // Text only, and it can be filled whatever syncthingFolderRemoved says; read that flag to
    // learn whether the folder was removed.
    QString previousSyncthingFolderId;
    bool syncthingFolderRemoved = false;
    bool localOnly = false;
    // Starts false, which is also what a record shows when the check reported a problem but no
    // answer was set. Read it together with restartCheckError.
    bool restartRequired = false;
    QString restartCheckError;
    // For these three parts, no value means no result was given, while a present record with zero
    // counts is a result that deleted nothing. Keep the two apart when reporting.
    std::optional<ProjectIndexClearResult> projectIndex;
    std::optional<AILibraryClearResult> aiDocumentLibrary;
    std::optional<SyncBindingDeleteResult> binding;
    // Stored on its own, not combined from the three nested flags. Code that fills this record has
    // to keep them consistent.
    bool realFilesDeleted = false;
    bool groupDeleted = false;
    // The nested binding result has a count of the same name. They are two copies that nothing
    // here keeps equal.
    qint64 messagesDeleted = 0;
    QString scope;

    // Compares the nested results by content: two missing parts are equal, while a missing part
    // and a present one full of defaults are not.
    bool operator==(const SyncUnbindResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SyncUnbindResult;
        return std::tuple{field("groupId", &R::groupId),
                          field("projectId", &R::projectId),
                          field("localPath", &R::localPath),
                          field("localPathExists", &R::localPathExists),
                          field("previousSyncthingFolderId", &R::previousSyncthingFolderId),
                          field("syncthingFolderRemoved", &R::syncthingFolderRemoved),
                          field("localOnly", &R::localOnly),
                          field("restartRequired", &R::restartRequired),
                          field("restartCheckError", &R::restartCheckError),
                          field("projectIndex", &R::projectIndex),
                          field("aiDocumentLibrary", &R::aiDocumentLibrary),
                          field("binding", &R::binding),
                          field("realFilesDeleted", &R::realFilesDeleted),
                          field("groupDeleted", &R::groupDeleted),
                          field("messagesDeleted", &R::messagesDeleted),
                          field("scope", &R::scope)};
    }
};
