/*
 * Builds the command lines of Python children: processSpec chooses the program to start, and
 * chatClientArguments lists what follows the interpreter. The data, database and config paths all
 * derive from profileDataDirectory, which keeps them inside one profile's folder.
 */
#include "PythonProcessSpec.h"

#include "models/ProfileModels.h"

namespace PythonProcessBuilder {

PythonProcessSpec processSpec(const QString &executable, const QStringList &arguments)
{
    // "python3" becomes /usr/bin/env with python3 as its first argument, while ".venv/bin/python"
    // is started as it stands.
    if (executable.contains(u'/'))
        return {executable, arguments};
    return {QStringLiteral("/usr/bin/env"), QStringList{executable} + arguments};
}

namespace {

QString joinedPath(QString base, const QString &component)
{
    // "/srv/app//" and "config" give "/srv/app/config"; a base of "/" loses its slash here and
    // gets it back below.
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + u'/' + component;
}

} // namespace

QString profileDataDirectory(const QString &projectRoot, const QString &profile)
{
    return joinedPath(projectRoot, QStringLiteral("runtime/profiles/") + profile);
}

QStringList chatClientArguments(const QString &profile, const QString &projectRoot,
                                const ProfileLauncherSettings &settings,
                                const std::optional<QString> &launchTicket)
{
    const QString dataDirectory = profileDataDirectory(projectRoot, profile);
    QStringList arguments{QStringLiteral("-m"),          QStringLiteral("src.app.main"),
                          QStringLiteral("--profile"),   profile,
                          QStringLiteral("--transport"), settings.transport,
                          QStringLiteral("--hub"),       settings.hubAddress,
                          QStringLiteral("--data-dir"),  dataDirectory,
                          QStringLiteral("--db-path"),   joinedPath(dataDirectory, QStringLiteral("chat.db")),
                          QStringLiteral("--config-dir"), joinedPath(dataDirectory, QStringLiteral("config")),
                          QStringLiteral("--log-level"), settings.logLevel};
    if (launchTicket && !launchTicket->isEmpty())
        arguments << QStringLiteral("--launch-ticket") << *launchTicket;
    return arguments;
}

} // namespace PythonProcessBuilder
