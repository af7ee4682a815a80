// The view model's project sync, file index and security actions and its AI actions:
// provider settings, test, summaries, file search, document library, questions and
// conversations.

#include "LauncherViewModel.h"

#include "support/UserFacingError.h"

#include <QDateTime>

#include <algorithm>

namespace {

// Folds an empty text into nullopt, so that refreshSync has a single test for "no group given".
std::optional<QString> nonEmpty(const std::optional<QString> &text)
{
    if (text && !text->isEmpty())
        return text;
    return std::nullopt;
}

// A local LM Studio is started and its model loaded before the request, which the
// pending text says.
QString pendingText(const AISettings &settings, const QString &lmStudioText, const QString &plainText)
{
    // Both conditions are needed: with automatic loading off, an LM Studio request shows the plain
    // text like the other providers.
    return settings.providerType == u"lm_studio" && settings.autoLoadLocalModel ? lmStudioText : plainText;
}

// A typed key is masked in an error text only when it cannot be anything else there: a
// shorter key, or one holding white space, could equal an ordinary word, a number or the
// spacing of the message, which masking would garble.
bool canBeMasked(const QString &key)
{
    constexpr qsizetype shortestMaskedKey = 16;
    // A key of 16 characters without white space qualifies; one of 15 characters does not.
    return key.size() >= shortestMaskedKey
        && std::none_of(key.cbegin(), key.cend(), [](QChar c) { return c.isSpace(); });
}

QString citation(const AIRAGSource &source)
{
    const QString label = source.sourceIndex && !source.sourceIndex->isEmpty() ? *source.sourceIndex
                                                                               : QStringLiteral("S");
    return QStringLiteral("[") + label + QStringLiteral("] ") + source.relativePath + QStringLiteral(":")
           + QString::number(source.lineStart) + QStringLiteral("-") + QString::number(source.lineEnd);
}

} // namespace

// Shared steps.

void LauncherViewModel::reportErrorIfCurrent(const ProfileScope &scope, const std::exception &error)
{
    // An error that belongs to a profile or project no longer on screen is dropped, since the user
    // could not relate it to what is shown.
    if (isCurrent(scope))
        reportError(error);
}

// The description goes to the action's result line (when it has one), the AI page's error
// line and the status line, in that order.
void LauncherViewModel::reportAIError(const ProfileScope &scope, const std::exception &error,
                                      void (LauncherViewModel::*resultSetter)(const QString &))
{
    if (!isCurrent(scope))
        return;
    const QString description = describeError(error);
    // The setter is null for actions without a result line. For the others it replaces the pending
    // text, which would otherwise seem to be still running.
    if (resultSetter)
        (this->*resultSetter)(description);
    setAiErrorMessage(description);
    setStatusMessage(description);
}

QCoro::Task<bool> LauncherViewModel::loadSecurityStatus(ProfileScope scope)
{
    // The load helpers here share one contract: exceptions go to the caller, true means the view
    // was updated, and false means the scope went stale during the wait and nothing was written.
    const SecurityStatusReport report = co_await m_controlClient.securityStatus(scope.profile, m_config);
    if (!isCurrent(scope))
        co_return false;
    setSecurityStatus(report);
    co_return true;
}

QCoro::Task<bool> LauncherViewModel::loadProjectFileSearch(ProfileScope scope, std::optional<QString> groupID)
{
    // Query and extension are read when the request is made. After an index scan that is the text
    // in the field at the end of the scan, not at its start.
    const QList<ProjectFileSearchResult> results = co_await m_controlClient.searchProjectFiles(
        scope.profile, m_fileSearchQuery, groupID, m_fileSearchExtension, m_config);
    if (!isCurrent(scope))
        co_return false;
    setFileSearchResults(results);
    co_return true;
}

QCoro::Task<bool> LauncherViewModel::loadAIConversations(ProfileScope scope)
{
    const QString noProject;
    // A scope made for an AI project carries its group, which takes precedence. The current
    // selection fills in when the scope has none.
    const QList<AIConversationSummary> conversations = co_await m_controlClient.listAIConversations(
        scope.profile, scope.aiGroupID.value_or(m_aiSelectedGroupID), noProject, m_config);
    if (!isCurrent(scope))
        co_return false;
    setAiConversations(conversations);
    co_return true;
}

// Runs before every model call whether or not anything was edited.
QCoro::Task<bool> LauncherViewModel::saveAISettingsBeforeActionIfNeeded(ProfileScope scope)
{
    // The copy serves three ends: it is sent, searched for in an error text, and compared with the
    // field afterwards to tell whether the user has typed something else.
    const QString apiKey = m_aiAPIKeyInput;
    AISettings saved;
    try {
        saved = co_await m_controlClient.saveAISettings(scope.profile, m_aiSettings, apiKey, m_config);
    } catch (const std::exception &error) {
        // A control program that echoes its arguments must not put the key on screen.
        const QString description = describeError(error);
        // With nothing to mask, the original exception goes on unchanged and keeps its type.
        if (!canBeMasked(apiKey) || !description.contains(apiKey))
            throw;
        // Every occurrence is replaced, and the masked description travels on in a new exception,
        // so the callers' usual error reporting shows the masked text.
        throw UserFacingError(QString(description).replace(apiKey, QStringLiteral("******")));
    }
    // Asks about the profile alone, whereas the return value below also takes in the project. The
    // saved settings are dropped if the profile changed, but not if just the project did.
    if (!isProfileCurrent(scope)) {
        // The key now belongs to the profile it was typed for; it must not travel on with
        // the next profile's save.
        if (m_aiAPIKeyInput == apiKey)
            setAiAPIKeyInput(QString());
        co_return false;
    }
    // The settings are the profile's, whichever project is chosen now; the action that
    // follows only goes on for the project it was started for.
    setAiSettings(saved);
    // The field is emptied because the key is stored now. A later save then sends an empty key,
    // which stands for "nothing newly typed".
    setAiAPIKeyInput(QString());
    setAiSettingsDirty(false);
    // Suppose the user moves from project A to project B during the save. The settings are taken
    // over, yet the result is false and the action begun for A stops.
    co_return isCurrent(scope);
}

// Project sync, file index and security.

QCoro::Task<> LauncherViewModel::refreshSecurityStatus()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    try {
        // The result is of no use here, as no further step depends on it.
        co_await loadSecurityStatus(*scope);
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::refreshSync(std::optional<QString> groupID)
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    // Normalised once, so the branch below and the request agree on whether a group was given.
    const std::optional<QString> group = nonEmpty(groupID);
    try {
        QList<SyncOverview> items;
        if (group) {
            // The group's own answer lists only that group; the page shows them all.
            co_await m_controlClient.refreshSync(scope->profile, group, m_config);
            // Checked between the two requests as well, to spare the second one when the profile
            // has changed.
            if (!isCurrent(*scope))
                co_return;
            items = co_await m_controlClient.listSync(scope->profile, m_config);
        } else {
            // Without a group, the answer to the refresh already covers the whole list and no
            // second request is needed.
            items = co_await m_controlClient.refreshSync(scope->profile, group, m_config);
        }
        if (!isCurrent(*scope))
            co_return;
        setSyncItems(items);
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::unbindSyncProject(SyncOverview item, bool localOnly)
{
    // The scope is for the profile and not for an AI project, because this action may itself
    // choose another AI project below and its later checks must still pass.
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    BusyFlag busy(this, &LauncherViewModel::setIsUnbindingSync);
    try {
        const SyncUnbindResult result =
            co_await m_controlClient.unbindSyncProject(scope->profile, item.groupId, localOnly, m_config);
        if (!isCurrent(*scope))
            co_return;
        // The list is read anew after the unbind. The choice of the next AI project further down
        // relies on it being in m_syncItems by then.
        const QList<SyncOverview> items = co_await m_controlClient.listSync(scope->profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setSyncItems(items);
        // Passing no group asks for the index status across the profile's projects, as the one
        // just unbound can no longer be asked about.
        const ProjectIndexStatus index = co_await m_controlClient.projectIndexStatus(scope->profile, std::nullopt, m_config);
        if (!isCurrent(*scope))
            co_return;
        setProjectIndexStatus(index);
        // The results may still name files of the unbound project, so they are emptied and not
        // filtered.
        setFileSearchResults({});

        // If the AI page is on another project, its conversation, library and results are left
        // untouched.
        if (m_aiSelectedGroupID == item.groupId) {
            // The AI page loses its project: move it to the first remaining binding.
            setAiSelectedGroupID(m_syncItems.isEmpty() ? QString() : m_syncItems.first().groupId);
            // The conversation belongs to the project just removed. This also moves the view
            // counter on, so an answer or a load still under way will not appear under the new
            // project.
            startNewAIConversation();
            setAiLibrarySearchResults({});
            setAiDocumentSources({});
            // These report their own failures and never stop the unbind.
            co_await refreshAILibraryStatus();
            // These refreshes read the selected group themselves and so have to come after it was
            // changed. When no binding is left, the group is empty and they clear their lists
            // without a request.
            co_await refreshAILibrarySources(QString());
            co_await refreshAIConversations();
            if (!isCurrent(*scope))
                co_return;
        }
        // The folder ID in the answer tells whether a Syncthing folder was released as well; an
        // empty one means that just the project binding was deleted.
        setStatusMessage(result.previousSyncthingFolderId.isEmpty()
                             ? QStringLiteral("已删除本机项目绑定，不会删除真实文件")
                             : QStringLiteral("已解绑本机 Syncthing folder 并删除本机项目绑定"));
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::refreshProjectIndexStatus(std::optional<QString> groupID)
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    try {
        const ProjectIndexStatus status = co_await m_controlClient.projectIndexStatus(scope->profile, groupID, m_config);
        if (!isCurrent(*scope))
            co_return;
        setProjectIndexStatus(status);
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::scanProjectIndex(std::optional<QString> groupID)
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    BusyFlag busy(this, &LauncherViewModel::setIsIndexing);
    try {
        const ProjectIndexStatus status = co_await m_controlClient.scanProjectIndex(scope->profile, groupID, m_config);
        if (!isCurrent(*scope))
            co_return;
        // Shown before the search is repeated, so the new index status stays visible even if that
        // search fails.
        setProjectIndexStatus(status);
        // The results on screen come from the old index, so the search is repeated for the same
        // group before success is announced.
        if (!co_await loadProjectFileSearch(*scope, groupID))
            co_return;
        setStatusMessage(QStringLiteral("项目文件索引已更新"));
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::searchProjectFiles(std::optional<QString> groupID)
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    BusyFlag busy(this, &LauncherViewModel::setIsSearchingFiles);
    try {
        // The helper updates the results, and there is no message to add, so its return value is
        // not needed.
        co_await loadProjectFileSearch(*scope, groupID);
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

// AI settings, test, summaries and file search.

QCoro::Task<> LauncherViewModel::saveAISettings()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    try {
        // The same save the model actions make first, then the report and the message.
        if (!co_await saveAISettingsBeforeActionIfNeeded(*scope))
            co_return;
        // The report is fetched again after the save, so that it reflects the settings just
        // stored.
        if (!co_await loadSecurityStatus(*scope))
            co_return;
        setStatusMessage(QStringLiteral("AI 配置已保存"));
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

void LauncherViewModel::applyAIProviderDefaultsIfNeeded()
{
    const QString ollamaURL = QStringLiteral("http://127.0.0.1:11434");
    const QString lmStudioURL = QStringLiteral("http://127.0.0.1:1234/v1");
    // Works on a copy and hands it to the setter as a whole, so the view sees one change.
    AISettings settings = m_aiSettings;
    // Only an empty URL or the other local tool's default is replaced; anything typed stays.
    if (settings.providerType == u"ollama") {
        if (settings.baseUrl.isEmpty() || settings.baseUrl == lmStudioURL)
            settings.baseUrl = ollamaURL;
    } else if (settings.providerType == u"lm_studio") {
        if (settings.baseUrl.isEmpty() || settings.baseUrl == ollamaURL)
            settings.baseUrl = lmStudioURL;
    }
    setAiSettings(settings);
    // Set even when the URL was not replaced. The flag stays up until a save has succeeded.
    setAiSettingsDirty(true);
}

QCoro::Task<> LauncherViewModel::testAIConnection()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    BusyFlag busy(this, &LauncherViewModel::setIsAIWorking);
    PendingText pending(this, &LauncherViewModel::aiTestResult, &LauncherViewModel::setAiTestResult);
    try {
        if (!co_await saveAISettingsBeforeActionIfNeeded(*scope))
            co_return;
        // Shown after the save and not before, because the choice of text reads m_aiSettings,
        // which the save has just replaced with the stored version.
        pending.show(pendingText(m_aiSettings, QStringLiteral("正在准备 LM Studio：启动 server / 加载模型 / 测试连接..."),
                                 QStringLiteral("正在测试连接...")));
        const AITestResult result = co_await m_controlClient.testAI(scope->profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setAiTestResult(result.reply);
        // A success removes the error line left by an earlier action.
        setAiErrorMessage(QString());
        // The success message comes last, so it is not shown when the report cannot be loaded; the
        // error then takes its place in the result line.
        if (!co_await loadSecurityStatus(*scope))
            co_return;
        setStatusMessage(QStringLiteral("AI 连接测试成功"));
    } catch (const std::exception &error) {
        // The setter is the one used for the pending text, so the failure appears where the user
        // was waiting for the result.
        reportAIError(*scope, error, &LauncherViewModel::setAiTestResult);
    }
}

QCoro::Task<> LauncherViewModel::summarizeAIProject()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    BusyFlag busy(this, &LauncherViewModel::setIsAIWorking);
    PendingText pending(this, &LauncherViewModel::aiSummary, &LauncherViewModel::setAiSummary);
    try {
        if (!co_await saveAISettingsBeforeActionIfNeeded(*scope))
            co_return;
        pending.show(pendingText(m_aiSettings, QStringLiteral("正在准备 LM Studio：启动 server / 加载模型 / 请求项目说明..."),
                                 QStringLiteral("正在请求项目说明...")));
        // The chosen file travels only together with the request for file content.
        const bool includeFileSnippets = m_aiIncludeFileSnippets;
        // With file content not requested, the ID is empty even if a file is chosen; with it
        // requested but no file chosen, it is empty too.
        const QString fileID = includeFileSnippets && m_aiSelectedFile ? m_aiSelectedFile->id : QString();
        const AIProjectSummaryResult result = co_await m_controlClient.summarizeAIProject(
            scope->profile, *scope->aiGroupID, includeFileSnippets, fileID, m_config);
        if (!isCurrent(*scope))
            co_return;
        // The summary takes the place of the pending text. The scope check just before keeps it
        // from appearing under another project.
        setAiSummary(result.summary);
        setAiErrorMessage(QString());
        // The last step, so its result is not looked at. If it throws, the description overwrites
        // the summary just shown.
        co_await loadSecurityStatus(*scope);
    } catch (const std::exception &error) {
        reportAIError(*scope, error, &LauncherViewModel::setAiSummary);
    }
}

QCoro::Task<> LauncherViewModel::searchAIFiles()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    BusyFlag busy(this, &LauncherViewModel::setIsAIWorking);
    try {
        // The settings are saved here as before the model calls, so the search runs with what is
        // on the page.
        if (!co_await saveAISettingsBeforeActionIfNeeded(*scope))
            co_return;
        const QList<ProjectFileSearchResult> results = co_await m_controlClient.searchAIFiles(
            scope->profile, m_aiFileSearchQuery, *scope->aiGroupID, m_aiFileSearchExtension, m_config);
        if (!isCurrent(*scope))
            co_return;
        setAiFileSearchResults(results);
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::summarizeAISelectedFile()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    // Without a chosen file the action ends silently, before the busy state or a pending text
    // appears.
    if (!scope || !m_aiSelectedFile)
        co_return;
    // The file as chosen now is the one summarised and recorded, whatever is picked meanwhile.
    const ProjectFileSearchResult file = *m_aiSelectedFile;
    BusyFlag busy(this, &LauncherViewModel::setIsAIWorking);
    PendingText pending(this, &LauncherViewModel::aiSummary, &LauncherViewModel::setAiSummary);
    try {
        if (!co_await saveAISettingsBeforeActionIfNeeded(*scope))
            co_return;
        pending.show(pendingText(m_aiSettings, QStringLiteral("正在准备 LM Studio：启动 server / 加载模型 / 请求文件摘要..."),
                                 QStringLiteral("正在请求文件摘要...")));
        // The request names the file by its ID alone and carries no group, unlike the project
        // summary.
        const AIFileSummaryResult result = co_await m_controlClient.summarizeAIFile(scope->profile, file.id, m_config);
        if (!isCurrent(*scope))
            co_return;
        setAiSummary(result.summary);
        setAiErrorMessage(QString());
        // Recorded after a successful summary, so a failed attempt leaves the former record in
        // place. The time is in seconds with a fraction: 1700000000500 ms becomes 1700000000.5.
        setLastAIFileSummary(LastAIFileSummary{AISettings::providerLabel(m_aiSettings.providerType), m_aiSettings.providerType,
                                               m_aiSettings.providerLocation(), file.fileName, file.relativePath,
                                               QDateTime::currentMSecsSinceEpoch() / 1000.0});
        co_await loadSecurityStatus(*scope);
    } catch (const std::exception &error) {
        reportAIError(*scope, error, &LauncherViewModel::setAiSummary);
    }
}

// AI document library.

QCoro::Task<> LauncherViewModel::refreshAILibraryStatus()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    // A scope can exist while no project is chosen. The status and the list are then emptied
    // locally, so nothing of an earlier project remains.
    if (m_aiSelectedGroupID.isEmpty()) {
        setAiLibraryStatus(AILibraryStatus::empty());
        setAiDocumentSources({});
        co_return;
    }
    try {
        const QString noProject;
        const AILibraryStatus status =
            co_await m_controlClient.aiLibraryStatus(scope->profile, *scope->aiGroupID, noProject, m_config);
        if (!isCurrent(*scope))
            co_return;
        // This method updates the status and leaves the source list alone; refreshAILibrarySources
        // takes care of that one.
        setAiLibraryStatus(status);
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::buildAILibrary()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    // Here the user asked for a build, so a missing project is answered with a message, while the
    // refresh methods pass over it silently.
    if (m_aiSelectedGroupID.isEmpty()) {
        setStatusMessage(QStringLiteral("请选择项目"));
        co_return;
    }
    BusyFlag busy(this, &LauncherViewModel::setIsAIWorking);
    try {
        if (!co_await saveAISettingsBeforeActionIfNeeded(*scope))
            co_return;
        const QString noProject;
        const AILibraryBuildResult result =
            co_await m_controlClient.buildAILibrary(scope->profile, *scope->aiGroupID, noProject, m_config);
        if (!isCurrent(*scope))
            co_return;
        // The answer to the build brings the new status along, so no separate status request
        // follows. The source list is not part of it and is read next.
        setAiLibraryStatus(result.library);
        co_await refreshAILibrarySources(QString());
        // The refresh handles its own errors and returns nothing, so this check is the one way to
        // learn that the project changed meanwhile.
        if (!isCurrent(*scope))
            co_return;
        // Set after the source refresh, so a build that succeeded ends with its own message even
        // if that refresh reported an error.
        setStatusMessage(QStringLiteral("AI 文档库已更新：") + QString::number(result.summary.chunkCount)
                         + QStringLiteral(" 个 chunk"));
        co_await loadSecurityStatus(*scope);
    } catch (const std::exception &error) {
        reportAIError(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::refreshAILibrarySources(QString status)
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    if (m_aiSelectedGroupID.isEmpty()) {
        setAiDocumentSources({});
        // A selection without a list would point at a record of the former project.
        setAiSelectedDocumentSourceID(QString());
        co_return;
    }
    try {
        // The status and the library search text both narrow the list. The callers in this class's
        // AI actions pass an empty status and filter by the text alone.
        const AILibrarySourceListResult result = co_await m_controlClient.listAILibrarySources(
            scope->profile, *scope->aiGroupID, status, m_aiLibrarySearchQuery, m_config);
        if (!isCurrent(*scope))
            co_return;
        setAiDocumentSources(result.sources);
        // A selected record may have been deleted or merely filtered out by the query. Either way
        // it is gone from the list, and the selection is dropped so that no hidden record stays
        // selected.
        const bool stillListed = std::any_of(result.sources.cbegin(), result.sources.cend(), [this](const auto &source) {
            return source.sourceId == m_aiSelectedDocumentSourceID;
        });
        if (!m_aiSelectedDocumentSourceID.isEmpty() && !stillListed)
            setAiSelectedDocumentSourceID(QString());
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::deleteAIDocumentSource(AIDocumentSource source)
{
    // Both public actions forward to one coroutine. The source is moved into it, so its frame owns
    // the record until the end.
    return changeAIDocumentSource(std::move(source), false);
}

QCoro::Task<> LauncherViewModel::restoreAIDocumentSource(AIDocumentSource source)
{
    return changeAIDocumentSource(std::move(source), true);
}

QCoro::Task<> LauncherViewModel::changeAIDocumentSource(AIDocumentSource source, bool restore)
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    BusyFlag busy(this, &LauncherViewModel::setIsAIWorking);
    try {
        // Both requests name the source by its ID within the project the action was started for,
        // not the one selected now.
        if (restore)
            co_await m_controlClient.restoreAIDocumentSource(scope->profile, *scope->aiGroupID, source.sourceId, m_config);
        else
            co_await m_controlClient.deleteAIDocumentSource(scope->profile, *scope->aiGroupID, source.sourceId, m_config);
        if (!isCurrent(*scope))
            co_return;
        // After a deletion no record stays selected. After a restore the selection is left to the
        // refresh below, which keeps it if the record is still listed.
        if (!restore)
            setAiSelectedDocumentSourceID(QString());
        // Both refreshes report their own failures; the outcome text below replaces them.
        co_await refreshAILibraryStatus();
        co_await refreshAILibrarySources(QString());
        // The refreshes suspend as well, so the scope is checked again before the outcome is
        // announced.
        if (!isCurrent(*scope))
            co_return;
        // The restore text asks for a rebuild because restoring brings back the record and not its
        // searchable content. The path comes from the record handed in, as the list may no longer
        // hold it.
        setStatusMessage((restore ? QStringLiteral("已恢复文档记录，重新构建后生效：")
                                  : QStringLiteral("已删除本机 AI 索引："))
                         + source.relativePath);
    } catch (const std::exception &error) {
        reportAIError(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::searchAILibrary()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    BusyFlag busy(this, &LauncherViewModel::setIsAIWorking);
    try {
        // The text goes out as typed; unlike askAIQuestion, this method neither trims it nor turns
        // an empty one away.
        const AILibrarySearchResult result =
            co_await m_controlClient.searchAILibrary(scope->profile, *scope->aiGroupID, m_aiLibrarySearchQuery, m_config);
        if (!isCurrent(*scope))
            co_return;
        setAiLibrarySearchResults(result.results);
        // The record list takes the same query as its filter.
        co_await refreshAILibrarySources(QString());
        // The error line is cleared after the refresh, and then just for the project still on
        // screen.
        if (!isCurrent(*scope))
            co_return;
        setAiErrorMessage(QString());
    } catch (const std::exception &error) {
        reportAIError(*scope, error);
    }
}

void LauncherViewModel::copyAIDocumentSourcePath(const AIDocumentSource &source)
{
    // The absolute path is preferred because it can be used outside the program; the relative one
    // fills in when it is empty.
    copyToClipboard(source.absolutePath.isEmpty() ? source.relativePath : source.absolutePath);
}

// AI questions and conversations.

QCoro::Task<> LauncherViewModel::askAIQuestion()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    if (m_aiSelectedGroupID.isEmpty()) {
        setStatusMessage(QStringLiteral("请选择项目"));
        co_return;
    }
    // The untrimmed text is kept beside the question. Later it is compared with the field to see
    // whether the user has typed something new: " why? " is sent as "why?" but compared as " why?
    // ".
    const QString typed = m_aiQuestion;
    const QString question = typed.trimmed();
    if (question.isEmpty()) {
        setStatusMessage(QStringLiteral("请输入问题"));
        co_return;
    }
    BusyFlag busy(this, &LauncherViewModel::setIsAIWorking);
    try {
        // This comes before the view counter and the conversation ID are read, so a conversation
        // opened during the save is the one the question goes to.
        if (!co_await saveAISettingsBeforeActionIfNeeded(*scope))
            co_return;
        // Asked from the conversation on screen now; an empty id starts a new one.
        const quint64 view = m_aiConversationView;
        const AIRAGAnswerResult answer = co_await m_controlClient.askAIQuestion(
            scope->profile, *scope->aiGroupID, m_aiSelectedConversationID, question, m_config);
        if (!isCurrent(*scope))
            co_return;
        // The counter moves on when a conversation is loaded or a new one is started. An unchanged
        // value means the screen still shows the conversation the question was asked from.
        if (view == m_aiConversationView) {
            // For a new conversation this is where its ID becomes known. Without it the next
            // question would start yet another conversation.
            setAiSelectedConversationID(answer.conversationId);
            // The exchange is appended to what is shown and the conversation is not loaded again.
            // Either message may be missing from the answer and is then left out.
            QList<AIConversationMessage> messages = m_aiChatMessages;
            if (answer.userMessage)
                messages.append(*answer.userMessage);
            if (answer.assistantMessage)
                messages.append(*answer.assistantMessage);
            setAiChatMessages(messages);
            setAiAnswerSources(answer.sources);
            setAiQuestion(QString());
        } else if (m_aiQuestion == typed) {
            // The user opened another conversation meanwhile: the exchange stays in its own
            // conversation (listed below) and the screen keeps what the user opened.
            setAiQuestion(QString());
        }
        setAiErrorMessage(QString());
        // A first question creates a conversation, so the list is read again whether or not the
        // user has moved to another view.
        if (!co_await loadAIConversations(*scope))
            co_return;
        // The result is not needed, as this is the last step.
        co_await loadSecurityStatus(*scope);
    } catch (const std::exception &error) {
        reportAIError(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::refreshAIConversations()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    if (m_aiSelectedGroupID.isEmpty()) {
        // Without a project there is nothing to ask for, and the list of the former project must
        // not stay.
        setAiConversations({});
        co_return;
    }
    try {
        co_await loadAIConversations(*scope);
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::loadAIConversation(QString conversationID)
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope)
        co_return;
    // The ID is set before the request, so the choice shows at once.
    setAiSelectedConversationID(conversationID);
    // Two quick picks might get 5 and 6. When the answer to the first arrives, its 5 no longer
    // equals the counter and the answer is dropped, even if it comes in after the second.
    const quint64 view = ++m_aiConversationView;
    try {
        const QList<AIConversationMessage> messages =
            co_await m_controlClient.loadAIConversation(scope->profile, conversationID, m_config);
        // A later pick has the screen by now.
        if (!isCurrent(*scope) || view != m_aiConversationView)
            co_return;
        setAiChatMessages(messages);
        // The sources belong to the answer last given in the former view and do not fit the
        // messages just loaded.
        setAiAnswerSources({});
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

void LauncherViewModel::startNewAIConversation()
{
    // Moving the counter on tells a load or an answer still under way that its view is gone.
    // Without this, its messages could fill the empty conversation.
    ++m_aiConversationView;
    // The empty ID makes the next question open a new conversation. Nothing is requested or
    // deleted here, so the former conversation stays in the list.
    setAiSelectedConversationID(QString());
    setAiChatMessages({});
    setAiAnswerSources({});
    setAiQuestion(QString());
}

QCoro::Task<> LauncherViewModel::clearAIConversation()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    // A conversation not yet begun has no ID, so there is nothing to clear on the other side.
    if (!scope || m_aiSelectedConversationID.isEmpty())
        co_return;
    // The counter is read and not moved on: clearing does not change the view, it just has to
    // notice if the user does.
    const quint64 view = m_aiConversationView;
    try {
        co_await m_controlClient.clearAIConversation(scope->profile, m_aiSelectedConversationID, m_config);
        if (!isCurrent(*scope))
            co_return;
        // The conversation stays current, now without messages, unless the user left it.
        if (view == m_aiConversationView) {
            setAiChatMessages({});
            setAiAnswerSources({});
        }
        // The list is read again even if the user has left the conversation, because its entry
        // there may have changed.
        co_await loadAIConversations(*scope);
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

QCoro::Task<> LauncherViewModel::deleteAIConversation()
{
    const std::optional<ProfileScope> scope = aiProjectScope();
    if (!scope || m_aiSelectedConversationID.isEmpty())
        co_return;
    // Remembered before the request so that the deletion does not close a conversation opened
    // while it was running.
    const quint64 view = m_aiConversationView;
    try {
        co_await m_controlClient.deleteAIConversation(scope->profile, m_aiSelectedConversationID, m_config);
        if (!isCurrent(*scope))
            co_return;
        // If the deleted conversation is still shown, its ID must go, or the next question would
        // be sent to a conversation that no longer exists.
        if (view == m_aiConversationView)
            startNewAIConversation();
        // Runs after the view has been reset, and in either case, so the deleted entry leaves the
        // list.
        co_await loadAIConversations(*scope);
    } catch (const std::exception &error) {
        reportErrorIfCurrent(*scope, error);
    }
}

void LauncherViewModel::copyAISourcePath(const AIRAGSource &source)
{
    // Same choice as for a library record: the relative path is copied when the source has no
    // absolute one.
    copyToClipboard(source.absolutePath.isEmpty() ? source.relativePath : source.absolutePath);
}

void LauncherViewModel::copyAISourceCitation(const AIRAGSource &source)
{
    // Copies the reference with its line range, as built by citation, and not the path alone.
    copyToClipboard(citation(source));
}
