#pragma once

// A set-up as a user sees it after a first automatic run that stopped at the client
// check: what the onboarding and install scenes show.

#include "models/EnvironmentModels.h"

#include <QApplication>
#include <QCoreApplication>
#include <QScrollArea>
#include <QWidget>

namespace SetupSamples {

inline EnvironmentBootstrapResult failedSetUp(const QString &projectRoot)
{
    const QString venv = projectRoot + QStringLiteral("/.venv");
    EnvironmentBootstrapResult result = EnvironmentBootstrapResult::empty();
    result.status = QStringLiteral("failed");
    result.steps = {
        {"python", "Python 解释器", "done", "Python 3.11.6 (/usr/local/bin/python3)", ""},
        {"venv", "虚拟环境", "done", "已复用 " + venv, ""},
        {"requirements", "安装依赖", "done", "requirements.txt 中 14 个依赖已安装", ""},
        {"client", "聊天客户端前置条件", "failed", "PySide6 无法导入：libEGL.so.1: cannot open shared object file",
         "安装系统图形库（例如 apt install libegl1）后点击「检查 Python」"},
        {"syncthing", "Syncthing", "skippable", "未检测到 Syncthing，可稍后在 Syncthing 页面配置", ""},
    };
    result.logs = {
        {"info", "创建或复用 venv", "/usr/local/bin/python3 -m venv " + venv, "", 0},
        {"info", "安装依赖", venv + "/bin/python -m pip install -r requirements.txt",
         "Successfully installed PySide6-6.7.2 cryptography-43.0.1 zeroconf-0.132.2", 0},
        {"error", "验证聊天客户端", venv + "/bin/python -c \"import PySide6.QtWidgets\"",
         "ImportError: libEGL.so.1: cannot open shared object file: No such file or directory", 1},
    };
    result.copyableCommands = {
        {"创建 venv", "cd " + projectRoot + " && python3 -m venv .venv"},
        {"安装依赖", venv + "/bin/python -m pip install -r requirements.txt"},
        {"启动 Hub", venv + "/bin/python -m src.hub.server --host 0.0.0.0 --port 8765"},
        {"启动客户端", venv + "/bin/python -m src.app.main --profile pellan"},
    };
    return result;
}

// Makes the window as tall as the shown page's content, so that one picture holds the
// whole page. Rows that have just arrived show with the page's next layout pass, and a
// scroll bar that goes away rewraps the page at its new width: it measures only once the
// page is laid out, and again after each resize.
inline void showWholePage(QWidget &window)
{
    for (int round = 0; round < 4; ++round) {
        for (int turn = 0; turn < 4; ++turn) {
            QCoreApplication::sendPostedEvents();
            QApplication::processEvents();
        }
        QScrollArea *shown = nullptr;
        for (QScrollArea *scroll : window.findChildren<QScrollArea *>(QStringLiteral("pageScroll"))) {
            if (scroll->isVisible() && scroll->widget()) {
                shown = scroll;
                break;
            }
        }
        if (!shown)
            return;
        QWidget *content = shown->widget();
        const int width = shown->viewport()->width();
        // At the view's width: a wrapping text's size hint counts it at a narrower one.
        const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
        // A few points to spare, so that no scroll bar is left for rounding.
        const int extra = wanted - shown->viewport()->height() + 4;
        if (extra <= 0)
            return;
        window.resize(window.width(), window.height() + extra);
    }
}

} // namespace SetupSamples
