#pragma once

#include "support/RecordDecoder.h"

#include <QList>
#include <QString>

#include <optional>
#include <tuple>

// One Hub found by LAN discovery.
struct HubDiscoveryResult
{
    QString hubId;
    QString hubName;
    QString host;
    qint64 port = 0;
    qint64 tempFilePort = 0;
    QString version;
    double startedAt = 0;
    std::optional<qint64> discoveryPort;
    QString address;
    std::optional<qint64> responseMs;
    std::optional<QString> payloadHost;
    std::optional<QString> sourceHost;
    std::optional<QString> sourceAddress;

    // hubId, or the address when the Hub reports none; Hubs without an id at one address
    // share it, so rows are listed as received and never keyed by it.
    QString id() const;

    bool operator==(const HubDiscoveryResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = HubDiscoveryResult;
        return std::tuple{field("hubId", &R::hubId),
                          field("hubName", &R::hubName),
                          field("host", &R::host),
                          field("port", &R::port),
                          field("tempFilePort", &R::tempFilePort),
                          field("version", &R::version),
                          field("startedAt", &R::startedAt),
                          field("discoveryPort", &R::discoveryPort),
                          field("address", &R::address),
                          field("responseMs", &R::responseMs),
                          field("payloadHost", &R::payloadHost),
                          field("sourceHost", &R::sourceHost),
                          field("sourceAddress", &R::sourceAddress)};
    }
};

// The runtime record of the Hub process on this machine; the Hub may report any part.
struct HubRuntimeInfo
{
    std::optional<QString> hubId;
    std::optional<qint64> pid;
    std::optional<QString> hostname;
    std::optional<QString> machineId;
    std::optional<QString> host;
    std::optional<qint64> port;
    std::optional<qint64> tempFilePort;
    std::optional<qint64> discoveryPort;
    std::optional<double> startedAt;
    std::optional<double> updatedAt;
    std::optional<QString> status;

    bool operator==(const HubRuntimeInfo &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = HubRuntimeInfo;
        return std::tuple{field("hubId", &R::hubId),
                          field("pid", &R::pid),
                          field("hostname", &R::hostname),
                          field("machineId", &R::machineId),
                          field("host", &R::host),
                          field("port", &R::port),
                          field("tempFilePort", &R::tempFilePort),
                          field("discoveryPort", &R::discoveryPort),
                          field("startedAt", &R::startedAt),
                          field("updatedAt", &R::updatedAt),
                          field("status", &R::status)};
    }
};

// The Hub's storage summary.
struct HubAdminStatusBody
{
    QString hubDir;
    QString dbPath;
    qint64 deviceCount = 0;
    qint64 offlineQueueCount = 0;
    qint64 eventCount = 0;
    bool adminInitialized = false;
    QString tempFileDir;

    bool operator==(const HubAdminStatusBody &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = HubAdminStatusBody;
        return std::tuple{field("hubDir", &R::hubDir),
                          field("dbPath", &R::dbPath),
                          field("deviceCount", &R::deviceCount),
                          field("offlineQueueCount", &R::offlineQueueCount),
                          field("eventCount", &R::eventCount),
                          field("adminInitialized", &R::adminInitialized),
                          field("tempFileDir", &R::tempFileDir)};
    }
};

// One device registered at the Hub.
struct HubAdminDevice
{
    QString userId;
    QString deviceId;
    std::optional<QString> deviceName;
    std::optional<QString> deviceFingerprint;
    std::optional<double> firstSeen;
    std::optional<double> lastSeen;
    std::optional<QString> trustStatus;

    // userId + ":" + deviceId: one user may run several devices.
    QString id() const;

    bool operator==(const HubAdminDevice &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = HubAdminDevice;
        return std::tuple{field("userId", &R::userId),
                          field("deviceId", &R::deviceId),
                          field("deviceName", &R::deviceName),
                          field("deviceFingerprint", &R::deviceFingerprint),
                          field("firstSeen", &R::firstSeen),
                          field("lastSeen", &R::lastSeen),
                          field("trustStatus", &R::trustStatus)};
    }
};

// The administration state of the Hub on this machine.
struct HubAdminStatus
{
    bool authenticated = false;
    std::optional<QString> destroyPhrase;
    bool localHubRunning = false;
    bool adminAvailable = false;
    QString adminUsername;
    QString deniedReason;
    std::optional<HubRuntimeInfo> hubRuntime;
    HubAdminStatusBody status;
    std::optional<QList<HubAdminDevice>> devices;

    // Not authenticated, no local Hub, administration unavailable, user "admin", destroy
    // phrase "DESTROY HUB", an empty storage summary: the initial status and the answer
    // to a status request that carries none.
    static HubAdminStatus makeDefault();

    bool operator==(const HubAdminStatus &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = HubAdminStatus;
        return std::tuple{field("authenticated", &R::authenticated),
                          field("destroyPhrase", &R::destroyPhrase),
                          field("localHubRunning", &R::localHubRunning),
                          field("adminAvailable", &R::adminAvailable),
                          field("adminUsername", &R::adminUsername),
                          field("deniedReason", &R::deniedReason),
                          field("hubRuntime", &R::hubRuntime),
                          field("status", &R::status),
                          field("devices", &R::devices)};
    }
};

// The answer of registering or logging in the Hub administrator. The token is a secret
// held in memory only.
struct HubAdminAuthResult
{
    bool authenticated = false;
    bool initialized = false;
    QString adminUsername;
    QString token;

    // Not authenticated, not initialised, user "admin", no token.
    static HubAdminAuthResult makeDefault();

    bool operator==(const HubAdminAuthResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = HubAdminAuthResult;
        return std::tuple{field("authenticated", &R::authenticated),
                          field("initialized", &R::initialized),
                          field("adminUsername", &R::adminUsername),
                          field("token", &R::token)};
    }
};

// The answer of destroying the Hub's local content, as a dry run or executed.
struct HubAdminDestroyResult
{
    bool dryRun = false;
    bool deleted = false;
    QList<QString> targets;

    bool operator==(const HubAdminDestroyResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = HubAdminDestroyResult;
        return std::tuple{field("dryRun", &R::dryRun), field("deleted", &R::deleted),
                          field("targets", &R::targets)};
    }
};
