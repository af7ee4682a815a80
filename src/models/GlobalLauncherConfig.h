#pragma once

#include "support/RecordDecoder.h"

#include <QByteArray>
#include <QString>

// The workbench's own configuration, stored as config.json.
struct GlobalLauncherConfig
{
    QString projectRoot;
    QString pythonExecutable;
    QString selectedProfile;
    QString venvPath;
    bool hasCompletedOnboarding = false;
    QString installMode = QStringLiteral("automatic");

    bool operator==(const GlobalLauncherConfig &) const = default;

    // The detected project root, the preferred interpreter and the venv below the root;
    // computed afresh on every call because both depend on the machine's current state.
    static GlobalLauncherConfig makeDefault();

    // <root>/.venv with exactly one separator before ".venv"; empty for an empty root.
    static QString venvPathFor(const QString &projectRoot);

    // Tolerant reading: unknown keys are ignored, a missing or null key takes its default;
    // a wrongly typed value or content that is not an object throws DecodingError.
    static GlobalLauncherConfig fromJson(const QByteArray &json);

    // All six keys, pretty-printed, keys sorted.
    QByteArray toJson() const;

    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{fieldOr("projectRoot", &GlobalLauncherConfig::projectRoot),
                          fieldOr("pythonExecutable", &GlobalLauncherConfig::pythonExecutable),
                          fieldOr("selectedProfile", &GlobalLauncherConfig::selectedProfile),
                          fieldOr("venvPath", &GlobalLauncherConfig::venvPath),
                          fieldOr("hasCompletedOnboarding", &GlobalLauncherConfig::hasCompletedOnboarding),
                          fieldOr("installMode", &GlobalLauncherConfig::installMode)};
    }
};
