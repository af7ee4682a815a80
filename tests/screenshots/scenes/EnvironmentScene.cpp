/*
 * Registers the environment page's scene, which needs no scripted answers because fill hands the
 * view model a finished report with passed, warning and failed checks.
 */
#include "../ScreenshotScene.h"
#include "stores/LauncherViewModel.h"

// After skipping onboarding, so that a report with errors leaves the page in place.
static const ScreenshotScene::Registration environmentScene{{
    .name = "environment",
    .script = {},
    .configure = {},
    .fill =
        [](LauncherViewModel &vm, QWidget &) {
            vm.setOnboardingDismissedForSession(true);
            // Read from the running configuration, so the report names the project the window was
            // opened with.
            const QString root = vm.config().projectRoot;
            EnvironmentCheckReport report;
            // The overall status matches the worst check below, the failed PySide6 one.
            report.status = QStringLiteral("error");
            report.projectRoot = root;
            report.profile = QStringLiteral("pellan");
            report.checkedAt = 1765000000.0;
            // Filled by position: key, title, status, detail and advice. Passed checks leave the
            // advice empty, and the last check has advice without a detail.
            report.checks = {
                {"project_root", "项目目录", "ok", "找到 src/app/main.py 与 src/app/control.py", ""},
                {"python", "Python 解释器", "ok", "Python 3.11.6", ""},
                {"pyside6", "PySide6", "error", "无法导入 PySide6：libEGL.so.1: cannot open shared object file",
                 "在安装工作台运行「一键配置 / 修复」，或安装系统图形库后重新检测"},
                {"profile", "Profile", "ok", "pellan 已有身份", ""},
                {"syncthing", "Syncthing", "warning", "未检测到 Syncthing REST API（http://127.0.0.1:8384）",
                 "启动 Syncthing 后在 Syncthing 页面保存 API Key"},
                {"hub", "Hub 地址", "warning", "", "在 Hub 页面测试连接"},
            };
            vm.setEnvironmentReport(report);
        },
}};
