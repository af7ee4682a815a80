// The question section of the AI page: the question field's keys, what an ask sends, the
// conversation picker, the message bubbles and the cited sources.

#include "AIPageRig.h"

#include "views/components/ClippedLabel.h"
#include "views/ai/AIQuestionEdit.h"
#include "views/ai/AISourceRow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolButton>

namespace {

AIConversationMessage message(const QString &id, const QString &role, const QString &content)
{
    AIConversationMessage m;
    m.messageId = id;
    m.role = role;
    m.content = content;
    return m;
}

AIConversationSummary conversation(const QString &id, const QString &title)
{
    AIConversationSummary c;
    c.conversationId = id;
    c.title = title;
    return c;
}

AIRAGSource source(const std::optional<QString> &index, const QString &relativePath, const QString &absolutePath,
                   qint64 lineStart, qint64 lineEnd, const QString &snippet = QString())
{
    AIRAGSource s;
    s.sourceId = relativePath;
    s.sourceIndex = index;
    s.relativePath = relativePath;
    s.absolutePath = absolutePath;
    s.lineStart = lineStart;
    s.lineEnd = lineEnd;
    s.snippet = snippet;
    return s;
}

} // namespace

class TestAIQuestionSection final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The field's submission is never guarded: the view model checks and says why.
    void questionValidation_data()
    {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("status");

        QTest::newRow("no project") << "" << "为什么？" << "请选择项目";
        QTest::newRow("blanks and line breaks") << "g1" << " \n \n" << "请输入问题";
    }

    void questionValidation()
    {
        QFETCH(QString, group);
        QFETCH(QString, question);
        QFETCH(QString, status);

        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(group);
        rig.show();
        rig.settle();
        auto *field = rig.find<AIQuestionEdit>(QStringLiteral("questionField"));
        field->setFocus();
        field->setPlainText(question);
        QCOMPARE(rig.vm().aiQuestion(), question);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(rig.vm().statusMessage(), status);
        QCOMPARE(rig.settle(), QStringList());
        QCOMPARE(field->toPlainText(), question);
    }

    // Return submits; the question goes on standard input, the answer shows as two
    // bubbles and its sources, and the field empties.
    void askSendsTheQuestion()
    {
        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        auto *field = rig.find<AIQuestionEdit>(QStringLiteral("questionField"));
        field->setFocus();
        typeText(field, QStringLiteral("第一行"));
        QTest::keyClick(field, Qt::Key_Return, Qt::ShiftModifier);
        QTest::keyClicks(field, QStringLiteral("second"));
        QCOMPARE(rig.vm().aiQuestion(), QStringLiteral("第一行\nsecond"));
        QCOMPARE(rig.settle(), QStringList());

        QTest::keyClick(field, Qt::Key_Return);
        const QStringList runs = rig.settle();
        QVERIFY2(runs.contains(QStringLiteral(R"(ai ask --profile alice --group-id g1 <<< {"question":"第一行\nsecond"})")),
                 qPrintable(runs.join(u'\n')));
        QCOMPARE(field->toPlainText(), QString());
        QCOMPARE(rig.vm().aiSelectedConversationID(), QStringLiteral("c9"));
        QCOMPARE(rig.page().findChildren<AITintedPanel *>(QStringLiteral("messageBubble")).size(), 2);
        QCOMPARE(rig.page().findChildren<AISourceRow *>().size(), 1);
        QVERIFY(rig.find(QStringLiteral("answerSources"))->isVisible());
    }

    void returnKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("composing");
        QTest::addColumn<bool>("submits");
        QTest::addColumn<QString>("text");

        QTest::newRow("Return submits") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << true << "问";
        QTest::newRow("Enter submits") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true << "问";
        QTest::newRow("Shift+Return breaks the line") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false
                                                      << "问\n";
        QTest::newRow("Return while composing is the input method's")
            << int(Qt::Key_Return) << int(Qt::NoModifier) << true << false << "问\n";
    }

    void returnKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, composing);
        QFETCH(bool, submits);
        QFETCH(QString, text);

        AIQuestionEdit field;
        field.show();
        field.setPlainText(QStringLiteral("问"));
        field.moveCursor(QTextCursor::End);
        QSignalSpy submitted(&field, &AIQuestionEdit::submitted);
        if (composing) {
            QInputMethodEvent preedit(QStringLiteral("ni"), {});
            QCoreApplication::sendEvent(&field, &preedit);
            QVERIFY(field.isComposing());
        }
        QTest::keyClick(&field, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(submitted.size(), submits ? 1 : 0);
        if (!composing)
            QCOMPARE(field.toPlainText(), text);

        // Committing the composition ends it; Return then submits again.
        QInputMethodEvent commit;
        commit.setCommitString(QStringLiteral("你"));
        QCoreApplication::sendEvent(&field, &commit);
        QVERIFY(!field.isComposing());
        QTest::keyClick(&field, Qt::Key_Return);
        QCOMPARE(submitted.size(), submits ? 2 : 1);
    }

    // Only the user's choice acts: model updates of the list or the selection load nothing.
    void conversationPicker()
    {
        AIPageRig rig;
        rig.vm().setAiSelectedGroupID(QStringLiteral("g1"));
        rig.show();
        rig.settle();
        auto *picker = rig.find<QComboBox>(QStringLiteral("conversationPicker"));
        rig.vm().setAiConversations({conversation(QStringLiteral("c1"), QStringLiteral("部署问题")),
                                     conversation(QStringLiteral("c2"), QString())});
        QCOMPARE(picker->count(), 3);
        QCOMPARE(picker->itemText(0), QStringLiteral("新对话"));
        QCOMPARE(picker->itemText(1), QStringLiteral("部署问题"));
        QCOMPARE(picker->itemText(2), QStringLiteral("c2"));
        QCOMPARE(picker->currentIndex(), 0);
        rig.vm().setAiSelectedConversationID(QStringLiteral("c2"));
        QCOMPARE(picker->currentIndex(), 2);
        rig.vm().setAiSelectedConversationID(QStringLiteral("c-unknown"));
        QCOMPARE(picker->currentIndex(), -1);
        QCOMPARE(rig.settle(), QStringList());

        picker->setCurrentIndex(1);
        QCOMPARE(rig.vm().aiSelectedConversationID(), QStringLiteral("c1"));
        QCOMPARE(picker->currentIndex(), 1);
        QCOMPARE(rig.settle(), QStringList{"ai conversations show --profile alice --conversation-id c1"});

        rig.vm().setAiQuestion(QStringLiteral("typed"));
        picker->setCurrentIndex(0);
        QCOMPARE(rig.vm().aiSelectedConversationID(), QString());
        QCOMPARE(rig.vm().aiQuestion(), QString());
        QCOMPARE(rig.settle(), QStringList());
    }

    void bubbles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("speaker");
        QTest::addColumn<bool>("accent");

        QTest::newRow("user") << "user" << "我" << true;
        QTest::newRow("assistant") << "assistant" << "AI" << false;
        QTest::newRow("system") << "system" << "AI" << false;
        QTest::newRow("empty") << "" << "AI" << false;
        QTest::newRow("User with a capital") << "User" << "AI" << false;
    }

    // The content shows its characters: markup stays text.
    void bubbles()
    {
        QFETCH(QString, role);
        QFETCH(QString, speaker);
        QFETCH(bool, accent);

        AIPageRig rig;
        rig.show();
        const QString content = QStringLiteral("<b>粗体</b> &amp; <a href=\"x\">link</a>");
        rig.vm().setAiChatMessages({message(QStringLiteral("m1"), role, content)});
        const auto bubbles = rig.page().findChildren<AITintedPanel *>(QStringLiteral("messageBubble"));
        QCOMPARE(bubbles.size(), 1);
        QCOMPARE(bubbles[0]->tone(), accent ? DesignSystem::Tone::accent : DesignSystem::Tone::secondary);
        QCOMPARE(bubbles[0]->findChild<QLabel *>(QStringLiteral("messageSpeaker"))->text(), speaker);
        auto *text = bubbles[0]->findChild<QLabel *>(QStringLiteral("messageContent"));
        QCOMPARE(text->text(), content);
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QVERIFY(text->textInteractionFlags() & Qt::TextSelectableByMouse);
        rig.vm().setAiChatMessages({});
        QVERIFY(!rig.find(QStringLiteral("messageList"))->isVisible());
    }

    void sourceRows_data()
    {
        QTest::addColumn<AIRAGSource>("source");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("lines");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("citation");

        QTest::newRow("index and absolute path")
            << source(QStringLiteral("2"), "docs/guide.md", "/sync/g1/docs/guide.md", 12, 30) << "[2] docs/guide.md"
            << "L12-30" << "/sync/g1/docs/guide.md" << "[2] docs/guide.md:12-30";
        QTest::newRow("no index") << source(std::nullopt, "docs/guide.md", "", 12, 30) << "docs/guide.md" << "L12-30"
                                  << "docs/guide.md" << "[S] docs/guide.md:12-30";
        QTest::newRow("empty index, zero lines") << source(QString(), "a.md", "", 0, 0) << "a.md" << "L0-0" << "a.md"
                                                 << "[S] a.md:0-0";
    }

    void sourceRows()
    {
        QFETCH(AIRAGSource, source);
        QFETCH(QString, title);
        QFETCH(QString, lines);
        QFETCH(QString, path);
        QFETCH(QString, citation);

        AIPageRig rig;
        rig.show();
        rig.vm().setAiAnswerSources({source});
        auto *row = rig.page().findChild<AISourceRow *>();
        QVERIFY(row);
        QCOMPARE(row->findChild<ClippedLabel *>(QStringLiteral("sourceTitle"))->fullText(), title);
        QCOMPARE(row->findChild<QLabel *>(QStringLiteral("sourceLines"))->text(), lines);
        row->findChild<QToolButton *>(QStringLiteral("copySourcePath"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), path);
        row->findChild<QToolButton *>(QStringLiteral("copySourceCitation"))->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), citation);
        // Open and reveal follow the record-file rule; an empty or absent path opens nothing.
        row->findChild<QToolButton *>(QStringLiteral("openSource"))->click();
        row->findChild<QToolButton *>(QStringLiteral("revealSource"))->click();
        QVERIFY(rig.workspace().openedFiles.isEmpty());
        QCOMPARE(rig.workspace().revealedFiles, source.absolutePath.isEmpty() ? QStringList()
                                                                               : QStringList{source.absolutePath});
        QVERIFY(!row->findChild<QLabel *>(QStringLiteral("sourceSnippet")));
    }

    void openingAnExistingSource()
    {
        AIPageRig rig;
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("guide.md"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("text");
        out.close();
        rig.show();
        rig.vm().setAiAnswerSources({source(QStringLiteral("1"), "guide.md", file, 1, 2, QStringLiteral("一段\n两段\n三段"))});
        auto *row = rig.page().findChild<AISourceRow *>();
        row->findChild<QToolButton *>(QStringLiteral("openSource"))->click();
        QCOMPARE(rig.workspace().openedFiles, QStringList{file});
        auto *snippet = row->findChild<ClippedLabel *>(QStringLiteral("sourceSnippet"));
        QCOMPARE(snippet->fullText(), QStringLiteral("一段\n两段\n三段"));
        QVERIFY(snippet->text().count(u'\n') <= 1);
    }
};


QTEST_MAIN(TestAIQuestionSection)
#include "TestAIQuestionSection.moc"
