// The launch with its Hub resolution, the Hub settings, probe and discovery, the device and
// Hub administration, and the Syncthing actions of the view model.

#include "LauncherViewModel.h"

#include "services/ChatProcessController.h"
#include "services/HubProbe.h"
#include "support/HubAddressValidator.h"
#include "support/UserFacingError.h"

#include <QDesktopServices>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// The launch tries many addresses one after another, so each gets a short probe; the Hub
// page's own test waits longer.
constexpr double candidateProbeTimeout = 1.2;
constexpr double hubPageProbeTimeout = 2.0;
// The launch and the Hub page share this value, so a Hub has equally long to answer in both kinds
// of search.
constexpr double discoveryTimeout = 2.0;

// resolveHubBeforeLaunch compares the transport with this text and adoptHubAddress writes it. Both
// must go through here, or an adopted Hub would no longer be resolved at the next launch.
QString networkTransport()
{
    return QStringLiteral("network");
}

// A saved address that only points at this machine is worth replacing by a LAN Hub; one
// that does not even split is treated the same way.
bool isLoopbackLike(const QString &address)
{
    const std::optional<HubEndpoint> endpoint = HubAddressValidator::split(address);
    // An empty or malformed address therefore makes the launch look for a Hub instead of giving up
    // on it.
    if (!endpoint)
        return true;
    const QString host = endpoint->host.toLower();
    return host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost") || host == QLatin1String("::1")
        || host == QLatin1String("0.0.0.0");
}

// The address is taken by value so that the coroutine frame owns it. Callers pass members such as
// the stored Hub address, which may be replaced while the probe is suspended.
QCoro::Task<HubProbeResult> probeAddress(QString address, double timeoutSeconds)
{
    // The probe object lives in this frame too and so outlasts the wait on its own task.
    const HubProbe probe;
    co_return co_await probe.probe(std::move(address), timeoutSeconds);
}

} // namespace

// Launch and Hub resolution.

QCoro::Task<> LauncherViewModel::startClient()
{
    // This is a plain function that hands on the inner task, so the caller awaits
    // startClientResolved directly.
    return startClientResolved();
}

// The checks run from the cheapest and most basic on: selection, identity, login, Python. The
// first that fails sets its message and ends the launch before the network is touched.
QCoro::Task<> LauncherViewModel::startClientResolved()
{
    // A copy, because the method suspends during the Hub resolution and m_selectedProfile may be
    // replaced by then.
    const std::optional<ProfileSummary> profile = m_selectedProfile;
    if (!profile) {
        setStatusMessage(QStringLiteral("请选择 profile"));
        co_return;
    }
    if (!profile->hasIdentity) {
        setStatusMessage(QStringLiteral("请先创建或初始化 profile"));
        co_return;
    }
    // The ticket stands for a login already made. A profile without a password passes with an
    // empty ticket, which is turned into nullopt at the start below.
    if (profile->hasPassword && m_launchTicket.isEmpty()) {
        setStatusMessage(QStringLiteral("请先输入本地密码登录"));
        co_return;
    }
    // If PySide6 is present, the failing half must be controlOK, and the summary explains that.
    // Otherwise the missing PySide6 gets its own text, whatever the state of controlOK.
    if (!(m_pythonStatus.controlOK && m_pythonStatus.pySideOK)) {
        setStatusMessage(m_pythonStatus.pySideOK ? m_pythonStatus.summary
                                                 : QStringLiteral("当前 Python 缺少 PySide6，不能启动聊天客户端"));
        co_return;
    }

    // Dereferenced without a test, so it counts on the profile checked above still being selected.
    // No co_await may be put between that check and this line.
    const ProfileScope scope = *profileScope();
    // Nothing is said here on false: the resolution has set its own message, or the selection has
    // changed and the launch no longer concerns the screen.
    if (!co_await resolveHubBeforeLaunch() || !isCurrent(scope))
        co_return;

    // Read again: the resolution may have chosen another Hub.
    const QString ticket = m_launchTicket;
    try {
        // The profile is the copy taken at the top, but the launcher settings are read now, so the
        // client gets an address the resolution has just adopted.
        const bool launched = m_processController->start(
            *profile, m_launcherSettings, ticket.isEmpty() ? std::nullopt : std::optional<QString>(ticket), m_config);
        // The ticket serves exactly one start; a run still going used none, so it stays.
        if (launched)
            setLaunchTicket(QString());
        setStatusMessage(QStringLiteral("客户端启动中"));
    } catch (const std::exception &error) {
        reportError(error);
    }
}

// Returns true when the launch may go on. The order is the saved address, then the Hubs found by
// discovery, then a reachable local Hub as a last resort. After each wait the scope is checked, so
// a launch for a deselected profile changes no settings.
QCoro::Task<bool> LauncherViewModel::resolveHubBeforeLaunch()
{
    // Another transport needs no Hub, so the launch goes on at once without a probe.
    if (m_launcherSettings.transport != networkTransport())
        co_return true;
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return false;

    // No path below lowers the flag by hand. That is left to the lifetime of this object, which
    // covers the early returns as well.
    BusyFlag resolving(this, &LauncherViewModel::setIsResolvingHubForLaunch);
    const QString savedAddress = m_launcherSettings.hubAddress.trimmed();
    const bool loopbackLike = isLoopbackLike(savedAddress);

    // A loopback address is probed too: the last fallback needs to know whether it answered.
    const HubProbeResult saved = co_await probeAddress(savedAddress, candidateProbeTimeout);
    if (!isCurrent(*scope))
        co_return false;
    setHubProbeMessage(saved.message);
    if (saved.reachable && !loopbackLike)
        co_return true;

    QList<HubDiscoveryResult> hubs;
    try {
        // Declared inside the try block so that the discovering state ends with the discovery and
        // does not cover the candidate probes that follow.
        BusyFlag discovering(this, &LauncherViewModel::setIsDiscoveringHubs);
        const QStringList noBroadcastAddresses;
        hubs = co_await m_controlClient.discoverHubs(discoveryTimeout, noBroadcastAddresses, m_config);
        // The Hubs on the network are no profile's state: the list is kept either way.
        setDiscoveredHubs(hubs);
    } catch (const std::exception &error) {
        if (isCurrent(*scope))
            reportError(error);
        // A failed discovery ends the launch, whereas one that merely finds nothing can still fall
        // back to the saved address below.
        co_return false;
    }
    if (!isCurrent(*scope))
        co_return false;

    // The list goes in by value, so the sorting there leaves the order of this one as discovered.
    const std::optional<std::pair<HubDiscoveryResult, QString>> found = co_await firstReachableHub(hubs);
    if (!isCurrent(*scope))
        co_return false;
    if (found) {
        const QString address = found->second;
        // This must come before the save, which sends m_launcherSettings as it stands and takes no
        // address of its own.
        adoptHubAddress(address);
        // The launch goes on with the address in memory even when the save fails.
        co_await saveLauncherSettings();
        if (!isCurrent(*scope))
            co_return false;
        setHubProbeMessage(QStringLiteral("已自动连接 ") + address);
        // Set after the save, because a successful save writes its own text to the status line and
        // this one should remain.
        setStatusMessage(QStringLiteral("已自动发现并使用 Hub: ") + address);
        co_return true;
    }
    // A reachable saved address gets this far only if it is loopback-like, since the others
    // returned above. It is accepted when the last Hub admin status also reported a Hub running on
    // this machine.
    if (saved.reachable && m_hubAdminStatus.localHubRunning) {
        setStatusMessage(QStringLiteral("未发现其他 Hub，继续使用当前 Hub: ") + savedAddress);
        co_return true;
    }
    // The two texts part the cases by what the user can do: no Hub was announced at all, or at
    // least one was but none of its addresses took a connection.
    setStatusMessage(hubs.isEmpty()
                         ? QStringLiteral("未发现可用 Hub。请确认主机已启动 Hub，或在 Hub 页手动填写主机地址。")
                         : QStringLiteral("发现 Hub 但 TCP 无法连接。请确认主机 Hub 监听 0.0.0.0，且防火墙允许 8080 端口。"));
    co_return false;
}

// Yields the Hub together with the address that answered, since that address may differ from the
// one the Hub announced.
QCoro::Task<std::optional<std::pair<HubDiscoveryResult, QString>>>
LauncherViewModel::firstReachableHub(QList<HubDiscoveryResult> hubs)
{
    // Fastest first; Hubs that did not report a response time go last, in discovery order.
    const auto responseKey = [](const HubDiscoveryResult &hub) {
        // A missing time becomes the largest value: Hubs reporting 12, nothing and 5 ms are tried
        // as 5, 12, nothing.
        return hub.responseMs.value_or(std::numeric_limits<qint64>::max());
    };
    // The sort has to be stable, as equal times and the Hubs without one would otherwise lose
    // their discovery order.
    std::stable_sort(hubs.begin(), hubs.end(), [&](const HubDiscoveryResult &left, const HubDiscoveryResult &right) {
        return responseKey(left) < responseKey(right);
    });
    for (const HubDiscoveryResult &hub : std::as_const(hubs)) {
        // One Hub is tried to its last address before the next, and the first answer ends the
        // search. A slow but reachable address of a fast Hub therefore wins over a later Hub.
        std::optional<QString> address = co_await reachableAddress(hub);
        if (address)
            co_return std::make_pair(hub, std::move(*address));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QString>> LauncherViewModel::reachableAddress(HubDiscoveryResult hub)
{
    // At most four candidates come back, two announced addresses and two hosts joined with the
    // port. A Hub that is quite silent costs about 4 times 1.2 s, or 4.8 s.
    const QStringList candidates = candidateAddresses(hub);
    for (const QString &candidate : candidates) {
        const HubProbeResult result = co_await probeAddress(candidate, candidateProbeTimeout);
        if (result.reachable)
            co_return candidate;
    }
    co_return std::nullopt;
}

QStringList LauncherViewModel::candidateAddresses(const HubDiscoveryResult &hub) const
{
    QStringList offered{hub.address, hub.sourceAddress.value_or(QString())};
    for (const std::optional<QString> &host : {hub.sourceHost, hub.payloadHost}) {
        // Without a positive port no address can be built from a bare host, so the host is passed
        // over.
        if (host && !host->isEmpty() && hub.port > 0)
            offered.append(*host + u':' + QString::number(hub.port));
    }

    QStringList candidates;
    for (const QString &text : std::as_const(offered)) {
        // Trimming comes before the duplicate test; otherwise the same address with a stray space
        // would be probed twice.
        const QString candidate = text.trimmed();
        if (HubAddressValidator::isValid(candidate) && !candidates.contains(candidate))
            candidates.append(candidate);
    }
    return candidates;
}

// Changes the settings in memory alone. Both callers follow it with saveLauncherSettings to store
// them. The other launcher settings are kept, as the whole record is copied first.
void LauncherViewModel::adoptHubAddress(const QString &address)
{
    ProfileLauncherSettings settings = m_launcherSettings;
    settings.transport = networkTransport();
    settings.hubAddress = address;
    setLauncherSettings(settings);
}

// Hub settings, probe and discovery.

QCoro::Task<> LauncherViewModel::saveLauncherSettings()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    // Failures are reported here and not passed on, so a caller that awaits this method continues
    // and has to check its own scope.
    try {
        const ProfileLauncherSettings saved =
            co_await m_controlClient.saveLauncherSettings(scope->profile, m_launcherSettings, m_config);
        if (!isCurrent(*scope))
            co_return;
        // What the control program returns replaces the settings in memory, so the page shows what
        // was stored, not what was sent.
        setLauncherSettings(saved);
        setStatusMessage(QStringLiteral("Hub 配置已保存"));
    } catch (const std::exception &error) {
        if (isCurrent(*scope))
            reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::probeHub()
{
    // As stored: the page's test shows exactly what would be saved.
    const HubProbeResult result = co_await probeAddress(m_launcherSettings.hubAddress, hubPageProbeTimeout);
    // An unreachable Hub is an ordinary outcome and not an exception: the result's message covers
    // success and failure alike.
    setHubProbeMessage(result.message);
}

QCoro::Task<> LauncherViewModel::discoverHubs()
{
    BusyFlag discovering(this, &LauncherViewModel::setIsDiscoveringHubs);
    try {
        const QStringList noBroadcastAddresses;
        const QList<HubDiscoveryResult> hubs =
            co_await m_controlClient.discoverHubs(discoveryTimeout, noBroadcastAddresses, m_config);
        // An empty list replaces the former one too, so Hubs that no longer answer disappear from
        // the page.
        setDiscoveredHubs(hubs);
        setStatusMessage(hubs.isEmpty() ? QStringLiteral("未发现局域网 Hub")
                                        : QStringLiteral("发现 ") + QString::number(hubs.size()) + QStringLiteral(" 个 Hub"));
    } catch (const std::exception &error) {
        reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::useDiscoveredHub(HubDiscoveryResult hub)
{
    // The pick was made for the profile on screen; a selection made meanwhile drops it.
    const ProfileScope selection{QString(), m_profileGeneration, std::nullopt};
    const std::optional<QString> address = co_await reachableAddress(hub);
    // The probes can take several seconds, long enough for another profile to be chosen. Without
    // this check the address would be written into that profile's settings.
    if (!isCurrent(selection))
        co_return;
    if (!address) {
        const QString text = QStringLiteral("发现 Hub，但 TCP 无法连接：") + hub.address
            + QStringLiteral("。请确认主机防火墙允许 Hub 端口。");
        setStatusMessage(text);
        // The same text goes to the Hub page, where the pick was made, and to the status line. The
        // launcher settings are still untouched at this point.
        setHubProbeMessage(text);
        co_return;
    }
    adoptHubAddress(*address);
    co_await saveLauncherSettings();
    if (!isCurrent(selection))
        co_return;
    // Probes once more with the page's longer timeout, now on the address as the save left it, so
    // the message on the page matches the stored setting.
    co_await probeHub();
}

// Device and Hub administration.

QCoro::Task<> LauncherViewModel::refreshDeviceSummary()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    try {
        const DeviceSummary device = co_await m_controlClient.deviceSummary(scope->profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setDeviceSummary(device);
        // The draft follows the loaded name, which also means that a refresh replaces text typed
        // but not yet saved.
        setDeviceNameDraft(device.deviceName);
    } catch (const std::exception &error) {
        if (isCurrent(*scope))
            reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::saveDeviceName()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    try {
        const QString name = m_deviceNameDraft;
        const DeviceSummary device = co_await m_controlClient.saveDeviceName(scope->profile, name, m_config);
        if (!isCurrent(*scope))
            co_return;
        setDeviceSummary(device);
        // The name is taken from the answer, so the field shows the form in which it was stored.
        setDeviceNameDraft(device.deviceName);
        // The list shows device names too; it is every profile's, so a later selection
        // does not make it stale.
        const QList<ProfileSummary> profiles = co_await m_controlClient.listProfiles(m_config);
        setProfiles(profiles);
        setStatusMessage(QStringLiteral("设备名称已保存"));
    } catch (const std::exception &error) {
        // This also covers a failed reload of the list. By then the new device name is already
        // saved and shown, and it is not taken back.
        if (isCurrent(*scope))
            reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::refreshHubAdminStatus()
{
    // An empty token is sent as well: the call then still tells whether a local Hub is running,
    // which registration and login depend on.
    const QString token = m_hubAdminTokenInput;
    try {
        const HubAdminStatus status = co_await m_controlClient.hubAdminStatus(token, m_config);
        setHubAdminStatus(status);
        // Without a token there was nothing to verify, so a missing login is not shown as a
        // failure, and a message set by the caller stays.
        if (!status.authenticated && !token.isEmpty())
            setHubAdminAuthMessage(QStringLiteral("Admin token 未验证"));
    } catch (const std::exception &error) {
        reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::registerHubAdmin()
{
    // Judged by the last loaded admin status, not by a new request. The reason given with that
    // status takes precedence over the general text.
    if (!m_hubAdminStatus.localHubRunning) {
        setHubAdminAuthMessage(m_hubAdminStatus.deniedReason.isEmpty() ? QStringLiteral("Admin 只能在 Hub 主机本机注册")
                                                                       : m_hubAdminStatus.deniedReason);
        co_return;
    }
    if (m_hubAdminRegisterPassword.isEmpty()) {
        setHubAdminAuthMessage(QStringLiteral("请输入 admin 密码"));
        co_return;
    }
    if (m_hubAdminRegisterPassword != m_hubAdminRegisterConfirm) {
        setHubAdminAuthMessage(QStringLiteral("两次密码不一致"));
        co_return;
    }
    try {
        // Copied because the bound field can be edited or cleared while the request is under way.
        const QString password = m_hubAdminRegisterPassword;
        const HubAdminAuthResult auth = co_await m_controlClient.hubAdminInit(password, m_config);
        // The token has to be in place before the refresh at the end, which reads it from this
        // field.
        setHubAdminTokenInput(auth.token);
        // The password fields are emptied after a success. If the call throws, they keep their
        // contents and the user can try again.
        setHubAdminRegisterPassword(QString());
        setHubAdminRegisterConfirm(QString());
        setHubAdminLoginPassword(QString());
        setHubAdminAuthMessage(QStringLiteral("admin 已注册并登录"));
    } catch (const std::exception &error) {
        const QString description = describeError(error);
        setHubAdminAuthMessage(description);
        setStatusMessage(description);
        // Returning here skips the status refresh, so the error text is not overwritten.
        co_return;
    }
    co_await refreshHubAdminStatus();
}

QCoro::Task<> LauncherViewModel::loginHubAdmin()
{
    if (!m_hubAdminStatus.localHubRunning) {
        setHubAdminAuthMessage(m_hubAdminStatus.deniedReason.isEmpty() ? QStringLiteral("Admin 只能在 Hub 主机本机登录")
                                                                       : m_hubAdminStatus.deniedReason);
        co_return;
    }
    if (m_hubAdminLoginPassword.isEmpty()) {
        setHubAdminAuthMessage(QStringLiteral("请输入 admin 密码"));
        co_return;
    }
    try {
        const QString password = m_hubAdminLoginPassword;
        const HubAdminAuthResult auth = co_await m_controlClient.hubAdminLogin(password, m_config);
        setHubAdminTokenInput(auth.token);
        setHubAdminLoginPassword(QString());
        // A rejected login can arrive as a normal answer with authenticated unset, not as an
        // exception. In that case the password field has been emptied too, and the refresh below
        // still runs.
        setHubAdminAuthMessage(auth.authenticated ? QStringLiteral("admin 已登录") : QStringLiteral("admin 登录失败"));
    } catch (const std::exception &error) {
        const QString description = describeError(error);
        setHubAdminAuthMessage(description);
        setStatusMessage(description);
        co_return;
    }
    co_await refreshHubAdminStatus();
}

QCoro::Task<> LauncherViewModel::dryRunDestroyHub()
{
    try {
        // The control program judges the phrase; both values travel even when empty.
        const QString token = m_hubAdminTokenInput;
        const QString confirm = m_hubDestroyConfirm;
        // The fourth argument separates the two destroy actions: false asks for a preview, true in
        // executeDestroyHub carries it out.
        const HubAdminDestroyResult result =
            co_await m_controlClient.hubAdminDestroy(token, confirm, m_hubDestroyIncludeLogs, false, m_config);
        setHubDestroyResult(result);
        setStatusMessage(QStringLiteral("Hub 销毁 dry-run 完成"));
    } catch (const std::exception &error) {
        // Clears an earlier preview, which would otherwise look like the answer to this request.
        setHubDestroyResult(std::nullopt);
        reportError(error);
        co_return;
    }
    co_await refreshHubAdminStatus();
}

QCoro::Task<> LauncherViewModel::executeDestroyHub()
{
    try {
        const QString token = m_hubAdminTokenInput;
        const QString confirm = m_hubDestroyConfirm;
        const HubAdminDestroyResult result =
            co_await m_controlClient.hubAdminDestroy(token, confirm, m_hubDestroyIncludeLogs, true, m_config);
        setHubDestroyResult(result);
        setStatusMessage(QStringLiteral("Hub 本地内容已销毁"));
        // The token belonged to the destroyed Hub. Emptying it before the refresh also keeps that
        // refresh from replacing the message about registering again with one about an unverified
        // token. The phrase is emptied so that another run needs it typed anew.
        setHubAdminTokenInput(QString());
        setHubDestroyConfirm(QString());
        setHubAdminAuthMessage(QStringLiteral("Hub 本地内容已销毁，admin 需要重新注册"));
    } catch (const std::exception &error) {
        reportError(error);
        // After a failure the token, the phrase and the earlier result stay as they were.
        co_return;
    }
    co_await refreshHubAdminStatus();
}

// Syncthing.

QCoro::Task<bool> LauncherViewModel::reloadSyncthingStatusAndSecurity(ProfileScope scope)
{
    // Exceptions pass through to the callers, which hold the try block. A false result means that
    // the scope went stale, and the callers then end without a message.
    const std::optional<SyncthingStatus> status = co_await m_controlClient.detectSyncthing(scope.profile, m_config);
    if (!isCurrent(scope))
        co_return false;
    setSyncthingStatus(status);
    // The test status follows as well, so the result of an earlier connection test does not stand
    // beside a newer detection.
    setSyncthingTestStatus(status);
    const SecurityStatusReport report = co_await m_controlClient.securityStatus(scope.profile, m_config);
    if (!isCurrent(scope))
        co_return false;
    setSecurityStatus(report);
    co_return true;
}

QCoro::Task<> LauncherViewModel::saveSyncthingSettings()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    try {
        // The stored key is never sent back; only a newly typed one travels.
        const QString apiKey = m_syncthingAPIKeyInput;
        const SyncthingSettings saved =
            co_await m_controlClient.saveSyncthingSettings(scope->profile, m_syncthingSettings, apiKey, m_config);
        if (!isCurrent(*scope))
            co_return;
        setSyncthingSettings(saved);
        // Emptied after the save succeeded. When it fails, the typed key stays in the field for
        // another attempt.
        setSyncthingAPIKeyInput(QString());
        // The success message waits for both reloads, so it appears with status and security
        // report already up to date.
        if (!co_await reloadSyncthingStatusAndSecurity(*scope))
            co_return;
        setStatusMessage(QStringLiteral("Syncthing 配置已保存"));
    } catch (const std::exception &error) {
        if (isCurrent(*scope))
            reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::detectSyncthing()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    try {
        // The result can be ignored: there is no step after this one that a stale scope would have
        // to stop.
        co_await reloadSyncthingStatusAndSecurity(*scope);
    } catch (const std::exception &error) {
        if (isCurrent(*scope))
            reportError(error);
    }
}

QCoro::Task<> LauncherViewModel::testSyncthingConnection()
{
    const std::optional<ProfileScope> scope = profileScope();
    if (!scope)
        co_return;
    BusyFlag testing(this, &LauncherViewModel::setIsSyncthingTesting);
    try {
        // The client stands in the default address for an empty one; nothing is saved.
        const QString apiKey = m_syncthingAPIKeyInput;
        const std::optional<SyncthingStatus> status =
            co_await m_controlClient.testSyncthing(scope->profile, m_syncthingSettings, apiKey, m_config);
        if (!isCurrent(*scope))
            co_return;
        setSyncthingTestStatus(status);
        setSyncthingStatus(status);
        const QString label = status ? status->label() : QStringLiteral("未检测");
        // An error that is present but empty counts as none; the page then shows the label and not
        // a blank line.
        const bool hasError = status && status->error && !status->error->isEmpty();
        setSyncthingTestMessage(hasError ? *status->error : label);
        // The status line always names the state; the error text stays on the page.
        setStatusMessage(QStringLiteral("Syncthing 测试: ") + label);
        const SecurityStatusReport report = co_await m_controlClient.securityStatus(scope->profile, m_config);
        if (!isCurrent(*scope))
            co_return;
        setSecurityStatus(report);
    } catch (const std::exception &error) {
        // Unlike the other Syncthing actions, a failure here also goes to the test message,
        // because that is where the user awaits the outcome.
        if (!isCurrent(*scope))
            co_return;
        const QString description = describeError(error);
        setSyncthingTestMessage(description);
        setStatusMessage(description);
    }
}

void LauncherViewModel::copySyncthingDeviceID()
{
    // Two things may be missing, the status as a whole or the ID within it. Both end in the same
    // message, as does an empty ID.
    const std::optional<QString> deviceId = m_syncthingStatus ? m_syncthingStatus->deviceId : std::nullopt;
    if (!deviceId || deviceId->isEmpty()) {
        setStatusMessage(QStringLiteral("当前没有可复制的 Device ID"));
        return;
    }
    copyToClipboard(*deviceId);
    setStatusMessage(QStringLiteral("Device ID 已复制"));
}

void LauncherViewModel::openSyncthingWebUI()
{
    // The address comes from the control program or the page's field: only a well-formed
    // web address reaches the browser, never a file, a custom scheme or a bare word.
    const QUrl url(m_syncthingSettings.baseUrl, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return;
    const QString scheme = url.scheme();
    if (scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) != 0
        && scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)
        return;
    QDesktopServices::openUrl(url);
}
