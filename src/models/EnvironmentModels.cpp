/*
 * Gives the environment check and set-up records their ids and status label, and turns the flat
 * set-up reply into a result. asResult() starts from empty(), so both share one default status.
 */
#include "EnvironmentModels.h"

#include "support/LabelTable.h"

QString EnvironmentCheckItem::id() const
{
    return key;
}

QString EnvironmentCheckReport::label() const
{
    return LabelTable::label(status, {{"ok", "就绪"}, {"warning", "需注意"}, {"error", "有错误"}});
}

QString BootstrapStep::id() const
{
    return key;
}

QString BootstrapLogEntry::id() const
{
    // Keeps an entry without an exit code apart from one that exited with 0: the ids end in
    // "--999" and "-0".
    const QString code = QString::number(exitCode.value_or(-999));
    return level + u'-' + message + u'-' + command + u'-' + detail + u'-' + code;
}

QString CopyableCommand::id() const
{
    return title + u'-' + command;
}

EnvironmentBootstrapResult EnvironmentBootstrapResult::empty()
{
    EnvironmentBootstrapResult result;
    result.status = QStringLiteral("needs_action");
    return result;
}

EnvironmentBootstrapResult EnvironmentBootstrapEnvelope::asResult() const
{
    EnvironmentBootstrapResult result = EnvironmentBootstrapResult::empty();
    // Only an absent status keeps the default; an empty string that was sent replaces it.
    if (status)
        result.status = *status;
    result.steps = steps.value_or(QList<BootstrapStep>{});
    result.logs = logs.value_or(QList<BootstrapLogEntry>{});
    result.nextActions = nextActions.value_or(QList<QString>{});
    result.copyableCommands = copyableCommands.value_or(QList<CopyableCommand>{});
    result.venvPath = venvPath;
    result.pythonExecutable = pythonExecutable;
    result.plannedCommands = plannedCommands;
    result.report = report;
    return result;
}
