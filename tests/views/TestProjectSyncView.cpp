// The project sync page over the real view model and the fake control program: the
// binding rows and their menu, the removal alert, the file search panel and its rows.

#include "FixedLocale.h"
#include "PageTesting.h"
#include "RecordingWorkspace.h"
#include "stores/ProjectActionRig.h"
#include "views/components/DesignSystem.h"
#include "views/components/StatusIcon.h"
#include "views/projects/ProjectSyncView.h"
#include "views/shell/PageContext.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using DesignSystem::Tone;

// These three types are columns of the test tables. QTest::addColumn and QFETCH carry each value
// through Qt's meta-type system, so the types are declared to it here, at global scope and before
// the first table uses them.
Q_DECLARE_METATYPE(DesignSystem::Tone)
Q_DECLARE_METATYPE(SyncOverview)
Q_DECLARE_METATYPE(ProjectFileSearchResult)

namespace {

// The expected colour is resolved against the application's palette at the moment of the call, so
// it follows the running style instead of fixed RGB numbers.
QColor toneColor(Tone tone)
{
    return DesignSystem::color(tone, QApplication::palette());
}

// Reads the palette role a QLabel draws its text with. The comparison is between palette entries,
// not rendered pixels.
QColor textColor(const QWidget *widget)
{
    return widget->palette().color(QPalette::WindowText);
}

// An absent argument leaves the project or group unset, while an empty string makes a record whose
// name is empty. names_data depends on that difference. The status is "synced" and the local path
// counts as existing even though no shared folder is set, so a case about a missing folder has to
// reset localPathExists itself.
SyncOverview binding(const QString &groupId, const std::optional<QString> &project = std::nullopt,
                     const std::optional<QString> &group = std::nullopt)
{
    SyncOverview item = Records::syncItem(groupId);
    if (project) {
        item.project = ProjectInfo{};
        item.project->name = *project;
    }
    if (group) {
        item.group = GroupInfo{};
        item.group->name = *group;
    }
    item.status = QStringLiteral("synced");
    item.localPathExists = true;
    return item;
}

// Takes the item by value and returns the changed copy, so it can wrap binding() directly. It
// leaves localPathExists and the devices alone: an empty localPath still comes with
// localPathExists true unless the caller changes it.
SyncOverview withFolder(SyncOverview item, const QString &localPath, const QString &folderId = QStringLiteral("f1"))
{
    item.sharedFolder = SharedFolderInfo{};
    item.sharedFolder->localPath = localPath;
    item.sharedFolder->syncthingFolderId = folderId;
    return item;
}

SyncDeviceInfo device(const QString &displayName, const QString &deviceId)
{
    SyncDeviceInfo info;
    info.displayName = displayName;
    info.syncthingDeviceId = deviceId;
    return info;
}

// With id "a" the file name is "a.md" and the relative path "docs/a", without the suffix. The
// absolute path is empty by default although exists is true, so a row can have enabled buttons and
// still nothing to open.
ProjectFileSearchResult file(const QString &id, const QString &absolutePath = QString(), bool exists = true)
{
    ProjectFileSearchResult hit = Records::fileHit(id, id + QStringLiteral(".md"), QStringLiteral("docs/") + id);
    hit.absolutePath = absolutePath;
    hit.projectName = QStringLiteral("项目");
    hit.groupName = QStringLiteral("组");
    hit.size = 10;
    // Seconds since the epoch: 19:34:38 UTC on 5 April 2024, which resultRows_data expects as
    // "4/5/24 7:34 PM".
    hit.mtime = 1712345678.0;
    hit.exists = exists;
    return hit;
}

// The page on the rig's view model, shown, with the desktop requests recorded.
struct Page
{
    // The rig must outlive the page, because the page works on the rig's view model. The tests
    // therefore declare the rig first.
    explicit Page(ProjectActionRig &rig)
        : view(std::make_unique<ProjectSyncView>(PageContext{rig.vm(), workspace}))
    {
        // A child widget reports isVisible() as false until its window is shown, so the visibility
        // checks in the tests need this call.
        view->show();
    }

    // Searches the whole tree below the page by object name and gives null when nothing of that
    // type has the name.
    template <typename T = QWidget>
    T *find(const QString &name) const
    {
        return view->findChild<T *>(name);
    }

    // All binding rows share one object name, so the groupId property tells them apart. The tree
    // is searched on each call, which lets a test ask again after the list has changed. An unknown
    // group gives null.
    QWidget *row(const QString &groupId) const
    {
        for (QWidget *row : view->findChildren<QWidget *>(QStringLiteral("SyncOverviewRow"))) {
            if (row->property("groupId").toString() == groupId)
                return row;
        }
        return nullptr;
    }

    // Lists the groups in the order in which the rows are children of their parent, so comparing
    // with an expected list checks the order as well as the members.
    QStringList rowGroups() const
    {
        QStringList groups;
        for (QWidget *row : view->findChildren<QWidget *>(QStringLiteral("SyncOverviewRow")))
            groups << row->property("groupId").toString();
        return groups;
    }

    QList<QWidget *> resultRows() const
    {
        return view->findChildren<QWidget *>(QStringLiteral("ProjectFileResultRow"));
    }

    // The open alert; a closed one may wait for its deletion a little longer.
    QMessageBox *alert() const
    {
        for (QMessageBox *box : view->findChildren<QMessageBox *>(QStringLiteral("unbindAlert"))) {
            if (box->isVisible())
                return box;
        }
        // Null means that no alert is open at the moment. Tests poll for this to see an alert
        // close.
        return nullptr;
    }

    // Declared before view on purpose: members are built in this order and destroyed in reverse,
    // so the workspace exists before the page receives it and is still there while the page is
    // destroyed.
    RecordingWorkspace workspace;
    std::unique_ptr<ProjectSyncView> view;
};

// Accepts a null parent, so a row that was not found passes through as a null child.
template <typename T = QWidget>
T *childOf(const QWidget *parent, const char *name)
{
    return parent ? parent->findChild<T *>(QString::fromLatin1(name)) : nullptr;
}

QString textOf(const QWidget *parent, const char *name)
{
    const QLabel *label = childOf<QLabel>(parent, name);
    return label ? label->text() : QStringLiteral("<none>");
}

// Emits the signal a right click would cause and looks for the menu straight afterwards. The row
// must therefore create the menu during the signal and return without waiting for it to close; a
// blocking exec() would hold the test here.
QMenu *openMenu(QWidget *row)
{
    emit row->customContextMenuRequested(QPoint(4, 4));
    return row->findChild<QMenu *>(QStringLiteral("bindingMenu"));
}

// A separator would show up as an empty string, so an exact comparison also proves that the menu
// has none.
QStringList menuTexts(QMenu *menu)
{
    QStringList texts;
    for (QAction *action : menu->actions())
        texts << action->text();
    return texts;
}

// Runs the first entry whose text matches exactly, then closes the menu, since triggering an
// action from code does not close it. The function returns at once and does not go on through the
// action list.
void trigger(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text) {
            action->trigger();
            menu->close();
            return;
        }
    }
    // QFAIL marks the running test as failed but returns only from this helper; the test function
    // itself goes on with its next line.
    QFAIL(qPrintable("no menu entry " + text));
}

QAbstractButton *alertButton(QMessageBox *alert, const char *name)
{
    return alert ? alert->findChild<QAbstractButton *>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name without that ending, which
// then runs once per row. Each run builds its own rig and page, so no view model state or recorded
// command passes from one case to the next.
class TestProjectSyncView final : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests, because the expected date and size texts in the result rows are
    // written for one particular locale.
    void initTestCase() { useFixedLocale(); }

    void emptyListShowsThePlaceholder()
    {
        ProjectActionRig rig;
        Page page(rig);
        QCOMPARE(textOf(page.view.get(), "bindingCountLabel"), QStringLiteral("0 个项目"));
        // The same pointer is used again after the list has been filled, so the page has to hide
        // the placeholder and not delete it.
        auto *placeholder = page.find(QStringLiteral("emptyBindings"));
        QVERIFY(placeholder && placeholder->isVisible());
        QCOMPARE(textOf(placeholder, "emptyStateTitle"), QStringLiteral("暂无项目同步绑定"));

        // The checks below run without returning to the event loop, so the page must rebuild its
        // rows and count inside this call.
        rig.vm().setSyncItems({binding("g1"), binding("g2"), binding("g3")});
        QCOMPARE(textOf(page.view.get(), "bindingCountLabel"), QStringLiteral("3 个项目"));
        QVERIFY(!placeholder->isVisible());
        QCOMPARE(page.rowGroups(), (QStringList{"g1", "g2", "g3"}));
    }

    // Codes are matched exactly and with their case: "error" becomes 错误 in red, while "Error" is
    // an unknown code and is shown as it stands in the secondary tone. An unknown code is never
    // hidden or replaced; only an empty one becomes a dash.
    void statusLabel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("label");
        QTest::addColumn<Tone>("tone");
        QTest::newRow("configured") << "configured" << "已配置" << Tone::secondary;
        QTest::newRow("local_bound") << "local_bound" << "已绑定" << Tone::secondary;
        QTest::newRow("syncing") << "syncing" << "同步中" << Tone::secondary;
        QTest::newRow("synced") << "synced" << "已同步" << Tone::secondary;
        QTest::newRow("stopped") << "stopped" << "已停止" << Tone::secondary;
        QTest::newRow("error") << "error" << "错误" << Tone::red;
        QTest::newRow("unconfigured") << "unconfigured" << "未配置" << Tone::secondary;
        QTest::newRow("unknown code verbatim") << "paused" << "paused" << Tone::secondary;
        QTest::newRow("other case is another code") << "Error" << "Error" << Tone::secondary;
        QTest::newRow("empty") << "" << "-" << Tone::secondary;
    }

    void statusLabel()
    {
        QFETCH(QString, code);
        QFETCH(QString, label);
        QFETCH(Tone, tone);
        ProjectActionRig rig;
        Page page(rig);
        SyncOverview item = binding("g1");
        item.status = code;
        // The item is complete before it is handed over, and the row is looked up afterwards, so
        // the label checked is one made from this status.
        rig.vm().setSyncItems({item});
        const auto *status = childOf<QLabel>(page.row("g1"), "statusLabel");
        QVERIFY(status);
        QCOMPARE(status->text(), label);
        QCOMPARE(textColor(status), toneColor(tone));
    }

    // Completion is already a percentage, not a fraction, and is rounded to the nearest whole
    // number: 87.6 gives "88%" and 42.4 gives "42%". As a result 99.6 reads "100%" although it is
    // not complete.
    void completion_data()
    {
        QTest::addColumn<double>("completion");
        QTest::addColumn<QString>("shown");
        QTest::newRow("zero") << 0.0 << "0%";
        QTest::newRow("rounds up") << 87.6 << "88%";
        QTest::newRow("99.6") << 99.6 << "100%";
        QTest::newRow("rounds down") << 42.4 << "42%";
    }

    void completion()
    {
        QFETCH(double, completion);
        QFETCH(QString, shown);
        ProjectActionRig rig;
        Page page(rig);
        SyncOverview item = binding("g1");
        item.completion = completion;
        rig.vm().setSyncItems({item});
        QCOMPARE(textOf(page.row("g1"), "completionLabel"), shown);
    }

    // The title falls back from the project to the group to the id, keeping an empty
    // name; the removal alert ends with the same name after the full-width colon.
    void names_data()
    {
        QTest::addColumn<SyncOverview>("item");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("project") << binding("g1", QStringLiteral("Alpha"), QStringLiteral("Team")) << "Alpha"
                                 << "Team";
        // QString() here fills the optional with an empty name, so the project is present and the
        // title stays empty instead of falling back to "Team". Only std::nullopt causes the
        // fallback.
        QTest::newRow("project with an empty name") << binding("g1", QString(), QStringLiteral("Team")) << ""
                                                    << "Team";
        QTest::newRow("group only") << binding("g1", std::nullopt, QStringLiteral("Team")) << "Team" << "Team";
        QTest::newRow("group with an empty name") << binding("g1", std::nullopt, QString()) << "" << "";
        QTest::newRow("neither") << binding("g1") << "g1" << "g1";
        // The subtitle knows only the group and the id: with a project but no group it is "g1",
        // not the project's name.
        QTest::newRow("markup stays text") << binding("g1", QStringLiteral("<b>x</b>")) << "<b>x</b>" << "g1";
    }

    void names()
    {
        QFETCH(SyncOverview, item);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        ProjectActionRig rig;
        Page page(rig);
        rig.vm().setSyncItems({item});
        QWidget *row = page.row("g1");
        QCOMPARE(textOf(row, "titleLabel"), title);
        QCOMPARE(childOf<QLabel>(row, "titleLabel")->textFormat(), Qt::PlainText);
        QCOMPARE(textOf(row, "subtitleLabel"), subtitle);

        // The lines below inspect the alert while it is open, so choosing this entry must show it
        // without blocking.
        trigger(openMenu(row), QStringLiteral("删除绑定"));
        QMessageBox *alert = page.alert();
        QVERIFY(alert && alert->isVisible());
        QCOMPARE(alert->text(), QStringLiteral("删除项目绑定？"));
        const QString message = alert->informativeText();
        QVERIFY(message.startsWith(QStringLiteral("只移除当前 profile 的项目绑定、索引和 AI 文档库记录")));
        // For an empty title the message has to end right at the colon; for a binding with neither
        // name it ends in "：g1".
        QVERIFY2(message.endsWith(QStringLiteral("仅从本机 Syncthing 配置移除：") + title), qPrintable(message));
        // This is the object name Qt itself gives to the label that holds a message box's
        // informative text.
        auto *informative = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
        QVERIFY(informative);
        // Qt would otherwise guess the format, and a project named "<b>x</b>" could appear as bold
        // "x" in the question about what to delete.
        QCOMPARE(informative->textFormat(), Qt::PlainText);
        QCOMPARE(alertButton(alert, "cancelUnbindButton")->text(), QStringLiteral("取消"));
        QCOMPARE(alertButton(alert, "confirmUnbindButton")->text(), QStringLiteral("删除绑定"));
        QCOMPARE(alert->buttonRole(alertButton(alert, "confirmUnbindButton")), QMessageBox::DestructiveRole);
    }

    // Three things are decided separately here. The icon follows localPathExists, the menu's open
    // entry follows whether the path is non-empty, and the open button is enabled only when both
    // hold. Each case below breaks one or both conditions.
    void sharedFolder_data()
    {
        QTest::addColumn<SyncOverview>("item");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("folderId");
        QTest::addColumn<QString>("devices");
        QTest::addColumn<bool>("openEnabled");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<Tone>("iconTone");
        QTest::addColumn<QStringList>("menu");
        const QStringList actions{"刷新此项目", "索引此项目", "搜索此项目", "删除绑定"};
        const QStringList withOpen = QStringList{"打开项目文件夹"} + actions;

        SyncOverview present = withFolder(binding("g1"), QStringLiteral("/sync/g1"));
        // A device without a display name is listed by its id, so these two read "Mac, ABC".
        present.devices = {device("Mac", "MAC-1"), device(QString(), "ABC")};
        QTest::newRow("present folder") << present << "/sync/g1" << "f1" << "Mac, ABC" << true << "folder.fill"
                                        << Tone::secondary << withOpen;

        // The path is known but not on disk: the button is disabled and the icon red, yet the menu
        // keeps its open entry. The empty folder id reads 未配置 and the empty device list 未添加.
        SyncOverview missing = withFolder(binding("g1"), QStringLiteral("/sync/gone"), QString());
        missing.localPathExists = false;
        QTest::newRow("missing folder") << missing << "/sync/gone" << "未配置" << "未添加" << false
                                        << "folder.badge.questionmark" << Tone::red << withOpen;

        // localPathExists is still true from binding(), so the icon stays the normal one. The
        // empty path alone shows a dash, disables the button and removes the open entry from the
        // menu.
        SyncOverview emptyPath = withFolder(binding("g1"), QString());
        QTest::newRow("empty path") << emptyPath << "-" << "f1" << "未添加" << false << "folder.fill"
                                    << Tone::secondary << actions;

        // Without a shared folder the detail labels and the open button are absent, so the value
        // given for openEnabled is not compared.
        SyncOverview noFolder = binding("g1");
        noFolder.localPathExists = false;
        QTest::newRow("no shared folder") << noFolder << "<none>" << "<none>" << "<none>" << false
                                          << "folder.badge.questionmark" << Tone::red << actions;
    }

    void sharedFolder()
    {
        QFETCH(SyncOverview, item);
        QFETCH(QString, path);
        QFETCH(QString, folderId);
        QFETCH(QString, devices);
        QFETCH(bool, openEnabled);
        QFETCH(QString, icon);
        QFETCH(Tone, iconTone);
        QFETCH(QStringList, menu);
        ProjectActionRig rig;
        Page page(rig);
        rig.vm().setSyncItems({item});
        QWidget *row = page.row("g1");
        QCOMPARE(textOf(row, "localPathValue"), path);
        QCOMPARE(textOf(row, "folderIdValue"), folderId);
        QCOMPARE(textOf(row, "devicesValue"), devices);
        auto *open = childOf<QAbstractButton>(row, "openFolderButton");
        // The open and removal buttons exist exactly when there is a shared folder. Without one,
        // removal is still offered through the context menu.
        QCOMPARE(open != nullptr, item.sharedFolder.has_value());
        QCOMPARE(childOf(row, "unbindRowButton") != nullptr, item.sharedFolder.has_value());
        if (open)
            QCOMPARE(open->isEnabled(), openEnabled);
        auto *folderIcon = childOf<StatusIcon>(row, "folderIcon");
        QCOMPARE(folderIcon->systemImage(), icon);
        QCOMPARE(folderIcon->tone(), iconTone);
        QCOMPARE(menuTexts(openMenu(row)), menu);
    }

    // Every row entry and button reaches its action: the view model's command or the
    // workspace's reveal.
    void rowActions_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("runs");
        QTest::addColumn<QStringList>("revealed");
        QTest::addColumn<QStringList>("rowsAfter");
        // The leading space lets this be joined directly after a command name such as "sync list".
        const QString p = QStringLiteral(" --profile alice");
        const QStringList one{"g1"};
        QTest::newRow("open folder") << "打开项目文件夹" << "openFolderButton" << QStringList{}
                                     << QStringList{"/sync/g1"} << one;
        // The group's refresh reloads the whole list (g1 and g2 in the fake's answer).
        QTest::newRow("refresh") << "刷新此项目" << "refreshRowButton"
                                 << QStringList{"sync refresh" + p + " --group-id g1", "sync list" + p}
                                 << QStringList{} << QStringList{"g1", "g2"};
        // Indexing is two commands in a fixed order: the scan of the group, then a search with the
        // current, here empty, query so that the results show the new index.
        QTest::newRow("index") << "索引此项目" << "indexRowButton"
                               << QStringList{"index scan" + p + " --group-id g1",
                                              "index search" + p + " --query \"\" --limit 50 --group-id g1"}
                               << QStringList{} << one;
        // The empty button name marks an action that is tried through the menu only; the loop in
        // rowActions skips its second round.
        QTest::newRow("search") << "搜索此项目" << ""
                                << QStringList{"index search" + p + " --query \"\" --limit 50 --group-id g1"}
                                << QStringList{} << one;
    }

    void rowActions()
    {
        QFETCH(QString, entry);
        QFETCH(QString, button);
        QFETCH(QStringList, runs);
        QFETCH(QStringList, revealed);
        QFETCH(QStringList, rowsAfter);
        // The menu and the button each get a fresh rig and page, so both routes must produce the
        // whole list of commands by themselves.
        for (const bool fromMenu : {true, false}) {
            if (!fromMenu && button.isEmpty())
                continue;
            ProjectActionRig rig;
            Page page(rig);
            rig.vm().setSyncItems({withFolder(binding("g1"), QStringLiteral("/sync/g1"))});
            if (fromMenu)
                trigger(openMenu(page.row("g1")), entry);
            else
                childOf<QAbstractButton>(page.row("g1"), qPrintable(button))->click();
            QStringList seen;
            // takeRuns hands over only what came in since the last call, so each poll adds its
            // part to seen. Counting the runs is not enough, because a command is recorded before
            // its answer has been applied; the busy flags and the rows show that the work is
            // finished. With no expected runs, as for opening the folder, the condition can hold
            // on the first poll.
            QTRY_VERIFY_WITH_TIMEOUT((seen += rig.takeRuns(), seen.size() >= runs.size()) && !rig.vm().isIndexing()
                                         && !rig.vm().isSearchingFiles() && page.rowGroups() == rowsAfter,
                                     20000);
            // The wait accepts more runs than expected; this exact comparison is what rejects an
            // extra or reordered one.
            QCOMPARE(seen, runs);
            QCOMPARE(page.workspace.revealedFiles, revealed);
        }
    }

    void headerActions()
    {
        ProjectActionRig rig;
        Page page(rig);
        // The header's refresh carries no group id, and its own answer supplies the new list, here
        // the single row "gR". The refresh of one row needs a separate "sync list" afterwards.
        page.find<QAbstractButton>(QStringLiteral("refreshButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(page.rowGroups(), QStringList{"gR"}, 20000);
        QCOMPARE(rig.takeRuns(), QStringList{"sync refresh --profile alice"});
        page.find<QAbstractButton>(QStringLiteral("scanIndexButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(page.resultRows().size(), 2, 20000);
        // The result rows come from the search that follows the scan. Waiting for the flag as well
        // makes sure the whole job is over before its commands are compared.
        QTRY_VERIFY(!rig.vm().isIndexing());
        QCOMPARE(rig.takeRuns(), (QStringList{"index scan --profile alice",
                                              "index search --profile alice --query \"\" --limit 50"}));
    }

    // Without a profile the header's 刷新 stays enabled and does nothing; 建立索引 and
    // 搜索 are disabled.
    void noProfile()
    {
        ProjectActionRig rig;
        Page page(rig);
        // The profile is removed after the page was built, so the buttons must react to the change
        // and not only to the state at construction.
        rig.vm().setSelectedProfile(std::nullopt);
        auto *refresh = page.find<QAbstractButton>(QStringLiteral("refreshButton"));
        QVERIFY(refresh->isEnabled());
        QVERIFY(!page.find(QStringLiteral("scanIndexButton"))->isEnabled());
        QVERIFY(!page.find(QStringLiteral("fileSearchButton"))->isEnabled());
        refresh->click();
        // Return reaches the field although the search button is disabled, so the search itself
        // has to refuse to run without a profile.
        QTest::keyClick(page.find(QStringLiteral("fileSearchQueryField")), Qt::Key_Return);

        // With the profile back, one more press: only that one reaches the fake.
        rig.selectProfile(QStringLiteral("alice"));
        QVERIFY(page.find(QStringLiteral("scanIndexButton"))->isEnabled());
        refresh->click();
        QTRY_COMPARE_WITH_TIMEOUT(page.rowGroups(), QStringList{"gR"}, 20000);
        // A command that never starts cannot be waited for. The earlier click and key press are
        // shown to have done nothing by this list, which holds just the refresh made after the
        // profile came back.
        QCOMPARE(rig.takeRuns(), QStringList{"sync refresh --profile alice"});
    }

    // Raising one flag at a time shows that each control listens to its own flag alone; the last
    // row shows that the flags do not cancel each other.
    void busyFlags_data()
    {
        QTest::addColumn<bool>("indexing");
        QTest::addColumn<bool>("searching");
        QTest::addColumn<bool>("unbinding");
        QTest::newRow("idle") << false << false << false;
        QTest::newRow("indexing") << true << false << false;
        QTest::newRow("searching") << false << true << false;
        QTest::newRow("unbinding") << false << false << true;
        QTest::newRow("all") << true << true << true;
    }

    void busyFlags()
    {
        QFETCH(bool, indexing);
        QFETCH(bool, searching);
        QFETCH(bool, unbinding);
        ProjectActionRig rig;
        Page page(rig);
        rig.vm().setSyncItems({withFolder(binding("g1"), QStringLiteral("/sync/g1"))});
        // The flags are set directly, with no job behind them, so they stay put while the controls
        // are checked.
        rig.vm().setIsIndexing(indexing);
        rig.vm().setIsSearchingFiles(searching);
        rig.vm().setIsUnbindingSync(unbinding);
        QWidget *row = page.row("g1");
        QCOMPARE(page.find(QStringLiteral("scanIndexButton"))->isEnabled(), !indexing);
        QCOMPARE(childOf(row, "indexRowButton")->isEnabled(), !indexing);
        QCOMPARE(page.find(QStringLiteral("fileSearchButton"))->isEnabled(), !searching);
        QCOMPARE(childOf(row, "unbindRowButton")->isEnabled(), !unbinding);
        // Indexing and searching share this indicator; a running removal does not show it.
        QCOMPARE(page.find(QStringLiteral("searchBusyIndicator"))->isVisible(), indexing || searching);
        // Never disabled by a busy flag.
        for (const char *name : {"refreshButton", "syncthingWebUIButton", "fileSearchQueryField"})
            QVERIFY2(page.find(QString::fromLatin1(name))->isEnabled(), name);
        QVERIFY(childOf(row, "refreshRowButton")->isEnabled());
        // The menu's entries stay enabled even during a removal, so a second removal can be
        // requested while the first runs. unbindEndKeepsAnotherRequest covers what follows from
        // that.
        for (QAction *action : openMenu(row)->actions())
            QVERIFY(action->isEnabled());
    }

    void cancelRunsNothing()
    {
        ProjectActionRig rig;
        Page page(rig);
        rig.vm().setSyncItems({withFolder(binding("g1", QStringLiteral("Alpha")), QStringLiteral("/sync/g1"))});
        childOf<QAbstractButton>(page.row("g1"), "unbindRowButton")->click();
        QVERIFY(page.view->itemPendingUnbind().has_value());
        // The QPointer turns null when the box is deleted, which lets the test wait for the
        // deletion itself and not just for the box to be hidden.
        QPointer<QMessageBox> alert = page.alert();
        alertButton(alert, "cancelUnbindButton")->click();
        // The pending item is cleared during the click, while the box may be deleted only later,
        // hence the polling below.
        QVERIFY(!page.view->itemPendingUnbind().has_value());
        QTRY_VERIFY(!alert);

        // Dismissing with Escape clears it too.
        childOf<QAbstractButton>(page.row("g1"), "unbindRowButton")->click();
        alert = page.alert();
        QTest::keyClick(alert, Qt::Key_Escape);
        QVERIFY(!page.view->itemPendingUnbind().has_value());
        QTRY_VERIFY(!alert);

        // A later refresh is the only run.
        page.find<QAbstractButton>(QStringLiteral("refreshButton"))->click();
        QTRY_COMPARE_WITH_TIMEOUT(page.rowGroups(), QStringList{"gR"}, 20000);
        QCOMPARE(rig.takeRuns(), QStringList{"sync refresh --profile alice"});
    }

    void confirmUnbindsEverywhere()
    {
        ProjectActionRig rig;
        Page page(rig);
        rig.vm().setSyncItems({withFolder(binding("g1", QStringLiteral("Alpha")), QStringLiteral("/sync/g1"))});
        rig.vm().setFileSearchResults({file("f1")});
        childOf<QAbstractButton>(page.row("g1"), "unbindRowButton")->click();
        alertButton(page.alert(), "confirmUnbindButton")->click();
        // The request is cleared on confirmation, before the command has finished; from here on
        // the job no longer depends on it.
        QVERIFY(!page.view->itemPendingUnbind().has_value());
        // The status starts out empty and is filled when the removal and its two follow-up
        // commands are through, so it marks the end of the chain.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.vm().statusMessage().isEmpty(), 20000);
        QCOMPARE(rig.takeRuns(), (QStringList{"sync unbind --profile alice --group-id g1", "sync list --profile alice",
                                              "index status --profile alice"}));
        QCOMPARE(rig.vm().statusMessage(), QStringLiteral("已删除本机项目绑定，不会删除真实文件"));
        // "g1" is still listed because the fake's list answer is fixed and contains it. The check
        // is that the page shows the reloaded list, not that the row has gone.
        QCOMPARE(page.rowGroups(), (QStringList{"g1", "g2"}));
        // The file results set above are dropped with the binding, so no row remains for files
        // that are no longer indexed here.
        QVERIFY(page.resultRows().isEmpty());
    }

    // The removal ends after the user asked to remove another binding: that request and
    // its alert stay. A request for the binding being removed closes with the removal.
    void unbindEndKeepsAnotherRequest()
    {
        ProjectActionRig rig;
        // The delayed answer keeps the removal running for about a second, which leaves time to
        // open another request before it ends.
        rig.answer({{"sync unbind", QJsonObject{{"json", QJsonObject{{"ok", true}, {"result", Replies::unbindResult("g1", "")}}},
                                                {"sleep", 1.0}}}});
        Page page(rig);
        rig.vm().setSyncItems({binding("g1", QStringLiteral("Alpha")), binding("g2", QStringLiteral("Beta"))});
        trigger(openMenu(page.row("g1")), QStringLiteral("删除绑定"));
        alertButton(page.alert(), "confirmUnbindButton")->click();
        QTRY_VERIFY(!page.alert());
        // The second request must be made while the removal is really under way, so the test waits
        // for the flag to rise before going on.
        QTRY_VERIFY_WITH_TIMEOUT(rig.vm().isUnbindingSync(), 20000);
        trigger(openMenu(page.row("g2")), QStringLiteral("删除绑定"));
        QCOMPARE(page.view->itemPendingUnbind()->groupId, QStringLiteral("g2"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.vm().isUnbindingSync(), 20000);
        // The end of a removal closes a pending request only if it is for the same group. The
        // removed group is g1 and the pending one g2, so the request and its alert stay.
        QCOMPARE(page.view->itemPendingUnbind()->groupId, QStringLiteral("g2"));
        QVERIFY(page.alert() && page.alert()->isVisible());
        QVERIFY(page.alert()->informativeText().endsWith(QStringLiteral("：Beta")));
        alertButton(page.alert(), "cancelUnbindButton")->click();

        // Asked again for g1 while g1 is being removed: the end of the removal closes it.
        trigger(openMenu(page.row("g1")), QStringLiteral("删除绑定"));
        alertButton(page.alert(), "confirmUnbindButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(rig.vm().isUnbindingSync(), 20000);
        trigger(openMenu(page.row("g1")), QStringLiteral("删除绑定"));
        QCOMPARE(page.view->itemPendingUnbind()->groupId, QStringLiteral("g1"));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.vm().isUnbindingSync(), 20000);
        // The counterpart of the g2 case: the removed and the pending group are both g1, so the
        // request is cleared. The alert's closing is polled for separately.
        QVERIFY(!page.view->itemPendingUnbind().has_value());
        QTRY_VERIFY(!page.alert());
    }

    // The user leaves the page while the removal runs: the job ends on its own without
    // touching the page.
    void pageGoneBeforeUnbindEnds()
    {
        ProjectActionRig rig;
        rig.answer({{"sync unbind", QJsonObject{{"json", QJsonObject{{"ok", true}, {"result", Replies::unbindResult("g1", "")}}},
                                                {"sleep", 0.5}}}});
        // Held by pointer so that the test can take the view out of it and end the view's life on
        // its own, while the rig and the recording workspace live on.
        auto page = std::make_unique<Page>(rig);
        rig.vm().setSyncItems({binding("g1", QStringLiteral("Alpha"))});
        trigger(openMenu(page->row("g1")), QStringLiteral("删除绑定"));
        alertButton(page->alert(), "confirmUnbindButton")->click();
        // A second request is open when the page goes.
        trigger(openMenu(page->row("g1")), QStringLiteral("删除绑定"));
        QVERIFY(page->view->itemPendingUnbind().has_value());
        QPointer<ProjectSyncView> view = page->view.get();
        // release() gives up ownership first; otherwise the page struct would delete the view a
        // second time. deleteLater then destroys it from the event loop while the command is still
        // sleeping.
        page->view.release()->deleteLater();
        QTRY_VERIFY(!view);
        // Only the view model is left to report the result, so a status arriving here shows that
        // the job did not need the page to finish.
        QTRY_VERIFY_WITH_TIMEOUT(!rig.vm().statusMessage().isEmpty(), 20000);
        QVERIFY(!rig.vm().isUnbindingSync());
        // Just the first command is compared; the reloads that follow a removal are covered by
        // confirmUnbindsEverywhere.
        QCOMPARE(rig.takeRuns().first(), QStringLiteral("sync unbind --profile alice --group-id g1"));
    }

    // Return in the query field searches; Return in the extension field does nothing.
    void returnRules()
    {
        ProjectActionRig rig;
        Page page(rig);
        auto *query = page.find<QLineEdit>(QStringLiteral("fileSearchQueryField"));
        auto *extension = page.find<QLineEdit>(QStringLiteral("fileSearchExtensionField"));
        QCOMPARE(query->placeholderText(), QStringLiteral("搜索文件名或相对路径"));
        QCOMPARE(extension->placeholderText(), QStringLiteral("扩展名"));
        // The leading space is deliberate: the view model must receive the text as typed, without
        // trimming.
        QTest::keyClicks(query, QStringLiteral(" notes"));
        QTest::keyClicks(extension, QStringLiteral("py"));
        QCOMPARE(rig.vm().fileSearchQuery(), QStringLiteral(" notes"));
        QCOMPARE(rig.vm().fileSearchExtension(), QStringLiteral("py"));
        QTest::keyClick(extension, Qt::Key_Return);
        // Checked right after the key press, so a search started by Return in the extension field
        // would be seen by its flag.
        QVERIFY(!rig.vm().isSearchingFiles());
        QTest::keyClick(query, Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(page.resultRows().size(), 2, 20000);
        // The two spaces after --query are the separator and the one typed before "notes". The
        // extension is passed as typed, without a dot, and its option appears only when the field
        // is filled; the searches in the other tests lack it.
        QCOMPARE(rig.takeRuns(),
                 QStringList{"index search --profile alice --query  notes --limit 50 --extension py"});
    }

    void indexRow_data()
    {
        QTest::addColumn<qint64>("existing");
        QTest::addColumn<qint64>("missing");
        QTest::addColumn<bool>("missingShown");
        QTest::newRow("nothing missing") << qint64(120) << qint64(0) << false;
        QTest::newRow("three missing") << qint64(120) << qint64(3) << true;
    }

    void indexRow()
    {
        QFETCH(qint64, existing);
        QFETCH(qint64, missing);
        QFETCH(bool, missingShown);
        ProjectActionRig rig;
        Page page(rig);
        ProjectIndexStatus status = ProjectIndexStatus::empty();
        status.existingCount = existing;
        status.missingCount = missing;
        status.totalCount = existing + missing;
        rig.vm().setProjectIndexStatus(status);
        // The number is the existing files alone: with 120 existing and 3 missing the total is
        // 123, but the label still says 120.
        QCOMPARE(textOf(page.view.get(), "indexedCountLabel"), QStringLiteral("已索引 120 个文件"));
        auto *missingLabel = page.find<QLabel>(QStringLiteral("missingCountLabel"));
        // The label exists in both cases and is merely hidden when nothing is missing.
        QCOMPARE(missingLabel->isVisible(), missingShown);
        if (missingShown) {
            QCOMPARE(missingLabel->text(), QStringLiteral("缺失 3"));
            QCOMPARE(textColor(missingLabel), toneColor(Tone::orange));
        }
    }

    void resultRows_data()
    {
        QTest::addColumn<ProjectFileSearchResult>("result");
        QTest::addColumn<QString>("meta");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<Tone>("iconTone");
        ProjectFileSearchResult plain = file("a");
        QTest::newRow("present") << plain << "项目  10 bytes  4/5/24 7:34 PM" << "doc.text" << Tone::secondary;
        ProjectFileSearchResult gone = file("a", QString(), false);
        QTest::newRow("missing file") << gone << "项目  10 bytes  4/5/24 7:34 PM" << "doc.badge.clock"
                                      << Tone::orange;
        // Here an empty project name does fall back to the group, unlike the title of a binding
        // row, where an empty project name is kept.
        ProjectFileSearchResult groupPlace = file("a");
        groupPlace.projectName.clear();
        QTest::newRow("group as place") << groupPlace << "组  10 bytes  4/5/24 7:34 PM" << "doc.text"
                                        << Tone::secondary;
        // Copied from groupPlace, so both names are now empty. The place stays an empty part in
        // front of its two-space separator, which is why the expected text begins with two spaces,
        // and an mtime of 0 reads as a dash.
        ProjectFileSearchResult noPlace = groupPlace;
        noPlace.groupName.clear();
        noPlace.mtime = 0;
        noPlace.size = 2048;
        QTest::newRow("no place, no time") << noPlace << "  2.0 kB  -" << "doc.text" << Tone::secondary;
    }

    void resultRows()
    {
        QFETCH(ProjectFileSearchResult, result);
        QFETCH(QString, meta);
        QFETCH(QString, icon);
        QFETCH(Tone, iconTone);
        ProjectActionRig rig;
        Page page(rig);
        QVERIFY(!page.find(QStringLiteral("fileResultList"))->isVisible());
        rig.vm().setFileSearchResults({result});
        QVERIFY(page.find(QStringLiteral("fileResultList"))->isVisible());
        QCOMPARE(page.resultRows().size(), 1);
        QWidget *row = page.resultRows().first();
        QCOMPARE(textOf(row, "fileNameLabel"), QStringLiteral("a.md"));
        QCOMPARE(textOf(row, "relativePathLabel"), QStringLiteral("docs/a"));
        QCOMPARE(textOf(row, "metaLabel"), meta);
        QCOMPARE(childOf<StatusIcon>(row, "fileIcon")->systemImage(), icon);
        QCOMPARE(childOf<StatusIcon>(row, "fileIcon")->tone(), iconTone);
        // Both buttons follow the exists flag alone. The path is empty in each of these cases, and
        // the buttons are still enabled for a file marked as existing.
        QCOMPARE(childOf(row, "openFileButton")->isEnabled(), result.exists);
        QCOMPARE(childOf(row, "revealFileButton")->isEnabled(), result.exists);

        rig.vm().setFileSearchResults({});
        QVERIFY(!page.find(QStringLiteral("fileResultList"))->isVisible());
    }

    // Open goes through the record-file rule; reveal passes any non-empty path.
    void openAndReveal()
    {
        QTemporaryDir dir;
        const QString notes = dir.filePath(QStringLiteral("notes.md"));
        QFile(notes).open(QIODevice::WriteOnly);
        const QString script = dir.filePath(QStringLiteral("run.sh"));
        QFile scriptFile(script);
        QVERIFY(scriptFile.open(QIODevice::WriteOnly));
        // The executable bit is what sets this file apart from the notes; the page must not open
        // such a file.
        scriptFile.setPermissions(scriptFile.permissions() | QFileDevice::ExeOwner);
        scriptFile.close();

        ProjectActionRig rig;
        Page page(rig);
        // Three kinds of path: an ordinary file, an executable one and none at all. All three are
        // marked as existing, so every button can be clicked.
        rig.vm().setFileSearchResults({file("a", notes), file("b", script), file("c", QString())});
        const QList<QWidget *> rows = page.resultRows();
        QCOMPARE(rows.size(), 3);
        for (QWidget *row : rows) {
            childOf<QAbstractButton>(row, "openFileButton")->click();
            childOf<QAbstractButton>(row, "revealFileButton")->click();
        }
        QCOMPARE(page.workspace.openedFiles, QStringList{notes});
        // Row a opens the notes and then reveals them. Row b's open button reveals the script
        // instead of opening it, and its reveal button does so again, which gives the script
        // twice. Row c has no path and adds nothing to either list.
        QCOMPARE(page.workspace.revealedFiles, (QStringList{notes, script, script}));
    }

    // Both buttons show their titles beside their icons; reveal names the file manager.
    void resultButtonTitles()
    {
#ifdef Q_OS_MACOS
        // The reveal button's title depends on the platform, so the expected text is chosen at
        // compile time in the same way.
        const QString fileManager = QStringLiteral("Finder");
#else
        const QString fileManager = QStringLiteral("文件管理器");
#endif
        ProjectActionRig rig;
        Page page(rig);
        rig.vm().setFileSearchResults({file("a")});
        QWidget *row = page.resultRows().first();
        const QList<std::pair<const char *, QString>> buttons{{"openFileButton", QStringLiteral("打开")},
                                                              {"revealFileButton", fileManager}};
        for (const auto &[name, title] : buttons) {
            auto *button = childOf<QAbstractButton>(row, name);
            QCOMPARE(button->text(), title);
            QVERIFY2(!button->icon().isNull(), name);
        }
    }

    // A value cut at the row's edge has all of it in its tooltip, exactly as written.
    void valueTooltips()
    {
        ProjectActionRig rig;
        Page page(rig);
        rig.vm().setSyncItems({withFolder(binding("g1"), QStringLiteral("/srv/R&D projects")),
                               withFolder(binding("g2"), QString())});
        QCOMPARE(PageTesting::shownToolTip(childOf(page.row("g1"), "localPathValue")),
                 QStringLiteral("/srv/R&D projects"));
        // A dash stands for no value and has nothing to add.
        QCOMPARE(textOf(page.row("g2"), "localPathValue"), QStringLiteral("-"));
        QVERIFY(childOf(page.row("g2"), "localPathValue")->toolTip().isEmpty());

        ProjectFileSearchResult hit = file("a");
        // Qt treats a tooltip that looks like markup as rich text, so "<x>" could vanish and
        // "&amp;" turn into "&". The path contains both to prove that the user sees it exactly as
        // it is written.
        hit.relativePath = QStringLiteral("R&D/<x> &amp;.md");
        rig.vm().setFileSearchResults({hit});
        QCOMPARE(PageTesting::shownToolTip(childOf(page.resultRows().first(), "relativePathLabel")),
                 QStringLiteral("R&D/<x> &amp;.md"));
    }
};

// QTEST_MAIN supplies main() and the application object that widgets need. The include after it
// brings in the generated meta-object code, which is required because the class with Q_OBJECT is
// defined in a .cpp file.
QTEST_MAIN(TestProjectSyncView)
#include "TestProjectSyncView.moc"
