/*
 * Value records for a profile's security report, declared from the parts up to the whole.
 * SecurityStatusReport holds the encryption, temporary-file and AI parts directly, so they are
 * present in every report, while the Syncthing part is optional. Equality is memberwise at each
 * level, so one changed flag deep inside makes two whole reports unequal. Each fields() table
 * names only its own record's members; a nested record brings its own table.
 */
#pragma once

#include "models/AILibraryModels.h"
#include "models/SyncModels.h"
#include "support/RecordDecoder.h"

#include <QString>

#include <optional>
#include <tuple>

// The chat encryption in force.
struct SecurityEncryptionStatus
{
    QString currentMode;
    // The three flags start false, so a record that was not filled in claims no encryption or
    // replay protection.
    bool directEncryptedV2 = false;
    bool groupEncryptedV1 = false;
    bool replayProtection = false;

    bool operator==(const SecurityEncryptionStatus &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SecurityEncryptionStatus;
        return std::tuple{field("currentMode", &R::currentMode),
                          field("directEncryptedV2", &R::directEncryptedV2),
                          field("groupEncryptedV1", &R::groupEncryptedV1),
                          field("replayProtection", &R::replayProtection)};
    }
};

// The Hub's temporary-file service; its label is sent by the control program.
struct SecurityTempFileStatus
{
    // Kept apart from label: nothing here derives one from the other, so code that sets one must
    // set both, as placeholder() does.
    QString status;
    QString label;
    QString url;
    QString message;
    // Zero is the default for this and the next two numbers, so a reported zero looks the same as
    // one that was not set.
    qint64 ttlSeconds = 0;
    qint64 maxBytes = 0;
    qint64 fileCount = 0;

    bool operator==(const SecurityTempFileStatus &) const = default;
    // Entries stand two to a row and are read left to right, in the order of the member
    // declarations.
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SecurityTempFileStatus;
        return std::tuple{field("status", &R::status),         field("label", &R::label),
                          field("url", &R::url),               field("message", &R::message),
                          field("ttlSeconds", &R::ttlSeconds), field("maxBytes", &R::maxBytes),
                          field("fileCount", &R::fileCount)};
    }
};

// The AI provider configuration as the security report sees it; only whether a key is
// stored, never the key.
struct SecurityAIStatus
{
    QString status;
    QString providerType;
    QString providerLabel;
    QString providerLocation;
    QString baseUrl;
    QString model;
    // Independent of hasApiKey; a record can be configured with no stored key, so neither flag can
    // stand in for the other.
    bool configured = false;
    bool hasApiKey = false;
    // Has three states. A plain condition on it tests only whether a value is present, so a stored
    // false still counts as true there; use value_or or dereference it after the test.
    std::optional<bool> autoLoadLocalModel;
    std::optional<QString> lmstudioModelKey;
    std::optional<QString> lmsPath;
    // std::optional stores its value in place, so the full definition of AILibraryStatus is needed
    // here and a forward declaration would not compile.
    std::optional<AILibraryStatus> documentLibrary;
    // For this and ragMaxChunks, no value and a stored 0 are different and compare unequal.
    std::optional<qint64> ragMaxContextChars;
    std::optional<qint64> ragMaxChunks;
    std::optional<bool> embeddingEnabled;
    std::optional<QString> embeddingModel;

    bool operator==(const SecurityAIStatus &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SecurityAIStatus;
        return std::tuple{field("status", &R::status),
                          field("providerType", &R::providerType),
                          field("providerLabel", &R::providerLabel),
                          field("providerLocation", &R::providerLocation),
                          field("baseUrl", &R::baseUrl),
                          field("model", &R::model),
                          field("configured", &R::configured),
                          field("hasApiKey", &R::hasApiKey),
                          field("autoLoadLocalModel", &R::autoLoadLocalModel),
                          field("lmstudioModelKey", &R::lmstudioModelKey),
                          field("lmsPath", &R::lmsPath),
                          field("documentLibrary", &R::documentLibrary),
                          field("ragMaxContextChars", &R::ragMaxContextChars),
                          field("ragMaxChunks", &R::ragMaxChunks),
                          field("embeddingEnabled", &R::embeddingEnabled),
                          field("embeddingModel", &R::embeddingModel)};
    }
};

// The security and privacy report of one profile.
struct SecurityStatusReport
{
    // Takes part in equality, so two reports with the same findings but different check times are
    // unequal.
    double checkedAt = 0;
    QString profile;
    SecurityEncryptionStatus encryption;
    SecurityTempFileStatus tempFiles;
    // The only part that can be absent, as it is in the placeholder; test it before reading its
    // state or label.
    std::optional<SyncthingStatus> syncthing;
    SecurityAIStatus ai;

    // "未检测" / "unknown" / "未选择" texts and nothing else: the report before the first
    // answer and the answer to a status request that carries none.
    static SecurityStatusReport placeholder();

    bool operator==(const SecurityStatusReport &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = SecurityStatusReport;
        return std::tuple{field("checkedAt", &R::checkedAt), field("profile", &R::profile),
                          field("encryption", &R::encryption), field("tempFiles", &R::tempFiles),
                          field("syncthing", &R::syncthing), field("ai", &R::ai)};
    }
};
