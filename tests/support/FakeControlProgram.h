#pragma once

// The fake control program of tests/fixtures/fake_project, scripted for one test: its
// answers and its log live in a temporary folder, handed to the children through the
// environment they inherit.

#include "support/TestSupport.h"
#include "models/GlobalLauncherConfig.h"
#include "services/ControlCLIError.h"
#include "support/DecodingError.h"
#include "support/UserFacingError.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QTemporaryDir>

#include <type_traits>

class FakeControlProgram final
{
public:
    FakeControlProgram()
    {
        qputenv("FAKE_CONTROL_SCRIPT", scriptPath().toLocal8Bit());
        qputenv("FAKE_CONTROL_LOG", logPath().toLocal8Bit());
        qputenv("PYTHONDONTWRITEBYTECODE", "1");
        answerEveryCommand(QJsonObject{{"json", QJsonObject{{"ok", true}}}});
    }

    ~FakeControlProgram()
    {
        qunsetenv("FAKE_CONTROL_SCRIPT");
        qunsetenv("FAKE_CONTROL_LOG");
    }

    FakeControlProgram(const FakeControlProgram &) = delete;
    FakeControlProgram &operator=(const FakeControlProgram &) = delete;

    // One response for every command; see the fake's docstring for its keys.
    void answerEveryCommand(const QJsonObject &response)
    {
        m_responses = QJsonObject{{"", response}};
        writeScript();
    }

    // The response for the commands whose words begin with these ("profile list"); a JSON
    // array gives one response per run in turn. Other commands keep theirs.
    void answer(const QString &words, const QJsonValue &response)
    {
        m_responses.insert(words, response);
        writeScript();
    }

    // Shorthand: reply to these words with this JSON object and exit status.
    void answerWith(const QString &words, const QJsonObject &reply, int exitStatus = 0)
    {
        answer(words, QJsonObject{{"json", reply}, {"exit", exitStatus}});
    }

    void replyWith(const QJsonObject &reply, int exitStatus = 0)
    {
        answerEveryCommand(QJsonObject{{"json", reply}, {"exit", exitStatus}});
    }

    // Every run so far, in order: argv (after the interpreter and "-m src.app.control"),
    // cwd, pythonpath, unbuffered and the exact standard input.
    QList<QJsonObject> runs() const
    {
        QList<QJsonObject> entries;
        QFile log(logPath());
        if (!log.open(QIODevice::ReadOnly))
            return entries;
        for (const QByteArray &line : log.readAll().split('\n')) {
            if (!line.isEmpty())
                entries.append(QJsonDocument::fromJson(line).object());
        }
        return entries;
    }

    static QStringList argumentsOf(const QJsonObject &run)
    {
        QStringList arguments;
        for (const QJsonValue &value : run.value("argv").toArray())
            arguments.append(value.toString());
        return arguments;
    }

    // The command words and flags of a run, after the fixed "--project-root <root>".
    static QStringList commandOf(const QJsonObject &run)
    {
        QStringList arguments = argumentsOf(run);
        if (arguments.size() >= 2 && arguments.first() == QLatin1String("--project-root"))
            arguments.remove(0, 2);
        return arguments;
    }

    static GlobalLauncherConfig config(const QString &interpreter = QStringLiteral("/usr/bin/python3"))
    {
        GlobalLauncherConfig config;
        config.projectRoot = TestSupport::fakeProjectDir();
        config.pythonExecutable = interpreter;
        return config;
    }

    bool logExists() const { return QFile::exists(logPath()); }

private:
    void writeScript() const
    {
        QFile script(scriptPath());
        if (script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            script.write(QJsonDocument(QJsonObject{{"responses", m_responses}}).toJson());
    }

    QString scriptPath() const { return m_dir.filePath(QStringLiteral("script.json")); }
    QString logPath() const { return m_dir.filePath(QStringLiteral("log.jsonl")); }

    QTemporaryDir m_dir;
    QJsonObject m_responses;
};

// How a call ended, as one comparable text: "equal" or "different" for a call that
// checks its value, a text result itself, "done" for any other success, the description
// of a ControlCLIError, "platform: ..." or the kind of a decoding error.
template <typename T>
QString outcomeOf(QCoro::Task<T> task)
{
    try {
        if constexpr (std::is_same_v<T, bool>) {
            return TestSupport::await(std::move(task)) ? QStringLiteral("equal") : QStringLiteral("different");
        } else if constexpr (std::is_same_v<T, QString>) {
            return TestSupport::await(std::move(task));
        } else {
            TestSupport::await(std::move(task));
            return QStringLiteral("done");
        }
    } catch (const ControlCLIError &error) {
        return error.description();
    } catch (const DecodingError &error) {
        return error.kind() == DecodingError::Kind::DataMissing ? QStringLiteral("<data missing>")
                                                                : QStringLiteral("<data corrupted>");
    } catch (const PlatformError &error) {
        return QStringLiteral("platform: ") + error.description();
    }
}
