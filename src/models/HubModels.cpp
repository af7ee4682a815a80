/*
 * Supplies the ids of Hubs and devices and the starting values of the administration records.
 */
#include "HubModels.h"

QString HubDiscoveryResult::id() const
{
    return hubId.isEmpty() ? address : hubId;
}

QString HubAdminDevice::id() const
{
    return userId + u':' + deviceId;
}

HubAdminStatus HubAdminStatus::makeDefault()
{
    HubAdminStatus status;
    // Needs setting here, as the optional member would otherwise hold no value.
    status.destroyPhrase = QStringLiteral("DESTROY HUB");
    status.adminUsername = QStringLiteral("admin");
    return status;
}

HubAdminAuthResult HubAdminAuthResult::makeDefault()
{
    HubAdminAuthResult result;
    result.adminUsername = QStringLiteral("admin");
    return result;
}
