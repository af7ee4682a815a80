#pragma once

#include "models/AILibraryModels.h"
#include "models/AIQuestionModels.h"
#include "models/AISettingsModels.h"
#include "models/AISummaryModels.h"
#include "models/EnvironmentModels.h"
#include "models/GlobalLauncherConfig.h"
#include "models/HubModels.h"
#include "models/ProfileModels.h"
#include "models/ProjectIndexModels.h"
#include "models/SecurityModels.h"
#include "models/SyncModels.h"
#include "services/AuthResult.h"
#include "services/ReplyEnvelope.h"

#include <QByteArray>
#include <QByteArrayList>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <optional>

class EnvironmentBootstrapService;

// The bridge to the chat system's control program: every method is one run of
// "python -m src.app.control" whose single JSON reply becomes records. Each fails with a
// ControlCLIError, a DecodingError or a PlatformError and never returns a partial result.
// The client keeps no state, so any number of calls may run at once; each takes the
// configuration by value as it stands when the call starts.
class ControlCLIClient final
{
public:
    // Profiles, login, launcher settings and device.
    QCoro::Task<QList<ProfileSummary>> listProfiles(GlobalLauncherConfig config) const;
    QCoro::Task<ProfileSummary> createProfile(QString profile, GlobalLauncherConfig config) const;
    QCoro::Task<AuthResult> authInit(QString profile, QString displayName, QString password,
                                     GlobalLauncherConfig config) const;
    QCoro::Task<AuthResult> authLogin(QString profile, QString password, GlobalLauncherConfig config) const;
    QCoro::Task<ProfileLauncherSettings> loadLauncherSettings(QString profile, GlobalLauncherConfig config) const;
    QCoro::Task<ProfileLauncherSettings> saveLauncherSettings(QString profile, ProfileLauncherSettings settings,
                                                              GlobalLauncherConfig config) const;
    QCoro::Task<DeviceSummary> deviceSummary(QString profile, GlobalLauncherConfig config) const;
    QCoro::Task<DeviceSummary> saveDeviceName(QString profile, QString deviceName, GlobalLauncherConfig config) const;

    // Hub discovery and administration; these take no profile.
    QCoro::Task<QList<HubDiscoveryResult>> discoverHubs(double timeout, QStringList broadcastAddresses,
                                                        GlobalLauncherConfig config) const;
    QCoro::Task<HubAdminAuthResult> hubAdminInit(QString password, GlobalLauncherConfig config) const;
    QCoro::Task<HubAdminAuthResult> hubAdminLogin(QString password, GlobalLauncherConfig config) const;
    QCoro::Task<HubAdminStatus> hubAdminStatus(QString token, GlobalLauncherConfig config) const;
    QCoro::Task<HubAdminDestroyResult> hubAdminDestroy(QString token, QString confirm, bool includeLogs, bool execute,
                                                       GlobalLauncherConfig config) const;

    // AI provider, summaries, file search, document library, questions and conversations.
    QCoro::Task<AISettings> loadAISettings(QString profile, GlobalLauncherConfig config) const;
    QCoro::Task<AISettings> saveAISettings(QString profile, AISettings settings, QString apiKey,
                                           GlobalLauncherConfig config) const;
    QCoro::Task<AITestResult> testAI(QString profile, GlobalLauncherConfig config) const;
    QCoro::Task<AIProjectSummaryResult> summarizeAIProject(QString profile, QString groupID, bool includeFileSnippets,
                                                           QString fileID, GlobalLauncherConfig config) const;
    QCoro::Task<QList<ProjectFileSearchResult>> searchAIFiles(QString profile, QString query, QString groupID,
                                                              QString fileExtension,
                                                              GlobalLauncherConfig config) const;
    QCoro::Task<AIFileSummaryResult> summarizeAIFile(QString profile, QString fileID,
                                                     GlobalLauncherConfig config) const;
    QCoro::Task<AILibraryStatus> aiLibraryStatus(QString profile, QString groupID, QString projectID,
                                                 GlobalLauncherConfig config) const;
    QCoro::Task<AILibraryBuildResult> buildAILibrary(QString profile, QString groupID, QString projectID,
                                                     GlobalLauncherConfig config) const;
    QCoro::Task<AILibrarySourceListResult> listAILibrarySources(QString profile, QString groupID, QString status,
                                                                QString query, GlobalLauncherConfig config) const;
    QCoro::Task<AILibrarySourceMutationResult> deleteAIDocumentSource(QString profile, QString groupID,
                                                                      QString sourceID,
                                                                      GlobalLauncherConfig config) const;
    QCoro::Task<AILibrarySourceMutationResult> restoreAIDocumentSource(QString profile, QString groupID,
                                                                       QString sourceID,
                                                                       GlobalLauncherConfig config) const;
    QCoro::Task<AILibrarySearchResult> searchAILibrary(QString profile, QString groupID, QString query,
                                                       GlobalLauncherConfig config) const;
    QCoro::Task<AIRAGAnswerResult> askAIQuestion(QString profile, QString groupID, QString conversationID,
                                                 QString question, GlobalLauncherConfig config) const;
    QCoro::Task<QList<AIConversationSummary>> listAIConversations(QString profile, QString groupID,
                                                                  QString projectID,
                                                                  GlobalLauncherConfig config) const;
    QCoro::Task<QList<AIConversationMessage>> loadAIConversation(QString profile, QString conversationID,
                                                                 GlobalLauncherConfig config) const;
    QCoro::Task<void> clearAIConversation(QString profile, QString conversationID, GlobalLauncherConfig config) const;
    QCoro::Task<void> deleteAIConversation(QString profile, QString conversationID,
                                           GlobalLauncherConfig config) const;

    // Environment check, set-up verification and the commands for setting up by hand.
    QCoro::Task<EnvironmentCheckReport> checkEnvironment(std::optional<QString> profile,
                                                         GlobalLauncherConfig config) const;
    QCoro::Task<EnvironmentBootstrapResult> verifyEnvironment(std::optional<QString> profile, QString venvPath,
                                                              GlobalLauncherConfig config) const;
    QCoro::Task<EnvironmentBootstrapResult> manualEnvironmentCommands(QString profile, QString venvPath,
                                                                      GlobalLauncherConfig config) const;

    // Syncthing, project sync, the project file index and the security report.
    QCoro::Task<SyncthingSettings> loadSyncthingSettings(QString profile, GlobalLauncherConfig config) const;
    QCoro::Task<SyncthingSettings> saveSyncthingSettings(QString profile, SyncthingSettings settings, QString apiKey,
                                                         GlobalLauncherConfig config) const;
    QCoro::Task<std::optional<SyncthingStatus>> detectSyncthing(QString profile, GlobalLauncherConfig config) const;
    QCoro::Task<std::optional<SyncthingStatus>> testSyncthing(QString profile, SyncthingSettings settings,
                                                              QString apiKey, GlobalLauncherConfig config) const;
    QCoro::Task<QList<SyncOverview>> listSync(QString profile, GlobalLauncherConfig config) const;
    QCoro::Task<QList<SyncOverview>> refreshSync(QString profile, std::optional<QString> groupID,
                                                 GlobalLauncherConfig config) const;
    QCoro::Task<SyncUnbindResult> unbindSyncProject(QString profile, QString groupID, bool localOnly,
                                                    GlobalLauncherConfig config) const;
    QCoro::Task<ProjectIndexStatus> projectIndexStatus(QString profile, std::optional<QString> groupID,
                                                       GlobalLauncherConfig config) const;
    QCoro::Task<ProjectIndexStatus> scanProjectIndex(QString profile, std::optional<QString> groupID,
                                                     GlobalLauncherConfig config) const;
    QCoro::Task<QList<ProjectFileSearchResult>> searchProjectFiles(QString profile, QString query,
                                                                   std::optional<QString> groupID,
                                                                   QString fileExtension,
                                                                   GlobalLauncherConfig config) const;
    QCoro::Task<SecurityStatusReport> securityStatus(QString profile, GlobalLauncherConfig config) const;

private:
    friend class EnvironmentBootstrapService;

    // Delete and restore differ only in their verb.
    QCoro::Task<AILibrarySourceMutationResult> changeAIDocumentSource(const char *verb, QString profile,
                                                                      QString groupID, QString sourceID,
                                                                      GlobalLauncherConfig config) const;

    // One child: argv, working directory and environment of the control program; its
    // standard output at exit 0 in the pieces it arrived in, else the reply's error or the
    // status and standard error.
    QCoro::Task<QByteArrayList> run(QStringList arguments, std::optional<QString> standardInput,
                                    GlobalLauncherConfig config) const;

    // Whether a reply without its payload is an answer or a failure.
    enum class Payload { optional, required };

    // One run, then its reply decoded as Envelope away from the main thread. A required
    // payload that is missing fails with decodeFailed quoting the whole output.
    template <typename Envelope>
    QCoro::Task<Envelope> request(QStringList arguments, std::optional<QString> standardInput,
                                  GlobalLauncherConfig config, Payload payload = Payload::optional) const;

    // Every reading of a reply goes through here: decode runs on a worker thread, so a
    // large reply never stalls the event loop, and the awaiting coroutine resumes on its
    // own thread with decode's exception, if any, unchanged. decode is destroyed on the
    // worker, so what it holds is freed there too.
    static QCoro::Task<void> decodeAway(std::function<void()> decode);

    [[noreturn]] static void failMissingPayload(const QByteArray &output);
};

template <typename Envelope>
QCoro::Task<Envelope> ControlCLIClient::request(QStringList arguments, std::optional<QString> standardInput,
                                                GlobalLauncherConfig config, Payload payload) const
{
    QByteArrayList output = co_await run(std::move(arguments), std::move(standardInput), std::move(config));
    Envelope envelope;
    // The pieces are joined, read and freed on the worker; only the envelope comes back.
    // Named, not a temporary inside the co_await: g++ 12 destroys such a lambda twice
    // when it holds captures of its own.
    std::function<void()> decode = [&envelope, payload, output = std::move(output)] {
        const QByteArray whole = output.join();
        envelope = ReplyDecoder::decode<Envelope>(whole);
        if constexpr (requires { envelope.payload; }) {
            if (payload == Payload::required && !envelope.payload)
                failMissingPayload(whole);
        } else {
            Q_UNUSED(payload); // these envelopes check their own parts
        }
    };
    co_await decodeAway(std::move(decode));
    co_return envelope;
}
