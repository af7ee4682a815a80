/*
 * Supplies a profile's list key and the fixed starting values of two profile records.
 */
#include "ProfileModels.h"

QString ProfileSummary::id() const
{
    return profile;
}

ProfileLauncherSettings ProfileLauncherSettings::makeDefault()
{
    return {QStringLiteral("network"), QStringLiteral("127.0.0.1:8080"), QStringLiteral("INFO")};
}

DeviceSummary DeviceSummary::empty()
{
    return {};
}
