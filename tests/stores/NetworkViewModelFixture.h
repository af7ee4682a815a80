#pragma once

// What the view-model tests of the launch, Hub, device, administration and Syncthing
// actions share: a private copy of the fake project with its config.json, loopback Hubs
// that listen or refuse, and runs of the fake control program as comparable texts.

#include "ViewModelFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <memory>

namespace NetworkViewModelFixture {

// A copy of the fake project (the chat client writes its launch logs below the root) and
// a config.json pointing at it, so neither the source tree nor the real home is touched.
class Workbench final
{
public:
    Workbench()
    {
        const QString source = TestSupport::fakeProjectDir();
        QDirIterator files(source, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = QDir(source).relativeFilePath(path);
            if (relative.contains(QLatin1String("__pycache__")) || relative.startsWith(QLatin1String("runtime/")))
                continue;
            const QString target = root() + u'/' + relative;
            QDir().mkpath(QFileInfo(target).absolutePath());
            QFile::copy(path, target);
        }
        GlobalLauncherConfig config = FakeControlProgram::config();
        config.projectRoot = root();
        config.selectedProfile = QStringLiteral("alice");
        config.venvPath = root() + QStringLiteral("/.venv");
        config.hasCompletedOnboarding = true;
        config.installMode = QStringLiteral("automatic");
        ViewModelTesting::writeConfig(configPath(), config);
    }

    QString root() const { return m_dir.filePath(QStringLiteral("project")); }
    QString configPath() const { return m_dir.filePath(QStringLiteral("config.json")); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
};

inline ProfileSummary profileNamed(const QString &name, bool hasIdentity = true, bool hasPassword = false)
{
    ProfileSummary profile;
    profile.profile = name;
    profile.exists = true;
    profile.hasIdentity = hasIdentity;
    profile.hasPassword = hasPassword;
    return profile;
}

inline PythonInterpreterStatus interpreterStatus(bool controlOK, bool pySideOK, const QString &summary = QString())
{
    PythonInterpreterStatus status;
    status.executable = QStringLiteral("/usr/bin/python3");
    status.controlOK = controlOK;
    status.pySideOK = pySideOK;
    status.summary = summary;
    return status;
}

// Hubs on two loopback addresses: 127.0.0.1 counts as this machine, 127.0.0.2 does not.
// In a text, {L1} and {L2} stand for a listening port on each, {C1} and {C2} for a port
// nobody listens on.
class LoopbackHubs final
{
public:
    LoopbackHubs()
    {
        listen(m_first, QHostAddress(QStringLiteral("127.0.0.1")));
        listen(m_second, QHostAddress(QStringLiteral("127.0.0.2")));
        m_closedFirst = closedPort(QHostAddress(QStringLiteral("127.0.0.1")));
        m_closedSecond = closedPort(QHostAddress(QStringLiteral("127.0.0.2")));
    }

    bool isListening() const { return m_first.isListening() && m_second.isListening(); }

    QString expand(QString text) const
    {
        text.replace(QLatin1String("{L1}"), QString::number(m_first.serverPort()));
        text.replace(QLatin1String("{L2}"), QString::number(m_second.serverPort()));
        text.replace(QLatin1String("{C1}"), QString::number(m_closedFirst));
        text.replace(QLatin1String("{C2}"), QString::number(m_closedSecond));
        return text;
    }

    QStringList expand(const QStringList &texts) const
    {
        QStringList result;
        for (const QString &text : texts)
            result.append(expand(text));
        return result;
    }

    QJsonObject expand(const QJsonObject &object) const
    {
        const QString text = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
        return QJsonDocument::fromJson(expand(text).toUtf8()).object();
    }

    quint16 firstPort() const { return m_first.serverPort(); }

private:
    static void listen(QTcpServer &server, const QHostAddress &address)
    {
        server.listen(address);
        // Probes connect and leave at once; accepting keeps the backlog from filling up.
        QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
            while (server.hasPendingConnections())
                delete server.nextPendingConnection();
        });
    }

    static quint16 closedPort(const QHostAddress &address)
    {
        QTcpServer server;
        server.listen(address);
        const quint16 port = server.serverPort();
        server.close();
        return port;
    }

    QTcpServer m_first;
    QTcpServer m_second;
    quint16 m_closedFirst = 0;
    quint16 m_closedSecond = 0;
};

// One control-program run as one text: the words and flags after the fixed prefix, an
// empty value or one with blanks quoted, then "<<< " and standard input when there was any.
inline QString describeRun(const QJsonObject &run)
{
    QStringList parts;
    const QStringList arguments = FakeControlProgram::commandOf(run);
    for (const QString &argument : arguments)
        parts.append(argument.isEmpty() || argument.contains(u' ') ? u'\'' + argument + u'\'' : argument);
    const QString input = run.value(QStringLiteral("stdin")).toString();
    if (!input.isEmpty())
        parts << QStringLiteral("<<<") << input;
    return parts.join(u' ');
}

inline QStringList describeRuns(const FakeControlProgram &fake)
{
    QStringList runs;
    for (const QJsonObject &run : fake.runs())
        runs.append(describeRun(run));
    return runs;
}

// Every value a text property takes, in order, starting after the recorder is made.
class TextHistory final
{
public:
    TextHistory(LauncherViewModel *model, void (LauncherViewModel::*changed)(),
                const QString &(LauncherViewModel::*read)() const)
    {
        QObject::connect(model, changed, &m_context, [this, model, read] { m_values.append((model->*read)()); });
    }

    const QStringList &values() const { return m_values; }

private:
    QObject m_context;
    QStringList m_values;
};

} // namespace NetworkViewModelFixture
