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
#include "services/ControlCLIClient.h"
#include "services/PythonInterpreterResolver.h"
#include "stores/GlobalConfigStore.h"
#include "support/ObservableProperty.h"

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <exception>
#include <memory>
#include <optional>
#include <utility>

class ChatProcessController;
class EnvironmentBootstrapService;

// The one state holder of the workbench: every page reads its published properties and
// calls its actions. Asynchronous actions return their job; pages start and forget it,
// tests await it. No action throws to its caller.
class LauncherViewModel final : public QObject
{
    Q_OBJECT

    VANTOREL_PROPERTY(GlobalLauncherConfig, config, setConfig)
    VANTOREL_PROPERTY(QList<ProfileSummary>, profiles, setProfiles)
    VANTOREL_PROPERTY(std::optional<ProfileSummary>, selectedProfile, setSelectedProfile)
    VANTOREL_PROPERTY(ProfileLauncherSettings, launcherSettings, setLauncherSettings, ProfileLauncherSettings::makeDefault())
    VANTOREL_PROPERTY(SyncthingSettings, syncthingSettings, setSyncthingSettings, SyncthingSettings::makeDefault())
    VANTOREL_PROPERTY(std::optional<SyncthingStatus>, syncthingStatus, setSyncthingStatus)
    VANTOREL_PROPERTY(std::optional<SyncthingStatus>, syncthingTestStatus, setSyncthingTestStatus)
    VANTOREL_PROPERTY(QString, syncthingTestMessage, setSyncthingTestMessage)
    VANTOREL_PROPERTY(bool, isSyncthingTesting, setIsSyncthingTesting, false)
    VANTOREL_PROPERTY(AISettings, aiSettings, setAiSettings, AISettings::makeDefault())
    VANTOREL_PROPERTY(QString, aiAPIKeyInput, setAiAPIKeyInput)
    VANTOREL_PROPERTY(QString, aiTestResult, setAiTestResult)
    VANTOREL_PROPERTY(QString, aiSummary, setAiSummary)
    VANTOREL_PROPERTY(QString, aiErrorMessage, setAiErrorMessage)
    VANTOREL_PROPERTY(bool, aiIncludeFileSnippets, setAiIncludeFileSnippets, false)
    VANTOREL_PROPERTY(QString, aiFileSearchQuery, setAiFileSearchQuery)
    VANTOREL_PROPERTY(QString, aiFileSearchExtension, setAiFileSearchExtension)
    VANTOREL_PROPERTY(QString, aiSelectedGroupID, setAiSelectedGroupID)
    VANTOREL_PROPERTY(QList<ProjectFileSearchResult>, aiFileSearchResults, setAiFileSearchResults)
    VANTOREL_PROPERTY(std::optional<ProjectFileSearchResult>, aiSelectedFile, setAiSelectedFile)
    VANTOREL_PROPERTY(std::optional<LastAIFileSummary>, lastAIFileSummary, setLastAIFileSummary)
    VANTOREL_PROPERTY(AILibraryStatus, aiLibraryStatus, setAiLibraryStatus, AILibraryStatus::empty())
    VANTOREL_PROPERTY(QString, aiLibrarySearchQuery, setAiLibrarySearchQuery)
    VANTOREL_PROPERTY(QList<AIRAGSource>, aiLibrarySearchResults, setAiLibrarySearchResults)
    VANTOREL_PROPERTY(QList<AIDocumentSource>, aiDocumentSources, setAiDocumentSources)
    VANTOREL_PROPERTY(QString, aiSelectedDocumentSourceID, setAiSelectedDocumentSourceID)
    VANTOREL_PROPERTY(QList<AIConversationSummary>, aiConversations, setAiConversations)
    VANTOREL_PROPERTY(QString, aiSelectedConversationID, setAiSelectedConversationID)
    VANTOREL_PROPERTY(QList<AIConversationMessage>, aiChatMessages, setAiChatMessages)
    VANTOREL_PROPERTY(QString, aiQuestion, setAiQuestion)
    VANTOREL_PROPERTY(QList<AIRAGSource>, aiAnswerSources, setAiAnswerSources)
    VANTOREL_PROPERTY(bool, isAIWorking, setIsAIWorking, false)
    VANTOREL_PROPERTY(bool, aiSettingsDirty, setAiSettingsDirty, false)
    VANTOREL_PROPERTY(QList<SyncOverview>, syncItems, setSyncItems)
    VANTOREL_PROPERTY(std::optional<EnvironmentCheckReport>, environmentReport, setEnvironmentReport)
    VANTOREL_PROPERTY(EnvironmentBootstrapResult, bootstrapResult, setBootstrapResult, EnvironmentBootstrapResult::empty())
    VANTOREL_PROPERTY(bool, isBootstrapping, setIsBootstrapping, false)
    VANTOREL_PROPERTY(bool, onboardingDismissedForSession, setOnboardingDismissedForSession, false)
    VANTOREL_PROPERTY(ProjectIndexStatus, projectIndexStatus, setProjectIndexStatus, ProjectIndexStatus::empty())
    VANTOREL_PROPERTY(QString, fileSearchQuery, setFileSearchQuery)
    VANTOREL_PROPERTY(QString, fileSearchExtension, setFileSearchExtension)
    VANTOREL_PROPERTY(QList<ProjectFileSearchResult>, fileSearchResults, setFileSearchResults)
    VANTOREL_PROPERTY(bool, isIndexing, setIsIndexing, false)
    VANTOREL_PROPERTY(bool, isSearchingFiles, setIsSearchingFiles, false)
    VANTOREL_PROPERTY(bool, isUnbindingSync, setIsUnbindingSync, false)
    VANTOREL_PROPERTY(QString, statusMessage, setStatusMessage)
    VANTOREL_PROPERTY(PythonInterpreterStatus, pythonStatus, setPythonStatus)
    VANTOREL_PROPERTY(QString, hubProbeMessage, setHubProbeMessage)
    VANTOREL_PROPERTY(QList<HubDiscoveryResult>, discoveredHubs, setDiscoveredHubs)
    VANTOREL_PROPERTY(bool, isDiscoveringHubs, setIsDiscoveringHubs, false)
    VANTOREL_PROPERTY(DeviceSummary, deviceSummary, setDeviceSummary, DeviceSummary::empty())
    VANTOREL_PROPERTY(QString, deviceNameDraft, setDeviceNameDraft)
    VANTOREL_PROPERTY(QString, hubAdminTokenInput, setHubAdminTokenInput)
    VANTOREL_PROPERTY(HubAdminStatus, hubAdminStatus, setHubAdminStatus, HubAdminStatus::makeDefault())
    VANTOREL_PROPERTY(QString, hubAdminRegisterPassword, setHubAdminRegisterPassword)
    VANTOREL_PROPERTY(QString, hubAdminRegisterConfirm, setHubAdminRegisterConfirm)
    VANTOREL_PROPERTY(QString, hubAdminLoginPassword, setHubAdminLoginPassword)
    VANTOREL_PROPERTY(QString, hubAdminAuthMessage, setHubAdminAuthMessage)
    VANTOREL_PROPERTY(QString, hubDestroyConfirm, setHubDestroyConfirm)
    VANTOREL_PROPERTY(bool, hubDestroyIncludeLogs, setHubDestroyIncludeLogs, false)
    VANTOREL_PROPERTY(std::optional<HubAdminDestroyResult>, hubDestroyResult, setHubDestroyResult)
    VANTOREL_PROPERTY(bool, isResolvingHubForLaunch, setIsResolvingHubForLaunch, false)
    VANTOREL_PROPERTY(QString, launchTicket, setLaunchTicket)
    VANTOREL_PROPERTY(QString, createProfileName, setCreateProfileName)
    VANTOREL_PROPERTY(QString, createDisplayName, setCreateDisplayName)
    VANTOREL_PROPERTY(QString, createPassword, setCreatePassword)
    VANTOREL_PROPERTY(QString, createConfirmPassword, setCreateConfirmPassword)
    VANTOREL_PROPERTY(QString, loginPassword, setLoginPassword)
    VANTOREL_PROPERTY(QString, syncthingAPIKeyInput, setSyncthingAPIKeyInput)
    VANTOREL_PROPERTY(SecurityStatusReport, securityStatus, setSecurityStatus, SecurityStatusReport::placeholder())

    Q_PROPERTY(bool shouldShowOnboarding READ shouldShowOnboarding NOTIFY shouldShowOnboardingChanged)
    Q_PROPERTY(QString activeProfileName READ activeProfileName NOTIFY activeProfileNameChanged)

public:
    // configPath overrides where the configuration file lives (tests); empty: the per-user location.
    explicit LauncherViewModel(const QString &configPath = QString(), QObject *parent = nullptr);
    ~LauncherViewModel() override;

    ChatProcessController *processController() const { return m_processController; }

    bool shouldShowOnboarding() const;
    QString activeProfileName() const;

    // Environment and configuration.
    QCoro::Task<> validatePythonInterpreter();
    QCoro::Task<> checkEnvironment();
    QCoro::Task<> verifyEnvironmentBootstrap();
    QCoro::Task<> loadManualEnvironmentCommands();
    QCoro::Task<> saveGlobalConfig(); // saves at once; the returned job is the follow-up

    // Start-up, profiles and login.
    QCoro::Task<> loadInitialState();
    QCoro::Task<> refreshProfiles();
    QCoro::Task<> selectProfile(ProfileSummary profile);
    QCoro::Task<> reloadSelectedProfileState();
    QCoro::Task<> createProfileAndLogin();
    QCoro::Task<> loginSelectedProfile();

    // Environment set-up and onboarding.
    QCoro::Task<> runEnvironmentBootstrap(bool installDeps, bool verifyClient);
    void finishOnboarding();
    void skipOnboarding();
    void setInstallMode(const QString &mode);
    void copyBootstrapLogs();
    void copyHomebrewPythonCommand();
    void copyCommand(const CopyableCommand &command);
    void openPythonDownloadPage();

    // Launch.
    QCoro::Task<> startClient();

    // Hub settings, probe and discovery.
    QCoro::Task<> saveLauncherSettings();
    QCoro::Task<> probeHub();
    QCoro::Task<> discoverHubs();
    QCoro::Task<> useDiscoveredHub(HubDiscoveryResult hub);

    // Device and Hub administration.
    QCoro::Task<> refreshDeviceSummary();
    QCoro::Task<> saveDeviceName();
    QCoro::Task<> refreshHubAdminStatus();
    QCoro::Task<> registerHubAdmin();
    QCoro::Task<> loginHubAdmin();
    QCoro::Task<> dryRunDestroyHub();
    QCoro::Task<> executeDestroyHub();

    // Syncthing.
    QCoro::Task<> saveSyncthingSettings();
    QCoro::Task<> detectSyncthing();
    QCoro::Task<> testSyncthingConnection();
    void copySyncthingDeviceID();
    void openSyncthingWebUI();

    // Project sync, file index and security.
    QCoro::Task<> refreshSecurityStatus();
    QCoro::Task<> refreshSync(std::optional<QString> groupID = std::nullopt);
    QCoro::Task<> unbindSyncProject(SyncOverview item, bool localOnly);
    QCoro::Task<> refreshProjectIndexStatus(std::optional<QString> groupID = std::nullopt);
    QCoro::Task<> scanProjectIndex(std::optional<QString> groupID = std::nullopt);
    QCoro::Task<> searchProjectFiles(std::optional<QString> groupID = std::nullopt);

    // AI settings, test, summaries and file search.
    QCoro::Task<> saveAISettings();
    void applyAIProviderDefaultsIfNeeded();
    QCoro::Task<> testAIConnection();
    QCoro::Task<> summarizeAIProject();
    QCoro::Task<> searchAIFiles();
    QCoro::Task<> summarizeAISelectedFile();

    // AI document library.
    QCoro::Task<> refreshAILibraryStatus();
    QCoro::Task<> buildAILibrary();
    QCoro::Task<> refreshAILibrarySources(QString status = QString());
    QCoro::Task<> deleteAIDocumentSource(AIDocumentSource source);
    QCoro::Task<> restoreAIDocumentSource(AIDocumentSource source);
    QCoro::Task<> searchAILibrary();
    void copyAIDocumentSourcePath(const AIDocumentSource &source);

    // AI questions and conversations.
    QCoro::Task<> askAIQuestion();
    QCoro::Task<> refreshAIConversations();
    QCoro::Task<> loadAIConversation(QString conversationID);
    void startNewAIConversation();
    QCoro::Task<> clearAIConversation();
    QCoro::Task<> deleteAIConversation();
    void copyAISourcePath(const AIRAGSource &source);
    void copyAISourceCitation(const AIRAGSource &source);

Q_SIGNALS:
    void shouldShowOnboardingChanged();
    void activeProfileNameChanged();

private:
    // The profile an action works for. Selecting another profile starts a new generation,
    // and an action whose generation has passed drops its results, so one profile's state
    // never lands in (or is saved to) another's.
    // An action on the AI page's project also names that project: when the user picks
    // another one meanwhile, its answers are dropped the same way, so one project's
    // conversations, library or summary never show (or get sent on) under another.
    struct ProfileScope
    {
        QString profile;
        quint64 generation = 0;
        std::optional<QString> aiGroupID;
    };
    std::optional<ProfileScope> profileScope() const;
    std::optional<ProfileScope> aiProjectScope() const;
    ProfileScope withAIProject(ProfileScope scope) const;
    bool isProfileCurrent(const ProfileScope &scope) const { return scope.generation == m_profileGeneration; }
    bool isCurrent(const ProfileScope &scope) const
    {
        return isProfileCurrent(scope) && (!scope.aiGroupID || *scope.aiGroupID == m_aiSelectedGroupID);
    }

    // Sets a busy flag for the lifetime of the guard, whichever way the action ends.
    class BusyFlag final
    {
    public:
        BusyFlag(LauncherViewModel *owner, void (LauncherViewModel::*setter)(const bool &))
            : m_owner(owner), m_setter(setter)
        {
            (m_owner->*m_setter)(true);
        }
        ~BusyFlag() { (m_owner->*m_setter)(false); }
        BusyFlag(const BusyFlag &) = delete;
        BusyFlag &operator=(const BusyFlag &) = delete;

    private:
        LauncherViewModel *m_owner;
        void (LauncherViewModel::*m_setter)(const bool &);
    };

    // A pending text ("正在请求...") that the action takes back when it ends with nothing
    // in its place: its answer was dropped for a profile or project left behind. A later
    // action's pending text is that action's, and stays.
    class PendingText final
    {
    public:
        PendingText(LauncherViewModel *owner, const QString &(LauncherViewModel::*getter)() const,
                    void (LauncherViewModel::*setter)(const QString &))
            : m_owner(owner), m_getter(getter), m_setter(setter)
        {
        }
        ~PendingText()
        {
            if (m_serial != 0 && m_serial == m_owner->m_pendingTextSerial && (m_owner->*m_getter)() == m_text)
                (m_owner->*m_setter)(QString());
        }
        PendingText(const PendingText &) = delete;
        PendingText &operator=(const PendingText &) = delete;

        void show(const QString &text)
        {
            m_text = text;
            m_serial = ++m_owner->m_pendingTextSerial;
            (m_owner->*m_setter)(text);
        }

    private:
        LauncherViewModel *m_owner;
        const QString &(LauncherViewModel::*m_getter)() const;
        void (LauncherViewModel::*m_setter)(const QString &);
        QString m_text;
        quint64 m_serial = 0;
    };

    void reportError(const std::exception &error);
    void copyToClipboard(const QString &text);
    EnvironmentBootstrapService &bootstrapService();

    // Start-up, environment and onboarding.
    // An action started without a profile stays current; one started for a profile only
    // while that profile is still the selected one.
    bool stillApplies(const std::optional<ProfileScope> &scope) const { return !scope || isCurrent(*scope); }
    void saveConfigIgnoringErrors();
    void followSelectedProfileName();
    void forgetAIFileChoice();
    void announceComputedChanges();

    // Launch and Hub resolution.
    QCoro::Task<> startClientResolved();
    QCoro::Task<bool> resolveHubBeforeLaunch();
    QCoro::Task<std::optional<std::pair<HubDiscoveryResult, QString>>> firstReachableHub(QList<HubDiscoveryResult> hubs);
    QCoro::Task<std::optional<QString>> reachableAddress(HubDiscoveryResult hub);
    QStringList candidateAddresses(const HubDiscoveryResult &hub) const;
    // Points the launcher settings at a chosen Hub, in memory only.
    void adoptHubAddress(const QString &address);

    // Syncthing: the detected status and the security report of the profile; false when
    // another profile was selected meanwhile (nothing stored then). Throws on failure.
    QCoro::Task<bool> reloadSyncthingStatusAndSecurity(ProfileScope scope);

    // Project sync, file index, security and AI: steps these actions share. The loads
    // return false, having written nothing, when the profile (or, for an AI project scope,
    // the project) changed while they waited.
    QCoro::Task<bool> loadSecurityStatus(ProfileScope scope);
    QCoro::Task<bool> loadProjectFileSearch(ProfileScope scope, std::optional<QString> groupID);
    QCoro::Task<bool> loadAIConversations(ProfileScope scope);
    QCoro::Task<bool> saveAISettingsBeforeActionIfNeeded(ProfileScope scope);
    QCoro::Task<> changeAIDocumentSource(AIDocumentSource source, bool restore);
    void reportErrorIfCurrent(const ProfileScope &scope, const std::exception &error);
    void reportAIError(const ProfileScope &scope, const std::exception &error,
                       void (LauncherViewModel::*resultSetter)(const QString &) = nullptr);

    ChatProcessController *m_processController;
    GlobalConfigStore m_configStore;
    ControlCLIClient m_controlClient;
    std::unique_ptr<EnvironmentBootstrapService> m_bootstrapService;
    quint64 m_profileGeneration = 0;
    // Counts every opened and every new conversation: a reply meant for the conversation
    // on screen checks that it still is.
    quint64 m_aiConversationView = 0;
    quint64 m_pendingTextSerial = 0;
    std::optional<QString> m_generationProfileName;
    bool m_announcedShouldShowOnboarding = false;
    QString m_announcedActiveProfileName;
};
