#pragma once

#include "support/RecordDecoder.h"

#include <QList>
#include <QString>

#include <optional>
#include <tuple>

// One check of the environment report.
struct EnvironmentCheckItem
{
    QString key;
    QString title;
    QString status;
    QString message;
    QString repairHint;

    QString id() const;

    bool operator==(const EnvironmentCheckItem &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = EnvironmentCheckItem;
        return std::tuple{field("key", &R::key), field("title", &R::title),
                          field("status", &R::status), field("message", &R::message),
                          field("repairHint", &R::repairHint)};
    }
};

// The answer of the environment check; its status also decides whether onboarding shows.
struct EnvironmentCheckReport
{
    QString status;
    QString projectRoot;
    QString profile;
    double checkedAt = 0;
    QList<EnvironmentCheckItem> checks;

    // "就绪", "需注意", "有错误" for ok, warning, error; any other status as it is.
    QString label() const;

    bool operator==(const EnvironmentCheckReport &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = EnvironmentCheckReport;
        return std::tuple{field("status", &R::status), field("projectRoot", &R::projectRoot),
                          field("profile", &R::profile), field("checkedAt", &R::checkedAt),
                          field("checks", &R::checks)};
    }
};

// One step of the install wizard; a status other than done, failed or skippable still
// needs action.
struct BootstrapStep
{
    QString key;
    QString title;
    QString status;
    QString message;
    QString repairHint;

    QString id() const;

    bool operator==(const BootstrapStep &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = BootstrapStep;
        return std::tuple{field("key", &R::key), field("title", &R::title),
                          field("status", &R::status), field("message", &R::message),
                          field("repairHint", &R::repairHint)};
    }
};

// One entry of the install log.
struct BootstrapLogEntry
{
    QString level;
    QString message;
    QString command;
    QString detail;
    std::optional<qint64> exitCode;

    // The texts and the exit code (-999 when none) joined with "-"; entries alike in all
    // five share it, so the log keeps every row as received.
    QString id() const;

    bool operator==(const BootstrapLogEntry &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = BootstrapLogEntry;
        return std::tuple{field("level", &R::level), field("message", &R::message),
                          field("command", &R::command), field("detail", &R::detail),
                          field("exitCode", &R::exitCode)};
    }
};

// A shell command for setting up by hand.
struct CopyableCommand
{
    QString title;
    QString command;

    // title + "-" + command.
    QString id() const;

    bool operator==(const CopyableCommand &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = CopyableCommand;
        return std::tuple{field("title", &R::title), field("command", &R::command)};
    }
};

// The state of the environment set-up. Never decoded on its own: the set-up reply carries
// these fields flat and EnvironmentBootstrapEnvelope::asResult builds it.
struct EnvironmentBootstrapResult
{
    QString status;
    QList<BootstrapStep> steps;
    QList<BootstrapLogEntry> logs;
    QList<QString> nextActions;
    QList<CopyableCommand> copyableCommands;
    std::optional<QString> venvPath;
    std::optional<QString> pythonExecutable;
    // Absent and empty are different answers.
    std::optional<QList<QString>> plannedCommands;
    std::optional<EnvironmentCheckReport> report;

    // Status "needs_action", no lists, paths or report: the value before the first
    // verification, and what a reply holding nothing but ok gives.
    static EnvironmentBootstrapResult empty();

    bool operator==(const EnvironmentBootstrapResult &) const = default;
};

// The reply of the set-up commands (verify, manual-commands, bootstrap): ok and the
// result's fields side by side, every one of them optional.
struct EnvironmentBootstrapEnvelope
{
    bool ok = false;
    std::optional<QString> status;
    std::optional<QList<BootstrapStep>> steps;
    std::optional<QList<BootstrapLogEntry>> logs;
    std::optional<QList<QString>> nextActions;
    std::optional<QList<CopyableCommand>> copyableCommands;
    std::optional<QString> venvPath;
    std::optional<QString> pythonExecutable;
    std::optional<QList<QString>> plannedCommands;
    std::optional<EnvironmentCheckReport> report;

    // A missing status reads "needs_action" and a missing list empty; the optional parts
    // stay as sent. ok is not carried over.
    EnvironmentBootstrapResult asResult() const;

    bool operator==(const EnvironmentBootstrapEnvelope &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        using R = EnvironmentBootstrapEnvelope;
        return std::tuple{field("ok", &R::ok),
                          field("status", &R::status),
                          field("steps", &R::steps),
                          field("logs", &R::logs),
                          field("nextActions", &R::nextActions),
                          field("copyableCommands", &R::copyableCommands),
                          field("venvPath", &R::venvPath),
                          field("pythonExecutable", &R::pythonExecutable),
                          field("plannedCommands", &R::plannedCommands),
                          field("report", &R::report)};
    }
};
