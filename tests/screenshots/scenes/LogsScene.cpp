/*
 * Fills the launcher's log with a fake client session that ends in failure. session() builds the
 * steps as JSON, event() formats the event lines inside them, and fill hands the list to
 * SceneClient::start, which runs it through the window's own process controller.
 */
#include "../ScreenshotScene.h"
#include "SceneClient.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Compact JSON keeps the whole event on one line, closed by the newline.
QString event(const QJsonObject &fields)
{
    return QStringLiteral("QLM_EVENT ") + QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact))
        + u'\n';
}

// A few hundred lines of a session: progress on stdout, warnings on stderr, status
// events, and a fatal error before a failed exit.
QJsonArray session()
{
    QJsonArray steps;
    const char *peers[] = {"Ovelin", "Mira", "访客"};
    for (int round = 0; round < 60; ++round) {
        QString out;
        // Each round is two seconds after the last: round 29 gives 12:10:58 and round 30 gives
        // 12:11:00.
        const QString time = QStringLiteral("12:%1:%2").arg(10 + round / 30, 2, 10, QChar(u'0')).arg(round * 2 % 60, 2, 10, QChar(u'0'));
        out += time + QStringLiteral(" INFO  sync: 已同步 %1 条消息（群组 产品组）\n").arg(round * 7 % 40 + 1);
        out += time + QStringLiteral(" INFO  hub: heartbeat ok, latency %1 ms\n").arg(3 + round % 5);
        out += time + QStringLiteral(" DEBUG store: wrote batch #%1 to chat.db (%2 rows)\n").arg(round).arg(round % 9 + 1);
        // Rounds 0, 4 and 8 name peers 0, 1 and 2, since 4 % 3 is 1 and 8 % 3 is 2.
        if (round % 4 == 0)
            out += event({{"type", "status"}, {"timestamp", 1765000000.0 + round}, {"state", "running"},
                          {"display_name", QString::fromUtf8(peers[round % 3])}});
        steps.append(QJsonObject{{"stdout", out}});
        if (round % 3 == 0)
            steps.append(QJsonObject{{"stderr", time + QStringLiteral(" WARNING transport: 重新连接 Hub，第 %1 次尝试\n").arg(round / 3 + 1)}});
        if (round % 10 == 5)
            steps.append(QJsonObject{{"stderr", time + QStringLiteral(" WARNING attachment: 临时文件服务较慢 (1.8 s)，继续等待\n")}});
        steps.append(QJsonObject{{"sleep", 0.005}});
    }
    steps.append(QJsonObject{{"stderr", event({{"type", "fatal_error"}, {"timestamp", 1765000100.0},
                                               {"error", "Hub 连接中断：192.168.1.20:8765 无响应"}})}});
    steps.append(QJsonObject{{"exit", 1}});
    return steps;
}

// With true, start() waits for the client to end, for at most 15 seconds.
const ScreenshotScene::Registration logsScene{{
    .name = QStringLiteral("logs"),
    .script = {},
    .configure = {},
    .fill = [](LauncherViewModel &vm, QWidget &) { SceneClient::start(vm, session(), true); },
}};

} // namespace
