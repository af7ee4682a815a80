/*
 * Turns an authentication reply's optional fields into a complete result.
 */
#include "AuthResult.h"

#include "ControlCLIError.h"

AuthResult AuthEnvelope::asResult() const
{
    // Tests presence only: an expiresAt of 0 passes.
    if (!profile || !launchTicket || !expiresAt)
        throw ControlCLIError::decodeFailed(QStringLiteral("missing auth result fields"));
    return AuthResult{*profile, *launchTicket, *expiresAt};
}
