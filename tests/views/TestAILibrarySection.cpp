// The local document library section: counts and their extras, the record rows by status,
// the placeholders, the first hits, and what its buttons and field start.

#include "AIPageRig.h"
#include "Appearance.h"
#include "Contrast.h"

#include "views/components/ClippedLabel.h"
#include "views/ai/AIDocumentSourceRow.h"
#include "views/ai/AISourceRow.h"
#include "views/ai/AIStatusIcon.h"
#include "views/components/DisplayFormat.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

#include <optional>

using Tone = DesignSystem::Tone;

namespace {

// Builds a record that varies by status, unless a test empties the name or the absolute path. The
// id follows the status, so record("deleted_local") has the id s-deleted_local, which
// searchAndRestore() expects in the command line. The relative path is fixed because it is the
// fallback when the other two are empty.
AIDocumentSource record(const QString &status, const QString &fileName = QStringLiteral("a.md"),
                        const QString &absolutePath = QStringLiteral("/sync/g1/docs/a.md"))
{
    AIDocumentSource source;
    source.sourceId = QStringLiteral("s-") + status;
    source.fileName = fileName;
    source.relativePath = QStringLiteral("docs/a.md");
    source.absolutePath = absolutePath;
    source.contentStatus = status;
    source.chunkCount = 3;
    source.size = 12000;
    // Zero stands for no known time: the row's detail line ends in "-" for it.
    source.updatedAt = 0;
    return source;
}

} // namespace

// Each test sets up its own rig; those that need certain counts, records or hits hand them
// straight to the view model. Where records are put in for a chosen project, the order matters:
// choose it, show the page and settle() first, so that a load still under way does not replace
// them.
class TestAILibrarySection final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void counts_data()
    {
        QTest::addColumn<std::optional<qint64>>("deleted");
        QTest::addColumn<qint64>("pending");
        QTest::addColumn<qint64>("stale");
        QTest::addColumn<QStringList>("shown");

        QTest::newRow("no extras") << std::optional<qint64>() << qint64(0) << qint64(0) << QStringList{};
        // An unset count and a count of 0 must look the same: the label is hidden in both.
        QTest::newRow("deleted 0") << std::optional<qint64>(0) << qint64(0) << qint64(0) << QStringList{};
        QTest::newRow("all extras") << std::optional<qint64>(2) << qint64(1) << qint64(4)
                                    << QStringList{"本机删除 2", "待处理 1", "需更新 4"};
    }

    void counts()
    {
        QFETCH(std::optional<qint64>, deleted);
        QFETCH(qint64, pending);
        QFETCH(qint64, stale);
        QFETCH(QStringList, shown);

        AIPageRig rig;
        rig.show();
        AILibraryStatus status = AILibraryStatus::empty();
        status.indexedSourceCount = 12;
        status.candidateCount = 40;
        status.chunkCount = 380;
        status.deletedLocalCount = deleted;
        status.pendingCount = pending;
        status.staleCount = stale;
        rig.vm().setAiLibraryStatus(status);
        QCOMPARE(rig.find<QLabel>(QStringLiteral("libraryCounts"))->text(), QStringLiteral("12/40 文件  380 chunks"));
        // Gathers only the labels on view, in the fixed order deleted, pending, stale, so one
        // comparison checks both their texts and that the others are hidden.
        QStringList visible;
        for (const char *name : {"libraryDeletedCount", "libraryPendingCount", "libraryStaleCount"}) {
            auto *label = rig.find<QLabel>(QString::fromLatin1(name));
            if (label->isVisible())
                visible << label->text();
        }
        QCOMPARE(visible, shown);
    }

    void withoutProject()
    {
        AIPageRig rig;
        rig.show();
        rig.settle();
        QCOMPARE(rig.find<QLabel>(QStringLiteral("libraryCounts"))->text(), QStringLiteral("0/0 文件  0 chunks"));
        // Building the library and refreshing its records depend on a chosen project; refreshing
        // the library does not, so its button stays usable.
        QVERIFY(!rig.find<QPushButton>(QStringLiteral("buildLibraryButton"))->isEnabled());
        QVERIFY(!rig.find<QPushButton>(QStringLiteral("refreshRecordsButton"))->isEnabled());
        QVERIFY(rig.find<QPushButton>(QStringLiteral("refreshLibraryButton"))->isEnabled());
        QCOMPARE(rig.find<QLabel>(QStringLiteral("noDocumentRecords"))->text(), QStringLiteral("请选择项目后查看本机文档库记录"));
        QVERIFY(!rig.find(QStringLiteral("documentRecords"))->isVisible());
    }

    // The last two rows cover codes the page has no words for: queued is shown as it came and an
    // empty code as a dash, both in the secondary tone. Only deleted_local swaps the icon and
    // offers restore in place of delete.
    void records_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Tone>("tone");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("lastButton");

        QTest::newRow("indexed") << "indexed" << "已索引" << Tone::secondary << "doc.text" << "deleteDocument";
        QTest::newRow("pending") << "pending" << "待构建" << Tone::orange << "doc.text" << "deleteDocument";
        QTest::newRow("stale") << "stale" << "需更新" << Tone::orange << "doc.text" << "deleteDocument";
        QTest::newRow("missing") << "missing" << "文件缺失" << Tone::red << "doc.text" << "deleteDocument";
        QTest::newRow("skipped") << "skipped" << "已跳过" << Tone::secondary << "doc.text" << "deleteDocument";
        QTest::newRow("error") << "error" << "错误" << Tone::red << "doc.text" << "deleteDocument";
        QTest::newRow("deleted_local") << "deleted_local" << "本机已删除" << Tone::secondary << "doc.badge.minus"
                                       << "restoreDocument";
        QTest::newRow("unknown code") << "queued" << "queued" << Tone::secondary << "doc.text" << "deleteDocument";
        QTest::newRow("empty") << "" << "-" << Tone::secondary << "doc.text" << "deleteDocument";
    }

    // A record's open-file button reads against its row in both palettes, also one that
    // turned dark after the page was built, and looks unavailable when disabled.
    void openButtonReadsAndShowsItsState_data() { Appearance::rows(); }

    void openButtonReadsAndShowsItsState()
    {
        QFETCH(bool, dark);
        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        // Two records put both states on one page: the open button is enabled for the indexed one
        // and disabled for the locally deleted one.
        rig.vm().setAiDocumentSources({record(QStringLiteral("indexed")), record(QStringLiteral("deleted_local"))});
        // Switched once the rows exist, so a colour fixed while building them can show up as too
        // little contrast.
        const Appearance::Switch appearance(dark);
        QCoreApplication::processEvents();
        QToolButton *enabled = nullptr;
        QToolButton *disabled = nullptr;
        // The conditional picks which pointer to assign. The check below needs both to be set, so
        // the test fails if the two records gave buttons of one state only.
        for (auto *button : rig.page().findChildren<QToolButton *>(QStringLiteral("openDocument")))
            (button->isEnabled() ? enabled : disabled) = button;
        QVERIFY(enabled && disabled && enabled->isVisible() && disabled->isVisible());
        const Contrast::Ink available = Contrast::measureIn(enabled);
        const Contrast::Ink unavailable = Contrast::measureIn(disabled);
        const QString drawn = QStringLiteral("%1 on %2, disabled %3 on %4")
                                  .arg(available.ink.name(), available.background.name(), unavailable.ink.name(),
                                       unavailable.background.name());
        // The first limit compares the icon with its own background, 3:1 at least. The second
        // compares the two inks with each other, because a disabled button need not be readable
        // but must look different from an enabled one.
        QVERIFY2(available.ratio() >= 3.0, qPrintable(drawn));
        QVERIFY2(Contrast::ratio(available.ink, unavailable.ink) >= 1.5, qPrintable(drawn));
    }

    void records()
    {
        QFETCH(QString, status);
        QFETCH(QString, label);
        QFETCH(Tone, tone);
        QFETCH(QString, icon);
        QFETCH(QString, lastButton);

        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        rig.vm().setAiDocumentSources({record(status)});
        auto *row = rig.page().findChild<AIDocumentSourceRow *>();
        QVERIFY(row);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("sourceStatus"))->text(), label);
        QCOMPARE(AIDocumentSourceRow::statusColor(status), tone);
        auto *statusIcon = row->findChild<AIStatusIcon *>(QStringLiteral("statusIcon"));
        QCOMPARE(statusIcon->systemImage(), icon);
        QCOMPARE(statusIcon->tone(), tone);
        QVERIFY(row->findChild<QPushButton *>(lastButton));
        // A locally deleted record cannot be opened or revealed, but its path can still be copied,
        // so copyDocumentPath is expected to be enabled for every status here.
        const bool removed = status == u"deleted_local";
        QCOMPARE(row->findChild<QToolButton *>(QStringLiteral("openDocument"))->isEnabled(), !removed);
        QCOMPARE(row->findChild<QToolButton *>(QStringLiteral("revealDocument"))->isEnabled(), !removed);
        QVERIFY(row->findChild<QToolButton *>(QStringLiteral("copyDocumentPath"))->isEnabled());
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("sourceDetail"))->text(), QStringLiteral("3 chunks  ") + DisplayFormat::fileSize(12000) + QStringLiteral("  -"));

        // The same row pointer is used after the flag changes, so the button has to be updated in
        // place; rebuilding the rows here would leave the pointer dangling.
        rig.vm().setIsAIWorking(true);
        QVERIFY(!row->findChild<QPushButton *>(lastButton)->isEnabled());
        rig.vm().setIsAIWorking(false);
        QVERIFY(row->findChild<QPushButton *>(lastButton)->isEnabled());
    }

    // No file name shows the path as the name; no absolute path disables open and reveal
    // and copies the relative path.
    void recordWithoutNameOrPath()
    {
        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        // The status missing keeps open and reveal enabled when there is a path, as records()
        // checks, so here the empty path alone disables them.
        rig.vm().setAiDocumentSources({record(QStringLiteral("missing"), QString(), QString())});
        auto *row = rig.page().findChild<AIDocumentSourceRow *>();
        QCOMPARE(row->findChild<ClippedLabel *>(QStringLiteral("sourceName"))->fullText(), QStringLiteral("docs/a.md"));
        QVERIFY(!row->findChild<QToolButton *>(QStringLiteral("openDocument"))->isEnabled());
        QVERIFY(!row->findChild<QToolButton *>(QStringLiteral("revealDocument"))->isEnabled());
        row->findChild<QToolButton *>(QStringLiteral("copyDocumentPath"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("docs/a.md"));
    }

    void noRecordsWithAProject()
    {
        AIPageRig rig;
        // The empty list has to be set as the answer before the project is chosen and loaded. With
        // a project the placeholder says there are no records; without one, withoutProject()
        // expects a request to choose one.
        rig.actions().answer({{"ai library list", Replies::ok("result", Replies::sourceList({}))}});
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        QCOMPARE(rig.find<QLabel>(QStringLiteral("noDocumentRecords"))->text(), QStringLiteral("暂无文档记录"));
        QVERIFY(rig.find(QStringLiteral("noDocumentRecords"))->isVisible());
    }

    // Of twenty hits the first six show.
    void firstSixHits()
    {
        AIPageRig rig;
        rig.show();
        QList<AIRAGSource> hits;
        for (int i = 0; i < 20; ++i)
            hits.append(Records::ragSource(QStringLiteral("h%1").arg(i), QStringLiteral("doc%1.md").arg(i)));
        // The ids run from h0 to h19, so h0 first and h5 last show that the list is cut at its end
        // and keeps its order.
        rig.vm().setAiLibrarySearchResults(hits);
        QWidget *block = rig.find(QStringLiteral("libraryHits"));
        const auto rows = block->findChildren<AISourceRow *>();
        QCOMPARE(rows.size(), 6);
        QCOMPARE(rows.first()->source().sourceId, QStringLiteral("h0"));
        QCOMPARE(rows.last()->source().sourceId, QStringLiteral("h5"));
        rig.vm().setAiLibrarySearchResults({});
        QVERIFY(!block->isVisible());
    }

    // The field submits while "检索" is disabled; the search text goes on standard input.
    void searchAndRestore()
    {
        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        // Turns the button off without a job running, so the search that follows can only come
        // from Return in the field.
        rig.vm().setIsAIWorking(true);
        auto *field = rig.find<QLineEdit>(QStringLiteral("librarySearchField"));
        QVERIFY(!rig.find<QPushButton>(QStringLiteral("searchLibraryButton"))->isEnabled());
        typeText(field, QStringLiteral("部署"));
        QCOMPARE(rig.vm().aiLibrarySearchQuery(), QStringLiteral("部署"));
        QTest::keyClick(field, Qt::Key_Return);
        QStringList runs = rig.settle();
        // Index 0 because the earlier settle() already took the runs from opening the page; the
        // second list below likewise starts afresh with the restore.
        QCOMPARE(runs.value(0), QStringLiteral(R"(ai library search --profile alice --limit 20 --group-id g1 <<< {"query":"部署"})"));

        // Needed before the click: the restore button is disabled while work goes on, and click()
        // does nothing on a disabled button.
        rig.vm().setIsAIWorking(false);
        rig.vm().setAiDocumentSources({record(QStringLiteral("deleted_local"))});
        rig.find<QPushButton>(QStringLiteral("restoreDocument"))->click();
        runs = rig.settle();
        QCOMPARE(runs.value(0), QStringLiteral("ai library restore --profile alice --group-id g1 --source-id s-deleted_local"));
        // The message may arrive after the command has ended, so the comparison is retried until
        // it matches or times out.
        QTRY_COMPARE(rig.vm().statusMessage(), QStringLiteral("已恢复文档记录，重新构建后生效：docs/a.md"));
    }
};


// Supplies main() with the application object the widgets need. The .moc include after it is
// needed because the class with Q_OBJECT is defined in this source file.
QTEST_MAIN(TestAILibrarySection)
#include "TestAILibrarySection.moc"
