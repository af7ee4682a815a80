/*
 * Checks and splits host:port text. Both public functions go through parse, so an address is valid
 * exactly when split returns a value. parse cuts at the single colon and leaves the port digits to
 * portValue.
 */
#include "HubAddressValidator.h"

namespace HubAddressValidator {

namespace {

// Decimal digits after at most one sign; leading zeros are fine, blanks are not.
std::optional<quint16> portValue(QStringView text)
{
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'+' || text.front() == u'-')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // Catches an empty port, as in "host:", and a lone sign, as in "host:+".
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : text) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        // Anything past the port range is invalid, so stop before it could overflow.
        value = value * 10 + (c.unicode() - u'0');
        if (value > 65535)
            return std::nullopt;
    }
    // The sign was stripped before the loop, so "-80" arrives here as 80 and only the flag rejects
    // it; "0" fails the lower bound.
    if (negative || value < 1)
        return std::nullopt;
    return static_cast<quint16>(value);
}

struct AddressParts
{
    // A view into the caller's text that must not outlive it; split copies it into a QString.
    QStringView host;
    quint16 port;
};

std::optional<AddressParts> parse(QStringView address)
{
    const qsizetype colon = address.indexOf(u':');
    if (colon < 0 || address.indexOf(u':', colon + 1) >= 0)
        return std::nullopt;
    const QStringView host = address.first(colon);
    if (host.isEmpty() || host.contains(u' '))
        return std::nullopt;
    const std::optional<quint16> port = portValue(address.sliced(colon + 1));
    if (!port)
        return std::nullopt;
    return AddressParts{host, *port};
}

} // namespace

bool isValid(QStringView address)
{
    return parse(address).has_value();
}

std::optional<HubEndpoint> split(QStringView address)
{
    const std::optional<AddressParts> parts = parse(address);
    if (!parts)
        return std::nullopt;
    return HubEndpoint{parts->host.toString(), parts->port};
}

} // namespace HubAddressValidator
