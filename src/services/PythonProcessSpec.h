#pragma once

#include <QString>
#include <QStringList>

#include <optional>

struct ProfileLauncherSettings;

// Program and arguments of one Python child.
struct PythonProcessSpec
{
    QString executablePath;
    QStringList arguments;

    bool operator==(const PythonProcessSpec &) const = default;
};

namespace PythonProcessBuilder {

// A setting holding "/" is run directly; any other is looked up through /usr/bin/env in
// the child's own search path.
PythonProcessSpec processSpec(const QString &executable, const QStringList &arguments);

// <root>/runtime/profiles/<profile>, exactly one separator between the parts: the chat
// client's data folder, which also holds its launch logs.
QString profileDataDirectory(const QString &projectRoot, const QString &profile);

// The chat client's arguments after the interpreter. Every value is handed on as given;
// the ticket follows only when it is not empty.
QStringList chatClientArguments(const QString &profile, const QString &projectRoot,
                                const ProfileLauncherSettings &settings,
                                const std::optional<QString> &launchTicket);

} // namespace PythonProcessBuilder
