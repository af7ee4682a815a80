// The AI page's shell: the loads on being shown and on a change of the project, the
// buttons a running action or a missing project disables, the busy indicator and the
// confirmation before a document record leaves the local index.

#include "AIPageRig.h"

#include "views/components/BusyIndicator.h"

#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>

namespace {

QStringList loads(const QString &groupID, int times)
{
    const QString g = QStringLiteral(" --group-id ") + groupID;
    QStringList runs;
    for (int i = 0; i < times; ++i) {
        runs << "ai conversations list --profile alice" + g << "ai library list --profile alice --limit 100" + g
             << "ai library status --profile alice" + g;
    }
    runs.sort();
    return runs;
}

QList<SyncOverview> bindings(const QStringList &groupIDs)
{
    QList<SyncOverview> items;
    for (const QString &groupID : groupIDs)
        items.append(Records::syncItem(groupID));
    return items;
}

} // namespace

class TestAIPlaceholderView final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void onBeingShown_data()
    {
        QTest::addColumn<QStringList>("bindings");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("expectedGroup");
        QTest::addColumn<QStringList>("expectedRuns");
        QTest::addColumn<bool>("newConversation");

        // The first binding is chosen, and the change watch loads once more.
        QTest::newRow("first appearance picks the first binding")
            << QStringList{"g1", "g2"} << "" << "g1" << loads("g1", 2) << true;
        // The loads return without a project before running anything.
        QTest::newRow("no bindings") << QStringList{} << "" << "" << QStringList{} << false;
        QTest::newRow("returning with a project") << QStringList{"g1", "g2"} << "g2" << "g2" << loads("g2", 1) << false;
        QTest::newRow("a project without a binding stays") << QStringList{"g1"} << "gX" << "gX" << loads("gX", 1) << false;
    }

    void onBeingShown()
    {
        QFETCH(QStringList, bindings);
        QFETCH(QString, selected);
        QFETCH(QString, expectedGroup);
        QFETCH(QStringList, expectedRuns);
        QFETCH(bool, newConversation);

        AIPageRig rig;
        rig.vm().setSyncItems(::bindings(bindings));
        rig.vm().setAiSelectedGroupID(selected);
        rig.vm().setAiQuestion(QStringLiteral("typed"));
        rig.show();
        QCOMPARE(rig.vm().aiSelectedGroupID(), expectedGroup);
        QCOMPARE(rig.settleSorted(), expectedRuns);
        QCOMPARE(rig.vm().aiQuestion(), newConversation ? QString() : QStringLiteral("typed"));
    }

    // A page built but not shown yet does nothing; on its first show it loads once, from
    // the project it is shown with, and showing it again loads nothing more.
    void nothingUntilFirstShown()
    {
        AIPageRig rig;
        rig.vm().setSyncItems(bindings({"g1", "g2"}));
        rig.vm().setAiQuestion(QStringLiteral("typed"));
        AIPlaceholderView &page = rig.build();
        QCOMPARE(rig.settle(), QStringList());
        QCOMPARE(rig.vm().aiSelectedGroupID(), QString());

        // Not a change the page has seen: the value it is shown with.
        rig.vm().setAiSelectedGroupID(QStringLiteral("g2"));
        QCOMPARE(rig.settle(), QStringList());
        QCOMPARE(rig.vm().aiQuestion(), QStringLiteral("typed"));

        page.show();
        QCOMPARE(rig.vm().aiSelectedGroupID(), QStringLiteral("g2"));
        QCOMPARE(rig.settleSorted(), loads("g2", 1));
        QCOMPARE(rig.vm().aiQuestion(), QStringLiteral("typed"));

        page.hide();
        page.show();
        QCOMPARE(rig.settle(), QStringList());
    }

    // Built with nothing chosen, then shown: the first binding is chosen at the show, and
    // the change watch starts a new conversation and loads once more.
    void firstShowPicksTheFirstBinding()
    {
        AIPageRig rig;
        rig.vm().setSyncItems(bindings({"g1", "g2"}));
        rig.vm().setAiQuestion(QStringLiteral("typed"));
        AIPlaceholderView &page = rig.build();
        QCOMPARE(rig.settle(), QStringList());
        page.show();
        QCOMPARE(rig.vm().aiSelectedGroupID(), QStringLiteral("g1"));
        QCOMPARE(rig.settleSorted(), loads("g1", 2));
        QCOMPARE(rig.vm().aiQuestion(), QString());
    }

    void returningRunsTheLoadsAgain()
    {
        AIPageRig rig;
        rig.vm().setSyncItems(bindings({"g1"}));
        rig.show();
        QCOMPARE(rig.settleSorted(), loads("g1", 2));
        rig.vm().setAiQuestion(QStringLiteral("typed"));
        rig.close();
        rig.show();
        QCOMPARE(rig.settleSorted(), loads("g1", 1));
        QCOMPARE(rig.vm().aiQuestion(), QStringLiteral("typed"));
    }

    // The reload fills an empty selection while the page is shown: the page starts a new
    // conversation and loads that project beside the reload's own loads.
    void profileReloadChangingTheProject()
    {
        AIPageRig rig;
        rig.show();
        QCOMPARE(rig.settle(), QStringList());
        rig.vm().setAiQuestion(QStringLiteral("typed"));
        rig.vm().setAiChatMessages({Records::message(QStringLiteral("m1"))});
        TestSupport::await(rig.vm().reloadSelectedProfileState());
        QCOMPARE(rig.vm().aiSelectedGroupID(), QStringLiteral("g1"));
        const QStringList runs = rig.settle();
        QCOMPARE(runs.count("ai library status --profile alice --group-id g1"), 2);
        QCOMPARE(runs.count("ai conversations list --profile alice --group-id g1"), 2);
        QCOMPARE(rig.vm().aiQuestion(), QString());
        QVERIFY(rig.vm().aiChatMessages().isEmpty());
    }

    // Any change while the page is shown counts, also one made by the view model; the
    // value the page is shown with does not.
    void choosingAnotherProject()
    {
        AIPageRig rig;
        rig.vm().setSyncItems(bindings({"g1", "g2"}));
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        QCOMPARE(rig.settleSorted(), loads("g1", 1));
        auto *picker = rig.find<QComboBox>(QStringLiteral("projectPicker"));
        QCOMPARE(picker->currentText(), QStringLiteral("g1"));
        rig.vm().setAiQuestion(QStringLiteral("typed"));
        picker->setCurrentIndex(2);
        QCOMPARE(rig.vm().aiSelectedGroupID(), QStringLiteral("g2"));
        QCOMPARE(rig.settleSorted(), loads("g2", 1));
        QCOMPARE(rig.vm().aiQuestion(), QString());

        // "请选择项目" empties the selection; the loads then clear the library.
        picker->setCurrentIndex(0);
        QCOMPARE(rig.vm().aiSelectedGroupID(), QString());
        QCOMPARE(rig.settle(), QStringList());
        QVERIFY(rig.vm().aiDocumentSources().isEmpty());
        QCOMPARE(rig.find<QLabel>(QStringLiteral("noDocumentRecords"))->text(),
                 QStringLiteral("请选择项目后查看本机文档库记录"));
    }

    void disabledRule_data()
    {
        QTest::addColumn<bool>("working");
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("conversation");
        QTest::addColumn<bool>("fileChosen");
        // Button objectName → enabled, for the buttons of the page-wide table.
        QTest::addColumn<QStringList>("enabled");
        QTest::addColumn<QStringList>("disabled");

        QTest::newRow("idle with everything")
            << false << "g1" << "c1" << true
            << QStringList{"saveSettingsButton", "testConnectionButton", "summarizeProjectButton",
                           "refreshLibraryButton", "buildLibraryButton", "searchLibraryButton", "refreshRecordsButton",
                           "newConversationButton", "clearConversationButton", "deleteConversationButton",
                           "askButton", "searchFilesButton", "summarizeFileButton"}
            << QStringList{};
        QTest::newRow("working")
            << true << "g1" << "c1" << true
            << QStringList{"saveSettingsButton", "refreshLibraryButton", "newConversationButton",
                           "clearConversationButton", "deleteConversationButton"}
            << QStringList{"testConnectionButton", "summarizeProjectButton", "buildLibraryButton",
                           "searchLibraryButton", "refreshRecordsButton", "askButton", "searchFilesButton",
                           "summarizeFileButton"};
        QTest::newRow("no project, no conversation, no file")
            << false << "" << "" << false
            << QStringList{"saveSettingsButton", "testConnectionButton", "refreshLibraryButton",
                           "searchLibraryButton", "newConversationButton", "searchFilesButton"}
            << QStringList{"summarizeProjectButton", "buildLibraryButton", "refreshRecordsButton",
                           "clearConversationButton", "deleteConversationButton", "askButton",
                           "summarizeFileButton"};
    }

    void disabledRule()
    {
        QFETCH(bool, working);
        QFETCH(QString, group);
        QFETCH(QString, conversation);
        QFETCH(bool, fileChosen);
        QFETCH(QStringList, enabled);
        QFETCH(QStringList, disabled);

        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(group);
        rig.show();
        rig.settle();
        rig.vm().setAiSelectedConversationID(conversation);
        if (fileChosen)
            rig.vm().setAiSelectedFile(Records::fileHit(QStringLiteral("f1"), QStringLiteral("a.md"), QStringLiteral("a.md")));
        rig.vm().setIsAIWorking(working);

        for (const QString &name : enabled)
            QVERIFY2(rig.find<QPushButton>(name)->isEnabled(), qPrintable(name));
        for (const QString &name : disabled)
            QVERIFY2(!rig.find<QPushButton>(name)->isEnabled(), qPrintable(name));
        // Fields, pickers and toggles stay usable whatever runs.
        for (QWidget *field : rig.page().findChildren<QLineEdit *>())
            QVERIFY2(field->isEnabled(), qPrintable(field->objectName()));
        for (QWidget *picker : rig.page().findChildren<QComboBox *>())
            QVERIFY2(picker->isEnabled(), qPrintable(picker->objectName()));
        QVERIFY(rig.find<QPlainTextEdit>(QStringLiteral("questionField"))->isEnabled());
        QVERIFY(rig.find<QCheckBox>(QStringLiteral("includeSnippetsToggle"))->isEnabled());
        QCOMPARE(rig.find<BusyIndicator>(QStringLiteral("aiBusyIndicator"))->isVisible(), working);
        rig.vm().setIsAIWorking(false);
    }

    void deleteAlert_data()
    {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<bool>("confirm");

        QTest::newRow("cancel sends nothing") << "docs/a.md" << false;
        QTest::newRow("confirm sends the source id") << "docs/a.md" << true;
        QTest::newRow("empty path ends the message with the colon") << "" << true;
    }

    void deleteAlert()
    {
        QFETCH(QString, relativePath);
        QFETCH(bool, confirm);

        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        rig.vm().setAiDocumentSources({Records::documentSource(QStringLiteral("s7"), relativePath)});
        rig.find<QPushButton>(QStringLiteral("deleteDocument"))->click();

        QMessageBox *alert = rig.page().deleteAlert();
        QVERIFY(alert);
        QVERIFY(alert->isVisible());
        QCOMPARE(alert->windowTitle(), QStringLiteral("删除本机 AI 索引？"));
        QCOMPARE(alert->text(), QStringLiteral("只删除当前 profile 的本机 AI 文档库记录、chunks 和 FTS，不删除真实文件：")
                                    + relativePath);
        QCOMPARE(rig.page().sourcePendingDelete()->sourceId, QStringLiteral("s7"));

        alert->findChild<QPushButton *>(confirm ? QStringLiteral("confirmDeleteButton")
                                                : QStringLiteral("cancelDeleteButton"))
            ->click();
        QVERIFY(!rig.page().sourcePendingDelete());
        const QStringList runs = rig.settle();
        if (!confirm) {
            QCOMPARE(runs, QStringList());
            QCOMPARE(rig.vm().aiDocumentSources().size(), 1);
            return;
        }
        QCOMPARE(runs, (QStringList{"ai library delete --profile alice --group-id g1 --source-id s7",
                                    "ai library status --profile alice --group-id g1",
                                    "ai library list --profile alice --limit 100 --group-id g1"}));
        QCOMPARE(rig.vm().statusMessage(), QStringLiteral("已删除本机 AI 索引：") + relativePath);
    }

    // A page left while its removal runs: the job holds only the view model.
    void leavingDuringTheRemoval()
    {
        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        rig.vm().setAiDocumentSources({Records::documentSource(QStringLiteral("s7"), QStringLiteral("a.md"))});
        rig.find<QPushButton>(QStringLiteral("deleteDocument"))->click();
        rig.page().deleteAlert()->findChild<QPushButton *>(QStringLiteral("confirmDeleteButton"))->click();
        rig.close();
        QCOMPARE(rig.settle().size(), 3);
        QVERIFY(!rig.vm().isAIWorking());
    }
};

QTEST_MAIN(TestAIPlaceholderView)
#include "TestAIPlaceholderView.moc"
