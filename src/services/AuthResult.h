#pragma once

#include "models/ProfileModels.h"
#include "support/RecordDecoder.h"

#include <QString>

#include <optional>
#include <tuple>

// What a login or profile initialisation hands on: the profile and the one-time ticket
// with which the chat client starts without asking for the password.
struct AuthResult
{
    ProfileSummary profile;
    QString launchTicket;
    double expiresAt = 0;

    bool operator==(const AuthResult &) const = default;
};

// The reply of the two authentication commands: its fields flat next to ok.
struct AuthEnvelope
{
    bool ok = false;
    std::optional<ProfileSummary> profile;
    std::optional<QString> launchTicket;
    std::optional<double> expiresAt;

    // All three parts, or decodeFailed "missing auth result fields"; an empty ticket counts.
    AuthResult asResult() const;

    bool operator==(const AuthEnvelope &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = AuthEnvelope;
        return std::tuple{field("ok", &R::ok), field("profile", &R::profile),
                          field("launchTicket", &R::launchTicket), field("expiresAt", &R::expiresAt)};
    }
};
