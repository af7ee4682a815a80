#pragma once

#include "support/RecordDecoder.h"

#include <QString>

#include <optional>
#include <tuple>

// One local chat profile as the control program lists it. The reported folders are
// informational only: the chat-client launch derives its own paths from the root.
struct ProfileSummary
{
    QString profile;
    bool exists = false;
    QString dataDir;
    QString dbPath;
    QString configDir;
    bool hasIdentity = false;
    QString userId;
    QString displayName;
    bool hasPassword = false;
    std::optional<QString> deviceId;
    std::optional<QString> deviceName;
    std::optional<QString> deviceFingerprint;

    // The profile name keys the lists and pickers; a refreshed summary keeps its identity
    // even when its details (and so its equality) change.
    QString id() const;

    bool operator==(const ProfileSummary &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = ProfileSummary;
        return std::tuple{field("profile", &R::profile),
                          field("exists", &R::exists),
                          field("dataDir", &R::dataDir),
                          field("dbPath", &R::dbPath),
                          field("configDir", &R::configDir),
                          field("hasIdentity", &R::hasIdentity),
                          field("userId", &R::userId),
                          field("displayName", &R::displayName),
                          field("hasPassword", &R::hasPassword),
                          field("deviceId", &R::deviceId),
                          field("deviceName", &R::deviceName),
                          field("deviceFingerprint", &R::deviceFingerprint)};
    }
};

// How the chat client of one profile is started; every text is handed on unchanged.
struct ProfileLauncherSettings
{
    QString transport;
    QString hubAddress;
    QString logLevel;

    // "network", "127.0.0.1:8080", "INFO": the initial settings and the answer to a
    // settings read that carries none.
    static ProfileLauncherSettings makeDefault();

    bool operator==(const ProfileLauncherSettings &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = ProfileLauncherSettings;
        return std::tuple{field("transport", &R::transport),
                          field("hubAddress", &R::hubAddress),
                          field("logLevel", &R::logLevel)};
    }
};

// This machine's device identity within the selected profile.
struct DeviceSummary
{
    QString deviceId;
    QString deviceName;
    QString deviceFingerprint;
    QString devicePublicKey;
    QString configPath;

    // Five empty texts: the initial summary and the answer to a device read or save
    // that carries none.
    static DeviceSummary empty();

    bool operator==(const DeviceSummary &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = DeviceSummary;
        return std::tuple{field("deviceId", &R::deviceId),
                          field("deviceName", &R::deviceName),
                          field("deviceFingerprint", &R::deviceFingerprint),
                          field("devicePublicKey", &R::devicePublicKey),
                          field("configPath", &R::configPath)};
    }
};
