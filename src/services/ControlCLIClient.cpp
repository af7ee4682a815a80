/*
 * Turns typed calls into runs of a Python control module and turns its JSON replies back into
 * typed results. A typical call builds an argument list, starts one child process through run, has
 * the reply decoded into an envelope, and returns its payload, a fallback value, or an exception.
 * Secrets such as passwords, and free text such as questions, can go through standard input
 * instead of the argument list. Decoding is pushed to a worker thread through decodeAway, with the
 * coroutine suspended until it ends. The calls shown keep no state between them: each takes its
 * launcher configuration by value.
 */
#include "ControlCLIClient.h"

#include "ControlCLIError.h"
#include "PythonInterpreterResolver.h"
#include "PythonProcessSpec.h"
#include "ReplyEnvelope.h"
#include "support/ChildProcess.h"
#include "support/NumberText.h"
#include "support/UserFacingError.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtConcurrentRun>

#include <QCoroFuture>

#include <exception>

#include <utility>

namespace {

using ProfilesEnvelope = PayloadEnvelope<QList<ProfileSummary>, "profiles">;
using ProfileEnvelope = PayloadEnvelope<ProfileSummary, "profile">;
using LauncherSettingsEnvelope = PayloadEnvelope<ProfileLauncherSettings, "settings">;
using DeviceEnvelope = PayloadEnvelope<DeviceSummary, "device">;

using HubDiscoveryEnvelope = PayloadEnvelope<QList<HubDiscoveryResult>, "hubs">;
using HubAdminAuthEnvelope = PayloadEnvelope<HubAdminAuthResult, "auth">;
using HubAdminStatusEnvelope = PayloadEnvelope<HubAdminStatus, "admin">;
using HubAdminDestroyEnvelope = PayloadEnvelope<HubAdminDestroyResult, "result">;

using AISettingsEnvelope = PayloadEnvelope<AISettings, "settings">;
using AITestEnvelope = PayloadEnvelope<AITestResult, "result">;
using AIProjectSummaryEnvelope = PayloadEnvelope<AIProjectSummaryResult, "result">;
using ProjectFileSearchEnvelope = PayloadEnvelope<QList<ProjectFileSearchResult>, "results">;
using AIFileSummaryEnvelope = PayloadEnvelope<AIFileSummaryResult, "result">;
using AILibraryStatusEnvelope = PayloadEnvelope<AILibraryStatus, "status">;
using AILibraryBuildEnvelope = PayloadEnvelope<AILibraryBuildResult, "result">;
using AILibrarySourceListEnvelope = PayloadEnvelope<AILibrarySourceListResult, "result">;
using AILibrarySourceMutationEnvelope = PayloadEnvelope<AILibrarySourceMutationResult, "result">;
using AILibrarySearchEnvelope = PayloadEnvelope<AILibrarySearchResult, "result">;
using AIRAGAnswerEnvelope = PayloadEnvelope<AIRAGAnswerResult, "result">;
using AIConversationsEnvelope = PayloadEnvelope<QList<AIConversationSummary>, "conversations">;
using AIConversationDetailEnvelope = PayloadEnvelope<QList<AIConversationMessage>, "messages">;

using EnvironmentEnvelope = PayloadEnvelope<EnvironmentCheckReport, "report">;

using SyncthingSettingsEnvelope = PayloadEnvelope<SyncthingSettings, "settings">;
using SyncthingStatusEnvelope = PayloadEnvelope<SyncthingStatus, "status">;
using SyncEnvelope = PayloadEnvelope<QList<SyncOverview>, "items">;
using SyncUnbindEnvelope = PayloadEnvelope<SyncUnbindResult, "result">;
using ProjectIndexStatusEnvelope = PayloadEnvelope<ProjectIndexStatus, "status">;
using ProjectIndexScanEnvelope = PayloadEnvelope<ProjectIndexStatus, "status">;
using SecurityStatusEnvelope = PayloadEnvelope<SecurityStatusReport, "report">;

// The command words and flags after the fixed prefix, each value one argument as given.
class Arguments final
{
public:
    // Words are appended verbatim, so a valueless flag may stand among them, as "--password-stdin"
    // does for the hub password commands. The pointers are read only here, and the list keeps its
    // own strings. Conversion is from Latin-1, so words outside that range would arrive garbled.
    Arguments(std::initializer_list<const char *> words)
    {
        for (const char *word : words)
            m_list.append(QString::fromLatin1(word));
    }

    // Always sent, also with an empty value.
    Arguments &flag(const char *name, const QString &value)
    {
        // Appends two separate entries, so a value with spaces or quotes needs no escaping. An
        // empty value keeps its place: flag("--hub-address", "") adds the name and then an empty
        // string, and the next flag cannot be taken for the value.
        m_list << QString::fromLatin1(name) << value;
        return *this;
    }

    // Sent with its value only when the value has at least one character.
    Arguments &flagIfSet(const char *name, const QString &value)
    {
        // The test is for emptiness only. A value of one space still counts as set and is sent
        // untrimmed.
        if (!value.isEmpty())
            flag(name, value);
        return *this;
    }

    // An absent optional becomes a null QString, which also counts as empty. Absent and
    // present-but-empty therefore give the same command line, with the flag left out.
    Arguments &flagIfSet(const char *name, const std::optional<QString> &value)
    {
        return flagIfSet(name, value.value_or(QString()));
    }

    // A flag without a value, sent only when on.
    Arguments &switchIf(const char *name, bool on)
    {
        // Off leaves no trace on the command line, so the child cannot tell "off" from "not
        // mentioned". Settings that must state false explicitly use flag with booleanText instead.
        if (on)
            m_list << QString::fromLatin1(name);
        return *this;
    }

    // Returns the list by value and leaves the builder empty. The chained setters return
    // references to what is usually a temporary, so take must close the chain in the same
    // statement; only the returned list outlives it.
    QStringList take() { return std::exchange(m_list, {}); }

private:
    // Order matters: entries reach the child in the order they were added, command words first.
    QStringList m_list;
};

// Spells a boolean as a flag's value, so that false is sent as openly as true.
QString booleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Free text that must not travel on the argument list goes to standard input as
// {"<key>": value}, compact.
QString oneKeyJson(const char *key, const QString &value)
{
    // Building a real JSON object leaves quotes, backslashes and line breaks in the value to Qt's
    // escaping. With key "query" and the text say "hi", the result is {"query":"say \"hi\""}, on a
    // single line.
    const QJsonObject object{{QLatin1String(key), value}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Chooses by presence, not by content: a payload holding an empty list is returned as it is, and
// the fallback serves only when there is no payload. Both parameters are taken by value so that
// either can be moved out. The fallback is built before the choice is made, and its type fixes the
// return type.
template <typename Envelope, typename Payload>
Payload payloadOr(Envelope envelope, Payload fallback)
{
    return envelope.payload ? std::move(*envelope.payload) : std::move(fallback);
}

// For the commands judged by their exit status: an explicit refusal at exit 0 still fails.
void failIfRefused(const QByteArray &output)
{
    // When decodeBase yields nothing, the exit status stands and the command counts as done.
    const std::optional<BaseEnvelope> base = ReplyDecoder::decodeBase(output);
    // Only ok equal to false counts as a refusal. An error text beside any other ok does not fail
    // the command, and a refusal without a text gets the generic message.
    if (base && base->ok == false)
        throw ControlCLIError::commandError(base->error.value_or(QStringLiteral("control CLI command failed")));
}

} // namespace

// Runs decode on a Qt thread pool thread and resumes once it has ended, so parsing a large reply
// does not hold up the calling thread. The callable may hold references to the caller's locals,
// but only if the caller awaits this task before those locals go out of scope. An exception thrown
// by decode comes out of the co_await as if it had been thrown there.
QCoro::Task<void> ControlCLIClient::decodeAway(std::function<void()> decode)
{
    // The exception travels as a value: QtConcurrent would wrap any that is no QException.
    auto work = [decode = std::move(decode)]() -> std::exception_ptr {
        // Nothing may escape this block, otherwise the exception would meet QtConcurrent's own
        // handling and could lose its type.
        try {
            decode();
            return nullptr;
        } catch (...) {
            // Keeps the exception object alive with its real type, so a ControlCLIError thrown on
            // the worker can still be caught as one by the caller.
            return std::current_exception();
        }
    };
    // Named, not a temporary inside the co_await: g++ 12 destroys such a lambda twice
    // when it holds captures of its own.
    const QFuture<std::exception_ptr> done = QtConcurrent::run(std::move(work));
    // Suspends the coroutine instead of blocking its thread. Whatever decode wrote through its
    // references is complete once this line has passed.
    const std::exception_ptr failure = co_await done;
    // A null pointer means decode returned normally.
    if (failure)
        std::rethrow_exception(failure);
}

// Puts the raw reply text into the error, so that a reply lacking its expected payload can be
// diagnosed from what the child really printed.
void ControlCLIClient::failMissingPayload(const QByteArray &output)
{
    throw ControlCLIError::decodeFailed(ChildProcess::textOf(output));
}

// Starts one child process and returns its standard output as undecoded chunks when it exits with
// 0; every other outcome is an exception. Parameters are taken by value because the coroutine is
// suspended while the child runs, and references to a caller's temporaries could dangle by then. A
// standardInput without a value means that no input is set, which differs from an empty text.
QCoro::Task<QByteArrayList> ControlCLIClient::run(QStringList arguments, std::optional<QString> standardInput,
                                                  GlobalLauncherConfig config) const
{
    // The root serves below as an argument, as the working directory and as the import path, so
    // nothing is started without it. Only emptiness is tested, not whether the directory exists.
    if (config.projectRoot.isEmpty())
        throw ControlCLIError::missingProjectRoot();

    // The project root goes before the command words. For Arguments{"profile", "list"} the Python
    // arguments become -m src.app.control --project-root <root> profile list.
    QStringList childArguments{QStringLiteral("-m"), QStringLiteral("src.app.control"),
                               QStringLiteral("--project-root"), config.projectRoot};
    // Appended last, so the command and its own flags follow the fixed prefix unchanged.
    childArguments += arguments;
    // Program and arguments must both be taken from the spec from here on. It is built from the
    // configured interpreter and the arguments together, so mixing it with config.pythonExecutable
    // or childArguments could break the pair.
    const PythonProcessSpec spec = PythonProcessBuilder::processSpec(config.pythonExecutable, childArguments);

    ChildProcess::Request request;
    request.program = spec.executablePath;
    request.arguments = spec.arguments;
    // Relative paths inside the child resolve against the project root.
    request.workingDirectory = config.projectRoot;
    // Lets Python find the src.app.control module under the project root without relying on the
    // working directory alone.
    request.environment.insert(QStringLiteral("PYTHONPATH"), config.projectRoot);
    // Makes Python write its output without holding it in a buffer, so text printed before an
    // abrupt end is not lost there.
    request.environment.insert(QStringLiteral("PYTHONUNBUFFERED"), QStringLiteral("1"));
    // An empty but present text is still assigned, as empty bytes. The conversion to UTF-8 happens
    // here once, so callers pass plain QString values.
    if (standardInput)
        request.standardInput = standardInput->toUtf8();

    // The request is moved away and must not be read afterwards. The checks that follow are
    // ordered: a child that never started has no meaningful status, so that case has to come
    // first.
    ChildProcess::Result result = co_await ChildProcess::run(std::move(request));
    // Neither text ever names the arguments: they may hold keys and tokens.
    if (!result.started)
        throw PlatformError(result.startError);
    // Comes before the status check on purpose in effect: a child that did not receive its whole
    // input fails the call even when it exits with 0.
    if (result.writeError)
        throw PlatformError(*result.writeError);
    // Exit 0 only says that the process ended normally. The reply may still carry a refusal, and
    // finding it is left to the decoding that follows in the caller.
    if (result.status == 0)
        co_return result.standardOutput;

    // On a non-zero exit, standard output may still hold a structured reply with a better message
    // than standard error. It stays empty when no such reply can be read.
    std::optional<BaseEnvelope> base;
    // Captures base by reference, which holds only because this coroutine awaits the decoding
    // before base goes out of scope. The output is moved in and joined on the worker;
    // standardError is left alone because the last throw still needs it.
    std::function<void()> decode = [&base, output = std::move(result.standardOutput)] {
        base = ReplyDecoder::decodeBase(output.join());
    };
    // Must finish before base is read. An exception from the decoding itself would leave run at
    // this point, ahead of both errors below.
    co_await decodeAway(std::move(decode));
    // The reply's own error text wins over the exit status and standard error. It is compacted
    // first, as it may be long.
    if (base && base->error)
        throw ControlCLIError::commandError(PythonInterpreterResolver::compactOutput(*base->error, 6, 900));
    // Reached when the reply was unreadable or named no error. The exit status and the text of
    // standard error are then all there is to report.
    throw ControlCLIError::processFailed(result.status, ChildProcess::textOf(result.standardError));
}

// Profiles, login, launcher settings and device.

QCoro::Task<QList<ProfileSummary>> ControlCLIClient::listProfiles(GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"profile", "list"}.take();
    auto envelope = co_await request<ProfilesEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // A reply without the "profiles" payload reads as an empty list, so callers cannot tell it
    // from a reply that lists none.
    co_return payloadOr(std::move(envelope), QList<ProfileSummary>{});
}

QCoro::Task<ProfileSummary> ControlCLIClient::createProfile(QString profile, GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"profile", "create"}.flag("--profile", profile).take();
    // Payload::required turns a reply without a profile into an exception, because there is no
    // sensible profile to invent.
    auto envelope = co_await request<ProfileEnvelope>(std::move(arguments), std::nullopt, std::move(config),
                                                      Payload::required);
    // Dereferenced without a check, which depends on Payload::required above. Dropping that
    // argument would make this undefined behaviour for a reply without a payload.
    co_return std::move(*envelope.payload);
}

QCoro::Task<AuthResult> ControlCLIClient::authInit(QString profile, QString displayName, QString password,
                                                   GlobalLauncherConfig config) const
{
    QStringList arguments =
        Arguments{"auth", "init"}.flag("--profile", profile).flag("--display-name", displayName).take();
    // The password goes through standard input, closed by a newline so that it forms one complete
    // line: "abc" is sent as the four bytes a, b, c and line feed. The display name is not secret
    // and travels as a flag.
    QString input = password + u'\n';
    auto envelope = co_await request<AuthEnvelope>(std::move(arguments), std::move(input), std::move(config));
    // The result is made from the envelope as a whole, not from one payload key, so payloadOr
    // plays no part here.
    co_return envelope.asResult();
}

QCoro::Task<AuthResult> ControlCLIClient::authLogin(QString profile, QString password,
                                                    GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"auth", "login"}.flag("--profile", profile).take();
    // Uses the same newline-terminated form as authInit; the two must stay alike if the child
    // reads both in the same way.
    QString input = password + u'\n';
    auto envelope = co_await request<AuthEnvelope>(std::move(arguments), std::move(input), std::move(config));
    co_return envelope.asResult();
}

QCoro::Task<ProfileLauncherSettings> ControlCLIClient::loadLauncherSettings(QString profile,
                                                                            GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"launcher", "get"}.flag("--profile", profile).take();
    auto envelope = co_await request<LauncherSettingsEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // A reply without settings reads as the defaults, so this does not signal that nothing was
    // stored.
    co_return payloadOr(std::move(envelope),
                        ProfileLauncherSettings::makeDefault());
}

QCoro::Task<ProfileLauncherSettings> ControlCLIClient::saveLauncherSettings(QString profile,
                                                                            ProfileLauncherSettings settings,
                                                                            GlobalLauncherConfig config) const
{
    // These three settings are sent even when empty, so that clearing the hub address reaches the
    // child as an empty value instead of vanishing from the command. Other members of settings, if
    // set, do not travel.
    QStringList arguments = Arguments{"launcher", "save"}
                                .flag("--profile", profile)
                                .flag("--transport", settings.transport)
                                .flag("--hub-address", settings.hubAddress)
                                .flag("--log-level", settings.logLevel)
                                .take();
    auto envelope = co_await request<LauncherSettingsEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // Falls back to what was sent, treating a successful reply without settings as an acceptance
    // of them. The flags copied their values, so settings is still whole and can be moved here.
    co_return payloadOr(std::move(envelope), std::move(settings));
}

QCoro::Task<DeviceSummary> ControlCLIClient::deviceSummary(QString profile, GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"device", "get"}.flag("--profile", profile).take();
    auto envelope = co_await request<DeviceEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    co_return payloadOr(std::move(envelope), DeviceSummary::empty());
}

QCoro::Task<DeviceSummary> ControlCLIClient::saveDeviceName(QString profile, QString deviceName,
                                                            GlobalLauncherConfig config) const
{
    QStringList arguments =
        Arguments{"device", "save"}.flag("--profile", profile).flag("--device-name", deviceName).take();
    auto envelope = co_await request<DeviceEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // The fallback is the empty summary, not one holding the submitted name. A caller that shows
    // the result would then show no confirmed name.
    co_return payloadOr(std::move(envelope), DeviceSummary::empty());
}

// Hub discovery and administration.

QCoro::Task<QList<HubDiscoveryResult>> ControlCLIClient::discoverHubs(double timeout, QStringList broadcastAddresses,
                                                                      GlobalLauncherConfig config) const
{
    // A named builder is used because the number of flags depends on the loop below.
    Arguments builder{"hub", "discover"};
    builder.flag("--timeout", NumberText::decimal(timeout));
    // Repeats the flag once per address and skips empty entries: the list "a", "", "b" gives
    // --broadcast-address a --broadcast-address b. With no usable address the flag is absent
    // altogether. The const view keeps the loop from detaching the shared list.
    for (const QString &address : std::as_const(broadcastAddresses))
        builder.flagIfSet("--broadcast-address", address);
    QStringList arguments = builder.take();
    auto envelope = co_await request<HubDiscoveryEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // Finding no hub is an ordinary outcome, not an error: an empty list and a missing payload
    // look the same to the caller.
    co_return payloadOr(std::move(envelope), QList<HubDiscoveryResult>{});
}

QCoro::Task<HubAdminAuthResult> ControlCLIClient::hubAdminInit(QString password, GlobalLauncherConfig config) const
{
    // The switch announces that the password comes through standard input. Here it is sent exactly
    // as given, without the newline that authInit and authLogin add, so an empty password gives
    // empty input.
    QStringList arguments = Arguments{"hub", "admin-init", "--password-stdin"}.take();
    auto envelope = co_await request<HubAdminAuthEnvelope>(std::move(arguments), std::move(password),
                                                           std::move(config));
    co_return payloadOr(std::move(envelope), HubAdminAuthResult::makeDefault());
}

QCoro::Task<HubAdminAuthResult> ControlCLIClient::hubAdminLogin(QString password, GlobalLauncherConfig config) const
{
    // Differs from hubAdminInit only in the command word; password handling and fallback have to
    // match it.
    QStringList arguments = Arguments{"hub", "admin-login", "--password-stdin"}.take();
    auto envelope = co_await request<HubAdminAuthEnvelope>(std::move(arguments), std::move(password),
                                                           std::move(config));
    co_return payloadOr(std::move(envelope), HubAdminAuthResult::makeDefault());
}

QCoro::Task<HubAdminStatus> ControlCLIClient::hubAdminStatus(QString token, GlobalLauncherConfig config) const
{
    // An empty token drops the flag, so the status can also be asked for before any login.
    QStringList arguments = Arguments{"hub", "admin-status"}.flagIfSet("--token", token).take();
    auto envelope = co_await request<HubAdminStatusEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    co_return payloadOr(std::move(envelope), HubAdminStatus::makeDefault());
}

QCoro::Task<HubAdminDestroyResult> ControlCLIClient::hubAdminDestroy(QString token, QString confirm,
                                                                     bool includeLogs, bool execute,
                                                                     GlobalLauncherConfig config) const
{
    // Token and confirmation are always sent, even when empty, which leaves it to the child to
    // reject them. The two switches are independent: includeLogs without execute sends only
    // --include-logs.
    QStringList arguments = Arguments{"hub", "admin-destroy"}
                                .flag("--token", token)
                                .flag("--confirm", confirm)
                                .switchIf("--execute", execute)
                                .switchIf("--include-logs", includeLogs)
                                .take();
    // A missing result is an error here, since a default value could misreport whether anything
    // was destroyed.
    auto envelope = co_await request<HubAdminDestroyEnvelope>(std::move(arguments), std::nullopt, std::move(config),
                                                              Payload::required);
    co_return std::move(*envelope.payload);
}

// AI.

QCoro::Task<AISettings> ControlCLIClient::loadAISettings(QString profile, GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"ai", "settings", "get"}.flag("--profile", profile).take();
    auto envelope = co_await request<AISettingsEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // Defaults stand in for a missing payload, so the caller always has a complete set of settings
    // to work with.
    co_return payloadOr(std::move(envelope), AISettings::makeDefault());
}

// Writes every listed setting on each save, not only the changed ones, so the caller should start
// from loaded settings or it will overwrite values with whatever the structure holds. Booleans go
// as the words true and false because a bare switch could not express turning one off. An empty
// apiKey omits --api-key, so a save without a new key sends none.
QCoro::Task<AISettings> ControlCLIClient::saveAISettings(QString profile, AISettings settings, QString apiKey,
                                                         GlobalLauncherConfig config) const
{
    // The settings' own apiKey is never sent back; only a newly typed key travels.
    QStringList arguments = Arguments{"ai", "settings", "save"}
                                .flag("--profile", profile)
                                .flag("--provider-type", settings.providerType)
                                .flag("--base-url", settings.baseUrl)
                                .flag("--model", settings.model)
                                .flag("--timeout-seconds", NumberText::decimal(settings.timeoutSeconds))
                                .flag("--max-file-bytes", QString::number(settings.maxFileBytes))
                                .flag("--max-document-bytes", QString::number(settings.maxDocumentBytes))
                                .flag("--auto-load-local-model", booleanText(settings.autoLoadLocalModel))
                                .flag("--lmstudio-model-key", settings.lmstudioModelKey)
                                .flag("--lms-path", settings.lmsPath)
                                .flag("--rag-max-context-chars", QString::number(settings.ragMaxContextChars))
                                .flag("--rag-max-chunks", QString::number(settings.ragMaxChunks))
                                .flag("--conversation-recent-turns",
                                      QString::number(settings.conversationRecentTurns))
                                .flag("--embedding-enabled", booleanText(settings.embeddingEnabled))
                                .flag("--embedding-model", settings.embeddingModel)
                                .flagIfSet("--api-key", apiKey)
                                .take();
    auto envelope = co_await request<AISettingsEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // Without a payload the caller gets back its own settings, including whatever apiKey they
    // held. The newly typed key is not merged into them.
    co_return payloadOr(std::move(envelope), std::move(settings));
}

QCoro::Task<AITestResult> ControlCLIClient::testAI(QString profile, GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"ai", "test"}.flag("--profile", profile).take();
    // A test without a result proves nothing either way, so it raises an exception instead of
    // returning a default verdict.
    auto envelope = co_await request<AITestEnvelope>(std::move(arguments), std::nullopt, std::move(config),
                                                     Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<AIProjectSummaryResult> ControlCLIClient::summarizeAIProject(QString profile, QString groupID,
                                                                         bool includeFileSnippets, QString fileID,
                                                                         GlobalLauncherConfig config) const
{
    // Group and file narrow the request only when given; an empty ID is left out instead of being
    // sent as an empty filter.
    QStringList arguments = Arguments{"ai", "project-summary"}
                                .flag("--profile", profile)
                                .flagIfSet("--group-id", groupID)
                                .switchIf("--include-file-snippets", includeFileSnippets)
                                .flagIfSet("--file-id", fileID)
                                .take();
    auto envelope = co_await request<AIProjectSummaryEnvelope>(std::move(arguments), std::nullopt, std::move(config),
                                                               Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<QList<ProjectFileSearchResult>> ControlCLIClient::searchAIFiles(QString profile, QString query,
                                                                            QString groupID, QString fileExtension,
                                                                            GlobalLauncherConfig config) const
{
    // Asks for at most 30 results. The query is always sent, even when empty, while the group and
    // extension filters disappear when they are empty.
    QStringList arguments = Arguments{"ai", "search-files"}
                                .flag("--profile", profile)
                                .flag("--query", query)
                                .flag("--limit", QStringLiteral("30"))
                                .flagIfSet("--group-id", groupID)
                                .flagIfSet("--extension", fileExtension)
                                .take();
    auto envelope = co_await request<ProjectFileSearchEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // Shares its envelope with searchProjectFiles, so a change to the "results" payload affects
    // both searches. No payload reads as no match.
    co_return payloadOr(std::move(envelope), QList<ProjectFileSearchResult>{});
}

QCoro::Task<AIFileSummaryResult> ControlCLIClient::summarizeAIFile(QString profile, QString fileID,
                                                                   GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"ai", "file-summary"}.flag("--profile", profile).flag("--file-id", fileID).take();
    // There is no neutral summary to fall back on, so a reply without one fails.
    auto envelope = co_await request<AIFileSummaryEnvelope>(std::move(arguments), std::nullopt, std::move(config),
                                                            Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<AILibraryStatus> ControlCLIClient::aiLibraryStatus(QString profile, QString groupID, QString projectID,
                                                               GlobalLauncherConfig config) const
{
    // Both IDs are optional filters here, unlike in buildAILibrary, where the group is always
    // sent.
    QStringList arguments = Arguments{"ai", "library", "status"}
                                .flag("--profile", profile)
                                .flagIfSet("--group-id", groupID)
                                .flagIfSet("--project-id", projectID)
                                .take();
    auto envelope = co_await request<AILibraryStatusEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    co_return payloadOr(std::move(envelope), AILibraryStatus::empty());
}

QCoro::Task<AILibraryBuildResult> ControlCLIClient::buildAILibrary(QString profile, QString groupID,
                                                                   QString projectID,
                                                                   GlobalLauncherConfig config) const
{
    // The group flag is sent even when empty, so a build never silently loses its group the way an
    // optional filter would. The project is optional and only added when set.
    QStringList arguments = Arguments{"ai", "library", "build"}
                                .flag("--profile", profile)
                                .flag("--group-id", groupID)
                                .flagIfSet("--project-id", projectID)
                                .take();
    auto envelope = co_await request<AILibraryBuildEnvelope>(std::move(arguments), std::nullopt, std::move(config),
                                                             Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<AILibrarySourceListResult> ControlCLIClient::listAILibrarySources(QString profile, QString groupID,
                                                                              QString status, QString query,
                                                                              GlobalLauncherConfig config) const
{
    // Requests up to 100 sources and offers no way to ask for the next ones, so a longer list is
    // limited by that value. Status and query are filters that vanish when empty.
    QStringList arguments = Arguments{"ai", "library", "list"}
                                .flag("--profile", profile)
                                .flag("--limit", QStringLiteral("100"))
                                .flagIfSet("--group-id", groupID)
                                .flagIfSet("--status", status)
                                .flagIfSet("--query", query)
                                .take();
    // The list sits inside a result object, not directly under the payload key. That object is
    // required, so an empty library must come as a result that is present.
    auto envelope = co_await request<AILibrarySourceListEnvelope>(std::move(arguments), std::nullopt, std::move(config),
                                                                  Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<AILibrarySourceMutationResult> ControlCLIClient::deleteAIDocumentSource(QString profile,
                                                                                    QString groupID,
                                                                                    QString sourceID,
                                                                                    GlobalLauncherConfig config) const
{
    // Not a coroutine itself: it hands back the task of the shared helper. The arguments are moved
    // into that task's own parameters, so nothing refers to this function's locals once it has
    // returned.
    return changeAIDocumentSource("delete", std::move(profile), std::move(groupID), std::move(sourceID),
                                  std::move(config));
}

QCoro::Task<AILibrarySourceMutationResult> ControlCLIClient::restoreAIDocumentSource(QString profile,
                                                                                     QString groupID,
                                                                                     QString sourceID,
                                                                                     GlobalLauncherConfig config) const
{
    // The verb is a string literal, so its pointer stays valid for as long as the returned task
    // lives.
    return changeAIDocumentSource("restore", std::move(profile), std::move(groupID), std::move(sourceID),
                                  std::move(config));
}

// Holds the common part of deleting and restoring, which differ in one command word. The verb is
// passed as a raw pointer and is not copied on entry, so callers must supply text that outlives
// the call, as literals do.
QCoro::Task<AILibrarySourceMutationResult> ControlCLIClient::changeAIDocumentSource(const char *verb,
                                                                                    QString profile,
                                                                                    QString groupID,
                                                                                    QString sourceID,
                                                                                    GlobalLauncherConfig config) const
{
    // The verb becomes the third word: "restore" gives ai library restore --profile followed by
    // the profile. An empty group or source ID is omitted, so the child sees it as not given.
    QStringList arguments = Arguments{"ai", "library", verb}
                                .flag("--profile", profile)
                                .flagIfSet("--group-id", groupID)
                                .flagIfSet("--source-id", sourceID)
                                .take();
    // The caller needs to know what was changed, so a reply without a result is treated as a
    // failure even at exit 0.
    auto envelope = co_await request<AILibrarySourceMutationEnvelope>(std::move(arguments), std::nullopt,
                                                                      std::move(config), Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<AILibrarySearchResult> ControlCLIClient::searchAILibrary(QString profile, QString groupID, QString query,
                                                                     GlobalLauncherConfig config) const
{
    // The query is missing from these flags on purpose in effect: it goes through standard input,
    // unlike in searchAIFiles, which passes its query as a flag.
    QStringList arguments = Arguments{"ai", "library", "search"}
                                .flag("--profile", profile)
                                .flag("--limit", QStringLiteral("20"))
                                .flagIfSet("--group-id", groupID)
                                .take();
    // The key has to be the one the child reads for this command: "query" here, "question" in
    // askAIQuestion. An empty query is still sent as {"query":""}.
    QString input = oneKeyJson("query", query);
    auto envelope = co_await request<AILibrarySearchEnvelope>(std::move(arguments), std::move(input), std::move(config),
                                                              Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<AIRAGAnswerResult> ControlCLIClient::askAIQuestion(QString profile, QString groupID,
                                                               QString conversationID, QString question,
                                                               GlobalLauncherConfig config) const
{
    // An empty conversation ID leaves the flag out, so the question is asked without naming an
    // existing conversation. The group is sent in either case.
    QStringList arguments = Arguments{"ai", "ask"}
                                .flag("--profile", profile)
                                .flag("--group-id", groupID)
                                .flagIfSet("--conversation-id", conversationID)
                                .take();
    // Wrapped as JSON, a question of several lines stays one value: its line breaks become \n
    // escapes and cannot end the input early.
    QString input = oneKeyJson("question", question);
    auto envelope = co_await request<AIRAGAnswerEnvelope>(std::move(arguments), std::move(input), std::move(config),
                                                          Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<QList<AIConversationSummary>> ControlCLIClient::listAIConversations(QString profile, QString groupID,
                                                                                QString projectID,
                                                                                GlobalLauncherConfig config) const
{
    // Either filter can be used alone, both together or neither, as each is dropped independently
    // when empty.
    QStringList arguments = Arguments{"ai", "conversations", "list"}
                                .flag("--profile", profile)
                                .flagIfSet("--group-id", groupID)
                                .flagIfSet("--project-id", projectID)
                                .take();
    auto envelope = co_await request<AIConversationsEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    co_return payloadOr(std::move(envelope), QList<AIConversationSummary>{});
}

QCoro::Task<QList<AIConversationMessage>> ControlCLIClient::loadAIConversation(QString profile,
                                                                               QString conversationID,
                                                                               GlobalLauncherConfig config) const
{
    // The conversation ID is always sent, because this command is about one particular
    // conversation and not a filtered list.
    QStringList arguments = Arguments{"ai", "conversations", "show"}
                                .flag("--profile", profile)
                                .flag("--conversation-id", conversationID)
                                .take();
    auto envelope = co_await request<AIConversationDetailEnvelope>(std::move(arguments), std::nullopt,
                                                                   std::move(config));
    // The payload is the bare message list. An empty result may mean a conversation without
    // messages or a reply without that key.
    co_return payloadOr(std::move(envelope), QList<AIConversationMessage>{});
}

// Succeeds silently and reports failure by exception. It calls run directly because no payload is
// expected, so the refusal check that a decoded reply needs has to be made here.
QCoro::Task<void> ControlCLIClient::clearAIConversation(QString profile, QString conversationID,
                                                        GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"ai", "conversations", "clear"}
                                .flag("--profile", profile)
                                .flag("--conversation-id", conversationID)
                                .take();
    QByteArrayList output = co_await run(std::move(arguments), std::nullopt, std::move(config));
    // The chunks are moved into the callable, so joining and parsing both happen on the worker.
    // The callable owns its data and refers to nothing in this frame.
    std::function<void()> decode = [output = std::move(output)] { failIfRefused(output.join()); };
    // Has to be awaited, since a refusal found on the worker reaches the caller only through this
    // co_await.
    co_await decodeAway(std::move(decode));
}

// Follows the same steps as clearAIConversation with another verb, so exit 0 with ok set to false
// still ends in an exception.
QCoro::Task<void> ControlCLIClient::deleteAIConversation(QString profile, QString conversationID,
                                                         GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"ai", "conversations", "delete"}
                                .flag("--profile", profile)
                                .flag("--conversation-id", conversationID)
                                .take();
    QByteArrayList output = co_await run(std::move(arguments), std::nullopt, std::move(config));
    // The return value is not needed: failIfRefused either throws or lets the deletion count as
    // done.
    std::function<void()> decode = [output = std::move(output)] { failIfRefused(output.join()); };
    co_await decodeAway(std::move(decode));
}

// Environment.

QCoro::Task<EnvironmentCheckReport> ControlCLIClient::checkEnvironment(std::optional<QString> profile,
                                                                       GlobalLauncherConfig config) const
{
    // Works without a profile: with std::nullopt the command is just environment check, so it can
    // run before a profile has been chosen.
    QStringList arguments = Arguments{"environment", "check"}.flagIfSet("--profile", profile).take();
    // An absent report must not pass for a healthy environment, so it is an error.
    auto envelope = co_await request<EnvironmentEnvelope>(std::move(arguments), std::nullopt, std::move(config),
                                                          Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<EnvironmentBootstrapResult> ControlCLIClient::verifyEnvironment(std::optional<QString> profile,
                                                                            QString venvPath,
                                                                            GlobalLauncherConfig config) const
{
    // Both flags are optional; without them the child is told neither a profile nor a virtual
    // environment path.
    QStringList arguments = Arguments{"environment", "verify"}
                                .flagIfSet("--profile", profile)
                                .flagIfSet("--venv-path", venvPath)
                                .take();
    auto envelope = co_await request<EnvironmentBootstrapEnvelope>(std::move(arguments), std::nullopt,
                                                                   std::move(config));
    // As with authentication, the whole envelope forms the result, so there is no missing-payload
    // fallback to choose.
    co_return envelope.asResult();
}

QCoro::Task<EnvironmentBootstrapResult> ControlCLIClient::manualEnvironmentCommands(QString profile,
                                                                                    QString venvPath,
                                                                                    GlobalLauncherConfig config) const
{
    // The profile is always sent here, although verifyEnvironment may leave it out. Both read
    // their replies through the same envelope type.
    QStringList arguments = Arguments{"environment", "manual-commands"}
                                .flag("--profile", profile)
                                .flagIfSet("--venv-path", venvPath)
                                .take();
    auto envelope = co_await request<EnvironmentBootstrapEnvelope>(std::move(arguments), std::nullopt,
                                                                   std::move(config));
    co_return envelope.asResult();
}

// Syncthing, project sync, file index and security.

QCoro::Task<SyncthingSettings> ControlCLIClient::loadSyncthingSettings(QString profile,
                                                                       GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"syncthing", "get"}.flag("--profile", profile).take();
    auto envelope = co_await request<SyncthingSettingsEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    co_return payloadOr(std::move(envelope), SyncthingSettings::makeDefault());
}

// Sends the base URL even when empty, and the key only when apiKey is not empty. The key comes
// from the separate parameter; settings supplies only the URL and the timeout.
QCoro::Task<SyncthingSettings> ControlCLIClient::saveSyncthingSettings(QString profile, SyncthingSettings settings,
                                                                       QString apiKey,
                                                                       GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"syncthing", "save"}
                                .flag("--profile", profile)
                                .flag("--base-url", settings.baseUrl)
                                .flag("--timeout-seconds", NumberText::decimal(settings.timeoutSeconds))
                                .flagIfSet("--api-key", apiKey)
                                .take();
    auto envelope = co_await request<SyncthingSettingsEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // Not the settings sent: a reply without them reads as the defaults.
    co_return payloadOr(std::move(envelope), SyncthingSettings::makeDefault());
}

QCoro::Task<std::optional<SyncthingStatus>> ControlCLIClient::detectSyncthing(QString profile,
                                                                              GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"syncthing", "detect"}.flag("--profile", profile).take();
    auto envelope = co_await request<SyncthingStatusEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // The optional itself is returned, so the caller can tell "no status in the reply" from a
    // status that was reported. A default value would hide that difference.
    co_return std::move(envelope.payload);
}

QCoro::Task<std::optional<SyncthingStatus>> ControlCLIClient::testSyncthing(QString profile,
                                                                            SyncthingSettings settings,
                                                                            QString apiKey,
                                                                            GlobalLauncherConfig config) const
{
    // A test needs an address to try, so an empty one is replaced by the default before sending.
    // saveSyncthingSettings makes no such replacement, so a successful test with an empty field
    // does not mean that the default URL would be saved.
    const QString baseUrl = settings.baseUrl.isEmpty() ? SyncthingSettings::makeDefault().baseUrl : settings.baseUrl;
    QStringList arguments = Arguments{"syncthing", "test"}
                                .flag("--profile", profile)
                                .flag("--base-url", baseUrl)
                                .flag("--timeout-seconds", NumberText::decimal(settings.timeoutSeconds))
                                .flagIfSet("--api-key", apiKey)
                                .take();
    // Tests the values passed in and not those last saved; nothing in this method saves them.
    auto envelope = co_await request<SyncthingStatusEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    co_return std::move(envelope.payload);
}

QCoro::Task<QList<SyncOverview>> ControlCLIClient::listSync(QString profile, GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"sync", "list"}.flag("--profile", profile).take();
    auto envelope = co_await request<SyncEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // Reads a missing "items" payload as no sync entries.
    co_return payloadOr(std::move(envelope), QList<SyncOverview>{});
}

QCoro::Task<QList<SyncOverview>> ControlCLIClient::refreshSync(QString profile, std::optional<QString> groupID,
                                                               GlobalLauncherConfig config) const
{
    // Without a group the flag is left out and the refresh names none. An empty group ID has the
    // same effect as std::nullopt.
    QStringList arguments =
        Arguments{"sync", "refresh"}.flag("--profile", profile).flagIfSet("--group-id", groupID).take();
    // Uses the same envelope as listSync, so the refreshed entries come back in this reply and no
    // second call is needed to read them.
    auto envelope = co_await request<SyncEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    co_return payloadOr(std::move(envelope), QList<SyncOverview>{});
}

QCoro::Task<SyncUnbindResult> ControlCLIClient::unbindSyncProject(QString profile, QString groupID, bool localOnly,
                                                                  GlobalLauncherConfig config) const
{
    // The group is always sent, so an empty ID stays visible to the child instead of turning into
    // a request without a group. The --local-only switch is added only when localOnly is true.
    QStringList arguments = Arguments{"sync", "unbind"}
                                .flag("--profile", profile)
                                .flag("--group-id", groupID)
                                .switchIf("--local-only", localOnly)
                                .take();
    // Unbinding changes state, so the outcome has to be stated by the reply; an empty fallback
    // could pass for success.
    auto envelope = co_await request<SyncUnbindEnvelope>(std::move(arguments), std::nullopt, std::move(config),
                                                         Payload::required);
    co_return std::move(*envelope.payload);
}

QCoro::Task<ProjectIndexStatus> ControlCLIClient::projectIndexStatus(QString profile, std::optional<QString> groupID,
                                                                     GlobalLauncherConfig config) const
{
    QStringList arguments =
        Arguments{"index", "status"}.flag("--profile", profile).flagIfSet("--group-id", groupID).take();
    auto envelope = co_await request<ProjectIndexStatusEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // The empty status replaces a missing payload, so a caller cannot distinguish it from an index
    // that reports nothing.
    co_return payloadOr(std::move(envelope), ProjectIndexStatus::empty());
}

QCoro::Task<ProjectIndexStatus> ControlCLIClient::scanProjectIndex(QString profile, std::optional<QString> groupID,
                                                                   GlobalLauncherConfig config) const
{
    QStringList arguments =
        Arguments{"index", "scan"}.flag("--profile", profile).flagIfSet("--group-id", groupID).take();
    // The reply has the same shape and key as that of projectIndexStatus, so callers can show the
    // status after a scan without asking again.
    auto envelope = co_await request<ProjectIndexScanEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    co_return payloadOr(std::move(envelope), ProjectIndexStatus::empty());
}

QCoro::Task<QList<ProjectFileSearchResult>> ControlCLIClient::searchProjectFiles(QString profile, QString query,
                                                                                 std::optional<QString> groupID,
                                                                                 QString fileExtension,
                                                                                 GlobalLauncherConfig config) const
{
    // Asks for at most 50 results, against 30 in searchAIFiles. A group of std::nullopt and an
    // empty extension both drop their filters.
    QStringList arguments = Arguments{"index", "search"}
                                .flag("--profile", profile)
                                .flag("--query", query)
                                .flag("--limit", QStringLiteral("50"))
                                .flagIfSet("--group-id", groupID)
                                .flagIfSet("--extension", fileExtension)
                                .take();
    auto envelope = co_await request<ProjectFileSearchEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    co_return payloadOr(std::move(envelope), QList<ProjectFileSearchResult>{});
}

QCoro::Task<SecurityStatusReport> ControlCLIClient::securityStatus(QString profile, GlobalLauncherConfig config) const
{
    QStringList arguments = Arguments{"security", "status"}.flag("--profile", profile).take();
    auto envelope = co_await request<SecurityStatusEnvelope>(std::move(arguments), std::nullopt, std::move(config));
    // A reply without a report gives the placeholder, so callers must not read a returned report
    // as proof that the checks ran.
    co_return payloadOr(std::move(envelope), SecurityStatusReport::placeholder());
}
