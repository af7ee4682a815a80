/*
 * Builds the bridge's failures through four named factories, each pairing a readable description
 * with the text that caused it; only a missing project root carries no such text.
 */
#include "ControlCLIError.h"

#include "PythonInterpreterResolver.h"

ControlCLIError::ControlCLIError(Kind kind, QString description, int status, QString payload)
    : UserFacingError(std::move(description))
    , m_kind(kind)
    , m_status(status)
    , m_payload(std::move(payload))
{
}

ControlCLIError ControlCLIError::processFailed(int status, const QString &standardError)
{
    // Only the description is compacted; the error keeps standard error whole.
    return ControlCLIError(Kind::ProcessFailed,
                           QStringLiteral("control CLI 退出码 ") + QString::number(status) + QStringLiteral(": ")
                               + PythonInterpreterResolver::compactOutput(standardError, 6, 900),
                           status, standardError);
}

ControlCLIError ControlCLIError::commandError(const QString &message)
{
    // No exit status is known here, so 0 is a filler; status() tells something only when kind() is
    // ProcessFailed.
    return ControlCLIError(Kind::CommandError, message, 0, message);
}

ControlCLIError ControlCLIError::decodeFailed(const QString &rawOutput)
{
    // Unlike processFailed, the description quotes the output uncut, so it grows with the reply.
    return ControlCLIError(Kind::DecodeFailed, QStringLiteral("无法解析 control CLI 输出: ") + rawOutput, 0,
                           rawOutput);
}

ControlCLIError ControlCLIError::missingProjectRoot()
{
    return ControlCLIError(Kind::MissingProjectRoot, QStringLiteral("请先配置 Python 项目路径。"), 0, QString());
}
