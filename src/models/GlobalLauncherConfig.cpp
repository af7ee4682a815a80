#include "GlobalLauncherConfig.h"

#include "support/PreferredInterpreter.h"
#include "support/ProjectRootResolver.h"

#include <QJsonDocument>
#include <QJsonObject>

GlobalLauncherConfig GlobalLauncherConfig::makeDefault()
{
    GlobalLauncherConfig config;
    config.projectRoot = ProjectRootResolver::detectProjectRoot().value_or(QString());
    config.pythonExecutable = PythonInterpreterResolver::preferredExecutable();
    config.venvPath = venvPathFor(config.projectRoot);
    return config;
}

QString GlobalLauncherConfig::venvPathFor(const QString &projectRoot)
{
    if (projectRoot.isEmpty())
        return {};
    QString base = projectRoot;
    while (base.endsWith(u'/'))
        base.chop(1);
    return base + QStringLiteral("/.venv");
}

GlobalLauncherConfig GlobalLauncherConfig::fromJson(const QByteArray &json)
{
    // A file without "venvPath" has no venv path, whatever root the default would derive
    // one from; normalisation fills it from the file's own root afterwards.
    GlobalLauncherConfig base = makeDefault();
    base.venvPath.clear();
    return RecordDecoding::decodeRecord<GlobalLauncherConfig>(json, RecordDecoding::KeyStyle::Verbatim,
                                                              std::move(base));
}

QByteArray GlobalLauncherConfig::toJson() const
{
    // QJsonObject keeps its keys sorted, which gives the file its stable order.
    const QJsonObject object{
        {QStringLiteral("projectRoot"), projectRoot},
        {QStringLiteral("pythonExecutable"), pythonExecutable},
        {QStringLiteral("selectedProfile"), selectedProfile},
        {QStringLiteral("venvPath"), venvPath},
        {QStringLiteral("hasCompletedOnboarding"), hasCompletedOnboarding},
        {QStringLiteral("installMode"), installMode},
    };
    return QJsonDocument(object).toJson(QJsonDocument::Indented);
}
