// The environment page over the real view model and the fake project: its header, one
// row per check, the check it runs when shown without a report, and its re-check button.

#include "SetupPageTesting.h"
#include "views/components/ClippedLabel.h"
#include "views/components/DesignSystem.h"
#include "views/components/RowList.h"
#include "views/setup/EnvironmentView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMap>
#include <QPushButton>
#include <QStandardPaths>

#include <memory>

using namespace SetupPageTesting;
using namespace ViewModelTesting;

namespace {

using Page = ShownPage<EnvironmentView>;

// Drives the environment page with reports set directly on the view model or fetched through
// scripted command runs, then reads the header, the check rows and the number of runs. Showing the
// page without a report starts a check, so tests that want no such run set a report before
// creating the page. Answers are likewise registered before the page exists, and outstanding runs
// are settled before commands are counted. The records built here carry a fixed project root that
// the header test tells apart from the configured one.
EnvironmentCheckReport report(const QString &status, const QList<EnvironmentCheckItem> &checks = {})
{
    return EnvironmentCheckReport{status, QStringLiteral("/srv/chat"), QStringLiteral("pellan"), 1765000000.0, checks};
}

// The title is derived from the key, so key "a" is expected on the page as "检查 a". By default a
// check has a message but no repair hint.
EnvironmentCheckItem check(const QString &key, const QString &status, const QString &message = QStringLiteral("消息"),
                           const QString &repairHint = QString())
{
    return EnvironmentCheckItem{key, QStringLiteral("检查 ") + key, status, message, repairHint};
}

// Adds one check with the report's own status to the reply, so a successful run yields exactly one
// row.
QJsonObject checkReply(const QString &status)
{
    QJsonObject json = reportJson(status);
    json.insert("checks", QJsonArray{QJsonObject{{"key", "python"}, {"title", "Python"}, {"status", status},
                                                 {"message", "Python 3.11"}, {"repair_hint", ""}}});
    return ok({{"report", json}});
}

// Resolves the tone against the application's palette, so the expected colours follow the light or
// dark scheme in use.
QColor tone(DesignSystem::Tone tone)
{
    return DesignSystem::color(tone, QGuiApplication::palette());
}

// Counts the layout passes of the page's own widgets (outside the check rows) while it lives.
class LayoutPasses final : public QObject
{
public:
    explicit LayoutPasses(QWidget *page)
        : m_page(page)
    {
        // A filter on the application object sees events for widgets created later too, which a
        // filter on the page alone would miss.
        QApplication::instance()->installEventFilter(this);
    }
    ~LayoutPasses() override { QApplication::instance()->removeEventFilter(this); }

    int count() const { return m_count; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The type test comes first because the cast below is valid only for widgets.
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            // Restricts the count to this page, as the application-wide filter also sees events of
            // other windows.
            if ((widget == m_page || m_page->isAncestorOf(widget)) && !insideRow(widget))
                ++m_count;
        }
        // Lets the event continue to its widget. Returning true would swallow the layout request
        // and stop the very work being counted.
        return false;
    }

private:
    // Walks from the widget up through its parents, so a row and everything inside it are left
    // out. Their passes naturally grow with the number of checks and would hide the page's own.
    static bool insideRow(const QWidget *widget)
    {
        for (const QWidget *w = widget; w; w = w->parentWidget()) {
            if (w->objectName() == u"EnvironmentCheckRow")
                return true;
        }
        return false;
    }

    // Not owned; the page has to outlive the counter.
    QWidget *m_page;
    int m_count = 0;
};

} // namespace

class TestEnvironmentView final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Without a report: the configured root (an empty line without one) and one check.
    void withoutReport_data()
    {
        QTest::addColumn<bool>("withRoot");
        QTest::newRow("project root") << true;
        QTest::newRow("no project root") << false;
    }

    void withoutReport()
    {
        QFETCH(bool, withRoot);
        FakeControlProgram fake;
        // The sleep holds the reply back, so the state without a report can be read before the
        // result replaces it.
        fake.answer("environment check", QJsonObject{{"json", checkReply("warning")}, {"sleep", 0.2}});
        GlobalLauncherConfig config = projectConfig(QStringLiteral("pellan"));
        if (!withRoot)
            config.projectRoot.clear();
        ViewModelFixture vm(config);
        vm->setConfig(config);
        Page page(vm);
        QCOMPARE(labelText(page.get(), "reportLabel"), QStringLiteral("未检测"));
        QCOMPARE(labelText(page.get(), "reportProjectRoot"), withRoot ? root() : QString());
        // The root line stays visible even when its text is empty.
        QVERIFY(shown(page.get(), "reportProjectRoot"));
        // The placeholder is a single row with no divider after it.
        QCOMPARE(rowNames(find(page.get(), "checksList")), QStringList{"checksEmpty"});
        QCOMPARE(labelText(page.get(), "checksEmpty"), QStringLiteral("尚未运行环境检查。"));

        // Without a root no report will ever arrive, so waiting for one would just run into the
        // timeout.
        if (withRoot)
            QTRY_VERIFY_WITH_TIMEOUT(vm->environmentReport().has_value(), 60000);
        settleRuns(fake);
        if (!withRoot) {
            // A check without a root fails at once; the page keeps showing nothing.
            QVERIFY(!vm->environmentReport());
            QCOMPARE(labelText(page.get(), "reportLabel"), QStringLiteral("未检测"));
            return;
        }
        // Showing the page starts one check and no more.
        QCOMPARE(commandLines(fake), QStringList{"environment check"});
        QCOMPARE(labelText(page.get(), "reportLabel"), QStringLiteral("需注意"));
        // A divider follows the last row as well, so one check gives two entries.
        QCOMPARE(rowNames(find(page.get(), "checksList")), QStringList({"EnvironmentCheckRow", "divider"}));
    }

    void withReportNoCheck()
    {
        FakeControlProgram fake;
        ViewModelFixture vm(projectConfig(QStringLiteral("pellan")));
        vm->setEnvironmentReport(report(QStringLiteral("ok")));
        Page page(vm);
        // Showing the page a second time repeats the moment at which a check would start; the
        // existing report must prevent it both times.
        page.widget->hide();
        page.widget->show();
        settleRuns(fake);
        QVERIFY(commandLines(fake).isEmpty());
    }

    void header_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("ok") << "ok" << "就绪";
        QTest::newRow("warning") << "warning" << "需注意";
        QTest::newRow("error") << "error" << "有错误";
        // A status the page does not know is shown word for word instead of being mapped to a
        // label.
        QTest::newRow("other") << "degraded" << "degraded";
        // Matching is case-sensitive: "OK" counts as unknown and is echoed, while "ok" becomes
        // "就绪".
        QTest::newRow("OK") << "OK" << "OK";
    }

    void header()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        ViewModelFixture vm(projectConfig());
        vm->setEnvironmentReport(report(status));
        Page page(vm);
        QCOMPARE(labelText(page.get(), "reportLabel"), label);
        // The report's root, not the configured one.
        QCOMPARE(labelText(page.get(), "reportProjectRoot"), QStringLiteral("/srv/chat"));
        // A report without checks shows the header only.
        QVERIFY(rowNames(find(page.get(), "checksList")).isEmpty());
    }

    void checkRow_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("word");
        // The tone is stored as an int and cast back when the colours are compared.
        QTest::addColumn<int>("wordTone");
        QTest::newRow("ok") << "ok" << "OK" << int(DesignSystem::Tone::green);
        QTest::newRow("error") << "error" << "错误" << int(DesignSystem::Tone::red);
        QTest::newRow("warning") << "warning" << "提醒" << int(DesignSystem::Tone::orange);
        // Rows treat unknown statuses differently from the header: anything but the exact "ok" or
        // "error" falls back to the warning word and orange, even an empty status.
        QTest::newRow("OK") << "OK" << "提醒" << int(DesignSystem::Tone::orange);
        QTest::newRow("Error") << "Error" << "提醒" << int(DesignSystem::Tone::orange);
        QTest::newRow("empty") << "" << "提醒" << int(DesignSystem::Tone::orange);
    }

    void checkRow()
    {
        QFETCH(QString, status);
        QFETCH(QString, word);
        QFETCH(int, wordTone);
        ViewModelFixture vm(projectConfig());
        // The message contains markup so that a label interpreting it would be caught.
        vm->setEnvironmentReport(report(QStringLiteral("warning"), {check("a", status, "<b>缺少</b>", "运行 pip")}));
        Page page(vm);
        QWidget *row = find(page.get(), "EnvironmentCheckRow");
        QVERIFY(row);
        auto *state = find<QLabel>(row, "checkState");
        QCOMPARE(state->text(), word);
        QCOMPARE(state->palette().color(QPalette::WindowText), tone(DesignSystem::Tone(wordTone)));
        QCOMPARE(labelText(row, "checkTitle"), QStringLiteral("检查 a"));
        auto *message = find<QLabel>(row, "checkMessage");
        QCOMPARE(message->text(), QStringLiteral("<b>缺少</b>"));
        // QLabel returns the raw string from text() even when it renders it as rich text, so the
        // format has to be checked separately.
        QCOMPARE(message->textFormat(), Qt::PlainText);
        QVERIFY(message->textInteractionFlags() & Qt::TextSelectableByMouse);
        // The hint is orange whatever the state.
        auto *hint = find<QLabel>(row, "checkRepairHint");
        QCOMPARE(hint->text(), QStringLiteral("运行 pip"));
        QCOMPARE(hint->palette().color(QPalette::WindowText), tone(DesignSystem::Tone::orange));
    }

    void checksList()
    {
        ViewModelFixture vm(projectConfig());
        // The second check has neither message nor hint, which shows how the two empty texts are
        // treated differently.
        vm->setEnvironmentReport(report(QStringLiteral("error"), {check("a", "ok"), check("b", "error", "", "")}));
        Page page(vm);
        QWidget *list = find(page.get(), "checksList");
        QCOMPARE(rowNames(list),
                 QStringList({"EnvironmentCheckRow", "divider", "EnvironmentCheckRow", "divider"}));
        // Rows are found in the order of the checks, so index 1 is check "b".
        const QList<QWidget *> rows = list->findChildren<QWidget *>(QStringLiteral("EnvironmentCheckRow"));
        // An empty hint has no line; an empty message keeps its own.
        QVERIFY(!find(rows[1], "checkRepairHint"));
        QVERIFY(shown(rows[1], "checkMessage"));

        // A new report replaces the rows.
        vm->setEnvironmentReport(report(QStringLiteral("ok"), {check("c", "ok")}));
        // Compared at once, without an event loop turn: the list must already name only the new
        // row.
        QCOMPARE(rowNames(list), QStringList({"EnvironmentCheckRow", "divider"}));
        QCOMPARE(labelText(list, "checkTitle"), QStringLiteral("检查 c"));
    }

    // A check whose message or repair hint is a traceback of 10,000 lines lays out only
    // a bounded beginning of it; the record keeps it whole.
    void hugeCheckTextIsBounded_data()
    {
        QTest::addColumn<bool>("inHint");
        QTest::newRow("message") << false;
        QTest::newRow("repair hint") << true;
    }

    void hugeCheckTextIsBounded()
    {
        QFETCH(bool, inHint);
        QString traceback;
        // Builds about 509,000 characters, each line numbered so that the beginning can be told
        // from the rest.
        for (int i = 0; i < 10000; ++i)
            traceback += QStringLiteral("  File \"/srv/chat/src/app/module_") + QString::number(i) + QStringLiteral(".py\", line 12\n");
        ViewModelFixture vm(projectConfig());
        // The long text goes into one field and a short one into the other, so each label is
        // tested on its own.
        vm->setEnvironmentReport(report(QStringLiteral("error"), {check("python", "error", inHint ? QStringLiteral("失败") : traceback,
                                                                      inHint ? traceback : QStringLiteral("重装"))}));
        Page page(vm);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        auto *label = find<ClippedLabel>(page.get(), inHint ? "checkRepairHint" : "checkMessage");
        QVERIFY(label);
        QCOMPARE(label->fullText(), traceback);
        // The label is handed roughly 3% of the traceback at most, which keeps the cost of its
        // layout independent of the input's length.
        QVERIFY2(label->text().size() < 17000, qPrintable(QString::number(label->text().size())));
        // The kept part is the start of the text, not its end.
        QVERIFY(label->text().startsWith(QStringLiteral("  File \"/srv/chat/src/app/module_0.py\"")));
    }

    // A report arriving on the shown page replaces the rows in one step: the page around
    // the list is laid out as often for 1000 checks as for 100 (adding rows one by one
    // to a shown layout lays it out per row, quadratic in all), each row is built once, and
    // the same report again builds nothing.
    void arrivingReportLaysOutThePageOnce()
    {
        ViewModelFixture vm(projectConfig());
        // Starts with a report that has no checks, so no run interferes and the list is empty
        // before the first measurement.
        vm->setEnvironmentReport(report(QStringLiteral("ok")));
        Page page(vm);
        QVERIFY(QTest::qWaitForWindowExposed(page.get()));
        auto *list = find<RowList>(page.get(), "checksList");
        QMap<int, int> passes;
        for (const int count : {100, 1000}) {
            QList<EnvironmentCheckItem> checks;
            for (int i = 0; i < count; ++i)
                checks.append(check(QString::number(i), "warning", QStringLiteral("消息 ") + QString::number(i)));
            // Created after the checks are built and destroyed at the end of each round, so the
            // two sizes are counted separately.
            LayoutPasses counter(page.get());
            const int rebuildsBefore = list->rebuilds();
            vm->setEnvironmentReport(report(QStringLiteral("warning"), checks));
            // Replaced rows can outlive the update. Without this step the second round could find
            // the 100 old rows beside the 1000 new ones.
            dropReplacedRows();
            // Layout requests are posted events, so they must be delivered before the count is
            // read.
            QApplication::processEvents();
            passes[count] = counter.count();
            QCOMPARE(list->rebuilds(), rebuildsBefore + 1);
            QCOMPARE(list->findChildren<QWidget *>(QStringLiteral("EnvironmentCheckRow")).size(), count);

            // Equal content must be recognised by comparison, since this is a newly built report
            // and not the same object.
            vm->setEnvironmentReport(report(QStringLiteral("warning"), checks));
            QCOMPARE(list->rebuilds(), rebuildsBefore + 1);
        }
        // Allows two extra passes as slack. Adding rows one by one would cost hundreds more at
        // 1000 checks, so the limit still catches it.
        QVERIFY2(passes[1000] <= passes[100] + 2, qPrintable(QString::number(passes[100]) + " / " + QString::number(passes[1000])));
    }

    // Never disabled: each press is a check of its own; a failed one keeps the report.
    void recheck()
    {
        FakeControlProgram fake;
        // The answers are used in order: the first press succeeds and the second fails.
        fake.answer("environment check", QJsonArray{QJsonObject{{"json", checkReply("ok")}},
                                                    failure(QStringLiteral("检查失败"))});
        ViewModelFixture vm(projectConfig(QStringLiteral("pellan")));
        // Starting from "warning" means the header can only turn to "就绪" through the first press.
        vm->setEnvironmentReport(report(QStringLiteral("warning")));
        Page page(vm);
        auto *button = find<QPushButton>(page.get(), "recheckButton");
        button->click();
        QTRY_COMPARE_WITH_TIMEOUT(labelText(page.get(), "reportLabel"), QStringLiteral("就绪"), 60000);
        QVERIFY(button->isEnabled());
        button->click();
        // Waits on the message because a failed check leaves the header as it was, giving nothing
        // else to watch.
        QTRY_COMPARE_WITH_TIMEOUT(vm->statusMessage(), QStringLiteral("检查失败"), 60000);
        QCOMPARE(labelText(page.get(), "reportLabel"), QStringLiteral("就绪"));
        settleRuns(fake);
        // Both runs belong to the presses; showing the page added none because a report was
        // already there.
        QCOMPARE(runsOf(fake, "environment check"), 2);
    }
};

QTEST_MAIN(TestEnvironmentView)
#include "TestEnvironmentView.moc"
