// The one project-root chooser, from the overview's notice and the profiles page's button:
// cancel, a folder that is no project, a project folder (saved, then the profiles
// reloaded from it), and a project folder whose save fails.

#include "FakeClientRun.h"
#include "PageTesting.h"
#include "RecordingWorkspace.h"
#include "stores/ViewModelTesting.h"
#include "views/shell/PageContext.h"
#include "views/status/OverviewView.h"
#include "views/status/ProfilesView.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace ViewModelTesting;

namespace {

const QString hint = QStringLiteral("请选择包含 src/app/main.py 的项目根目录");

// A configuration whose root is not the chosen one and whose venv lies elsewhere.
GlobalLauncherConfig startingConfig()
{
    GlobalLauncherConfig config = projectConfig();
    config.projectRoot.clear();
    config.venvPath = QStringLiteral("/opt/elsewhere/venv");
    return config;
}

std::unique_ptr<QWidget> pageNamed(const QString &page, const PageContext &context)
{
    if (page == u"overview")
        return std::make_unique<OverviewView>(context);
    return std::make_unique<ProfilesView>(context);
}

QPushButton *chooseButton(QWidget *page)
{
    const QString name = page->objectName() == u"OverviewView" ? QStringLiteral("overviewChooseRoot")
                                                               : QStringLiteral("chooseRootButton");
    return page->findChild<QPushButton *>(name);
}

} // namespace

class TestProjectRootChooser final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void pages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::newRow("overview") << "overview";
        QTest::newRow("profiles") << "profiles";
    }

    // Cancelling changes nothing; a folder without the markers only leaves the hint.
    void otherChoicesKeepTheConfiguration_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("status");
        for (const char *page : {"overview", "profiles"}) {
            QTest::addRow("%s, cancel", page) << page << true << QString();
            QTest::addRow("%s, plain folder", page) << page << false << hint;
        }
    }

    void otherChoicesKeepTheConfiguration()
    {
        QFETCH(QString, page);
        QFETCH(bool, cancel);
        QFETCH(QString, status);
        FakeControlProgram fake;
        ViewModelFixture vm(startingConfig());
        vm->setConfig(startingConfig());
        const QByteArray saved = vm.savedBytes();
        RecordingWorkspace workspace;
        std::unique_ptr<QWidget> view = pageNamed(page, {vm.viewModel(), workspace});
        QTemporaryDir folder;
        workspace.chooserAnswers = {cancel ? std::nullopt : std::optional<QString>(folder.path())};

        chooseButton(view.get())->click();
        QCOMPARE(workspace.chooserRequests.size(), 1);
        QVERIFY(workspace.chooserRequests.first().kind == Workspace::ChooserKind::folder);
        QCOMPARE(vm->statusMessage(), status);
        QCOMPARE(vm->config(), startingConfig());
        PageTesting::waitUntilQuiet(fake, 300);
        QVERIFY(commandLines(fake).isEmpty());
        QCOMPARE(vm.savedBytes(), saved);
    }

    // The root and <root>/.venv are saved, then the profile list is read from that root.
    void projectFolderIsSavedThenProfilesReload_data() { pages_data(); }
    void projectFolderIsSavedThenProfilesReload()
    {
        QFETCH(QString, page);
        FakeControlProgram fake;
        fake.answer("profile list", reply(profilesReply({"ovelin"})));
        ViewModelFixture vm(startingConfig());
        vm->setConfig(startingConfig());
        RecordingWorkspace workspace;
        std::unique_ptr<QWidget> view = pageNamed(page, {vm.viewModel(), workspace});
        FakeClientRun project; // a folder holding the markers of the fake project
        workspace.chooserAnswers = {project.root()};

        chooseButton(view.get())->click();
        QCOMPARE(vm->statusMessage(), QStringLiteral("全局配置已保存"));
        QCOMPARE(vm->config().projectRoot, project.root());
        QCOMPARE(vm->config().venvPath, project.root() + QStringLiteral("/.venv"));
        const GlobalLauncherConfig saved = vm.savedConfig();
        QCOMPARE(saved.projectRoot, project.root());
        QCOMPARE(saved.venvPath, project.root() + QStringLiteral("/.venv"));

        QTRY_VERIFY_WITH_TIMEOUT(commandLines(fake).contains(QStringLiteral("profile list")), 30000);
        const QJsonObject listing = fake.runs().at(commandLines(fake).indexOf(QStringLiteral("profile list")));
        QCOMPARE(FakeControlProgram::argumentsOf(listing).mid(0, 2), (QStringList{"--project-root", project.root()}));
        QTRY_VERIFY_WITH_TIMEOUT(vm->selectedProfile().has_value(), 30000);
        QCOMPARE(vm->selectedProfile()->profile, QStringLiteral("ovelin"));
        PageTesting::waitUntilQuiet(fake);
    }

    // The configuration in memory keeps the choice, the error is the status, and the
    // profiles are reloaded all the same.
    void failedSaveStillReloads_data() { pages_data(); }
    void failedSaveStillReloads()
    {
        QFETCH(QString, page);
        FakeControlProgram fake;
        fake.answer("profile list", reply(profilesReply({})));
        ViewModelFixture vm(startingConfig(), false);
        RecordingWorkspace workspace;
        std::unique_ptr<QWidget> view = pageNamed(page, {vm.viewModel(), workspace});
        FakeClientRun project;
        workspace.chooserAnswers = {project.root()};

        chooseButton(view.get())->click();
        QVERIFY(!vm->statusMessage().isEmpty());
        QVERIFY(vm->statusMessage() != QStringLiteral("全局配置已保存"));
        QCOMPARE(vm->config().projectRoot, project.root());
        QCOMPARE(vm->config().venvPath, project.root() + QStringLiteral("/.venv"));
        QTRY_VERIFY_WITH_TIMEOUT(commandLines(fake).contains(QStringLiteral("profile list")), 30000);
        PageTesting::waitUntilQuiet(fake);
    }

    // The reload and the save's follow-up belong to the view model: leaving the page
    // neither waits for nor breaks them.
    void pageMayGoWhileItsJobsRun_data() { pages_data(); }
    void pageMayGoWhileItsJobsRun()
    {
        QFETCH(QString, page);
        FakeControlProgram fake;
        fake.answer("profile list", reply(profilesReply({"ovelin"})));
        ViewModelFixture vm(startingConfig());
        vm->setConfig(startingConfig());
        RecordingWorkspace workspace;
        QWidget *view = pageNamed(page, {vm.viewModel(), workspace}).release();
        FakeClientRun project;
        workspace.chooserAnswers = {project.root()};

        chooseButton(view)->click();
        view->deleteLater();
        QTRY_VERIFY_WITH_TIMEOUT(vm->selectedProfile().has_value(), 30000);
        PageTesting::waitUntilQuiet(fake);
        QCOMPARE(vm->selectedProfile()->profile, QStringLiteral("ovelin"));
    }
};

QTEST_MAIN(TestProjectRootChooser)
#include "TestProjectRootChooser.moc"
