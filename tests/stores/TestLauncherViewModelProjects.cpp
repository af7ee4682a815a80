// Project sync, file index and security actions of the view model, against the fake
// control program.

#include "ProjectActionRig.h"

#include <QGuiApplication>
#include <QTest>

using namespace Replies;
using Action = ProjectActionRig::Action;
using Prepare = ProjectActionRig::Prepare;

namespace {

// What the AI page shows for one chosen project, so an unbind can show whether it touched it.
Prepare aiPageOn(const QString &groupID)
{
    // The group is captured by value because the data table keeps the returned function and runs
    // it long after this call has ended; a captured reference would dangle by then.
    return [groupID](LauncherViewModel &vm) {
        vm.setAiSelectedGroupID(groupID);
        // c1 is also in the conversation list set below and in the reloaded list c9,c1 that the
        // unbind rows expect, so an emptied selection shows a real reset and not a conversation
        // that went missing.
        vm.setAiSelectedConversationID(QStringLiteral("c1"));
        vm.setAiChatMessages({Records::message(QStringLiteral("m1"))});
        vm.setAiAnswerSources({Records::ragSource(QStringLiteral("r1"))});
        vm.setAiQuestion(QStringLiteral("typed"));
        vm.setAiLibrarySearchResults({Records::ragSource(QStringLiteral("h0"))});
        vm.setAiDocumentSources({Records::documentSource(QStringLiteral("d0"))});
        vm.setAiConversations({Records::conversation(QStringLiteral("c1"))});
        // The hits belong to the file search, not to the AI page: a completed unbind empties them
        // even when the AI page shows another project.
        vm.setFileSearchResults({Records::fileHit(QStringLiteral("old"))});
    };
}

// Seeds for rows that fail midway. The values old and gOld differ from what the rig's replies
// bring (f1,f2 and gR or g1,g2), so a list that was overwritten or emptied by mistake shows up in
// the digest.
Prepare oldHitsAndItems = [](LauncherViewModel &vm) {
    vm.setFileSearchResults({Records::fileHit(QStringLiteral("old"))});
    vm.setSyncItems({Records::syncItem(QStringLiteral("gOld"))});
};

// The item handed to the unbind call. The expected command carries nothing of it but the group id,
// so the other fields can stay as the record helper fills them.
SyncOverview binding(const QString &groupID)
{
    return Records::syncItem(groupID);
}

// The whole log of an action that raises its flag once and lowers it once: isIndexing gives
// isIndexing=true, isIndexing=false. A flag left up, raised twice or joined by a second flag makes
// the comparison fail.
QStringList flagLog(const char *flag)
{
    return {QString::fromLatin1(flag) + "=true", QString::fromLatin1(flag) + "=false"};
}

} // namespace

// Qt Test calls each _data slot first and then the slot of the same name once per row. Rows hold
// functions instead of finished objects, because every row builds its own rig and the view model
// to act on does not exist while the table is filled.
class TestLauncherViewModelProjects final : public QObject
{
    Q_OBJECT

private slots:
    // Each action's runs in order, what it changes (nothing else may change) and its busy
    // flag; failures go to the status line and leave the rest as it was.
    void actions_data()
    {
        // Every row must stream its values in this column order and with exactly these types. That
        // is why the rows wrap lambdas in Prepare or Action and spell out ChangeMap: a bare lambda
        // has a type of its own, which the column would not accept.
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<ChangeMap>("changes");
        QTest::addColumn<QStringList>("log");

        const Action security = [](LauncherViewModel &vm) { return vm.refreshSecurityStatus(); };
        const Action syncAll = [](LauncherViewModel &vm) { return vm.refreshSync(); };
        const Action syncEmptyGroup = [](LauncherViewModel &vm) { return vm.refreshSync(QString()); };
        const Action syncGroup = [](LauncherViewModel &vm) { return vm.refreshSync(QStringLiteral("g1")); };
        const Action indexAll = [](LauncherViewModel &vm) { return vm.refreshProjectIndexStatus(); };
        const Action indexGroup = [](LauncherViewModel &vm) { return vm.refreshProjectIndexStatus(QStringLiteral("g1")); };
        const Action scanGroup = [](LauncherViewModel &vm) { return vm.scanProjectIndex(QStringLiteral("g1")); };
        const Action scanAll = [](LauncherViewModel &vm) { return vm.scanProjectIndex(); };
        const Action search = [](LauncherViewModel &vm) { return vm.searchProjectFiles(QStringLiteral("g2")); };
        // The blanks around notes are deliberate. The expected run has two blanks on each side of
        // the word, one from joining the arguments and one from the query itself, so trimming the
        // query before the call would fail these rows.
        const Prepare typedSearch = [](LauncherViewModel &vm) {
            vm.setFileSearchQuery(QStringLiteral(" notes "));
            vm.setFileSearchExtension(QStringLiteral("md"));
            vm.setFileSearchResults({Records::fileHit(QStringLiteral("old"))});
        };
        const QString securityRun = QStringLiteral("security status --profile alice");
        const QString scanRun = QStringLiteral("index scan --profile alice --group-id g1");
        // An empty query is still passed as an argument, written here as a pair of quotes. With no
        // extension typed, the --extension flag is left out altogether.
        const QString emptySearchRun = QStringLiteral(R"(index search --profile alice --query "" --limit 50 --group-id g1)");
        const QString typedSearchRun = QStringLiteral("index search --profile alice --query  notes  --limit 50 --group-id g2 --extension md");

        // An empty answers object leaves the rig's own replies in place. They are the source of
        // the values that recur below: gR from a sync refresh, g1,g2 from a sync list, 5 from an
        // index status, 7 from a scan and f1,f2 from a search.
        QTest::newRow("security report")
            << nothing << QJsonObject() << security << QStringList{securityRun}
            << ChangeMap{{"securityStatus", "report"}} << QStringList();
        // The report shown beforehand gets a profile of its own, so that storing the placeholder
        // counts as a change. Starting from the placeholder, the row could not tell a write from
        // no write.
        QTest::newRow("security answer without a report: the placeholder")
            << Prepare([](LauncherViewModel &vm) {
                   SecurityStatusReport shown = SecurityStatusReport::placeholder();
                   shown.profile = QStringLiteral("shown");
                   vm.setSecurityStatus(shown);
               })
            << QJsonObject{{"security status", QJsonObject{{"json", QJsonObject{{"ok", true}}}}}} << security
            << QStringList{securityRun} << ChangeMap{{"securityStatus", ""}} << QStringList();
        // gR comes from the reply to the refresh itself; without a group there is no second
        // command to fetch the list.
        QTest::newRow("sync refresh without a group")
            << nothing << QJsonObject() << syncAll << QStringList{"sync refresh --profile alice"}
            << ChangeMap{{"syncItems", "gR"}} << QStringList();
        QTest::newRow("sync refresh with an empty group is one without")
            << nothing << QJsonObject() << syncEmptyGroup << QStringList{"sync refresh --profile alice"}
            << ChangeMap{{"syncItems", "gR"}} << QStringList();
        // The refresh reply is not what gets stored here: the result is g1,g2 from the sync list
        // that follows, not gR. Storing the first reply would replace the list of all projects
        // with the answer for one.
        QTest::newRow("sync refresh of a group stores the full list")
            << nothing << QJsonObject() << syncGroup
            << QStringList{"sync refresh --profile alice --group-id g1", "sync list --profile alice"}
            << ChangeMap{{"syncItems", "g1,g2"}} << QStringList();
        QTest::newRow("index status of every group")
            << nothing << QJsonObject() << indexAll << QStringList{"index status --profile alice"}
            << ChangeMap{{"projectIndexStatus", "5"}} << QStringList();
        // A total of 9 is shown first so that the fall back to 0 is visible. A successful reply
        // that lacks the status is no error here, hence no status message.
        QTest::newRow("index status of a group, answer without a status: the empty one")
            << Prepare([](LauncherViewModel &vm) {
                   ProjectIndexStatus shown;
                   shown.totalCount = 9;
                   vm.setProjectIndexStatus(shown);
               })
            << QJsonObject{{"index status", QJsonObject{{"json", QJsonObject{{"ok", true}}}}}} << indexGroup
            << QStringList{"index status --profile alice --group-id g1"} << ChangeMap{{"projectIndexStatus", "0"}}
            << QStringList();
        // The search inside a scan runs under the scan's flag: the log holds isIndexing alone,
        // although a search of its own raises isSearchingFiles. The group of the scan is passed on
        // to the search.
        QTest::newRow("scan, then a search with the empty query")
            << nothing << QJsonObject() << scanGroup << QStringList{scanRun, emptySearchRun}
            << ChangeMap{{"projectIndexStatus", "7"}, {"fileSearchResults", "f1,f2"}, {"statusMessage", "项目文件索引已更新"}}
            << flagLog("isIndexing");
        // The typed query and extension go to the search only; the scan command has no use for
        // them. Without a group, neither of the two runs carries --group-id.
        QTest::newRow("scan of every group searches with the typed query and extension")
            << typedSearch << QJsonObject() << scanAll
            << QStringList{"index scan --profile alice",
                           "index search --profile alice --query  notes  --limit 50 --extension md"}
            << ChangeMap{{"projectIndexStatus", "7"}, {"fileSearchResults", "f1,f2"}, {"statusMessage", "项目文件索引已更新"}}
            << flagLog("isIndexing");
        // The old hit must go: a successful reply without results counts as an empty result,
        // unlike the refused search at the end of this table, which keeps it.
        QTest::newRow("search, answer without results: no hits")
            << typedSearch << QJsonObject{{"index search", QJsonObject{{"json", QJsonObject{{"ok", true}}}}}} << search
            << QStringList{typedSearchRun} << ChangeMap{{"fileSearchResults", ""}} << flagLog("isSearchingFiles");

        QTest::newRow("security report fails")
            << nothing << QJsonObject{{"security status", refused("安全状态不可用")}} << security
            << QStringList{securityRun} << ChangeMap{{"statusMessage", "安全状态不可用"}} << QStringList();
        QTest::newRow("group refresh fails: no list reload")
            << oldHitsAndItems << QJsonObject{{"sync refresh", refused("刷新失败")}} << syncGroup
            << QStringList{"sync refresh --profile alice --group-id g1"} << ChangeMap{{"statusMessage", "刷新失败"}}
            << QStringList();
        // The first run succeeds and its reply would bring gR, yet gOld stays. Nothing is stored
        // until the list has arrived, so a failure between the two runs leaves the items
        // untouched.
        QTest::newRow("list reload fails after the group refresh")
            << oldHitsAndItems << QJsonObject{{"sync list", refused("列表失败")}} << syncGroup
            << QStringList{"sync refresh --profile alice --group-id g1", "sync list --profile alice"}
            << ChangeMap{{"statusMessage", "列表失败"}} << QStringList();
        // The program ends with status 3 and no JSON, so the message is built from the exit status
        // and the error output. The line break inside the text stays and the one at its end is cut
        // off.
        QTest::newRow("index status fails with a dying control program")
            << nothing << QJsonObject{{"index status", QJsonObject{{"stderr", "Traceback\nboom\n"}, {"exit", 3}}}}
            << indexAll << QStringList{"index status --profile alice"}
            << ChangeMap{{"statusMessage", "control CLI 退出码 3: Traceback\nboom"}} << QStringList();
        QTest::newRow("scan fails: no search")
            << oldHitsAndItems << QJsonObject{{"index scan", refused("扫描失败")}} << scanGroup << QStringList{scanRun}
            << ChangeMap{{"statusMessage", "扫描失败"}} << flagLog("isIndexing");
        // The scan's status is stored before the search starts and is not taken back. The text for
        // a finished update is missing from the changes because the search's error stands in the
        // status line instead.
        QTest::newRow("search fails after a scan: new status, old hits")
            << oldHitsAndItems << QJsonObject{{"index search", refused("搜索失败")}} << scanGroup
            << QStringList{scanRun, emptySearchRun}
            << ChangeMap{{"projectIndexStatus", "7"}, {"statusMessage", "搜索失败"}} << flagLog("isIndexing");
        QTest::newRow("search fails: old hits")
            << typedSearch << QJsonObject{{"index search", refused("搜索失败")}} << search << QStringList{typedSearchRun}
            << ChangeMap{{"statusMessage", "搜索失败"}} << flagLog("isSearchingFiles");
    }

    void actions()
    {
        QFETCH(Prepare, prepare);
        QFETCH(QJsonObject, answers);
        QFETCH(Action, action);
        QFETCH(QStringList, runs);
        QFETCH(ChangeMap, changes);
        QFETCH(QStringList, log);

        // A new rig per row, so neither answers nor view model state carry over from the row
        // before.
        ProjectActionRig rig;
        rig.answer(answers);
        prepare(rig.vm());
        // Taken after the preparation, so the seeded values are the baseline and do not count as
        // changes of the action.
        const ChangeMap before = rig.digest();
        TestSupport::await(action(rig.vm()));
        QCOMPARE(rig.takeRuns(), runs);
        // The expected digest is the earlier one with the row's changes laid over it. A field the
        // row does not name must therefore keep its value: where only statusMessage is listed,
        // gOld and old have to be there still.
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(ProjectActionRig::changed(before, changes)));
        QCOMPARE(rig.takeLog(), log);
    }

    // Unbinding the AI page's project resets that page onto the next binding and reloads
    // its library and conversations; unbinding another one leaves the AI page alone.
    void unbind_data()
    {
        // There is no log column, since refused and completed unbinds alike must raise and lower
        // the same flag; the test body checks that for every row.
        QTest::addColumn<Prepare>("prepare");
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<bool>("localOnly");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<ChangeMap>("changes");

        const QString unbindRun = QStringLiteral("sync unbind --profile alice --group-id g1");
        const QString listRun = QStringLiteral("sync list --profile alice");
        const QString indexRun = QStringLiteral("index status --profile alice");
        const QString removedOnly = QStringLiteral("已删除本机项目绑定，不会删除真实文件");
        // The fields that end up empty whenever the AI page is reset. The group, library status,
        // sources and conversations are not here, because their new values depend on which binding
        // comes next, so each row adds its own.
        const ChangeMap aiPageReset{{"aiSelectedConversationID", ""}, {"aiChatMessages", ""}, {"aiAnswerSources", ""},
                                    {"aiQuestion", ""},               {"aiLibrarySearchResults", ""}};
        const auto with = [](ChangeMap base, const ChangeMap &more) { return ProjectActionRig::changed(base, more); };

        // The unbind is for g1 while the page shows g2. The new list still contains g1 because the
        // fake's reply is fixed, which shows that the stored list is the reloaded one and not the
        // old one with an entry taken out.
        QTest::newRow("another project than the AI page's")
            << aiPageOn("g2") << QJsonObject() << false << QStringList{unbindRun, listRun, indexRun}
            << ChangeMap{{"syncItems", "g1,g2"}, {"projectIndexStatus", "5"}, {"fileSearchResults", ""},
                         {"statusMessage", removedOnly}};
        // g2 is the first of the remaining g2,g3 and becomes the chosen project. The three AI runs
        // already carry its id, so the choice has to be made before the reload starts.
        QTest::newRow("the AI page's project, others remaining")
            << aiPageOn("g1") << QJsonObject{{"sync list", ok("items", syncItems({"g2", "g3"}))}} << false
            << QStringList{unbindRun, listRun, indexRun, "ai library status --profile alice --group-id g2",
                           "ai library list --profile alice --limit 100 --group-id g2",
                           "ai conversations list --profile alice --group-id g2"}
            << with(aiPageReset, {{"syncItems", "g2,g3"}, {"projectIndexStatus", "5"}, {"fileSearchResults", ""},
                                  {"aiSelectedGroupID", "g2"}, {"aiLibraryStatus", "3|reserved_disabled"},
                                  {"aiDocumentSources", "s1,s2"}, {"aiConversations", "c9,c1"},
                                  {"statusMessage", removedOnly}});
        // With no binding left there is no project to load for, so the AI commands are not run and
        // the page's values are emptied locally. The unbind reply names folder-1, and the closing
        // text mentions the Syncthing folder.
        QTest::newRow("the AI page's only project, local only, Syncthing folder removed")
            << aiPageOn("g1")
            << QJsonObject{{"sync list", ok("items", QJsonArray())},
                           {"sync unbind", ok("result", unbindResult("g1", "folder-1"))}}
            << true << QStringList{unbindRun + " --local-only", listRun, indexRun}
            << with(aiPageReset, {{"syncItems", ""}, {"projectIndexStatus", "5"}, {"fileSearchResults", ""},
                                  {"aiSelectedGroupID", ""}, {"aiLibraryStatus", "0|reserved_disabled"},
                                  {"aiDocumentSources", ""}, {"aiConversations", ""},
                                  {"statusMessage", "已解绑本机 Syncthing folder 并删除本机项目绑定"}});
        // The refused library status stops neither the source list nor the conversations, which
        // still run and are stored. The library status is absent from the changes and so keeps its
        // old value, and the refusal's text must not be what the status line shows at the end.
        QTest::newRow("a failing AI reload does not keep the unbind's text off")
            << aiPageOn("g1")
            << QJsonObject{{"sync list", ok("items", syncItems({"g2"}))}, {"ai library status", refused("库不可用")}}
            << false
            << QStringList{unbindRun, listRun, indexRun, "ai library status --profile alice --group-id g2",
                           "ai library list --profile alice --limit 100 --group-id g2",
                           "ai conversations list --profile alice --group-id g2"}
            << with(aiPageReset, {{"syncItems", "g2"}, {"projectIndexStatus", "5"}, {"fileSearchResults", ""},
                                  {"aiSelectedGroupID", "g2"}, {"aiDocumentSources", "s1,s2"},
                                  {"aiConversations", "c9,c1"}, {"statusMessage", removedOnly}});
        QTest::newRow("refused: nothing else runs")
            << aiPageOn("g1") << QJsonObject{{"sync unbind", refused("绑定不存在")}} << false << QStringList{unbindRun}
            << ChangeMap{{"statusMessage", "绑定不存在"}};
        // Here a reply without its payload is an error, while the security, index status and
        // search actions take the same gap as an empty value. The message quotes the raw output,
        // and the list is not reloaded.
        QTest::newRow("answer without a result fails")
            << aiPageOn("g1") << QJsonObject{{"sync unbind", QJsonObject{{"json", QJsonObject{{"ok", true}}}}}} << false
            << QStringList{unbindRun} << ChangeMap{{"statusMessage", R"(无法解析 control CLI 输出: {"ok":true})"}};
        // The steps go in order: unbind, list, index status, then the hits and the AI page. A
        // failure at the third keeps what the list brought and leaves everything after it as it
        // was.
        QTest::newRow("index reload fails: the new list stays, the hits too")
            << aiPageOn("g1") << QJsonObject{{"index status", refused("索引不可用")}} << false
            << QStringList{unbindRun, listRun, indexRun} << ChangeMap{{"syncItems", "g1,g2"}, {"statusMessage", "索引不可用"}};
    }

    void unbind()
    {
        QFETCH(Prepare, prepare);
        QFETCH(QJsonObject, answers);
        QFETCH(bool, localOnly);
        QFETCH(QStringList, runs);
        QFETCH(ChangeMap, changes);

        ProjectActionRig rig;
        rig.answer(answers);
        prepare(rig.vm());
        const ChangeMap before = rig.digest();
        // Every row unbinds g1, so the group given to aiPageOn alone decides whether the AI page
        // is affected.
        TestSupport::await(rig.vm().unbindSyncProject(binding(QStringLiteral("g1")), localOnly));
        QCOMPARE(rig.takeRuns(), runs);
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(ProjectActionRig::changed(before, changes)));
        QCOMPARE(rig.takeLog(), flagLog("isUnbindingSync"));
    }

    // Without a selected profile nothing runs and nothing changes, busy flags included.
    void silentWithoutProfile_data()
    {
        QTest::addColumn<Action>("action");
        QTest::newRow("security") << Action([](LauncherViewModel &vm) { return vm.refreshSecurityStatus(); });
        QTest::newRow("sync") << Action([](LauncherViewModel &vm) { return vm.refreshSync(QStringLiteral("g1")); });
        QTest::newRow("unbind") << Action([](LauncherViewModel &vm) { return vm.unbindSyncProject(binding("g1"), true); });
        QTest::newRow("index status") << Action([](LauncherViewModel &vm) { return vm.refreshProjectIndexStatus(); });
        QTest::newRow("scan") << Action([](LauncherViewModel &vm) { return vm.scanProjectIndex(); });
        QTest::newRow("search") << Action([](LauncherViewModel &vm) { return vm.searchProjectFiles(); });
    }

    void silentWithoutProfile()
    {
        QFETCH(Action, action);
        ProjectActionRig rig;
        // The profile is taken away before the digest is read, so its removal is not counted as a
        // change. The page is filled as well, since an action that cleared something before
        // checking the profile would go unnoticed on an empty one.
        rig.vm().setSelectedProfile(std::nullopt);
        aiPageOn("g1")(rig.vm());
        const ChangeMap before = rig.digest();
        TestSupport::await(action(rig.vm()));
        QCOMPARE(rig.takeRuns(), QStringList());
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(before));
        QCOMPARE(rig.takeLog(), QStringList());
    }

    // A reply that arrives after another profile was selected writes nothing, not even its
    // failure, and the action stops there.
    void staleProfileDropsResults_data()
    {
        QTest::addColumn<QJsonObject>("answers");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QStringList>("log");

        QTest::newRow("security report")
            << QJsonObject() << Action([](LauncherViewModel &vm) { return vm.refreshSecurityStatus(); })
            << QStringList{"security status --profile alice"} << QStringList();
        // The successful refresh is not followed by the sync list that normally comes next: the
        // profile is checked between the runs, not just at the end.
        QTest::newRow("group refresh")
            << QJsonObject() << Action([](LauncherViewModel &vm) { return vm.refreshSync(QStringLiteral("g1")); })
            << QStringList{"sync refresh --profile alice --group-id g1"} << QStringList();
        QTest::newRow("scan")
            << QJsonObject() << Action([](LauncherViewModel &vm) { return vm.scanProjectIndex(); })
            << QStringList{"index scan --profile alice"} << flagLog("isIndexing");
        QTest::newRow("failing search")
            << QJsonObject{{"index search", refused("搜索失败")}}
            << Action([](LauncherViewModel &vm) { return vm.searchProjectFiles(); })
            << QStringList{R"(index search --profile alice --query "" --limit 50)"} << flagLog("isSearchingFiles");
        // The unbind itself succeeds, but the reloads and the page reset that would follow do not
        // happen, and the busy flag is lowered all the same.
        QTest::newRow("unbind of the AI page's project")
            << QJsonObject() << Action([](LauncherViewModel &vm) { return vm.unbindSyncProject(binding("g1"), false); })
            << QStringList{"sync unbind --profile alice --group-id g1"} << flagLog("isUnbindingSync");
    }

    void staleProfileDropsResults()
    {
        QFETCH(QJsonObject, answers);
        QFETCH(Action, action);
        QFETCH(QStringList, runs);
        QFETCH(QStringList, log);

        ProjectActionRig rig;
        rig.answer(answers);
        aiPageOn("g1")(rig.vm());
        const ChangeMap before = rig.digest();
        // The task starts at once and runs to its first wait, so the command is already under way
        // for alice when bob is selected. The reply can only be handled once await turns the event
        // loop. Selecting bob first would test an ordinary run for bob.
        QCoro::Task<> running = action(rig.vm());
        rig.selectProfile(QStringLiteral("bob"));
        TestSupport::await(std::move(running));
        QCOMPARE(rig.takeRuns(), runs);
        QCOMPARE(ProjectActionRig::lines(rig.digest()), ProjectActionRig::lines(before));
        QCOMPARE(rig.takeLog(), log);
    }
};

// The test class is declared in a source file, so the generated meta-object code has to be
// included below; without it the Q_OBJECT class does not link.
QTEST_MAIN(TestLauncherViewModelProjects)
#include "TestLauncherViewModelProjects.moc"
