/*
 * Carries the workbench from start-up to a logged-in profile: it loads the configuration, checks
 * the Python environment, picks a profile, fills the pages with that profile's state and runs
 * set-up and onboarding. The asynchronous actions wait on one call at a time and hand results to
 * the pages through the property setters, while failures mostly end in the status line. Because
 * the user can select something else during a wait, actions tied to a profile take a scope first
 * and compare it afterwards; a new selection raises the generation and makes older scopes stale.
 * Configuration edits are made on a copy, set as a whole, then written to disk.
 */
#include "LauncherViewModel.h"

#include "services/ChatProcessController.h"
#include "services/EnvironmentBootstrapService.h"
#include "support/UserFacingError.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

#include <algorithm>

namespace {

const auto pythonDownloadPage = QStringLiteral("https://www.python.org/downloads/macos/");
const auto homebrewPythonCommand = QStringLiteral("brew install python@3.11");

// Only the path and the summary are filled in; the other fields keep their defaults. Stands for an
// interpreter that no validation has looked at yet, or for no interpreter when the path is empty.
PythonInterpreterStatus uncheckedStatus(const QString &executable)
{
    PythonInterpreterStatus status;
    status.executable = executable;
    status.summary = QStringLiteral("未检测");
    return status;
}

// The comparison is exact, so "Manual" or an empty text is refused.
bool isInstallMode(const QString &mode)
{
    return mode == QLatin1String("automatic") || mode == QLatin1String("manual");
}

// One block per entry, an empty line between blocks; the exit code stays out.
QString formatBootstrapLogs(const QList<BootstrapLogEntry> &logs)
{
    QStringList blocks;
    for (const BootstrapLogEntry &entry : logs) {
        // An entry with level "error", message "pip failed", command "pip install x" and detail
        // "no network" becomes three lines: "[error] pip failed", "$ pip install x" and "no
        // network". An empty command or detail adds no line.
        QString block = u'[' + entry.level + QStringLiteral("] ") + entry.message;
        if (!entry.command.isEmpty())
            block += QStringLiteral("\n$ ") + entry.command;
        if (!entry.detail.isEmpty())
            block += u'\n' + entry.detail;
        blocks.append(block);
    }
    return blocks.join(QStringLiteral("\n\n"));
}

} // namespace

LauncherViewModel::LauncherViewModel(const QString &configPath, QObject *parent)
    : QObject(parent)
    , m_processController(new ChatProcessController(this))
    , m_configStore(configPath.isEmpty() ? std::nullopt : std::optional<QString>(configPath))
{
    // Written straight to the field: nothing is connected yet that would have to hear of it. The
    // load falls back to defaults instead of failing, so the constructor needs no error path.
    m_config = m_configStore.load();
    m_pythonStatus = uncheckedStatus(m_config.pythonExecutable);

    // A selection of another profile starts a new generation: whatever is still running
    // for the old one finds itself stale and drops its results. Connected first, so that
    // every other reaction to the selection already sees the new generation.
    connect(this, &LauncherViewModel::selectedProfileChanged, this, &LauncherViewModel::followSelectedProfileName);
    // A found or chosen file belongs to the project it was searched in: a file summary must
    // never send a file of another project or profile.
    connect(this, &LauncherViewModel::aiSelectedGroupIDChanged, this, &LauncherViewModel::forgetAIFileChoice);
    // A client whose output is no longer recorded runs on unseen: the status line says so.
    connect(m_processController, &ChatProcessController::outputLost, this, &LauncherViewModel::setStatusMessage);

    // The two computed properties announce a change only when their value changed.
    m_announcedShouldShowOnboarding = shouldShowOnboarding();
    m_announcedActiveProfileName = activeProfileName();
    // These four signals cover everything that the two computed getters read. A getter that starts
    // to depend on another property needs that property's signal here too, or pages keep showing
    // the old value.
    for (auto input : {&LauncherViewModel::onboardingDismissedForSessionChanged, &LauncherViewModel::configChanged,
                       &LauncherViewModel::environmentReportChanged, &LauncherViewModel::selectedProfileChanged})
        connect(this, input, this, &LauncherViewModel::announceComputedChanges);
}

// Releasing the view model leaves a running chat client running (the controller never
// destroys a live child) and saves nothing.
LauncherViewModel::~LauncherViewModel() = default;

// The order of the checks matters. A dismissal wins over everything for this session; after that,
// an unfinished onboarding shows the guide even without a report. Once it has been completed, only
// a report with status "error" brings it back, and a report that has not arrived yet counts as no
// reason to show it.
bool LauncherViewModel::shouldShowOnboarding() const
{
    if (m_onboardingDismissedForSession)
        return false;
    if (!m_config.hasCompletedOnboarding)
        return true;
    if (!m_environmentReport)
        return false;
    return m_environmentReport->status == QLatin1String("error");
}

// The live selection wins over the name remembered in the configuration, and a fixed name serves
// when there is neither. The result is therefore empty only when the selected record itself has an
// empty name.
QString LauncherViewModel::activeProfileName() const
{
    if (m_selectedProfile)
        return m_selectedProfile->profile;
    if (!m_config.selectedProfile.isEmpty())
        return m_config.selectedProfile;
    return QStringLiteral("pellan");
}

// A snapshot to be taken before the first wait. It leaves the AI project unset, which makes
// isCurrent compare the generation alone.
std::optional<LauncherViewModel::ProfileScope> LauncherViewModel::profileScope() const
{
    if (!m_selectedProfile)
        return std::nullopt;
    return ProfileScope{m_selectedProfile->profile, m_profileGeneration, std::nullopt};
}

// With no project picked, the scope still holds an empty project ID rather than none, so picking a
// project later makes it stale.
std::optional<LauncherViewModel::ProfileScope> LauncherViewModel::aiProjectScope() const
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        return std::nullopt;
    return withAIProject(*scope);
}

// Keeps the generation it was given. Adding the current project to a scope of a profile already
// left does not make that scope current again.
LauncherViewModel::ProfileScope LauncherViewModel::withAIProject(ProfileScope scope) const
{
    scope.aiGroupID = m_aiSelectedGroupID;
    return scope;
}

// Keyed on the name: a refreshed record of the same profile (after a login, say) is
// still that profile, and its running loads stay valid.
void LauncherViewModel::followSelectedProfileName()
{
    std::optional<QString> name;
    if (m_selectedProfile)
        name = m_selectedProfile->profile;
    // Selecting nothing counts as a change too, since an absent name differs from any present one.
    // Going from "a" to "b" and back to "a" raises the generation twice, so loads begun during the
    // first "a" stay stale although the name matches again.
    if (name == m_generationProfileName)
        return;
    m_generationProfileName = std::move(name);
    // Raised before the file choice is cleared, so that whatever reacts to the clearing already
    // sees older scopes as stale.
    ++m_profileGeneration;
    forgetAIFileChoice();
}

void LauncherViewModel::forgetAIFileChoice()
{
    setAiSelectedFile(std::nullopt);
    setAiFileSearchResults({});
}

// The remembered value is updated before the signal goes out. A slot that changes one of the
// inputs and so leads back here then compares with the new value and does not announce the same
// change twice.
void LauncherViewModel::announceComputedChanges()
{
    const bool show = shouldShowOnboarding();
    if (show != m_announcedShouldShowOnboarding) {
        m_announcedShouldShowOnboarding = show;
        Q_EMIT shouldShowOnboardingChanged();
    }
    const QString name = activeProfileName();
    if (name != m_announcedActiveProfileName) {
        m_announcedActiveProfileName = name;
        Q_EMIT activeProfileNameChanged();
    }
}

void LauncherViewModel::reportError(const std::exception &error)
{
    setStatusMessage(describeError(error));
}

void LauncherViewModel::copyToClipboard(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setText(text);
}

// Created on first use and then kept for the lifetime of the view model, so callers can hold the
// reference across a wait.
EnvironmentBootstrapService &LauncherViewModel::bootstrapService()
{
    if (!m_bootstrapService)
        m_bootstrapService = std::make_unique<EnvironmentBootstrapService>(m_controlClient);
    return *m_bootstrapService;
}

// For the saves whose failure the user is not told about; the values stay in memory and
// the next successful save persists them.
void LauncherViewModel::saveConfigIgnoringErrors()
{
    try {
        m_configStore.save(m_config);
    } catch (const std::exception &) {
    }
}

// Environment and configuration.

QCoro::Task<> LauncherViewModel::validatePythonInterpreter()
{
    // An empty path also resets the published status; otherwise the result for a path that has
    // since been removed would stay on screen.
    if (m_config.pythonExecutable.isEmpty()) {
        setPythonStatus(uncheckedStatus(QString()));
        setStatusMessage(QStringLiteral("请先配置 Python 可执行文件"));
        co_return;
    }
    // Copies, because the configuration can be replaced while the validation is waiting.
    const QString executable = m_config.pythonExecutable;
    const QString projectRoot = m_config.projectRoot;
    try {
        const PythonInterpreterStatus status = co_await PythonInterpreterResolver::validate(executable, projectRoot);
        // The status is stored whether or not the interpreter is usable; the status line speaks up
        // only when it is not.
        setPythonStatus(status);
        if (!status.controlOK)
            setStatusMessage(status.summary);
    } catch (const std::exception &error) {
        reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::checkEnvironment()
{
    // Without a selected profile the check still runs, with no profile passed on. With one, a
    // report or an error that arrives after another profile was selected is dropped silently.
    const std::optional<ProfileScope> scope = profileScope();
    std::optional<QString> profile;
    if (scope)
        profile = scope->profile;
    try {
        const EnvironmentCheckReport report = co_await m_controlClient.checkEnvironment(profile, m_config);
        if (!stillApplies(scope))
            co_return;
        setEnvironmentReport(report);
    } catch (const std::exception &error) {
        if (stillApplies(scope))
            reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::verifyEnvironmentBootstrap()
{
    // There is nothing to verify without a project root, so this ends quietly; start-up calls it
    // before the user has configured anything.
    if (m_config.projectRoot.isEmpty())
        co_return;
    const std::optional<ProfileScope> scope = profileScope();
    std::optional<QString> profile;
    if (scope)
        profile = scope->profile;
    const QString venvPath = m_config.venvPath;
    try {
        const EnvironmentBootstrapResult result =
            co_await bootstrapService().controlClient().verifyEnvironment(profile, venvPath, m_config);
        if (!stillApplies(scope))
            co_return;
        setBootstrapResult(result);
        // The environment report is replaced only when the verification brought one; otherwise the
        // one from checkEnvironment stays.
        if (result.report)
            setEnvironmentReport(result.report);
    } catch (const std::exception &error) {
        if (stillApplies(scope))
            reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::loadManualEnvironmentCommands()
{
    if (m_config.projectRoot.isEmpty())
        co_return;
    const std::optional<ProfileScope> scope = profileScope();
    // Uses the fallback name rather than the scope's, so the commands can be fetched before any
    // profile is selected.
    const QString profile = activeProfileName();
    const QString venvPath = m_config.venvPath;
    try {
        const EnvironmentBootstrapResult result =
            co_await bootstrapService().controlClient().manualEnvironmentCommands(profile, venvPath, m_config);
        if (!stillApplies(scope))
            co_return;
        // A list that a verification or a set-up already delivered is never replaced.
        if (!m_bootstrapResult.copyableCommands.isEmpty())
            co_return;
        // Starts from the result as it is now, after the wait, and exchanges only the commands, so
        // that its logs and status survive.
        EnvironmentBootstrapResult updated = m_bootstrapResult;
        updated.copyableCommands = result.copyableCommands;
        setBootstrapResult(updated);
    } catch (const std::exception &error) {
        if (stillApplies(scope))
            reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::saveGlobalConfig()
{
    // Only an empty virtual environment path is derived from the project root; one that the user
    // entered is left alone.
    if (m_config.venvPath.isEmpty() && !m_config.projectRoot.isEmpty()) {
        GlobalLauncherConfig config = m_config;
        config.venvPath = GlobalLauncherConfig::venvPathFor(config.projectRoot);
        setConfig(config);
    }
    try {
        m_configStore.save(m_config);
    } catch (const std::exception &error) {
        reportError(error);
        // The checks are skipped when the file could not be written. The edited values remain in
        // memory for another attempt.
        co_return;
    }
    setStatusMessage(QStringLiteral("全局配置已保存"));

    // Everything before this point ran synchronously; the rest is the follow-up job.
    co_await validatePythonInterpreter();
    // Comes before the verification, whose own report, if it has one, then replaces this one.
    co_await checkEnvironment();
    co_await verifyEnvironmentBootstrap();
}

// Start-up, profiles and login.

QCoro::Task<> LauncherViewModel::loadInitialState()
{
    // Each step reports its own failure and never throws, so a failing step does not stop
    // the next one.
    co_await validatePythonInterpreter();
    // Must come before the environment check, which takes its profile from the selection made
    // here.
    co_await refreshProfiles();
    co_await checkEnvironment();
    // A selection in refreshProfiles already ran this step and the next. With no profile to
    // select, these are their only runs.
    co_await verifyEnvironmentBootstrap();
    co_await loadManualEnvironmentCommands();
}

QCoro::Task<> LauncherViewModel::refreshProfiles()
{
    try {
        const QList<ProfileSummary> profiles = co_await m_controlClient.listProfiles(m_config);
        setProfiles(profiles);
        // The configured name is read after the list has arrived. A selection made during the wait
        // has already been written to the configuration, so that one is found and not the earlier
        // name.
        const auto configured = std::find_if(profiles.cbegin(), profiles.cend(), [this](const ProfileSummary &entry) {
            return entry.profile == m_config.selectedProfile;
        });
        // With "a" and "b" listed, a configured "b" is selected again. A configured "x" leads to
        // "a" when nothing is selected, while an existing selection is left as it is. An empty
        // list clears the selection.
        if (configured != profiles.cend()) {
            co_await selectProfile(*configured);
        } else if (!m_selectedProfile && !profiles.isEmpty()) {
            co_await selectProfile(profiles.first());
        } else if (profiles.isEmpty()) {
            setSelectedProfile(std::nullopt);
        }
    } catch (const std::exception &error) {
        reportError(error);
    }
}

// Everything up to the first wait runs during the call itself, so the caller finds the profile
// selected, the configuration saved and the credentials cleared as soon as it has the task. The
// record is taken by value because the caller's copy may be gone when the task resumes.
QCoro::Task<> LauncherViewModel::selectProfile(ProfileSummary profile)
{
    setSelectedProfile(profile);
    // Taken after the selection: a new name has raised the generation by now, and a scope taken
    // earlier would be stale from the start.
    const std::optional<ProfileScope> scope = profileScope();

    GlobalLauncherConfig config = m_config;
    config.selectedProfile = profile.profile;
    setConfig(config);
    saveConfigIgnoringErrors();

    // The password and the ticket belong to the profile selected before. They are also cleared
    // when the same profile is selected again, which is why a login refreshes its record without
    // coming through here.
    setLoginPassword(QString());
    setLaunchTicket(QString());

    // A selection made meanwhile runs these loads itself, for its own profile.
    co_await reloadSelectedProfileState();
    if (!stillApplies(scope))
        co_return;
    co_await verifyEnvironmentBootstrap();
    if (!stillApplies(scope))
        co_return;
    co_await loadManualEnvironmentCommands();
}

QCoro::Task<> LauncherViewModel::reloadSelectedProfileState()
{
    // The steps run one after another and store their answers as they arrive. A change of profile
    // stops the chain at the next check; an error also ends it, leaving the earlier answers in
    // place and the later properties untouched.
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    const QString profile = scope->profile;
    const std::optional<QString> noGroup;
    const QString noProject;
    const QString noStatus;

    try {
        const ProfileLauncherSettings launcher = co_await m_controlClient.loadLauncherSettings(profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setLauncherSettings(launcher);

        const SyncthingSettings syncthing = co_await m_controlClient.loadSyncthingSettings(profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setSyncthingSettings(syncthing);

        const std::optional<SyncthingStatus> detected = co_await m_controlClient.detectSyncthing(profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setSyncthingStatus(detected);
        // The test status starts from the same detection, so that a test result of the profile
        // left behind does not remain.
        setSyncthingTestStatus(detected);

        const AISettings ai = co_await m_controlClient.loadAISettings(profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setAiSettings(ai);
        // The loaded settings have just replaced any unsaved edits, so there is nothing left to
        // save.
        setAiSettingsDirty(false);

        const QList<SyncOverview> syncItems = co_await m_controlClient.listSync(profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setSyncItems(syncItems);

        const ProjectIndexStatus index = co_await m_controlClient.projectIndexStatus(profile, noGroup, m_config);
        if (!isCurrent(*scope))
            co_return;
        setProjectIndexStatus(index);

        // A chosen project stays, also one chosen under another profile.
        if (m_aiSelectedGroupID.isEmpty() && !m_syncItems.isEmpty())
            setAiSelectedGroupID(m_syncItems.first().groupId);

        // The AI project is read afresh at each step: a project the user picks meanwhile is
        // the one the later steps load, and an answer for the one left is not shown.
        ProfileScope project = withAIProject(*scope);
        // The project ID can be dereferenced here and below because withAIProject fills it in
        // every time, if only with an empty text.
        const AILibraryStatus library =
            co_await m_controlClient.aiLibraryStatus(profile, *project.aiGroupID, noProject, m_config);
        if (!isCurrent(*scope))
            co_return;
        // Two different checks: a changed profile ends the whole reload, a changed project only
        // discards this answer. If the request went out for "g1" and the user picked "g2"
        // meanwhile, the "g1" status is dropped and the next step asks for the sources of "g2".
        if (isCurrent(project))
            setAiLibraryStatus(library);

        project = withAIProject(*scope);
        if (project.aiGroupID->isEmpty()) {
            // Sources are not requested without a project; the list is emptied so that those of an
            // earlier one do not linger.
            setAiDocumentSources({});
        } else {
            const AILibrarySourceListResult sources = co_await m_controlClient.listAILibrarySources(
                profile, *project.aiGroupID, noStatus, m_aiLibrarySearchQuery, m_config);
            if (!isCurrent(*scope))
                co_return;
            if (isCurrent(project))
                setAiDocumentSources(sources.sources);
        }

        project = withAIProject(*scope);
        const QList<AIConversationSummary> conversations =
            co_await m_controlClient.listAIConversations(profile, *project.aiGroupID, noProject, m_config);
        if (!isCurrent(*scope))
            co_return;
        if (isCurrent(project))
            setAiConversations(conversations);

        const SecurityStatusReport security = co_await m_controlClient.securityStatus(profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setSecurityStatus(security);

        const DeviceSummary device = co_await m_controlClient.deviceSummary(profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setDeviceSummary(device);
        // The editable name follows the loaded one, which overwrites anything typed but not saved.
        setDeviceNameDraft(device.deviceName);

        // Asks with the token typed by the user, not with the profile. As the last step, its
        // failure costs none of the other answers.
        const HubAdminStatus hubAdmin = co_await m_controlClient.hubAdminStatus(m_hubAdminTokenInput, m_config);
        if (!isCurrent(*scope))
            co_return;
        setHubAdminStatus(hubAdmin);
    } catch (const std::exception &error) {
        if (isCurrent(*scope))
            reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::createProfileAndLogin()
{
    const QString profile = m_createProfileName.trimmed();
    if (profile.isEmpty()) {
        setStatusMessage(QStringLiteral("Profile 名称不能为空"));
        co_return;
    }
    // Checked before the first request, so a mistyped password does not leave a profile behind.
    if (m_createPassword != m_createConfirmPassword) {
        setStatusMessage(QStringLiteral("两次输入的密码不一致"));
        co_return;
    }

    try {
        const ProfileSummary created = co_await m_controlClient.createProfile(profile, m_config);
        Q_UNUSED(created);

        const QString displayName = m_createDisplayName;
        const QString password = m_createPassword;
        const AuthResult auth = co_await m_controlClient.authInit(profile, displayName, password, m_config);
        setLaunchTicket(auth.launchTicket);
        // The form is emptied only once the login has succeeded; after a failure the entries are
        // still there for another try.
        setCreateProfileName(QString());
        setCreateDisplayName(QString());
        setCreatePassword(QString());
        setCreateConfirmPassword(QString());

        const QList<ProfileSummary> profiles = co_await m_controlClient.listProfiles(m_config);
        setProfiles(profiles);
        const auto listed = std::find_if(profiles.cbegin(), profiles.cend(), [&auth](const ProfileSummary &entry) {
            return entry.profile == auth.profile.profile;
        });
        if (listed != profiles.cend()) {
            // The selection clears the ticket; it belongs to the new profile, so it comes
            // back only while that profile is still the selected one.
            QCoro::Task<> selection = selectProfile(*listed);
            // The scope has to be taken between starting the selection and awaiting it. The call
            // has already selected the new profile, so this scope names it. Taken after the wait,
            // it would describe whichever profile is selected by then, and the ticket could land
            // there.
            const std::optional<ProfileScope> scope = profileScope();
            co_await std::move(selection);
            if (!stillApplies(scope))
                co_return;
            setLaunchTicket(auth.launchTicket);
        }
        setStatusMessage(QStringLiteral("Profile 已创建并登录"));
    } catch (const std::exception &error) {
        reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::loginSelectedProfile()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    const QString profile = scope->profile;

    try {
        const QString password = m_loginPassword;
        const AuthResult auth = co_await m_controlClient.authLogin(profile, password, m_config);
        // A ticket that arrives after the user moved to another profile is dropped, since the
        // launch would otherwise use it for the wrong one.
        if (!isCurrent(*scope))
            co_return;
        setLaunchTicket(auth.launchTicket);
        // Cleared only after an accepted login; a refused password stays in the field for
        // correction.
        setLoginPassword(QString());

        const QList<ProfileSummary> profiles = co_await m_controlClient.listProfiles(m_config);
        if (!isCurrent(*scope))
            co_return;
        setProfiles(profiles);
        const auto listed = std::find_if(profiles.cbegin(), profiles.cend(), [&profile](const ProfileSummary &entry) {
            return entry.profile == profile;
        });
        // The fresher record of the same profile: no reload, no save, the ticket stays.
        if (listed != profiles.cend())
            setSelectedProfile(*listed);
        setStatusMessage(QStringLiteral("登录成功，可以启动客户端"));
    } catch (const std::exception &error) {
        if (!isCurrent(*scope))
            co_return;
        // A ticket from an earlier login goes as well, so a failed attempt leaves none to launch
        // with.
        setLaunchTicket(QString());
        reportError(error);
    }
}

// Environment set-up and onboarding.

QCoro::Task<> LauncherViewModel::runEnvironmentBootstrap(bool installDeps, bool verifyClient)
{
    // The fallback name lets a set-up run before any profile has been selected.
    const QString profile = activeProfileName();
    if (profile.isEmpty()) {
        setStatusMessage(QStringLiteral("请选择或输入 profile"));
        co_return;
    }
    if (m_config.projectRoot.isEmpty()) {
        setStatusMessage(QStringLiteral("请先选择 Python 项目根目录"));
        co_return;
    }

    // Set after the checks above, so a refused request never shows as busy. It lasts until the
    // coroutine ends, which includes the save and the two follow-up checks, and is lowered on an
    // error too.
    BusyFlag busy(this, &LauncherViewModel::setIsBootstrapping);
    try {
        const EnvironmentBootstrapResult result =
            co_await bootstrapService().bootstrap(profile, installDeps, verifyClient, m_config);
        // A set-up that ran but failed arrives here as a result and not as an exception. Storing
        // it first makes its logs available to copyBootstrapLogs.
        setBootstrapResult(result);

        // Copied after the wait, so configuration edits made during a long set-up are kept. Only
        // paths that the result really names replace the configured ones: with an interpreter but
        // no environment path, the interpreter changes and the environment path stays.
        GlobalLauncherConfig config = m_config;
        if (result.pythonExecutable && !result.pythonExecutable->isEmpty())
            config.pythonExecutable = *result.pythonExecutable;
        if (result.venvPath && !result.venvPath->isEmpty())
            config.venvPath = *result.venvPath;
        setConfig(config);
        // A failed write is reported here, unlike in saveConfigIgnoringErrors, and skips the
        // checks below.
        m_configStore.save(m_config);

        co_await validatePythonInterpreter();
        co_await checkEnvironment();
        // This set-up's own outcome, whatever a verification running alongside has stored
        // in the meantime.
        setStatusMessage(result.status == QLatin1String("failed") ? QStringLiteral("自动配置失败，请复制日志排查")
                                                                  : QStringLiteral("自动配置已完成"));
    } catch (const std::exception &error) {
        reportError(error);
    }
}

void LauncherViewModel::finishOnboarding()
{
    GlobalLauncherConfig config = m_config;
    config.hasCompletedOnboarding = true;
    setConfig(config);
    // The saved flag alone would not close the guide while the latest report has status "error";
    // the session flag does. After a restart such a report can open it again.
    setOnboardingDismissedForSession(true);
    saveConfigIgnoringErrors();
}

// Skipping leaves the same saved state as finishing, so the guide does not return at the next
// start merely for having been skipped.
void LauncherViewModel::skipOnboarding()
{
    finishOnboarding();
    setStatusMessage(QStringLiteral("已跳过安装向导，可随时从安装工作台重新打开"));
}

// An unknown mode is ignored without a message, and neither memory nor file changes.
void LauncherViewModel::setInstallMode(const QString &mode)
{
    if (!isInstallMode(mode))
        return;
    GlobalLauncherConfig config = m_config;
    config.installMode = mode;
    setConfig(config);
    saveConfigIgnoringErrors();
}

void LauncherViewModel::copyBootstrapLogs()
{
    // Takes the logs of the latest stored result. Without entries the text is empty, and the
    // previous clipboard content is still replaced.
    copyToClipboard(formatBootstrapLogs(m_bootstrapResult.logs));
    setStatusMessage(QStringLiteral("安装日志已复制"));
}

void LauncherViewModel::copyHomebrewPythonCommand()
{
    copyToClipboard(homebrewPythonCommand);
    setStatusMessage(QStringLiteral("Homebrew Python 命令已复制"));
}

void LauncherViewModel::copyCommand(const CopyableCommand &command)
{
    copyToClipboard(command.command);
    setStatusMessage(QStringLiteral("命令已复制"));
}

void LauncherViewModel::openPythonDownloadPage()
{
    // Nothing is reported when the address cannot be opened.
    QDesktopServices::openUrl(QUrl(pythonDownloadPage));
}
