#pragma once

// Runs the fake chat client of tests/fixtures/fake_project through the real process
// controller, from a project root of its own (so log folders never land in the source
// tree), with the steps of its docstring.

#include "models/GlobalLauncherConfig.h"
#include "models/ProfileModels.h"
#include "services/ChatProcessController.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

class FakeClientRun final
{
public:
    FakeClientRun()
    {
        const QString project = TestSupport::fakeProjectDir();
        if (!m_dir.isValid() || !QFile::link(project + "/src", root() + "/src")
            || !QFile::link(project + "/requirements.txt", root() + "/requirements.txt"))
            qFatal("cannot prepare a project root");
        qputenv("PYTHONDONTWRITEBYTECODE", "1");
    }

    // A folder holding the project's markers, so that it passes as a project root.
    QString root() const { return m_dir.path(); }

    static QJsonObject out(const QString &text) { return {{"stdout", text}}; }
    static QJsonObject err(const QString &text) { return {{"stderr", text}}; }
    static QJsonObject exitWith(int status) { return {{"exit", status}}; }
    static QJsonObject waitForSignal() { return {{"wait", true}}; }

    static QString eventLine(const QString &type, const QJsonObject &fields = {})
    {
        QJsonObject event = fields;
        event.insert("type", type);
        event.insert("timestamp", 1712345678.5);
        return QStringLiteral("QLM_EVENT ") + QString::fromUtf8(QJsonDocument(event).toJson(QJsonDocument::Compact))
            + u'\n';
    }

    // Starts the client with these steps; false when the controller refused.
    bool start(ChatProcessController &controller, const QJsonArray &steps) const
    {
        qputenv("FAKE_CLIENT_STEPS", QJsonDocument(steps).toJson(QJsonDocument::Compact));
        qunsetenv("FAKE_CLIENT_RECORD");
        ProfileSummary profile;
        profile.profile = QStringLiteral("pellan");
        profile.hasIdentity = true;
        GlobalLauncherConfig config;
        config.projectRoot = root();
        config.pythonExecutable = TestSupport::fakePythonPath();
        return controller.start(profile, ProfileLauncherSettings::makeDefault(), std::nullopt, config);
    }

private:
    QTemporaryDir m_dir;
};
