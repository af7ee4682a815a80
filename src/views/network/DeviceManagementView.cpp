#include "DeviceManagementView.h"

#include "FormRows.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/ClippedLabel.h"
#include "views/components/PageLayout.h"
#include "views/shell/PageContext.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

// Identifiers have no blanks to wrap at; they break anywhere rather than widen the page.
ClippedLabel *identifierValue(QFormLayout *form, const QString &title, const QString &objectName)
{
    auto *value = new ClippedLabel(0);
    value->setObjectName(objectName);
    FormRows::addRow(form, title, value);
    return value;
}

} // namespace

DeviceManagementView::DeviceManagementView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("DeviceManagementView"));
    LauncherViewModel *vm = &context.viewModel;
    QVBoxLayout *column = PageLayout::scrolling(this);

    LauncherCard *device = FormRows::section(QStringLiteral("本机设备"), column, this);
    QFormLayout *form = FormRows::form(device);
    ClippedLabel *deviceId = identifierValue(form, QStringLiteral("Device ID"), QStringLiteral("deviceIdValue"));
    ClippedLabel *fingerprint = identifierValue(form, QStringLiteral("指纹"), QStringLiteral("fingerprintValue"));

    auto *name = new QLineEdit(this);
    name->setObjectName(QStringLiteral("deviceNameField"));
    // As typed: the name is saved unchanged, blanks included.
    Bindings::bindText(name, vm, &LauncherViewModel::deviceNameDraftChanged,
                       Bindings::property(vm, &LauncherViewModel::deviceNameDraft, &LauncherViewModel::setDeviceNameDraft));
    FormRows::addRow(form, QStringLiteral("设备名称"), name);

    QHBoxLayout *buttons = FormRows::buttonRow(device->contentLayout());
    QPushButton *save = Buttons::labeled(QStringLiteral("保存名称"), QStringLiteral("square.and.arrow.down"), this);
    save->setObjectName(QStringLiteral("saveDeviceNameButton"));
    connect(save, &QPushButton::clicked, vm, [vm] { vm->saveDeviceName(); });
    QPushButton *refresh = Buttons::labeled(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), this);
    refresh->setObjectName(QStringLiteral("refreshDeviceButton"));
    connect(refresh, &QPushButton::clicked, vm, [vm] { vm->refreshDeviceSummary(); });
    auto *configPath = new ClippedLabel(1, this);
    configPath->setObjectName(QStringLiteral("deviceConfigPath"));
    DesignSystem::setForeground(configPath, DesignSystem::Tone::secondary);
    buttons->addWidget(save);
    buttons->addWidget(refresh);
    buttons->addWidget(configPath, 1);

    Bindings::watch(this, vm, {&LauncherViewModel::deviceSummaryChanged}, [vm, deviceId, fingerprint, configPath] {
        const DeviceSummary &summary = vm->deviceSummary();
        deviceId->setFullText(FormRows::orDash(summary.deviceId));
        fingerprint->setFullText(FormRows::orDash(summary.deviceFingerprint));
        configPath->setFullText(summary.configPath);
    });

    LauncherCard *hint = FormRows::section(QStringLiteral("在线设备提示"), column, this);
    QLabel *note = Labels::secondary(QStringLiteral(
        "同一 user_id 可以在多个设备登录。Hub 在线目录会按 user_id + device_id 区分设备；直聊加密仍以当前选中的对端设备密钥为目标。"));
    note->setObjectName(QStringLiteral("onlineDevicesNote"));
    note->setWordWrap(true);
    hint->addWidget(note);
    column->addStretch();
}
