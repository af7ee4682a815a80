// The logs page over the real process controller, fed by the fake chat client: filters,
// copying, clearing and following new lines.

#include "FakeClientRun.h"
#include "LargerFont.h"
#include "RecordingWorkspace.h"
#include "models/LogEntry.h"
#include "stores/ViewModelTesting.h"
#include "views/components/DesignSystem.h"
#include "views/components/StatusMetric.h"
#include "views/shell/PageContext.h"
#include "views/status/LogFilterProxy.h"
#include "views/status/LogListModel.h"
#include "views/status/LogsView.h"

#include <QLabel>
#include <QFontMetrics>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

using namespace ViewModelTesting;

namespace {

constexpr int runTimeoutMs = 30000;

// One line of each kind: plain stdout, plain stderr, a status event on stdout, a fatal
// error on stderr and a fatal error on stdout.
QJsonArray mixedLines()
{
    return {FakeClientRun::out("plain out\n"),
            FakeClientRun::err("plain err\n"),
            FakeClientRun::out(FakeClientRun::eventLine("status", {{"state", "running"}})),
            FakeClientRun::err(FakeClientRun::eventLine("fatal_error", {{"error", "hub lost"}})),
            FakeClientRun::out(FakeClientRun::eventLine("fatal_error", {{"error", "db locked"}}))};
}

QString line(const QString &stream, const QString &text)
{
    return QStringLiteral("[") + stream + QStringLiteral("] ") + text;
}

QString eventText(const QString &type, const QJsonObject &fields = {})
{
    QString text = FakeClientRun::eventLine(type, fields);
    text.chop(1);
    return text;
}

// The page with its view model, workspace and a client run to feed it.
class LogsPage final
{
public:
    LogsPage()
        : m_viewModel(projectConfig())
        , m_page(PageContext{m_viewModel.viewModel(), workspace})
    {
        m_page.resize(900, 400);
    }

    LauncherViewModel &viewModel() { return m_viewModel.viewModel(); }
    ChatProcessController &controller() { return *m_viewModel->processController(); }
    LogsView &page() { return m_page; }

    // Runs the client to its end and waits until the page shows every captured line.
    void run(const QJsonArray &steps)
    {
        QVERIFY(client.start(controller(), steps));
        QTRY_VERIFY_WITH_TIMEOUT(!controller().isRunning(), runTimeoutMs);
        settle();
    }

    // Lets the list announce the lines the ring holds.
    void settle()
    {
        auto *model = page().findChild<LogListModel *>();
        QTRY_COMPARE(model->rowCount(), int(controller().entryCount()));
        if (controller().entryCount() > 0) {
            const QString newest = controller().entryAt(controller().entryCount() - 1).text;
            QTRY_COMPARE(model->index(model->rowCount() - 1, 0).data().toString(), newest);
        }
    }

    void chooseFilter(const QString &value)
    {
        auto *segment = m_page.findChild<QPushButton *>(QStringLiteral("logsFilter_") + value);
        QVERIFY(segment);
        segment->click();
    }

    QListView *list() { return m_page.findChild<QListView *>(QStringLiteral("logsList")); }
    QPushButton *button(const char *name) { return m_page.findChild<QPushButton *>(QString::fromLatin1(name)); }
    QString tile(const char *name)
    {
        return m_page.findChild<StatusMetric *>(QString::fromLatin1(name))->value();
    }
    QLabel *errorLine() { return m_page.findChild<QLabel *>(QStringLiteral("logsError")); }
    QStringList rowTags()
    {
        QStringList tags;
        QAbstractItemModel *model = list()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            tags.append(model->index(row, 0).data(LogListModel::tagRole).toString());
        return tags;
    }

    RecordingWorkspace workspace;
    FakeClientRun client;

private:
    ViewModelFixture m_viewModel;
    LogsView m_page;
};

} // namespace

class TestLogsView final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Which lines each segment shows, in the ring's order, as copying writes them.
    void filters_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("tags");

        const QString status = eventText("status", {{"state", "running"}});
        const QString fatalErr = eventText("fatal_error", {{"error", "hub lost"}});
        const QString fatalOut = eventText("fatal_error", {{"error", "db locked"}});
        // Both streams are read on their own, so only each stream's order is fixed: the
        // stdout lines come first here because the client writes them with pauses.
        QTest::newRow("all") << "all"
                             << QStringList{line("stdout", "plain out"), line("stderr", "plain err"),
                                            line("stdout", status), line("stderr", fatalErr),
                                            line("stdout", fatalOut)}
                             << QStringList{"stdout", "stderr", "event", "event", "event"};
        QTest::newRow("stdout") << "stdout"
                                << QStringList{line("stdout", "plain out"), line("stdout", status),
                                               line("stdout", fatalOut)}
                                << QStringList{"stdout", "event", "event"};
        QTest::newRow("stderr") << "stderr" << QStringList{line("stderr", "plain err"), line("stderr", fatalErr)}
                                << QStringList{"stderr", "event"};
        QTest::newRow("events") << "event"
                                << QStringList{line("stdout", status), line("stderr", fatalErr), line("stdout", fatalOut)}
                                << QStringList{"event", "event", "event"};
        // Every stderr line, and fatal errors on either stream; the fatal stderr line once.
        QTest::newRow("errors") << "fatal"
                                << QStringList{line("stderr", "plain err"), line("stderr", fatalErr),
                                               line("stdout", fatalOut)}
                                << QStringList{"stderr", "event", "event"};
    }

    void filters()
    {
        QFETCH(QString, filter);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, tags);

        LogsPage page;
        QJsonArray steps;
        // A pause after each write keeps the two streams' lines in writing order.
        for (const QJsonValue &step : mixedLines()) {
            steps.append(step);
            steps.append(QJsonObject{{"sleep", 0.15}});
        }
        page.run(steps);
        page.chooseFilter(filter);

        QCOMPARE(page.page().visibleText(), lines.join(u'\n'));
        QCOMPARE(page.rowTags(), tags);
        QVERIFY(page.button("logsCopy")->isEnabled());
        page.button("logsCopy")->click();
        QCOMPARE(page.workspace.copiedTexts, QStringList{lines.join(u'\n')});
        QCOMPARE(page.viewModel().statusMessage(), QStringLiteral("日志已复制"));
    }

    // Values outside the segments show everything, as "all" does.
    void unknownFilterShowsEverything_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::newRow("all") << "all";
        QTest::newRow("empty") << "";
        QTest::newRow("upper case") << "STDERR";
        QTest::newRow("other") << "warnings";
    }

    void unknownFilterShowsEverything()
    {
        QFETCH(QString, filter);
        LogEntry out;
        out.stream = QStringLiteral("stdout");
        LogEntry err;
        err.stream = QStringLiteral("stderr");
        QVERIFY(LogFilterProxy::accepts(filter, out));
        QVERIFY(LogFilterProxy::accepts(filter, err));
    }

    void copyIsDisabledWhileNothingShows()
    {
        LogsPage page;
        QVERIFY(!page.button("logsCopy")->isEnabled());
        QVERIFY(page.button("logsClear")->isEnabled());
        page.button("logsClear")->click();
        QCOMPARE(page.controller().entryCount(), 0);

        page.run({FakeClientRun::err("only err\n")});
        QVERIFY(page.button("logsCopy")->isEnabled());
        page.chooseFilter("stdout");
        QCOMPARE(page.list()->model()->rowCount(), 0);
        QVERIFY(!page.button("logsCopy")->isEnabled());
        page.chooseFilter("stderr");
        QVERIFY(page.button("logsCopy")->isEnabled());
    }

    // Clearing empties the ring for everyone and leaves the run's outcome as it was.
    void clearKeepsExitCodeAndError()
    {
        LogsPage page;
        QCOMPARE(page.tile("logsExitCodeTile"), QStringLiteral("-"));
        QVERIFY(page.errorLine()->isHidden());

        page.run({FakeClientRun::out("one\n"), FakeClientRun::exitWith(1)});
        QCOMPARE(page.tile("logsStateTile"), QStringLiteral("启动失败"));
        QCOMPARE(page.tile("logsExitCodeTile"), QStringLiteral("1"));
        QVERIFY(!page.errorLine()->isHidden());
        QCOMPARE(page.errorLine()->text(), QStringLiteral("Python 客户端退出码 1"));
        QCOMPARE(page.errorLine()->textFormat(), Qt::PlainText);

        page.button("logsClear")->click();
        QCOMPARE(page.controller().entryCount(), 0);
        QCOMPARE(page.list()->model()->rowCount(), 0);
        QVERIFY(!page.button("logsCopy")->isEnabled());
        QCOMPARE(page.tile("logsExitCodeTile"), QStringLiteral("1"));
        QCOMPARE(page.tile("logsStateTile"), QStringLiteral("启动失败"));
        QCOMPARE(page.errorLine()->text(), QStringLiteral("Python 客户端退出码 1"));
        QVERIFY(!page.errorLine()->isHidden());
    }

    void stateTile_data()
    {
        QTest::addColumn<QJsonArray>("steps");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("exitCode");
        QTest::newRow("clean exit") << QJsonArray{} << "已退出" << "0";
        QTest::newRow("failed exit") << QJsonArray{FakeClientRun::exitWith(3)} << "启动失败" << "3";
    }

    void stateTile()
    {
        QFETCH(QJsonArray, steps);
        QFETCH(QString, state);
        QFETCH(QString, exitCode);
        LogsPage page;
        QCOMPARE(page.tile("logsStateTile"), QStringLiteral("未配置"));
        page.run(steps);
        QCOMPARE(page.tile("logsStateTile"), state);
        QCOMPARE(page.tile("logsExitCodeTile"), exitCode);
    }

    // A fatal-error event's text is the error line.
    void fatalEventIsTheErrorLine()
    {
        LogsPage page;
        page.run({FakeClientRun::err(FakeClientRun::eventLine("fatal_error", {{"error", "<b>hub</b> lost"}}))});
        QCOMPARE(page.errorLine()->text(), QStringLiteral("<b>hub</b> lost"));
        QCOMPARE(page.errorLine()->textFormat(), Qt::PlainText);
    }

    // A new page starts at the top; new lines scroll to the newest shown line, also with a
    // filter hiding them and once the ring is full; a filter change does not scroll.
    void followsNewLines()
    {
        LogsPage page;
        page.page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.page()));
        page.run({QJsonObject{{"flood", 300}}});
        QScrollBar *bar = page.list()->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());

        // Shown afresh: at the top, and a filter change leaves it there.
        LogsView second(PageContext{page.viewModel(), page.workspace});
        second.resize(900, 400);
        second.show();
        QVERIFY(QTest::qWaitForWindowExposed(&second));
        auto *secondList = second.findChild<QListView *>(QStringLiteral("logsList"));
        QCOMPARE(secondList->verticalScrollBar()->value(), 0);
        second.findChild<QPushButton *>(QStringLiteral("logsFilter_event"))->click();
        QTest::qWait(100);
        QCOMPARE(secondList->verticalScrollBar()->value(), 0);

        // stderr lines the filter hides still bring its last shown line to the bottom.
        page.chooseFilter("stdout");
        bar->setValue(0);
        page.run({QJsonObject{{"flood", 50}}, FakeClientRun::err("hidden\n")});
        QTRY_VERIFY(bar->maximum() > 0);
        QTRY_COMPARE(bar->value(), bar->maximum());

        // With the ring full the count no longer changes, and each new line still follows.
        page.chooseFilter("all");
        QVERIFY(page.client.start(page.controller(), {QJsonObject{{"flood", int(ChatProcessController::maxEntries) + 100}},
                                                       QJsonObject{{"sleep", 1.5}}, FakeClientRun::out("late\n")}));
        QTRY_COMPARE_WITH_TIMEOUT(page.controller().entryCount(), ChatProcessController::maxEntries, runTimeoutMs);
        page.settle();
        bar->setValue(0);
        QVERIFY(page.controller().entryAt(page.controller().entryCount() - 1).text != u"late");
        QTRY_VERIFY_WITH_TIMEOUT(!page.controller().isRunning(), runTimeoutMs);
        page.settle();
        QCOMPARE(page.controller().entryAt(page.controller().entryCount() - 1).text, QStringLiteral("late"));
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(bar->maximum() > 0);
    }

    // Under a flood the rows stay in step with the ring: same count, same newest line.
    void followsTheRingUnderAFlood()
    {
        LogsPage page;
        page.run({QJsonObject{{"flood", 6000}, {"batch", 64}}});
        QAbstractItemModel *model = page.list()->model();
        QCOMPARE(model->rowCount(), int(ChatProcessController::maxEntries));
        const LogEntry &newest = page.controller().entryAt(page.controller().entryCount() - 1);
        QCOMPARE(model->index(model->rowCount() - 1, 0).data().toString(), newest.text);
        const LogEntry &oldest = page.controller().entryAt(0);
        QCOMPARE(model->index(0, 0).data().toString(), oldest.text);
    }

    // No batch delay after the end: when the client is reported ended, the page already
    // shows its last line.
    void showsTheLastLineWhenTheClientEnds()
    {
        LogsPage page;
        QAbstractItemModel *model = page.list()->model();
        int rowsAtEnd = -1;
        QString newestAtEnd;
        QObject probe;
        connect(&page.controller(), &ChatProcessController::isRunningChanged, &probe, [&] {
            if (page.controller().isRunning() || model->rowCount() == 0)
                return;
            rowsAtEnd = model->rowCount();
            newestAtEnd = model->index(model->rowCount() - 1, 0).data().toString();
        });
        QVERIFY(page.client.start(page.controller(), {QJsonObject{{"flood", 6000}, {"batch", 64}}}));
        QTRY_VERIFY_WITH_TIMEOUT(!page.controller().isRunning(), runTimeoutMs);
        QCOMPARE(rowsAtEnd, int(page.controller().entryCount()));
        QCOMPARE(newestAtEnd, page.controller().entryAt(page.controller().entryCount() - 1).text);
    }

    // A page that goes mid-flood leaves the controller capturing on its own.
    void pageMayGoDuringAFlood()
    {
        FakeControlProgram fake;
        ViewModelFixture vm(projectConfig());
        RecordingWorkspace workspace;
        auto *page = new LogsView(PageContext{vm.viewModel(), workspace});
        page->show();
        FakeClientRun client;
        ChatProcessController &controller = *vm->processController();
        QVERIFY(client.start(controller, {QJsonObject{{"flood", 20000}, {"batch", 64}}}));
        QTRY_VERIFY(controller.entryCount() > 100);
        page->deleteLater();
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), runTimeoutMs);
        QCOMPARE(controller.entryCount(), ChatProcessController::maxEntries);
    }

    // At a font up to 6 points larger each tag is drawn whole before its line, and each
    // filter segment has room for its text.
    void tagsAndFilterStayWholeAtALargerFont_data()
    {
        QTest::addColumn<int>("points");
        for (int points : {0, 3, 6})
            QTest::addRow("+%d pt", points) << points;
    }

    void tagsAndFilterStayWholeAtALargerFont()
    {
        QFETCH(int, points);
        const LargerFont larger(points);
        LogsPage page;
        page.page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.page()));
        // Empty lines: a row's ink is its tag's alone.
        page.run({FakeClientRun::out("\n"), FakeClientRun::err("\n")});

        QListView *list = page.list();
        QAbstractItemModel *model = list->model();
        QCOMPARE(model->rowCount(), 2);
        const QFontMetrics tagMetrics(DesignSystem::captionFont());
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            const QString tag = index.data(LogListModel::tagRole).toString();
            QStyleOptionViewItem option;
            option.initFrom(list->viewport());
            option.rect = QRect(QPoint(0, 0), list->visualRect(index).size());
            QImage image(option.rect.size(), QImage::Format_ARGB32);
            image.fill(Qt::transparent);
            {
                QPainter painter(&image);
                list->itemDelegate()->paint(&painter, option, index);
            }
            int inkRight = -1;
            for (int y = 0; y < image.height(); ++y)
                for (int x = image.width() - 1; x > inkRight; --x)
                    if (qAlpha(image.pixel(x, y)) > 0)
                        inkRight = x;
            const int tagRight = tagMetrics.boundingRect(tag).right();
            QVERIFY2(inkRight >= tagRight - 1, qPrintable(QStringLiteral("%1 drawn to %2 of %3").arg(tag).arg(inkRight).arg(tagRight)));
        }
        for (const char *value : {"all", "stdout", "stderr", "event", "fatal"}) {
            QPushButton *segment = page.button((QByteArray("logsFilter_") + value).constData());
            QVERIFY(segment);
            const QStyle *style = segment->style();
            const int textRoom = segment->fontMetrics().horizontalAdvance(segment->text())
                + style->pixelMetric(QStyle::PM_ButtonMargin, nullptr, segment)
                + 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, segment);
            QVERIFY2(segment->width() >= textRoom, qPrintable(QStringLiteral("%1: %2 of %3").arg(value).arg(segment->width()).arg(textRoom)));
        }
    }
};

QTEST_MAIN(TestLogsView)
#include "TestLogsView.moc"
