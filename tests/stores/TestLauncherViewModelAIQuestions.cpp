// Questions, conversations and the copy operations of the AI page's view model, against
// the fake control program.

#include "ProjectActionRig.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

using namespace Replies;
using Action = ProjectActionRig::Action;
using Prepare = ProjectActionRig::Prepare;

namespace {

// Builds a step that fills the AI page with recognisable old values: source r-0, list c0, "old
// error" and the status "earlier". A test can then tell a value that was cleared or replaced from
// one left alone. The lambda captures by copy because it runs after this function has returned.
Prepare conversationOnScreen(const QString &groupID, const QString &conversationID, const QString &question)
{
    return [=](LauncherViewModel &vm) {
        vm.setAiSelectedGroupID(groupID);
        vm.setAiSelectedConversationID(conversationID);
        // Only an open conversation gets messages. With an empty id the screen starts without any,
        // so the first answer must yield exactly u-1,a-1, while in c9 it has to be appended behind
        // u-0,a-0.
        if (!conversationID.isEmpty())
            vm.setAiChatMessages({Records::message(QStringLiteral("u-0")), Records::message(QStringLiteral("a-0"))});
        vm.setAiAnswerSources({Records::ragSource(QStringLiteral("r-0"))});
        vm.setAiConversations({Records::conversation(QStringLiteral("c0"))});
        vm.setAiQuestion(question);
        vm.setAiErrorMessage(QStringLiteral("old error"));
        vm.setStatusMessage(QStringLiteral("earlier"));
    };
}

// Makes an answers object in which a single command is refused with the given text. The key holds
// just the command words, such as "ai ask", without the options. Commands that are not named keep
// the rig's standard replies.
QJsonObject refusing(const char *words, const QString &text)
{
    return QJsonObject{{QString::fromUtf8(words), refused(text)}};
}

// Every question starts with this run, so it is the first entry in each row of ask_data, and the
// only one when it is refused.
const QString save = QStringLiteral(R"(ai settings save --profile alice --provider-type "" --base-url "")");
const QString listRun = QStringLiteral("ai conversations list --profile alice --group-id g1");
const QString securityRun = QStringLiteral("security status --profile alice");
// What a successful save leaves in the digest: the settings from the reply and a cleared dirty
// flag. Rows in which the save goes through add it even if a later run fails.
const ChangeMap saved{{"aiSettings", "ollama|http://127.0.0.1:11434|saved-model"}, {"aiSettingsDirty", "false"}};
// The busy flag goes up once and comes down once per question. ask() expects this pair in the
// failing rows too, so an early exit must also reset the flag.
const QStringList busy{"isAIWorking=true", "isAIWorking=false"};

// Builds the expected ask run, with the request body after "<<<". The flag has to bring its own
// leading space: " --conversation-id c9" and "还有呢" give "... --group-id g1 --conversation-id c9
// <<< {"question":"还有呢"}". The question is inserted without JSON escaping, so use texts without
// quotes or backslashes.
QString askRun(const QString &conversationFlag, const QString &question)
{
    return QStringLiteral("ai ask --profile alice --group-id g1") + conversationFlag + QStringLiteral(R"( <<< {"question":")")
           + question + QStringLiteral("\"}");
}

// Lets a plain call stand where an Action is expected. The co_return turns the lambda into a
// coroutine, and since QCoro tasks start at once, the step has already run when the task is
// returned. A co_await placed before step(vm) would break that and could outlive the closure
// holding the step.
Action ready(std::function<void(LauncherViewModel &)> step)
{
    return [step](LauncherViewModel &vm) -> QCoro::Task<> {
        step(vm);
        co_return;
    };
}

} // namespace

// Each test body builds its own rig, so rows share no view model state. Most tests follow one
// pattern: prepare the screen, take a digest, act, then compare the runs and the whole digest.
// Comparing all of it means a property that a row does not list must have stayed the same.
class TestLauncherViewModelAIQuestions final : public QObject
{
    Q_OBJECT

private slots:
    // The project is checked before the question; neither check runs anything or touches
    // the busy flag.
    void validation_data()
    {
        QTest::addColumn<QString>("groupID");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");

        // Both checks would fail here, but just the project's message appears, which fixes their
        // order.
        QTest::newRow("no project, no question") << "" << "" << "请选择项目";
        QTest::newRow("no project comes first") << "" << "为什么？" << "请选择项目";
        QTest::newRow("blanks and line breaks") << "g1" << " \n\t \r\n" << "请输入问题";
        // U+3000 is the full-width space of Chinese input. It counts as white space, so two of
        // them trim to an empty question.
        QTest::newRow("ideographic blanks") << "g1" << QStringLiteral("\u3000\u3000") << "请输入问题";
    }

    void validation()
    {
        QFETCH(QString, groupID);
        QFETCH(QString, question);
        QFETCH(QString, message);

        ProjectActionRig rig;
        conversationOnScreen(groupID, QString(), question)(rig.vm());
        const ChangeMap before = rig.digest();
        TestSupport::await(rig.vm().askAIQuestion());
        QCOMPARE(rig.takeRuns(), QStringList());
        // The status line is the single difference. "old error" stays in the page's error line and
        // the question keeps its blanks, so validation neither clears nor trims what is shown.
        QCOMPARE(ProjectActionRig::lines(rig.digest()),
                 ProjectActionRig::lines(plus(before, {{"statusMessage", message}})));
        QCOMPARE(rig.takeLog(), QStringList());
    }

    // The question's four runs and what its answer shows; a failure goes to the AI page's
    // error line and the status line and keeps what was already shown.
    void ask_data()
    {
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<ChangeMap>("changes");

        // The blanks and the line break around the text are there for the trimming: the run built
        // by firstAsk carries the bare "为什么？", while rows that fail before an answer expect the
        // typed text back untouched.
        const Prepare newConversation = conversationOnScreen("g1", "", "  为什么？ \n");
        const Prepare inConversation = conversationOnScreen("g1", "c9", "还有呢");
        const QString firstAsk = askRun("", "为什么？");
        const QString nextAsk = askRun(" --conversation-id c9", "还有呢");
        // The changes that the standard answer and list reply bring. Rows lay their own entries
        // over it with plus(), where the later map wins: r-2 in a row replaces the r-1 given here.
        const ChangeMap answered{{"aiSelectedConversationID", "c9"}, {"aiAnswerSources", "r-1"}, {"aiQuestion", ""},
                                 {"aiErrorMessage", ""},           {"aiConversations", "c9,c1"}};

        QTest::newRow("first question of a new conversation is sent trimmed without an id")
            << newConversation << QJsonObject() << QStringList{save, firstAsk, listRun, securityRun}
            << plus(plus(saved, answered), {{"aiChatMessages", "u-1,a-1"}, {"securityStatus", "report"}});
        // New messages are appended, u-0,a-0 and then u-2,a-2, but the sources are replaced: r-0
        // is gone and only r-2 is left, since they belong to the latest answer.
        QTest::newRow("next question goes to the current conversation")
            << inConversation << QJsonObject{{"ai ask", ok("result", answer("c9", "2"))}}
            << QStringList{save, nextAsk, listRun, securityRun}
            << plus(plus(saved, answered),
                    {{"aiChatMessages", "u-0,a-0,u-2,a-2"}, {"aiAnswerSources", "r-2"}, {"securityStatus", "report"}});
        // The two flags of answer() choose which messages the reply contains. Here the user's one
        // is left out, and the list grows by a-3 alone, with no entry made up from the typed
        // question.
        QTest::newRow("answer without the user's message")
            << inConversation << QJsonObject{{"ai ask", ok("result", answer("c9", "3", false, true))}}
            << QStringList{save, nextAsk, listRun, securityRun}
            << plus(plus(saved, answered),
                    {{"aiChatMessages", "u-0,a-0,a-3"}, {"aiAnswerSources", "r-3"}, {"securityStatus", "report"}});
        // The id comes from the reply, c7 instead of the usual c9. The message list is not in the
        // changes, so it stays empty, yet the question is cleared and the list and report still
        // follow.
        QTest::newRow("answer with neither message still sets its conversation and sources")
            << newConversation << QJsonObject{{"ai ask", ok("result", answer("c7", "4", false, false))}}
            << QStringList{save, firstAsk, listRun, securityRun}
            << plus(plus(saved, answered),
                    {{"aiSelectedConversationID", "c7"}, {"aiAnswerSources", "r-4"}, {"securityStatus", "report"}});
        // The changes leave out `saved`, so the settings and the dirty flag remain as they were.
        // The error text appears in two places, the page's error line and the status line.
        QTest::newRow("save fails: nothing asked, the question stays")
            << newConversation << refusing("ai settings save", "保存失败") << QStringList{save}
            << ChangeMap{{"aiErrorMessage", "保存失败"}, {"statusMessage", "保存失败"}};
        // The save came first and is not rolled back, so its changes appear next to the error. The
        // messages, sources and question are those from before.
        QTest::newRow("question fails: the typed text stays")
            << inConversation << refusing("ai ask", "模型不可达") << QStringList{save, nextAsk}
            << plus(saved, {{"aiErrorMessage", "模型不可达"}, {"statusMessage", "模型不可达"}});
        // A reply can say ok and still be unusable. Without a result it is treated as unreadable
        // output, the raw text is quoted in the message, and neither the list nor the report is
        // fetched.
        QTest::newRow("answer without a result")
            << inConversation << QJsonObject{{"ai ask", QJsonObject{{"json", QJsonObject{{"ok", true}}}}}}
            << QStringList{save, nextAsk}
            << plus(saved, {{"aiErrorMessage", R"(无法解析 control CLI 输出: {"ok":true})"},
                            {"statusMessage", R"(无法解析 control CLI 输出: {"ok":true})"}});
        // The answer is put on screen before the list is requested, so a refused list cannot take
        // it back. The last map restores c0 over the "c9,c1" from `answered`, and the report is
        // not requested.
        QTest::newRow("list fails: the answer stays shown")
            << newConversation << refusing("ai conversations list", "列表失败") << QStringList{save, firstAsk, listRun}
            << plus(plus(saved, answered), {{"aiChatMessages", "u-1,a-1"}, {"aiConversations", "c0"},
                                            {"aiErrorMessage", "列表失败"}, {"statusMessage", "列表失败"}});
        QTest::newRow("report fails: the answer and the list stay")
            << newConversation << refusing("security status", "报告失败")
            << QStringList{save, firstAsk, listRun, securityRun}
            << plus(plus(saved, answered),
                    {{"aiChatMessages", "u-1,a-1"}, {"aiErrorMessage", "报告失败"}, {"statusMessage", "报告失败"}});
    }

    void ask()
    {
        QFETCH(Prepare, prepare);
        QFETCH(QJsonObject, answers);
        QFETCH(QStringList, runs);
        QFETCH(ChangeMap, changes);

        ProjectActionRig rig;
        // The replies must be set before the question starts, as the first run begins within the
        // call to askAIQuestion().
        rig.answer(answers);
        prepare(rig.vm());
        const ChangeMap before = rig.digest();
        TestSupport::await(rig.vm().askAIQuestion());
        QCOMPARE(rig.takeRuns(), runs);
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(ProjectActionRig::changed(before, changes)));
        QCOMPARE(rig.takeLog(), busy);
    }

    // An answer that arrives after the user opened another conversation or started a new
    // one stays in its own conversation: the screen keeps what the user opened, the list is
    // refreshed as usual. A switch before the question was sent sends it from the new screen.
    void answerForAConversationLeftMeanwhile_data()
    {
        QTest::addColumn<bool>("afterSending");
        QTest::addColumn<Action>("userStep");
        // The conversation flag expected in the sent question. It shows which conversation was
        // current at the moment of sending, whatever is on the screen at the end.
        QTest::addColumn<QString>("sentFlag");
        QTest::addColumn<ChangeMap>("changes");

        const Action startNew = ready([](LauncherViewModel &vm) { vm.startNewAIConversation(); });
        const Action openOther = [](LauncherViewModel &vm) { return vm.loadAIConversation(QStringLiteral("c2")); };
        // Common to all three rows, because the list and the report do not depend on the open
        // conversation. The save's changes are absent here, as the test already adds them to its
        // starting digest.
        const ChangeMap listed{{"aiConversations", "c9,c1"}, {"aiErrorMessage", ""}, {"securityStatus", "report"}};

        QTest::newRow("new conversation after sending")
            << true << startNew << " --conversation-id c9"
            << plus(listed, {{"aiSelectedConversationID", ""}, {"aiChatMessages", ""}, {"aiAnswerSources", ""},
                             {"aiQuestion", ""}});
        // m5,m6 are the messages of the opened conversation, with nothing from the answer to c9
        // behind them. Opening a conversation keeps the typed text, as conversations_data shows,
        // so the empty question here comes from the ask itself.
        QTest::newRow("another conversation opened after sending")
            << true << openOther << " --conversation-id c9"
            << plus(listed, {{"aiSelectedConversationID", "c2"}, {"aiChatMessages", "m5,m6"}, {"aiAnswerSources", ""},
                             {"aiQuestion", ""}});
        // The id is read after the save but the question text before it. Starting a new
        // conversation empties both, yet "还有呢" is still sent, now without an id. The answer then
        // belongs to the screen and fills it with u-1,a-1 alone.
        QTest::newRow("new conversation before sending: asked from it")
            << false << startNew << ""
            << plus(listed, {{"aiSelectedConversationID", "c9"}, {"aiChatMessages", "u-1,a-1"},
                             {"aiAnswerSources", "r-1"}, {"aiQuestion", ""}});
    }

    void answerForAConversationLeftMeanwhile()
    {
        QFETCH(bool, afterSending);
        QFETCH(Action, userStep);
        QFETCH(QString, sentFlag);
        QFETCH(ChangeMap, changes);

        ProjectActionRig rig;
        LauncherViewModel &vm = rig.vm();
        conversationOnScreen("g1", "c9", "还有呢")(vm);
        // The flag has to be true at the start. The save then really changes it to false, which
        // emits the signal that the trigger below waits for.
        vm.setAiSettingsDirty(true);
        // Adding the save's result to the starting point keeps the rows down to what the question
        // and the user's step change.
        const ChangeMap before = plus(rig.digest(), saved);

        // The user's task is created later, possibly inside an event, but has to live until it is
        // awaited at the end. The optional holds it here and also tells whether the step ran at
        // all.
        std::optional<QCoro::Task<>> userJob;
        QMetaObject::Connection trigger;
        if (afterSending) {
            // The save's last write comes just before the question is sent; the user's step
            // runs as the next event, while the question is on its way.
            trigger = connect(&vm, &LauncherViewModel::aiSettingsDirtyChanged, this, [&] {
                // Disconnecting first makes the trigger fire once; a second change of the flag
                // would otherwise replace a task that may still be running.
                disconnect(trigger);
                QMetaObject::invokeMethod(this, [&] { userJob.emplace(userStep(vm)); }, Qt::QueuedConnection);
            });
        }
        // The call returns at its first suspension, with the save still open. In the row that does
        // not wait for the trigger, the user's step therefore falls between the start of the save
        // and the sending of the question.
        QCoro::Task<> asking = vm.askAIQuestion();
        if (!afterSending)
            userJob.emplace(userStep(vm));
        TestSupport::await(std::move(asking));
        // Guards the dereference below: if the dirty flag never changed, no step was queued and
        // the row would have tested nothing.
        QVERIFY(userJob);
        TestSupport::await(std::move(*userJob));

        QStringList runs = rig.takeRuns();
        // Looks for single runs instead of comparing the full list, because the row that opens c2
        // adds a show run of its own among the others.
        QVERIFY(runs.contains(askRun(sentFlag, "还有呢")));
        QVERIFY(runs.contains(listRun));
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(plus(before, changes)));
    }

    void conversations_data()
    {
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<ChangeMap>("changes");

        const Prepare onScreen = conversationOnScreen("g1", "c1", "typed");
        const Action refresh = [](LauncherViewModel &vm) { return vm.refreshAIConversations(); };
        const Action open = [](LauncherViewModel &vm) { return vm.loadAIConversation(QStringLiteral("c2")); };
        // Clear and delete take no id. They act on the current conversation, c1 in these rows, and
        // do nothing when there is none.
        const Action clear = [](LauncherViewModel &vm) { return vm.clearAIConversation(); };
        const Action remove = [](LauncherViewModel &vm) { return vm.deleteAIConversation(); };
        const QString showRun = QStringLiteral("ai conversations show --profile alice --conversation-id c2");
        const QString clearRun = QStringLiteral("ai conversations clear --profile alice --conversation-id c1");
        const QString deleteRun = QStringLiteral("ai conversations delete --profile alice --conversation-id c1");
        // The empty screen that a delete and a new conversation have in common. The conversation
        // list is not part of it, so each row states separately whether the list was fetched
        // again.
        const ChangeMap reset{{"aiSelectedConversationID", ""}, {"aiChatMessages", ""}, {"aiAnswerSources", ""},
                              {"aiQuestion", ""}};

        // The old entry c0 has to go even though nothing is asked, as it would belong to no
        // selected project.
        QTest::newRow("list without a project: empty, no run")
            << conversationOnScreen("", "c1", "typed") << QJsonObject() << refresh << QStringList()
            << ChangeMap{{"aiConversations", ""}};
        QTest::newRow("list") << onScreen << QJsonObject() << refresh << QStringList{listRun}
                              << ChangeMap{{"aiConversations", "c9,c1"}};
        // Unlike a failed question, a failed list, opening, clear or delete writes to the status
        // line only. "old error" stays in the page's error line.
        QTest::newRow("list fails: kept")
            << onScreen << refusing("ai conversations list", "列表失败") << refresh << QStringList{listRun}
            << ChangeMap{{"statusMessage", "列表失败"}};
        // The old sources go with the old messages, but the typed question is kept for the opened
        // conversation.
        QTest::newRow("open a conversation")
            << onScreen << QJsonObject() << open << QStringList{showRun}
            << ChangeMap{{"aiSelectedConversationID", "c2"}, {"aiChatMessages", "m5,m6"}, {"aiAnswerSources", ""}};
        // The id is set before the reply arrives, so after a failure c2 is current while u-0,a-0
        // and r-0 from c1 are still shown.
        QTest::newRow("open fails: the picked id stays current, the messages too")
            << onScreen << refusing("ai conversations show", "会话不存在") << open << QStringList{showRun}
            << ChangeMap{{"aiSelectedConversationID", "c2"}, {"statusMessage", "会话不存在"}};
        // Opening has no check for an empty id, in contrast to clear and delete: the run is made
        // and its reply is shown as usual.
        QTest::newRow("open with an empty id sends it empty")
            << onScreen << QJsonObject()
            << Action([](LauncherViewModel &vm) { return vm.loadAIConversation(QString()); })
            << QStringList{R"(ai conversations show --profile alice --conversation-id "")"}
            << ChangeMap{{"aiSelectedConversationID", ""}, {"aiChatMessages", "m5,m6"}, {"aiAnswerSources", ""}};
        QTest::newRow("clear without a current conversation does nothing")
            << conversationOnScreen("g1", "", "typed") << QJsonObject() << clear << QStringList() << ChangeMap();
        QTest::newRow("clear keeps the conversation current, without messages")
            << onScreen << QJsonObject() << clear << QStringList{clearRun, listRun}
            << ChangeMap{{"aiChatMessages", ""}, {"aiAnswerSources", ""}, {"aiConversations", "c9,c1"}};
        QTest::newRow("clear refused: nothing changes")
            << onScreen << refusing("ai conversations clear", "会话被锁定") << clear << QStringList{clearRun}
            << ChangeMap{{"statusMessage", "会话被锁定"}};
        // A refusal arrives as a reply, this failure as an exit code with text on stderr. Code 2
        // and "locked" are put together as "control CLI 退出码 2: locked", and the list is not
        // fetched.
        QTest::newRow("clear of a dying control program fails")
            << onScreen << QJsonObject{{"ai conversations clear", QJsonObject{{"stderr", "locked"}, {"exit", 2}}}} << clear
            << QStringList{clearRun} << ChangeMap{{"statusMessage", "control CLI 退出码 2: locked"}};
        QTest::newRow("delete without a current conversation does nothing")
            << conversationOnScreen("g1", "", "typed") << QJsonObject() << remove << QStringList() << ChangeMap();
        // The list reply without c1 shows that the entries come from the fetch after the delete.
        // The Replies:: prefix is required, because inside this class the plain name finds the
        // test slot conversations().
        QTest::newRow("delete empties the screen and relists")
            << onScreen << QJsonObject{{"ai conversations list", ok("conversations", Replies::conversations({"c9"}))}} << remove
            << QStringList{deleteRun, listRun} << plus(reset, {{"aiConversations", "c9"}});
        // With no project the option --group-id is dropped from the run. This differs from a plain
        // refresh, which makes no run without a project and just empties the list.
        QTest::newRow("delete without a project lists them all")
            << conversationOnScreen("", "c1", "typed") << QJsonObject() << remove
            << QStringList{deleteRun, "ai conversations list --profile alice"}
            << plus(reset, {{"aiConversations", "c9,c1"}});
        QTest::newRow("delete refused: nothing changes")
            << onScreen << refusing("ai conversations delete", "删除失败") << remove << QStringList{deleteRun}
            << ChangeMap{{"statusMessage", "删除失败"}};
        // The screen is reset as soon as the delete succeeds and before the list is requested.
        // Only c0 remains from the old state.
        QTest::newRow("delete, then the list fails: the screen is already empty")
            << onScreen << refusing("ai conversations list", "列表失败") << remove << QStringList{deleteRun, listRun}
            << plus(reset, {{"statusMessage", "列表失败"}});
        QTest::newRow("new conversation")
            << onScreen << QJsonObject() << ready([](LauncherViewModel &vm) { vm.startNewAIConversation(); })
            << QStringList() << reset;
    }

    void conversations()
    {
        QFETCH(Prepare, prepare);
        QFETCH(QJsonObject, answers);
        QFETCH(Action, action);
        QFETCH(QStringList, runs);
        QFETCH(ChangeMap, changes);

        ProjectActionRig rig;
        rig.answer(answers);
        prepare(rig.vm());
        const ChangeMap before = rig.digest();
        TestSupport::await(action(rig.vm()));
        QCOMPARE(rig.takeRuns(), runs);
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(ProjectActionRig::changed(before, changes)));
        // None of these actions touches the busy flag, which is used for questions.
        QCOMPARE(rig.takeLog(), QStringList());
    }

    // A conversation reply that lands after the user moved to another conversation leaves
    // the screen to the conversation the user moved to, in whatever order the replies come.
    void conversationRepliesAfterAMove_data()
    {
        QTest::addColumn<Action>("first");
        QTest::addColumn<Action>("move");
        QTest::addColumn<ChangeMap>("changes");

        const Action openFirst = [](LauncherViewModel &vm) { return vm.loadAIConversation(QStringLiteral("c1")); };
        const Action openOther = [](LauncherViewModel &vm) { return vm.loadAIConversation(QStringLiteral("c2")); };
        const Action startNew = ready([](LauncherViewModel &vm) { vm.startNewAIConversation(); });
        // The list is included because the clear and the delete still refresh it after the move.
        // The question is not, so "typed" must survive: a late delete reply may not reset the
        // screen now showing c2.
        const ChangeMap otherShown{{"aiSelectedConversationID", "c2"}, {"aiChatMessages", "m5,m6"},
                                   {"aiAnswerSources", ""}, {"aiConversations", "c9,c1"}};

        // Neither step fetches the list, so c0 stays. The reply for c1 comes in when no
        // conversation is current and must not bring its messages back.
        QTest::newRow("an opening, then a new conversation")
            << openFirst << startNew
            << ChangeMap{{"aiSelectedConversationID", ""}, {"aiChatMessages", ""}, {"aiAnswerSources", ""},
                         {"aiQuestion", ""}};
        QTest::newRow("a clear, then another conversation opened")
            << Action([](LauncherViewModel &vm) { return vm.clearAIConversation(); }) << openOther << otherShown;
        QTest::newRow("a delete, then another conversation opened")
            << Action([](LauncherViewModel &vm) { return vm.deleteAIConversation(); }) << openOther << otherShown;
    }

    void conversationRepliesAfterAMove()
    {
        QFETCH(Action, first);
        QFETCH(Action, move);
        QFETCH(ChangeMap, changes);

        ProjectActionRig rig;
        conversationOnScreen("g1", "c1", "typed")(rig.vm());
        const ChangeMap before = rig.digest();
        // Both jobs are started before either is awaited, so the first one's run is still open
        // when the user moves on. Awaiting the first before starting the second would remove the
        // overlap under test.
        QCoro::Task<> firstJob = first(rig.vm());
        QCoro::Task<> moveJob = move(rig.vm());
        TestSupport::await(std::move(firstJob));
        TestSupport::await(std::move(moveJob));
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(plus(before, changes)));
    }

    // A profile switch while the question waits drops its answer, the list and the report.
    void staleProfileDropsTheAnswer()
    {
        ProjectActionRig rig;
        conversationOnScreen("g1", "c9", "还有呢")(rig.vm());
        const ChangeMap before = rig.digest();
        QCoro::Task<> asking = rig.vm().askAIQuestion();
        // The question is suspended in its save at this point. When it resumes it finds another
        // profile and stops.
        rig.selectProfile(QStringLiteral("bob"));
        TestSupport::await(std::move(asking));
        QCOMPARE(rig.takeRuns(), QStringList{save});
        // Not even the save's own result is applied: `saved` is not added, so the settings, the
        // typed question and "old error" are all as before.
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(before));
    }

    void silentWithoutProfile_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("ask") << Action([](LauncherViewModel &vm) { return vm.askAIQuestion(); });
        QTest::newRow("list") << Action([](LauncherViewModel &vm) { return vm.refreshAIConversations(); });
        QTest::newRow("open") << Action([](LauncherViewModel &vm) { return vm.loadAIConversation(QStringLiteral("c2")); });
        QTest::newRow("clear") << Action([](LauncherViewModel &vm) { return vm.clearAIConversation(); });
        QTest::newRow("delete") << Action([](LauncherViewModel &vm) { return vm.deleteAIConversation(); });
    }

    void silentWithoutProfile()
    {
        QFETCH(Action, action);
        ProjectActionRig rig;
        rig.vm().setSelectedProfile(std::nullopt);
        // Project, conversation and question are all filled in, so the absent profile is the one
        // thing that can stop these actions. The status stays "earlier", which shows that they
        // give no message.
        conversationOnScreen("g1", "c1", "typed")(rig.vm());
        const ChangeMap before = rig.digest();
        TestSupport::await(action(rig.vm()));
        QCOMPARE(rig.takeRuns(), QStringList());
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(before));
        QCOMPARE(rig.takeLog(), QStringList());
    }

    // What each copy puts on the pasteboard, replacing what was there; none needs a profile
    // or writes a message.
    void clipboard_data()
    {
        QTest::addColumn<std::function<void(LauncherViewModel &)>>("copy");
        QTest::addColumn<QString>("expected");

        using Copy = std::function<void(LauncherViewModel &)>;
        const auto sourcePath = [](QString relative, QString absolute) {
            return Copy([=](LauncherViewModel &vm) {
                vm.copyAISourcePath(Records::ragSource(QStringLiteral("r"), relative, absolute));
            });
        };
        const auto recordPath = [](QString relative, QString absolute) {
            return Copy([=](LauncherViewModel &vm) {
                vm.copyAIDocumentSourcePath(Records::documentSource(QStringLiteral("d"), relative, absolute));
            });
        };
        // The absolute path is always set to a different text, "/abs/" plus the relative one. A
        // citation that used it by mistake would not match the expected text.
        const auto citation = [](std::optional<QString> index, QString relative, qint64 start, qint64 end) {
            return Copy([=](LauncherViewModel &vm) {
                AIRAGSource source = Records::ragSource(QStringLiteral("r"), relative, QStringLiteral("/abs/") + relative);
                source.sourceIndex = index;
                source.lineStart = start;
                source.lineEnd = end;
                vm.copyAISourceCitation(source);
            });
        };

        QTest::newRow("source path: the absolute one") << sourcePath("docs/a.md", "/sync/docs/a.md") << "/sync/docs/a.md";
        QTest::newRow("source path: the relative one without it") << sourcePath("docs/a.md", "") << "docs/a.md";
        QTest::newRow("record path: the absolute one") << recordPath("docs/b.md", "/sync/docs/b.md") << "/sync/docs/b.md";
        QTest::newRow("record path: the relative one without it") << recordPath("docs/b.md", "") << "docs/b.md";
        // With both paths empty the copy still happens: "earlier" is replaced by an empty text.
        QTest::newRow("record path: neither") << recordPath("", "") << "";
        QTest::newRow("citation with an index") << citation(QStringLiteral("S2"), "docs/a.md", 10, 24) << "[S2] docs/a.md:10-24";
        // A single line is still written as a range, 5-5, and the index goes between the brackets
        // as it is, with no "S" put before it.
        QTest::newRow("citation with a numeric index, one line") << citation(QStringLiteral("3"), "docs/a.md", 5, 5)
                                                                 << "[3] docs/a.md:5-5";
        // The "%1" in the path must come through unchanged. Building the text with chained
        // QString::arg() calls could take it for a place marker and put a line number there.
        QTest::newRow("citation without an index") << citation(std::nullopt, "a %1.md", 1, 2) << "[S] a %1.md:1-2";
        // An index that is present but empty is treated like none and gives "S". Line numbers of
        // zero are written out too.
        QTest::newRow("citation with an empty index") << citation(QString(), "docs/a.md", 0, 0) << "[S] docs/a.md:0-0";
    }

    void clipboard()
    {
        QFETCH(std::function<void(LauncherViewModel &)>, copy);
        QFETCH(QString, expected);

        ProjectActionRig rig;
        rig.vm().setSelectedProfile(std::nullopt);
        const ChangeMap before = rig.digest();
        // The known text makes a copy that does nothing fail, also in the row that expects an
        // empty clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        copy(rig.vm());
        QCOMPARE(QGuiApplication::clipboard()->text(), expected);
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(before));
        QCOMPARE(rig.takeRuns(), QStringList());
    }
};

QTEST_MAIN(TestLauncherViewModelAIQuestions)
#include "TestLauncherViewModelAIQuestions.moc"
