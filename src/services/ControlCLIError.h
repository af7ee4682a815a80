#pragma once

#include "support/UserFacingError.h"

#include <QString>

// The bridge's own failures; the process controller raises missingProjectRoot too.
class ControlCLIError final : public UserFacingError
{
public:
    enum class Kind { ProcessFailed, CommandError, DecodeFailed, MissingProjectRoot };

    static ControlCLIError processFailed(int status, const QString &standardError);
    static ControlCLIError commandError(const QString &message);
    static ControlCLIError decodeFailed(const QString &rawOutput);
    static ControlCLIError missingProjectRoot();

    Kind kind() const noexcept { return m_kind; }
    int status() const noexcept { return m_status; }
    // The message, the standard-error text or the raw output, as carried.
    const QString &payload() const noexcept { return m_payload; }

private:
    ControlCLIError(Kind kind, QString description, int status, QString payload);

    Kind m_kind;
    int m_status;
    QString m_payload;
};
