#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A Hub address split into its parts.
struct HubEndpoint
{
    QString host;
    quint16 port = 0;

    bool operator==(const HubEndpoint &) const = default;
};

// Hub addresses are host:port with exactly one colon, so no IPv6 form is ever valid.
namespace HubAddressValidator {

bool isValid(QStringView address);

// The host as written and the port's value; none for an invalid address.
std::optional<HubEndpoint> split(QStringView address);

} // namespace HubAddressValidator
