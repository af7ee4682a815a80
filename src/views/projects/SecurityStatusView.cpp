#include "SecurityStatusView.h"

#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/DesignSystem.h"
#include "views/components/IconProvider.h"
#include "views/components/Labels.h"
#include "views/components/PageLayout.h"
#include "views/shell/PageContext.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

using DesignSystem::Tone;

namespace {

const QString none = QStringLiteral("-");

QString orNone(const QString &text)
{
    return text.isEmpty() ? none : text;
}

QString pick(bool flag, const char *yes, const char *no)
{
    return QString::fromUtf8(flag ? yes : no);
}

// The temporary files' lifetime in whole minutes: below a minute counts as one.
QString ttlLabel(qint64 seconds)
{
    if (seconds < 1)
        return none;
    const qint64 minutes = seconds < 60 ? 1 : seconds / 60;
    return QString::number(minutes) + QStringLiteral(" 分钟");
}

QString providerLocation(const QString &location)
{
    if (location == QLatin1String("local"))
        return QStringLiteral("本地");
    if (location == QLatin1String("remote"))
        return QStringLiteral("远程");
    return QStringLiteral("未知");
}

// An extra line under a group's rows, shown only while it has a text.
QLabel *noteLine(QWidget *parent, const char *name, Tone tone)
{
    QLabel *label = Labels::caption(QString(), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    DesignSystem::setForeground(label, tone);
    return label;
}

void showNote(QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

SecurityStatusRow::SecurityStatusRow(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(Labels::secondary(title, this))
    , m_value(Labels::selectable(QString(), this))
{
    setObjectName(QStringLiteral("SecurityStatusRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_title->setFixedWidth(150);
    m_value->setObjectName(QStringLiteral("rowValue"));
    m_value->setWordWrap(true);
    // One font for both, so aligning their tops lines up their first baselines.
    row->addWidget(m_title, 0, Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(m_value, 1, Qt::AlignTop);
}

void SecurityStatusRow::setValue(const QString &value)
{
    m_value->setText(value);
}

QString SecurityStatusRow::title() const
{
    return m_title->text();
}

QString SecurityStatusRow::value() const
{
    return m_value->text();
}

SecurityStatusView::SecurityStatusView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
{
    setObjectName(QStringLiteral("SecurityStatusView"));
    QVBoxLayout *body = PageLayout::scrolling(this);
    body->setSpacing(18);

    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(this);
    const QFont titleFont = DesignSystem::titleFont(2);
    const int side = QFontMetrics(titleFont).height();
    icon->setPixmap(IconProvider::icon(QStringLiteral("lock.shield")).pixmap(side, side));
    QLabel *title = Labels::title(QStringLiteral("安全状态 / 隐私状态"), this, 2);
    title->setObjectName(QStringLiteral("pageTitle"));
    QPushButton *refresh = Buttons::labeled(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    LauncherViewModel *vm = &m_viewModel;
    connect(refresh, &QPushButton::clicked, this, [vm] { vm->refreshSecurityStatus(); });
    header->addWidget(icon);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(refresh);
    body->addLayout(header);

    body->addWidget(encryptionSection());
    body->addWidget(hubSection());
    body->addWidget(tempFileSection());
    body->addWidget(syncthingSection());
    body->addWidget(aiSection());
    body->addStretch();

    // Each creation of the page asks for a fresh report, whether or not one is loaded.
    m_viewModel.refreshSecurityStatus();
}

QGroupBox *SecurityStatusView::section(const QString &title, const char *name, QVBoxLayout *&content)
{
    auto *box = new QGroupBox(title, this);
    box->setObjectName(QString::fromLatin1(name));
    content = new QVBoxLayout(box);
    content->setSpacing(10);
    content->setContentsMargins(12, 4 + 8, 12, 12);
    return box;
}

QWidget *SecurityStatusView::encryptionSection()
{
    QVBoxLayout *content = nullptr;
    QGroupBox *box = section(QStringLiteral("聊天加密"), "encryptionSection", content);
    auto *mode = new SecurityStatusRow(QStringLiteral("当前模式"), box);
    auto *direct = new SecurityStatusRow(QStringLiteral("direct encrypted v2"), box);
    auto *group = new SecurityStatusRow(QStringLiteral("group encrypted v1"), box);
    auto *replay = new SecurityStatusRow(QStringLiteral("Replay protection"), box);
    for (QWidget *row : {mode, direct, group, replay})
        content->addWidget(row);
    LauncherViewModel *vm = &m_viewModel;
    Bindings::watch(box, vm, {&LauncherViewModel::securityStatusChanged}, [=] {
        const SecurityEncryptionStatus &encryption = vm->securityStatus().encryption;
        mode->setValue(encryption.currentMode);
        direct->setValue(pick(encryption.directEncryptedV2, "可用", "不可用"));
        group->setValue(pick(encryption.groupEncryptedV1, "可用", "不可用"));
        replay->setValue(pick(encryption.replayProtection, "启用", "未启用"));
    });
    return box;
}

QWidget *SecurityStatusView::hubSection()
{
    QVBoxLayout *content = nullptr;
    QGroupBox *box = section(QStringLiteral("Hub 本地化"), "hubSection", content);
    auto *hubDir = new SecurityStatusRow(QStringLiteral("Hub 目录"), box);
    auto *localHub = new SecurityStatusRow(QStringLiteral("当前 Hub 主机"), box);
    auto *admin = new SecurityStatusRow(QStringLiteral("Admin 初始化"), box);
    auto *devices = new SecurityStatusRow(QStringLiteral("设备注册"), box);
    auto *queue = new SecurityStatusRow(QStringLiteral("离线密文队列"), box);
    auto *device = new SecurityStatusRow(QStringLiteral("本机设备"), box);
    for (QWidget *row : {hubDir, localHub, admin, devices, queue, device})
        content->addWidget(row);
    LauncherViewModel *vm = &m_viewModel;
    Bindings::watch(box, vm, {&LauncherViewModel::hubAdminStatusChanged, &LauncherViewModel::deviceSummaryChanged},
                    [=] {
                        const HubAdminStatus &hub = vm->hubAdminStatus();
                        hubDir->setValue(orNone(hub.status.hubDir));
                        localHub->setValue(pick(hub.localHubRunning, "是", "否"));
                        admin->setValue(pick(hub.status.adminInitialized, "是", "否"));
                        devices->setValue(QString::number(hub.status.deviceCount));
                        queue->setValue(QString::number(hub.status.offlineQueueCount));
                        device->setValue(orNone(vm->deviceSummary().deviceFingerprint));
                    });
    return box;
}

QWidget *SecurityStatusView::tempFileSection()
{
    QVBoxLayout *content = nullptr;
    QGroupBox *box = section(QStringLiteral("临时文件服务"), "tempFileSection", content);
    auto *state = new SecurityStatusRow(QStringLiteral("状态"), box);
    auto *url = new SecurityStatusRow(QStringLiteral("URL"), box);
    auto *ttl = new SecurityStatusRow(QStringLiteral("默认过期"), box);
    auto *count = new SecurityStatusRow(QStringLiteral("Hub 密文数量"), box);
    QLabel *message = noteLine(box, "tempFileMessage", Tone::secondary);
    for (QWidget *row : std::initializer_list<QWidget *>{state, url, ttl, count, message})
        content->addWidget(row);
    LauncherViewModel *vm = &m_viewModel;
    Bindings::watch(box, vm, {&LauncherViewModel::securityStatusChanged}, [=] {
        const SecurityTempFileStatus &files = vm->securityStatus().tempFiles;
        state->setValue(files.label);
        url->setValue(orNone(files.url));
        ttl->setValue(ttlLabel(files.ttlSeconds));
        count->setValue(QString::number(files.fileCount));
        showNote(message, files.message);
    });
    return box;
}

QWidget *SecurityStatusView::syncthingSection()
{
    QVBoxLayout *content = nullptr;
    QGroupBox *box = section(QStringLiteral("Syncthing API"), "syncthingSection", content);
    auto *state = new SecurityStatusRow(QStringLiteral("状态"), box);
    auto *apiKey = new SecurityStatusRow(QStringLiteral("API Key"), box);
    auto *deviceId = new SecurityStatusRow(QStringLiteral("Device ID"), box);
    QLabel *error = noteLine(box, "syncthingError", Tone::red);
    for (QWidget *row : std::initializer_list<QWidget *>{state, apiKey, deviceId, error})
        content->addWidget(row);
    LauncherViewModel *vm = &m_viewModel;
    Bindings::watch(box, vm, {&LauncherViewModel::securityStatusChanged, &LauncherViewModel::syncthingSettingsChanged},
                    [=] {
                        const std::optional<SyncthingStatus> &syncthing = vm->securityStatus().syncthing;
                        state->setValue(syncthing ? syncthing->label() : QStringLiteral("未检测"));
                        // Only whether a key is saved; the key itself never reaches a widget.
                        apiKey->setValue(pick(!vm->syncthingSettings().apiKey.isEmpty(), "已配置", "未配置"));
                        deviceId->setValue(syncthing ? orNone(syncthing->deviceId.value_or(QString())) : none);
                        showNote(error, syncthing ? syncthing->error.value_or(QString()) : QString());
                    });
    return box;
}

QWidget *SecurityStatusView::aiSection()
{
    QVBoxLayout *content = nullptr;
    QGroupBox *box = section(QStringLiteral("AI Provider"), "aiSection", content);
    auto *state = new SecurityStatusRow(QStringLiteral("状态"), box);
    auto *provider = new SecurityStatusRow(QStringLiteral("Provider"), box);
    auto *location = new SecurityStatusRow(QStringLiteral("类型"), box);
    auto *apiKey = new SecurityStatusRow(QStringLiteral("API Key"), box);
    auto *model = new SecurityStatusRow(QStringLiteral("模型"), box);
    auto *autoLoad = new SecurityStatusRow(QStringLiteral("自动加载"), box);
    auto *modelKey = new SecurityStatusRow(QStringLiteral("模型 Key"), box);
    auto *lastSummary = new SecurityStatusRow(QStringLiteral("最近文件摘要"), box);
    for (QWidget *row : {state, provider, location, apiKey, model, autoLoad, modelKey, lastSummary})
        content->addWidget(row);
    LauncherViewModel *vm = &m_viewModel;
    Bindings::watch(box, vm, {&LauncherViewModel::securityStatusChanged, &LauncherViewModel::lastAIFileSummaryChanged},
                    [=] {
                        const SecurityAIStatus &ai = vm->securityStatus().ai;
                        state->setValue(pick(ai.configured, "已配置", "未配置"));
                        provider->setValue(ai.providerLabel);
                        location->setValue(providerLocation(ai.providerLocation));
                        apiKey->setValue(pick(ai.hasApiKey, "已配置", "未配置"));
                        model->setValue(orNone(ai.model));
                        const bool lmStudio = ai.providerType == QLatin1String("lm_studio");
                        autoLoad->setVisible(lmStudio);
                        modelKey->setVisible(lmStudio);
                        autoLoad->setValue(pick(ai.autoLoadLocalModel.value_or(true), "开启", "关闭"));
                        const QString key = ai.lmstudioModelKey.value_or(QString());
                        modelKey->setValue(key.isEmpty() ? QStringLiteral("使用 Model 字段") : key);
                        const std::optional<LastAIFileSummary> &last = vm->lastAIFileSummary();
                        lastSummary->setValue(last ? last->fileName + QStringLiteral(" -> ") + last->providerLabel
                                                         + QStringLiteral(" / ") + last->providerLocation
                                                   : QStringLiteral("暂无"));
                    });
    return box;
}
