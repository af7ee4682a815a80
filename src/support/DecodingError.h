#pragma once

#include "UserFacingError.h"

// A reply, event line or file that does not match its record. Deliberately not a
// ControlCLIError: its text is generic and names neither the key nor the command.
class DecodingError final : public UserFacingError
{
public:
    enum class Kind { DataMissing, DataCorrupted };

    explicit DecodingError(Kind kind);

    Kind kind() const noexcept { return m_kind; }

private:
    Kind m_kind;
};
