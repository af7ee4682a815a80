/*
 * Supplies the initial Syncthing settings, the display text for state codes and the ids of sync
 * rows.
 */
#include "SyncModels.h"

#include "support/LabelTable.h"

SyncthingSettings SyncthingSettings::makeDefault()
{
    return {QStringLiteral("http://127.0.0.1:8384"), QString(), 2.0};
}

QString SyncthingStatus::label() const
{
    // Two codes share "Syncthing 未启动", so a label cannot be mapped back to its state.
    return LabelTable::label(state, {{"connected", "已连接"},
                                     {"api_unconfigured", "API 未配置"},
                                     {"api_key_error", "API Key 错误"},
                                     {"csrf_error", "HTTP 403 / CSRF 错误"},
                                     {"not_running", "Syncthing 未启动"},
                                     {"connection_failed", "连接失败"},
                                     {"installed_not_running", "Syncthing 未启动"},
                                     {"not_installed", "未安装"}});
}

QString SyncDeviceInfo::id() const
{
    // Groups "a-b" with user "c" and "a" with user "b-c" both start the id with "a-b-c-".
    return groupId + u'-' + userId + u'-' + syncthingDeviceId;
}

QString SyncOverview::id() const
{
    return groupId;
}
