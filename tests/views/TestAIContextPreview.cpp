// The lower end of the AI page: the file search with its selectable hits, the preview of
// what will be sent, the red error line and the summary.

#include "AIPageRig.h"

#include "views/ai/AIContextPreview.h"
#include "views/ai/AIFileResultRow.h"
#include "views/ai/AIStatusIcon.h"
#include "views/components/DisplayFormat.h"

#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

ProjectFileSearchResult file(const QString &id, qint64 size)
{
    ProjectFileSearchResult f = Records::fileHit(id, id + QStringLiteral(".md"), QStringLiteral("docs/") + id + QStringLiteral(".md"));
    f.size = size;
    return f;
}

// Reads the label as it stands now. The name must belong to a label on the page, since the result
// is used at once.
QString text(AIPageRig &rig, const char *name)
{
    return rig.find<QLabel>(QString::fromLatin1(name))->text();
}

} // namespace

// Each test builds its own AIPageRig, so no selection, setting or answer carries over. Tests
// change the view model or press the page's widgets, then read the other side: labels by object
// name, view model values, or the command lines that settle() returns.
class TestAIContextPreview final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other tests and points QStandardPaths at its test locations, so files
    // looked up through it are not the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void preview_data()
    {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<bool>("snippets");
        QTest::addColumn<qint64>("fileSize"); // -1: no file
        QTest::addColumn<QString>("providerText");
        QTest::addColumn<QString>("projectText");
        QTest::addColumn<QString>("fileText");

        const QString noFile = QStringLiteral("未选择文件，不会发送文件全文");
        // The cast to qint64 is needed: QTest compares a value's type with its column's at run
        // time, and a plain int would not match.
        QTest::newRow("built-in settings") << "" << "" << false << qint64(-1) << "未选择 / 未知" << "仅索引 metadata" << noFile;
        QTest::newRow("Ollama") << "ollama" << "http://127.0.0.1:11434" << true << qint64(-1) << "Ollama / 本地"
                                << "索引 metadata + 受限文件片段" << noFile;
        // 300000 bytes exceed the limit of 204800 (200 × 1024), so the text ends with the
        // truncation note. The provider type is the same as in the next row; the host decides
        // between local and remote.
        QTest::newRow("OpenAI-compatible on loopback")
            << "openai_compatible" << "http://localhost:1234" << false << qint64(300000) << "OpenAI-compatible / 本地"
            << "仅索引 metadata" << "docs/f1.md (" + DisplayFormat::fileSize(300000) + ")，会按上限截断";
        // Exactly 204800 bytes still counts as within the limit, so no note follows the size.
        QTest::newRow("OpenAI-compatible remote, file at the limit")
            << "openai_compatible" << "https://api.example.com" << false << qint64(204800) << "OpenAI-compatible / 远程"
            << "仅索引 metadata" << "docs/f1.md (" + DisplayFormat::fileSize(204800) + ")";
    }

    void preview()
    {
        QFETCH(QString, provider);
        QFETCH(QString, baseUrl);
        QFETCH(bool, snippets);
        QFETCH(qint64, fileSize);
        QFETCH(QString, providerText);
        QFETCH(QString, projectText);
        QFETCH(QString, fileText);

        AIPageRig rig;
        // The page is shown before the values are set, so the labels have to follow the view
        // model's changes and not just its state when they were built.
        rig.show();
        AISettings settings = AISettings::makeDefault();
        settings.providerType = provider;
        settings.baseUrl = baseUrl;
        rig.vm().setAiSettings(settings);
        rig.vm().setAiIncludeFileSnippets(snippets);
        // A negative size skips the call, which leaves the rig without a chosen file.
        if (fileSize >= 0)
            rig.vm().setAiSelectedFile(file(QStringLiteral("f1"), fileSize));
        QCOMPARE(text(rig, "previewProvider"), providerText);
        QCOMPARE(text(rig, "previewProjectSummary"), projectText);
        QCOMPARE(text(rig, "previewFileSummary"), fileText);
        QCOMPARE(text(rig, "previewFileLimit"), QStringLiteral("200 KB"));
    }

    // Searching lists the hits (30 at most, asked of the view model's own search); a press
    // selects one, moves the check mark and enables the summary.
    void fileSearchAndSelection()
    {
        AIPageRig rig;
        rig.actions().answer({{"ai search-files", Replies::ok("results", Replies::fileHits({"a1", "a2"}))}});
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        // Takes off the runs caused by opening the page, so the next settle() lists only later
        // ones.
        rig.settle();
        QVERIFY(!rig.find(QStringLiteral("fileResults"))->isVisible());
        QVERIFY(!rig.find<QPushButton>(QStringLiteral("summarizeFileButton"))->isEnabled());
        auto *query = rig.find<QLineEdit>(QStringLiteral("fileSearchField"));
        typeText(query, QStringLiteral("部署"));
        QTest::keyClicks(rig.find<QLineEdit>(QStringLiteral("fileExtensionField")), QStringLiteral(".md"));
        query->setFocus();
        QTest::keyClick(query, Qt::Key_Return);
        const QStringList runs = rig.settle();
        // value() gives an empty string past the end of the list, so a search that never ran fails
        // the comparison instead of stopping on an index assertion.
        QCOMPARE(runs.value(1),
                 QStringLiteral("ai search-files --profile alice --query 部署 --limit 30 --group-id g1 --extension .md"));
        QVERIFY(rig.find(QStringLiteral("fileResults"))->isVisible());
        const auto rows = rig.page().findChildren<AIFileResultRow *>();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->findChild<QLabel *>(QStringLiteral("fileSize"))->text(), DisplayFormat::fileSize(10));

        // The press has to reach the view model and come back to the rows, so both the stored id
        // and the icons are checked.
        QTest::mouseClick(rows[1], Qt::LeftButton);
        QCOMPARE(rig.vm().aiSelectedFile()->id, QStringLiteral("a2"));
        QVERIFY(rows[1]->isSelectedFile());
        QCOMPARE(rows[1]->findChild<AIStatusIcon *>()->systemImage(), QStringLiteral("checkmark.circle.fill"));
        QCOMPARE(rows[0]->findChild<AIStatusIcon *>()->systemImage(), QStringLiteral("doc.text"));
        QVERIFY(rig.find<QPushButton>(QStringLiteral("summarizeFileButton"))->isEnabled());
        QCOMPARE(text(rig, "previewFileSummary"), "docs/a2.md (" + DisplayFormat::fileSize(10) + ")");
        QTest::mouseClick(rows[0], Qt::LeftButton);
        QVERIFY(rows[0]->isSelectedFile() && !rows[1]->isSelectedFile());
    }

    void errorLineAndSummary()
    {
        AIPageRig rig;
        rig.show();
        auto *error = rig.find<QLabel>(QStringLiteral("aiErrorLine"));
        QWidget *result = rig.find(QStringLiteral("AIResultView"));
        QVERIFY(!error->isVisible());
        QVERIFY(!result->isVisible());
        // The tags are there on purpose: text() returns them for rich text too, so it is the
        // textFormat() check that proves they are shown as typed and not as bold.
        rig.vm().setAiErrorMessage(QStringLiteral("<b>连接失败</b>"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->text(), QStringLiteral("<b>连接失败</b>"));
        QCOMPARE(error->textFormat(), Qt::PlainText);
        QVERIFY(error->textInteractionFlags() & Qt::TextSelectableByMouse);
        rig.vm().setAiErrorMessage(QString());
        QVERIFY(!error->isVisible());

        rig.vm().setAiSummary(QStringLiteral("正在请求项目说明..."));
        QVERIFY(result->isVisible());
        QCOMPARE(text(rig, "summaryText"), QStringLiteral("正在请求项目说明..."));
        QVERIFY(result->height() >= 120);
    }

    // The summary from the project row carries the chosen file only with the snippet option.
    void projectSummaryRequest()
    {
        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        rig.vm().setAiSelectedFile(file(QStringLiteral("f7"), 10));
        // click() flips the box, so this relies on the option starting off; the next check
        // confirms that it is now on.
        rig.find<QCheckBox>(QStringLiteral("includeSnippetsToggle"))->click();
        QVERIFY(rig.vm().aiIncludeFileSnippets());
        QCOMPARE(text(rig, "previewProjectSummary"), QStringLiteral("索引 metadata + 受限文件片段"));
        rig.find<QPushButton>(QStringLiteral("summarizeProjectButton"))->click();
        const QStringList runs = rig.settle();
        QCOMPARE(runs.value(1),
                 QStringLiteral("ai project-summary --profile alice --group-id g1 --include-file-snippets --file-id f7"));
        // No answer is set in this test, so the text is the rig's own reply to the command.
        QCOMPARE(text(rig, "summaryText"), QStringLiteral("项目说明"));
    }

    // The rows add one name at a time, which fixes the order of preference: project name, then
    // group name, then the bare id.
    void projectPicker_data()
    {
        QTest::addColumn<bool>("withGroup");
        QTest::addColumn<bool>("withProject");
        QTest::addColumn<QString>("label");

        QTest::newRow("group id only") << false << false << "g1";
        QTest::newRow("group") << true << false << "组名";
        QTest::newRow("project") << true << true << "项目名";
    }

    void projectPicker()
    {
        QFETCH(bool, withGroup);
        QFETCH(bool, withProject);
        QFETCH(QString, label);

        AIPageRig rig;
        SyncOverview item = Records::syncItem(QStringLiteral("g1"));
        if (withGroup)
            item.group = GroupInfo{QStringLiteral("g1"), QStringLiteral("组名")};
        if (withProject) {
            ProjectInfo project;
            project.name = QStringLiteral("项目名");
            item.project = project;
        }
        rig.vm().setSyncItems({item});
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.vm().setProjectIndexStatus(ProjectIndexStatus::empty());
        rig.show();
        auto *picker = rig.find<QComboBox>(QStringLiteral("projectPicker"));
        QCOMPARE(picker->itemText(0), QStringLiteral("请选择项目"));
        QCOMPARE(picker->currentText(), label);
        QCOMPARE(text(rig, "indexedFileCount"), QStringLiteral("0 个已索引文件"));
        // An id no binding has shows no entry and is not written back.
        rig.vm().setSyncItems({});
        // -1 is no entry at all. Falling back to entry 0 would show the prompt as if nothing were
        // chosen while the view model still holds g1.
        QCOMPARE(picker->currentIndex(), -1);
        QCOMPARE(rig.vm().aiSelectedGroupID(), QStringLiteral("g1"));
        // Lets jobs started by the selection end before the rig is destroyed.
        rig.settle();
    }
};

QTEST_MAIN(TestAIContextPreview)
#include "TestAIContextPreview.moc"
