#include "AdminDangerView.h"

#include "FormRows.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/ClippedLabel.h"
#include "views/components/PageLayout.h"
#include "views/shell/PageContext.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

const QString AdminDangerView::destroyPhrase = QStringLiteral("DESTROY HUB");

namespace {

QString yesNo(bool value)
{
    return value ? QStringLiteral("是") : QStringLiteral("否");
}

QString runtimeAddress(const HubRuntimeInfo &runtime)
{
    return runtime.host.value_or(QStringLiteral("-")) + u':' + QString::number(runtime.port.value_or(0));
}

} // namespace

AdminDangerView::AdminDangerView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
{
    setObjectName(QStringLiteral("AdminDangerView"));
    QVBoxLayout *column = PageLayout::scrolling(this);
    buildHubStatus(column);
    buildAdministrator(column);
    buildCounts(column);
    buildDestroy(column);

    LauncherCard *bounds = FormRows::section(QStringLiteral("边界"), column, this);
    QLabel *note = Labels::secondary(QStringLiteral(
        "Admin 注册、登录、销毁只在运行 Hub 的主机本机可用。销毁只影响 Hub 本地数据库、离线密文队列、临时密文文件和 manifest。"));
    note->setObjectName(QStringLiteral("boundaryNote"));
    note->setWordWrap(true);
    bounds->addWidget(note);
    column->addStretch();
}

void AdminDangerView::buildHubStatus(QVBoxLayout *column)
{
    LauncherViewModel *vm = &m_viewModel;
    LauncherCard *card = FormRows::section(QStringLiteral("本机 Hub 状态"), column, this);

    QHBoxLayout *header = FormRows::buttonRow(card->contentLayout());
    QPushButton *refresh = Buttons::labeled(QStringLiteral("刷新状态"), QStringLiteral("arrow.clockwise"), this);
    refresh->setObjectName(QStringLiteral("refreshHubStatusButton"));
    connect(refresh, &QPushButton::clicked, vm, [vm] { vm->refreshHubAdminStatus(); });
    QLabel *host = Labels::plain();
    host->setObjectName(QStringLiteral("hubHostState"));
    header->addWidget(refresh);
    header->addWidget(host);
    header->addStretch();

    QFormLayout *form = FormRows::form(card);
    QLabel *running = FormRows::addValueRow(form, QStringLiteral("Hub 运行"), QStringLiteral("hubRunningValue"));
    QLabel *account = FormRows::addValueRow(form, QStringLiteral("Admin 账号"), QStringLiteral("adminAccountValue"));
    QLabel *initialized =
        FormRows::addValueRow(form, QStringLiteral("Admin 初始化"), QStringLiteral("adminInitializedValue"));
    auto *hubDir = new ClippedLabel(0, this);
    hubDir->setObjectName(QStringLiteral("hubDirValue"));
    FormRows::addRow(form, QStringLiteral("Hub 目录"), hubDir);
    QLabel *pid = FormRows::addValueRow(form, QStringLiteral("Hub PID"), QStringLiteral("hubPidValue"));
    QLabel *address = FormRows::addValueRow(form, QStringLiteral("Hub 地址"), QStringLiteral("hubAddressValue"));

    QLabel *denied = Labels::plain();
    denied->setObjectName(QStringLiteral("deniedReason"));
    denied->setWordWrap(true);
    DesignSystem::setForeground(denied, DesignSystem::Tone::orange);
    card->addWidget(denied);

    Bindings::watch(this, vm, {&LauncherViewModel::hubAdminStatusChanged}, [=] {
        const HubAdminStatus &status = vm->hubAdminStatus();
        host->setText(status.localHubRunning ? QStringLiteral("当前 Hub 主机") : QStringLiteral("非 Hub 主机"));
        DesignSystem::setForeground(host, status.localHubRunning ? DesignSystem::Tone::green : DesignSystem::Tone::orange);
        running->setText(yesNo(status.localHubRunning));
        account->setText(status.adminUsername.isEmpty() ? QStringLiteral("admin") : status.adminUsername);
        initialized->setText(yesNo(status.status.adminInitialized));
        hubDir->setFullText(FormRows::orDash(status.status.hubDir));
        const bool hasRuntime = status.hubRuntime.has_value();
        form->setRowVisible(pid, hasRuntime);
        form->setRowVisible(address, hasRuntime);
        if (hasRuntime) {
            pid->setText(status.hubRuntime->pid ? QString::number(*status.hubRuntime->pid) : QStringLiteral("-"));
            address->setText(runtimeAddress(*status.hubRuntime));
        }
        denied->setText(status.deniedReason);
        denied->setVisible(!status.deniedReason.isEmpty());
    });
}

QWidget *AdminDangerView::adminSecureField(const QString &title, const QString &objectName,
                                           const QString &(LauncherViewModel::*get)() const,
                                           void (LauncherViewModel::*set)(const QString &),
                                           void (LauncherViewModel::*changed)())
{
    auto *block = new QWidget(this);
    auto *stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    stack->addWidget(Labels::caption(title));
    auto *field = new QLineEdit(block);
    field->setObjectName(objectName);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(title);
    field->setAccessibleName(title);
    field->setMaximumWidth(360);
    Bindings::bindText(field, &m_viewModel, changed, Bindings::property(&m_viewModel, get, set));
    stack->addWidget(field);
    return block;
}

void AdminDangerView::buildAdministrator(QVBoxLayout *column)
{
    LauncherViewModel *vm = &m_viewModel;
    LauncherCard *card = FormRows::section(QString(), column, this);
    card->setObjectName(QStringLiteral("adminSection"));
    const QString password = QStringLiteral("admin 密码");

    auto *login = new QWidget(this);
    login->setObjectName(QStringLiteral("loginForm"));
    auto *loginStack = new QVBoxLayout(login);
    loginStack->setContentsMargins(0, 0, 0, 0);
    loginStack->setSpacing(DesignSystem::Spacing::row);
    loginStack->addWidget(adminSecureField(password, QStringLiteral("loginPasswordField"),
                                           &LauncherViewModel::hubAdminLoginPassword,
                                           &LauncherViewModel::setHubAdminLoginPassword,
                                           &LauncherViewModel::hubAdminLoginPasswordChanged));
    QPushButton *loginButton = Buttons::labeled(QStringLiteral("登录 admin"), QStringLiteral("person.badge.key"), login);
    loginButton->setObjectName(QStringLiteral("loginAdminButton"));
    connect(loginButton, &QPushButton::clicked, vm, [vm] { vm->loginHubAdmin(); });
    loginStack->addWidget(loginButton, 0, Qt::AlignLeft);

    auto *registration = new QWidget(this);
    registration->setObjectName(QStringLiteral("registerForm"));
    auto *registerStack = new QVBoxLayout(registration);
    registerStack->setContentsMargins(0, 0, 0, 0);
    registerStack->setSpacing(DesignSystem::Spacing::row);
    registerStack->addWidget(adminSecureField(password, QStringLiteral("registerPasswordField"),
                                              &LauncherViewModel::hubAdminRegisterPassword,
                                              &LauncherViewModel::setHubAdminRegisterPassword,
                                              &LauncherViewModel::hubAdminRegisterPasswordChanged));
    registerStack->addWidget(adminSecureField(QStringLiteral("确认密码"), QStringLiteral("registerConfirmField"),
                                              &LauncherViewModel::hubAdminRegisterConfirm,
                                              &LauncherViewModel::setHubAdminRegisterConfirm,
                                              &LauncherViewModel::hubAdminRegisterConfirmChanged));
    QPushButton *registerButton =
        Buttons::labeled(QStringLiteral("注册 admin"), QStringLiteral("person.badge.plus"), registration);
    registerButton->setObjectName(QStringLiteral("registerAdminButton"));
    connect(registerButton, &QPushButton::clicked, vm, [vm] { vm->registerHubAdmin(); });
    registerStack->addWidget(registerButton, 0, Qt::AlignLeft);

    card->addWidget(login);
    card->addWidget(registration);

    ClippedLabel *message = ClippedLabel::forMessage();
    message->setObjectName(QStringLiteral("adminAuthMessage"));
    DesignSystem::setForeground(message, DesignSystem::Tone::secondary);
    card->addWidget(message);
    Bindings::watch(message, vm, {&LauncherViewModel::hubAdminAuthMessageChanged}, [vm, message] {
        message->setFullText(vm->hubAdminAuthMessage());
        message->setVisible(!vm->hubAdminAuthMessage().isEmpty());
    });

    QHBoxLayout *tokenRow = FormRows::buttonRow(card->contentLayout());
    // The token is never shown in clear, and the page offers no way to show it.
    auto *token = new QLineEdit(this);
    token->setObjectName(QStringLiteral("adminTokenField"));
    token->setEchoMode(QLineEdit::Password);
    token->setPlaceholderText(QStringLiteral("Admin token"));
    token->setAccessibleName(QStringLiteral("Admin token"));
    Bindings::bindText(token, vm, &LauncherViewModel::hubAdminTokenInputChanged,
                       Bindings::property(vm, &LauncherViewModel::hubAdminTokenInput,
                                          &LauncherViewModel::setHubAdminTokenInput));
    QPushButton *verify = Buttons::labeled(QStringLiteral("验证状态"), QStringLiteral("lock.shield"), this);
    verify->setObjectName(QStringLiteral("verifyTokenButton"));
    connect(verify, &QPushButton::clicked, vm, [vm] { vm->refreshHubAdminStatus(); });
    QLabel *verified = Labels::plain();
    verified->setObjectName(QStringLiteral("tokenState"));
    tokenRow->addWidget(token, 1);
    tokenRow->addWidget(verify);
    tokenRow->addWidget(verified);

    Bindings::watch(this, vm, {&LauncherViewModel::hubAdminStatusChanged}, [=] {
        const HubAdminStatus &status = vm->hubAdminStatus();
        const bool initialized = status.status.adminInitialized;
        card->setTitle(initialized ? QStringLiteral("Admin 登录") : QStringLiteral("Admin 注册"));
        login->setVisible(initialized);
        registration->setVisible(!initialized);
        loginButton->setEnabled(status.localHubRunning);
        registerButton->setEnabled(status.localHubRunning);
        verified->setText(status.authenticated ? QStringLiteral("已验证") : QStringLiteral("未验证"));
        DesignSystem::setForeground(verified,
                                    status.authenticated ? DesignSystem::Tone::green : DesignSystem::Tone::secondary);
    });
}

void AdminDangerView::buildCounts(QVBoxLayout *column)
{
    LauncherViewModel *vm = &m_viewModel;
    LauncherCard *card = FormRows::section(QStringLiteral("Admin 状态"), column, this);
    QFormLayout *form = FormRows::form(card);
    QLabel *devices = FormRows::addValueRow(form, QStringLiteral("设备注册"), QStringLiteral("deviceCountValue"));
    QLabel *queue = FormRows::addValueRow(form, QStringLiteral("离线队列"), QStringLiteral("offlineQueueValue"));
    Bindings::watch(this, vm, {&LauncherViewModel::hubAdminStatusChanged}, [vm, devices, queue] {
        devices->setText(QString::number(vm->hubAdminStatus().status.deviceCount));
        queue->setText(QString::number(vm->hubAdminStatus().status.offlineQueueCount));
    });
}

void AdminDangerView::buildDestroy(QVBoxLayout *column)
{
    LauncherViewModel *vm = &m_viewModel;
    LauncherCard *card = FormRows::section(QStringLiteral("销毁 Hub 本地内容"), column, this);
    QFormLayout *form = FormRows::form(card);

    // Visible as typed; Return here runs nothing, only the button does.
    auto *phrase = new QLineEdit(this);
    phrase->setObjectName(QStringLiteral("destroyPhraseField"));
    Bindings::bindText(phrase, vm, &LauncherViewModel::hubDestroyConfirmChanged,
                       Bindings::property(vm, &LauncherViewModel::hubDestroyConfirm,
                                          &LauncherViewModel::setHubDestroyConfirm));
    FormRows::addRow(form, QStringLiteral("确认短语：DESTROY HUB"), phrase);

    auto *includeLogs = new QCheckBox(QStringLiteral("同时删除 Hub 日志"), this);
    includeLogs->setObjectName(QStringLiteral("includeLogsToggle"));
    Bindings::bindCheck(includeLogs, vm, &LauncherViewModel::hubDestroyIncludeLogsChanged,
                        Bindings::property(vm, &LauncherViewModel::hubDestroyIncludeLogs,
                                           &LauncherViewModel::setHubDestroyIncludeLogs));
    card->addWidget(includeLogs);

    QHBoxLayout *buttons = FormRows::buttonRow(card->contentLayout());
    QPushButton *dryRun = Buttons::labeled(QStringLiteral("Dry Run"), QStringLiteral("doc.text.magnifyingglass"), this);
    dryRun->setObjectName(QStringLiteral("dryRunButton"));
    connect(dryRun, &QPushButton::clicked, vm, [vm] { vm->dryRunDestroyHub(); });
    QPushButton *execute = Buttons::labeled(QStringLiteral("执行销毁"), QStringLiteral("trash"), this);
    execute->setObjectName(QStringLiteral("executeDestroyButton"));
    DesignSystem::setForeground(execute, DesignSystem::Tone::red);
    // The typed phrase is the confirmation: no dialog follows.
    connect(execute, &QPushButton::clicked, vm, [vm] { vm->executeDestroyHub(); });
    buttons->addWidget(dryRun);
    buttons->addWidget(execute);
    buttons->addStretch();

    Bindings::watch(this, vm, {&LauncherViewModel::hubAdminStatusChanged, &LauncherViewModel::hubDestroyConfirmChanged},
                    [vm, dryRun, execute] {
                        const HubAdminStatus &status = vm->hubAdminStatus();
                        const bool admin = status.localHubRunning && status.authenticated;
                        dryRun->setEnabled(admin);
                        execute->setEnabled(admin && vm->hubDestroyConfirm() == destroyPhrase);
                    });

    m_destroyResult = new QVBoxLayout;
    m_destroyResult->setContentsMargins(0, 0, 0, 0);
    m_destroyResult->setSpacing(6);
    card->contentLayout()->addLayout(m_destroyResult);
    Bindings::watch(this, vm, {&LauncherViewModel::hubDestroyResultChanged}, [this] { rebuildDestroyResult(); });
}

void AdminDangerView::rebuildDestroyResult()
{
    while (QLayoutItem *item = m_destroyResult->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const std::optional<HubAdminDestroyResult> &result = m_viewModel.hubDestroyResult();
    if (!result)
        return;
    QLabel *heading = Labels::headline(result->deleted ? QStringLiteral("已删除") : QStringLiteral("Dry-run 目标"));
    heading->setObjectName(QStringLiteral("destroyResultHeading"));
    m_destroyResult->addWidget(heading);
    for (const QString &target : result->targets) {
        auto *line = new ClippedLabel(1, this);
        line->setObjectName(QStringLiteral("destroyTarget"));
        line->setFont(DesignSystem::captionFont());
        DesignSystem::setForeground(line, DesignSystem::Tone::secondary);
        line->setFullText(target);
        m_destroyResult->addWidget(line);
    }
}
