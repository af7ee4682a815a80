// The view model's own state: construction, the two computed properties and their change
// announcements, leaving onboarding, the install mode, the copy helpers and the Python
// download page.

#include "stores/ViewModelTesting.h"
#include "support/OpenedUrls.h"
#include "support/PreferredInterpreter.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using namespace ViewModelTesting;

namespace {

// Sets the status alone and leaves the rest of the report at its defaults, since these tests vary
// nothing else in it.
EnvironmentCheckReport reportWithStatus(const QString &status)
{
    EnvironmentCheckReport report;
    report.status = status;
    return report;
}

// Command, detail and exit code are optional, as a log line may have none of them. The values are
// passed by position, so their order must match the fields of BootstrapLogEntry.
BootstrapLogEntry logEntry(const QString &level, const QString &message, const QString &command = QString(),
                           const QString &detail = QString(), std::optional<qint64> exitCode = std::nullopt)
{
    return BootstrapLogEntry{level, message, command, detail, exitCode};
}

} // namespace


// Tests that start from a prepared state use a new ViewModelFixture per row. The construction test
// makes the view model directly, because it needs a path where no file exists.
class TestLauncherViewModelCore final : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the other slots. From then on QStandardPaths returns its test
    // locations, which keeps the tests out of the user's real settings.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void constructionWithoutAFile()
    {
        QTemporaryDir home;
        // The temporary directory is new and empty, so neither the file nor its folder exists and
        // the defaults have to supply every value.
        LauncherViewModel vm(home.filePath("QuillmeshLauncher/config.json"));

        // The interpreter depends on the machine, so the expected value is asked from the resolver
        // instead of being written down.
        QCOMPARE(vm.config().pythonExecutable, PythonInterpreterResolver::preferredExecutable());
        QCOMPARE(vm.config().installMode, QStringLiteral("automatic"));
        QVERIFY(!vm.config().hasCompletedOnboarding);
        QCOMPARE(vm.pythonStatus().executable, vm.config().pythonExecutable);
        QCOMPARE(vm.pythonStatus().summary, QStringLiteral("未检测"));
        QVERIFY(!vm.pythonStatus().controlOK && !vm.pythonStatus().pySideOK);
        QVERIFY(vm.profiles().isEmpty() && !vm.selectedProfile());
        QCOMPARE(vm.bootstrapResult(), EnvironmentBootstrapResult::empty());
        QVERIFY(vm.launchTicket().isEmpty() && vm.createProfileName().isEmpty() && vm.statusMessage().isEmpty());
        QVERIFY(vm.processController() != nullptr);
        QVERIFY(vm.shouldShowOnboarding());
        QCOMPARE(vm.activeProfileName(), QStringLiteral("pellan"));
    }

    void shouldShowOnboarding_data()
    {
        // The rows fix an order of three rules. Leaving onboarding in this run hides it whatever
        // else holds; otherwise an onboarding that was never completed shows it; otherwise it
        // shows only for a report with the exact status "error".
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<QString>("report"); // empty: none
        QTest::addColumn<bool>("expected");

        QTest::newRow("first run") << false << false << "" << true;
        // A good report does not stand in for completing the onboarding.
        QTest::newRow("first run, ready report") << false << false << "ok" << true;
        QTest::newRow("left this run, never completed") << true << false << "error" << false;
        QTest::newRow("left this run, error report") << true << true << "error" << false;
        QTest::newRow("completed, no report") << false << true << "" << false;
        QTest::newRow("completed, error report") << false << true << "error" << true;
        QTest::newRow("completed, warning report") << false << true << "warning" << false;
        // The status is compared with case, so "Error" does not count as an error.
        QTest::newRow("completed, capitalised Error") << false << true << "Error" << false;
    }

    void shouldShowOnboarding()
    {
        QFETCH(bool, dismissed);
        QFETCH(bool, completed);
        QFETCH(QString, report);
        QFETCH(bool, expected);

        GlobalLauncherConfig config = projectConfig();
        config.hasCompletedOnboarding = completed;
        ViewModelFixture vm(config);
        vm->setOnboardingDismissedForSession(dismissed);
        // An empty column means that no report is set, which is a different state from a report
        // whose status is empty.
        if (!report.isEmpty())
            vm->setEnvironmentReport(reportWithStatus(report));

        QCOMPARE(vm->shouldShowOnboarding(), expected);
    }

    void activeProfileName_data()
    {
        // A separate flag is needed because an empty name cannot say whether no profile is
        // selected or the selected one has no name.
        QTest::addColumn<bool>("hasSelection");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<QString>("expected");

        QTest::newRow("the selected profile") << true << "alice" << "bob" << "alice";
        // A selection wins by being there, not by having a name: the result is empty and does not
        // fall back to "bob".
        QTest::newRow("a selected profile without a name") << true << "" << "bob" << "";
        QTest::newRow("the configured name") << false << "" << "bob" << "bob";
        QTest::newRow("nothing: pellan") << false << "" << "" << "pellan";
    }

    void activeProfileName()
    {
        QFETCH(bool, hasSelection);
        QFETCH(QString, selected);
        QFETCH(QString, configured);
        QFETCH(QString, expected);

        ViewModelFixture vm(projectConfig(configured));
        if (hasSelection)
            vm->setSelectedProfile(profileNamed(selected));

        QCOMPARE(vm->activeProfileName(), expected);
    }

    void computedPropertiesAnnounceRealChanges_data()
    {
        // A computed property should announce a change of its value, not each change of its
        // inputs. The last two columns count the signals for all steps of a row together.
        QTest::addColumn<bool>("dismissedFirst");
        QTest::addColumn<QString>("report"); // empty: unchanged
        QTest::addColumn<bool>("notCompleted");
        QTest::addColumn<bool>("editRoot");
        QTest::addColumn<QString>("select"); // empty: unchanged
        QTest::addColumn<QString>("configure"); // empty: unchanged
        QTest::addColumn<int>("onboardingSignals");
        QTest::addColumn<int>("profileNameSignals");

        QTest::newRow("an error report") << false << "error" << false << false << "" << "" << 1 << 0;
        QTest::newRow("a warning report") << false << "warning" << false << false << "" << "" << 0 << 0;
        // The error would turn the value on, but having left onboarding in this run keeps it
        // false, so there is nothing to announce.
        QTest::newRow("an error report after leaving onboarding") << true << "error" << false << false << "" << ""
                                                                   << 0 << 0;
        QTest::newRow("onboarding marked not completed") << false << "" << true << false << "" << "" << 1 << 0;
        QTest::newRow("a project root edited") << false << "" << false << true << "" << "" << 0 << 0;
        QTest::newRow("another profile selected") << false << "" << false << false << "alice" << "" << 0 << 1;
        // The name now comes from the selection instead of the configuration, but it is "bob" both
        // times and no signal is due.
        QTest::newRow("the configured profile selected") << false << "" << false << false << "bob" << "" << 0 << 0;
        QTest::newRow("another configured name, no selection") << false << "" << false << false << "" << "carol"
                                                               << 0 << 1;
        // The one signal comes from the selection, "bob" to "alice". The configured "carol" is
        // hidden behind the selection and adds none.
        QTest::newRow("another configured name under a selection") << false << "" << false << false << "alice"
                                                                   << "carol" << 0 << 1;
    }

    // Starting from a completed onboarding and the configured profile "bob".
    void computedPropertiesAnnounceRealChanges()
    {
        QFETCH(bool, dismissedFirst);
        QFETCH(QString, report);
        QFETCH(bool, notCompleted);
        QFETCH(bool, editRoot);
        QFETCH(QString, select);
        QFETCH(QString, configure);
        QFETCH(int, onboardingSignals);
        QFETCH(int, profileNameSignals);

        ViewModelFixture vm(projectConfig("bob"));
        vm->setOnboardingDismissedForSession(dismissedFirst);
        // The spies are created after the dismissal, so that step is not counted.
        QSignalSpy onboarding(&vm.viewModel(), &LauncherViewModel::shouldShowOnboardingChanged);
        QSignalSpy profileName(&vm.viewModel(), &LauncherViewModel::activeProfileNameChanged);

        if (!report.isEmpty())
            vm->setEnvironmentReport(reportWithStatus(report));
        if (!select.isEmpty())
            vm->setSelectedProfile(profileNamed(select));
        GlobalLauncherConfig config = vm->config();
        if (notCompleted)
            config.hasCompletedOnboarding = false;
        if (editRoot)
            config.projectRoot = QStringLiteral("/elsewhere");
        if (!configure.isEmpty())
            config.selectedProfile = configure;
        // Runs in every row, also when nothing was edited, so storing an equal configuration must
        // not announce anything either.
        vm->setConfig(config);

        QCOMPARE(onboarding.count(), onboardingSignals);
        QCOMPARE(profileName.count(), profileNameSignals);
    }

    void leavingOnboardingAndInstallMode_data()
    {
        // One of three actions: "finish", "skip", or "mode", which is the only one to use the mode
        // column. The saved column says whether the file is expected to change.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("writable");
        QTest::addColumn<bool>("completed");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<QString>("installMode");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("saved");

        const QString skipped = QStringLiteral("已跳过安装向导，可随时从安装工作台重新打开");
        QTest::newRow("finish") << "finish" << "" << true << true << true << "automatic" << "" << true;
        // The new state holds in memory even if it cannot be written. No message appears, and the
        // file keeps its old bytes.
        QTest::newRow("finish, save fails silently") << "finish" << "" << false << true << true << "automatic" << ""
                                                     << false;
        QTest::newRow("skip") << "skip" << "" << true << true << true << "automatic" << skipped << true;
        QTest::newRow("skip, save fails: text all the same")
            << "skip" << "" << false << true << true << "automatic" << skipped << false;
        QTest::newRow("manual mode") << "mode" << "manual" << true << false << false << "manual" << "" << true;
        // Choosing the mode that is already set is not skipped: it still saves, which also writes
        // the pending edit made in the test body.
        QTest::newRow("automatic mode again is saved") << "mode" << "automatic" << true << false << false
                                                       << "automatic" << "" << true;
        QTest::newRow("manual mode, save fails silently") << "mode" << "manual" << false << false << false
                                                          << "manual" << "" << false;
        // Only the exact lower-case names are accepted. Another value changes nothing and triggers
        // no save, so the pending edit stays out of the file.
        QTest::newRow("capitalised mode ignored") << "mode" << "Manual" << true << false << false << "automatic"
                                                  << "" << false;
        QTest::newRow("empty mode ignored") << "mode" << "" << true << false << false << "automatic" << "" << false;
    }

    void leavingOnboardingAndInstallMode()
    {
        QFETCH(QString, action);
        QFETCH(QString, mode);
        QFETCH(bool, writable);
        QFETCH(bool, completed);
        QFETCH(bool, dismissed);
        QFETCH(QString, installMode);
        QFETCH(QString, status);
        QFETCH(bool, saved);

        GlobalLauncherConfig config = projectConfig();
        config.hasCompletedOnboarding = false;
        ViewModelFixture vm(config, writable);
        // Taken before the edit, so the rows without a save can prove that the file was left
        // untouched byte for byte.
        const QByteArray before = vm.savedBytes();
        // An unsaved edit: a save persists it too.
        GlobalLauncherConfig edited = vm->config();
        edited.venvPath = QStringLiteral("/edited/.venv");
        vm->setConfig(edited);

        if (action == "finish")
            vm->finishOnboarding();
        else if (action == "skip")
            vm->skipOnboarding();
        else
            vm->setInstallMode(mode);

        QCOMPARE(vm->config().hasCompletedOnboarding, completed);
        QCOMPARE(vm->onboardingDismissedForSession(), dismissed);
        QCOMPARE(vm->config().installMode, installMode);
        QCOMPARE(vm->statusMessage(), status);
        // The comparison covers the whole configuration, so the edited venvPath has to be in the
        // file as well and not just the field the action changed.
        if (saved)
            QCOMPARE(vm.savedConfig(), vm->config());
        else
            QCOMPARE(vm.savedBytes(), before);
    }

    void copyHelpers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<BootstrapLogEntry>>("logs");
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QString>("status");

        // The second entry has an exit code of 1 that the expected text does not contain. The
        // first has only a level and a message and gives a single line.
        const QList<BootstrapLogEntry> two{logEntry("info", "a"),
                                           logEntry("error", "b", "pip install x", "boom", qint64(1))};
        // Each entry is a block: "[level] message", then "$ command", then the detail, with a
        // blank line between blocks.
        QTest::newRow("logs: blocks with command and detail, no exit code")
            << "logs" << two << "[info] a\n\n[error] b\n$ pip install x\nboom" << "安装日志已复制";
        // An empty command leaves out its whole line, so no bare "$" stands between the message
        // and the detail.
        QTest::newRow("logs: only a detail") << "logs" << QList<BootstrapLogEntry>{logEntry("warn", "m", "", "d")}
                                             << "[warn] m\nd" << "安装日志已复制";
        // The copy is made even without logs. It replaces the old clipboard text with an empty one
        // and still reports success.
        QTest::newRow("logs: none give an empty text") << "logs" << QList<BootstrapLogEntry>{} << ""
                                                       << "安装日志已复制";
        QTest::newRow("Homebrew command") << "homebrew" << QList<BootstrapLogEntry>{} << "brew install python@3.11"
                                          << "Homebrew Python 命令已复制";
        QTest::newRow("a manual command: its command, not its title")
            << "command" << QList<BootstrapLogEntry>{} << "python3 -m venv .venv" << "命令已复制";
    }

    void copyHelpers()
    {
        QFETCH(QString, action);
        QFETCH(QList<BootstrapLogEntry>, logs);
        QFETCH(QString, clipboard);
        QFETCH(QString, status);

        ViewModelFixture vm(projectConfig());
        EnvironmentBootstrapResult result = EnvironmentBootstrapResult::empty();
        result.logs = logs;
        vm->setBootstrapResult(result);
        // Earlier rich content must not survive next to the new text.
        auto *earlier = new QMimeData;
        earlier->setHtml(QStringLiteral("<b>old</b>"));
        earlier->setText(QStringLiteral("old"));
        // The clipboard takes ownership of the data object here, so the test must not delete it.
        QGuiApplication::clipboard()->setMimeData(earlier);

        if (action == "logs")
            vm->copyBootstrapLogs();
        else if (action == "homebrew")
            vm->copyHomebrewPythonCommand();
        else
            vm->copyCommand(CopyableCommand{QStringLiteral("创建虚拟环境"), QStringLiteral("python3 -m venv .venv")});

        const QMimeData *content = QGuiApplication::clipboard()->mimeData();
        QVERIFY(content);
        QCOMPARE(content->text(), clipboard);
        // Checking the text alone is not enough: a program that prefers rich text would still
        // paste the old HTML if it were left on the clipboard.
        QVERIFY(!content->hasHtml());
        QCOMPARE(vm->statusMessage(), status);
    }

    void openPythonDownloadPage()
    {
        // Created before the page is opened, for the https scheme, so that the request ends up in
        // opened.urls where the test can compare it.
        OpenedUrls opened({QStringLiteral("https")});
        ViewModelFixture vm(projectConfig());
        vm->setStatusMessage("before");

        vm->openPythonDownloadPage();

        QCOMPARE(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://www.python.org/downloads/macos/"))});
        // The known text shows that opening the page writes no status message, unlike the copy
        // helpers.
        QCOMPARE(vm->statusMessage(), QStringLiteral("before"));
    }
};

// The copy tests need the GUI application object that this macro creates, as QClipboard does not
// work without one.
QTEST_MAIN(TestLauncherViewModelCore)
#include "TestLauncherViewModelCore.moc"
