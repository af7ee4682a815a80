// The profiles page over the real view model and fake project: path fields bound to the
// configuration, the interpreter line, the profile picker that only the user drives, the
// login and create sections.

#include "AssistiveInput.h"
#include "Appearance.h"
#include "Contrast.h"
#include "PageTesting.h"
#include "RecordingWorkspace.h"
#include "services/PythonInterpreterResolver.h"
#include "stores/ViewModelTesting.h"
#include "views/components/DesignSystem.h"
#include "views/shell/PageContext.h"
#include "views/status/ProfilesView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>


using namespace ViewModelTesting;

namespace {

class ProfilesPage final
{
public:
    explicit ProfilesPage(const GlobalLauncherConfig &config = projectConfig())
        : m_viewModel(config)
        , m_page(PageContext{m_viewModel.viewModel(), workspace})
    {
        m_page.resize(900, 1000);
    }

    LauncherViewModel &viewModel() { return m_viewModel.viewModel(); }
    ViewModelFixture &fixture() { return m_viewModel; }
    ProfilesView &page() { return m_page; }

    template <typename T = QWidget>
    T *find(const char *name)
    {
        return m_page.findChild<T *>(QString::fromLatin1(name));
    }
    QLineEdit *edit(const char *name) { return find<QLineEdit>(name); }
    QPushButton *button(const char *name) { return find<QPushButton>(name); }
    QString text(const char *name) { return find<QLabel>(name)->text(); }
    bool shows(const char *name) { return !find(name)->isHidden(); }
    QListWidget *list() { return find<QListWidget>("profileList"); }
    QStringList highlighted()
    {
        QStringList names;
        for (QListWidgetItem *item : list()->selectedItems())
            names.append(item->text());
        return names;
    }

    RecordingWorkspace workspace;

private:
    ViewModelFixture m_viewModel;
    ProfilesView m_page;
};

ProfileSummary profile(const QString &name, const QString &displayName, const QString &userId, bool hasIdentity = true,
                       bool hasPassword = false)
{
    ProfileSummary summary = profileNamed(name);
    summary.displayName = displayName;
    summary.userId = userId;
    summary.hasIdentity = hasIdentity;
    summary.hasPassword = hasPassword;
    return summary;
}

PythonInterpreterStatus checked(bool controlOK, bool pySideOK, const QString &summary)
{
    PythonInterpreterStatus status;
    status.controlOK = controlOK;
    status.pySideOK = pySideOK;
    status.summary = summary;
    return status;
}

QList<ProfileSummary> threeProfiles()
{
    return {profile("ada", "Ada", "u-ada", true, true), profile("ben", "", "u-ben"), profile("cy", "", "", false)};
}

} // namespace

class TestProfilesView final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each keystroke changes the configuration in memory only; a save button writes it.
    void pathFieldsEditMemoryOnly_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("save");
        QTest::newRow("project root") << "projectRootField" << "savePythonButton";
        QTest::newRow("interpreter") << "pythonField" << "savePythonButton";
        QTest::newRow("venv") << "venvField" << "saveVenvButton";
    }

    void pathFieldsEditMemoryOnly()
    {
        QFETCH(QString, field);
        QFETCH(QString, save);
        FakeControlProgram fake;
        ProfilesPage page;
        QLineEdit *edit = page.edit(field.toLatin1().constData());
        const QByteArray before = page.fixture().savedBytes();
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("/tmp/typed"));
        const GlobalLauncherConfig &config = page.viewModel().config();
        const QString typed = field == u"projectRootField" ? config.projectRoot
                              : field == u"pythonField"    ? config.pythonExecutable
                                                           : config.venvPath;
        QCOMPARE(typed, QStringLiteral("/tmp/typed"));
        QCOMPARE(page.fixture().savedBytes(), before);

        page.button(save.toLatin1().constData())->click();
        QCOMPARE(page.viewModel().statusMessage(), QStringLiteral("全局配置已保存"));
        QCOMPARE(page.fixture().savedConfig(), page.viewModel().config());
        PageTesting::waitUntilQuiet(fake);
    }

    // Return submits nothing in any field of the page.
    void returnRunsNothing()
    {
        FakeControlProgram fake;
        ProfilesPage page;
        page.viewModel().setProfiles(threeProfiles());
        page.viewModel().setSelectedProfile(threeProfiles().first());
        page.viewModel().setLoginPassword(QStringLiteral("secret"));
        const GlobalLauncherConfig config = page.viewModel().config();
        const QByteArray saved = page.fixture().savedBytes();
        for (QLineEdit *edit : page.page().findChildren<QLineEdit *>()) {
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClick(edit, Qt::Key_Enter);
        }
        PageTesting::waitUntilQuiet(fake, 300);
        QVERIFY(commandLines(fake).isEmpty());
        QCOMPARE(page.viewModel().statusMessage(), QString());
        QCOMPARE(page.viewModel().config(), config);
        QCOMPARE(page.fixture().savedBytes(), saved);
    }

    void saveFillsAnEmptyVenv()
    {
        FakeControlProgram fake;
        ProfilesPage page;
        page.edit("venvField")->selectAll();
        QTest::keyClick(page.edit("venvField"), Qt::Key_Backspace);
        QCOMPARE(page.viewModel().config().venvPath, QString());
        page.button("saveVenvButton")->click();
        QCOMPARE(page.fixture().savedConfig().venvPath, venv());
        QCOMPARE(page.edit("venvField")->text(), venv());
        PageTesting::waitUntilQuiet(fake);
    }

    void automaticInterpreterIsSaved()
    {
        FakeControlProgram fake;
        ProfilesPage page;
        page.button("autoPythonButton")->click();
        const QString preferred = PythonInterpreterResolver::preferredExecutable();
        QCOMPARE(page.viewModel().config().pythonExecutable, preferred);
        QCOMPARE(page.edit("pythonField")->text(), preferred);
        QCOMPARE(page.fixture().savedConfig().pythonExecutable, preferred);
        PageTesting::waitUntilQuiet(fake);
    }

    void rootLine_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("line");
        QTest::newRow("empty") << "" << "未配置项目路径";
        QTest::newRow("set") << "/srv/chat" << "/srv/chat";
        QTest::newRow("markup") << "<b>/srv</b>" << "<b>/srv</b>";
    }

    void rootLine()
    {
        QFETCH(QString, root);
        QFETCH(QString, line);
        ProfilesPage page;
        GlobalLauncherConfig config = page.viewModel().config();
        config.projectRoot = root;
        page.viewModel().setConfig(config);
        QCOMPARE(page.text("projectRootLine"), line);
        QCOMPARE(page.edit("projectRootField")->text(), root);
        QCOMPARE(page.find<QLabel>("projectRootLine")->textFormat(), Qt::PlainText);
    }

    // The details show only for an interpreter that is not fully usable.
    void interpreterLine_data()
    {
        QTest::addColumn<bool>("controlOK");
        QTest::addColumn<bool>("pySideOK");
        QTest::addColumn<QString>("details");
        QTest::addColumn<bool>("detailsShown");
        QTest::newRow("usable") << true << true << "all probes passed" << false;
        QTest::newRow("no PySide6") << true << false << "ModuleNotFoundError: PySide6" << true;
        QTest::newRow("no details") << false << false << "" << false;
    }

    void interpreterLine()
    {
        QFETCH(bool, controlOK);
        QFETCH(bool, pySideOK);
        QFETCH(QString, details);
        QFETCH(bool, detailsShown);
        ProfilesPage page;
        PythonInterpreterStatus status = checked(controlOK, pySideOK, QStringLiteral("检测结果"));
        status.details = details;
        page.viewModel().setPythonStatus(status);
        QCOMPARE(page.text("pythonStatusSummary"), QStringLiteral("检测结果"));
        QCOMPARE(page.shows("pythonDetails"), detailsShown);
        if (detailsShown)
            QCOMPARE(page.text("pythonDetails"), details);
    }

    void checkPythonRunsTheCheck()
    {
        FakeControlProgram fake;
        ProfilesPage page;
        page.button("checkPythonButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(page.text("pythonStatusSummary"), QStringLiteral("可用: Python 3.11.6"), 30000);
        PageTesting::waitUntilQuiet(fake, 300);
    }

    void profileRows()
    {
        ProfilesPage page;
        QCOMPARE(page.text("profileCount"), QStringLiteral("0 个 profile"));
        QCOMPARE(page.list()->count(), 0);
        page.viewModel().setProfiles(threeProfiles());
        QCOMPARE(page.text("profileCount"), QStringLiteral("3 个 profile"));
        QStringList rows;
        for (int row = 0; row < page.list()->count(); ++row) {
            const QModelIndex index = page.list()->model()->index(row, 0);
            rows.append(index.data().toString() + u'|' + index.data(Qt::UserRole + 1).toString() + u'|'
                        + index.data(Qt::UserRole + 2).toString());
        }
        QCOMPARE(rows, (QStringList{"ada|Ada  u-ada|已设置密码", "ben|u-ben|未设置密码", "cy||未设置密码"}));
        QVERIFY(page.highlighted().isEmpty());
    }

    // The highlight follows the view model; only a row the user picks selects a profile.
    void pickerFiresOnlyOnUserChoice()
    {
        FakeControlProgram fake;
        ProfilesPage page;
        page.page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.page()));
        page.viewModel().setProfiles(threeProfiles());
        page.viewModel().setSelectedProfile(threeProfiles().at(1));
        QCOMPARE(page.highlighted(), QStringList{"ben"});
        page.viewModel().setProfiles(threeProfiles()); // a reload keeps the highlight
        page.viewModel().setProfiles({threeProfiles().at(2), threeProfiles().at(1)});
        QCOMPARE(page.highlighted(), QStringList{"ben"});
        page.viewModel().setSelectedProfile(std::nullopt);
        QVERIFY(page.highlighted().isEmpty());
        page.viewModel().setProfiles(threeProfiles());
        page.viewModel().setSelectedProfile(threeProfiles().at(0));
        QCOMPARE(page.highlighted(), QStringList{"ada"});
        PageTesting::waitUntilQuiet(fake, 300);
        QVERIFY(commandLines(fake).isEmpty());

        // Clicking the highlighted row changes nothing.
        QListWidget *list = page.list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        PageTesting::waitUntilQuiet(fake, 300);
        QVERIFY(commandLines(fake).isEmpty());

        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
        QCOMPARE(page.viewModel().selectedProfile()->profile, QStringLiteral("cy"));
        QCOMPARE(page.viewModel().config().selectedProfile, QStringLiteral("cy"));
        QCOMPARE(page.highlighted(), QStringList{"cy"});
        QTRY_VERIFY_WITH_TIMEOUT(commandLines(fake).contains(QStringLiteral("launcher get --profile cy")), 30000);
        PageTesting::waitUntilQuiet(fake);
    }

    void loginEnabling_data()
    {
        QTest::addColumn<bool>("hasIdentity");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("assistive");
        QTest::newRow("identity and password") << true << "pw" << true << false;
        QTest::newRow("no password") << true << "" << false << false;
        QTest::newRow("no identity") << false << "pw" << false << false;
        QTest::newRow("neither") << false << "" << false << false;
        QTest::newRow("identity, password set by an assistive tool") << true << "pw" << true << true;
        QTest::newRow("no identity, password set by an assistive tool") << false << "pw" << false << true;
    }

    void loginEnabling()
    {
        QFETCH(bool, hasIdentity);
        QFETCH(QString, password);
        QFETCH(bool, enabled);
        QFETCH(bool, assistive);
        ProfilesPage page;
        page.viewModel().setSelectedProfile(profile("ada", "Ada", hasIdentity ? "u-ada" : "", hasIdentity));
        if (assistive)
            QVERIFY(AssistiveInput::setText(page.edit("loginPassword"), password));
        else
            QTest::keyClicks(page.edit("loginPassword"), password);
        QCOMPARE(page.viewModel().loginPassword(), password);
        QCOMPARE(page.button("loginButton")->isEnabled(), enabled);
        QCOMPARE(page.edit("loginPassword")->echoMode(), QLineEdit::Password);
    }

    // The checks before the usable interpreter and the unlocked notice are green and read
    // against the page in both palettes, also one that turned dark after it was built.
    void checksAreGreenInBothPalettes_data() { Appearance::rows(); }

    void checksAreGreenInBothPalettes()
    {
        QFETCH(bool, dark);
        ProfilesPage page;
        page.viewModel().setPythonStatus(checked(true, true, QStringLiteral("可用: Python 3.11.6")));
        page.viewModel().setSelectedProfile(profile("ada", "Ada", "u-ada"));
        page.viewModel().setLaunchTicket(QStringLiteral("tk-1"));
        const Appearance::Switch appearance(dark);
        page.page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.page()));
        for (const char *name : {"pythonStatusIcon", "unlockedIcon"}) {
            QWidget *icon = page.find(name);
            QVERIFY2(icon && icon->isVisible(), name);
            const Contrast::Ink ink = Contrast::measureIn(icon);
            const QColor green = DesignSystem::color(DesignSystem::Tone::green, icon->palette());
            const QString drawn = QStringLiteral("%1: %2 on %3, green %4")
                                      .arg(QLatin1String(name), ink.ink.name(), ink.background.name(), green.name());
            QVERIFY2(Contrast::ratio(ink.ink, green) < 1.05, qPrintable(drawn));
            QVERIFY2(ink.ratio() >= 3.0, qPrintable(drawn));
        }
    }

    void loginSection()
    {
        ProfilesPage page;
        QVERIFY(page.shows("loginNoProfile"));
        QVERIFY(!page.shows("loginForm"));
        page.viewModel().setSelectedProfile(profile("ada", "Ada", "u-ada"));
        QVERIFY(!page.shows("loginNoProfile"));
        QVERIFY(page.shows("loginForm"));
        QCOMPARE(page.text("loginIdentity"), QStringLiteral("ada  u-ada"));
        QVERIFY(!page.shows("unlockedNotice"));
        page.viewModel().setLaunchTicket(QStringLiteral("tk-1"));
        QVERIFY(page.shows("unlockedNotice"));
        page.viewModel().setSelectedProfile(profile("ben", "", ""));
        QCOMPARE(page.text("loginIdentity"), QStringLiteral("ben  "));
    }

    // A successful login empties the field and shows the notice; another profile hides it.
    void loginUnlocksUntilAnotherProfile()
    {
        FakeControlProgram fake;
        fake.answer("auth login", reply(authReply("ada", "tk-9")));
        fake.answer("profile list", reply(profilesReply({"ada", "ben"})));
        ProfilesPage page;
        page.page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.page()));
        page.viewModel().setProfiles({profileNamed("ada"), profileNamed("ben")});
        ProfileSummary ada = profileNamed("ada");
        ada.hasIdentity = true;
        page.viewModel().setSelectedProfile(ada);
        QTest::keyClicks(page.edit("loginPassword"), QStringLiteral("pw"));
        page.button("loginButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(page.shows("unlockedNotice"), 30000);
        QCOMPARE(page.edit("loginPassword")->text(), QString());
        QVERIFY(!page.button("loginButton")->isEnabled());
        PageTesting::waitUntilQuiet(fake, 500);

        QListWidget *list = page.list();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
        QVERIFY(!page.shows("unlockedNotice"));
        PageTesting::waitUntilQuiet(fake);
    }

    // The create button is never disabled; the view model judges the fields.
    void createRules_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("confirm");
        QTest::addColumn<QString>("status");
        QTest::newRow("blank name") << "   " << "" << "" << "Profile 名称不能为空";
        QTest::newRow("passwords differ") << "nova" << "a" << "b" << "两次输入的密码不一致";
        QTest::newRow("no password") << "nova" << "" << "" << "Profile 已创建并登录";
    }

    void createRules()
    {
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, confirm);
        QFETCH(QString, status);
        FakeControlProgram fake;
        fake.answer("profile create", reply(ok({{"profile", profileJson("nova")}})));
        fake.answer("auth init", reply(authReply("nova", "tk-new")));
        fake.answer("profile list", reply(profilesReply({"nova"})));
        ProfilesPage page;
        QVERIFY(page.button("createButton")->isEnabled());
        QTest::keyClicks(page.edit("createProfileName"), name);
        QTest::keyClicks(page.edit("createPassword"), password);
        QTest::keyClicks(page.edit("createConfirmPassword"), confirm);
        QCOMPARE(page.edit("createPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(page.edit("createConfirmPassword")->echoMode(), QLineEdit::Password);
        QCOMPARE(page.viewModel().createProfileName(), name);
        QVERIFY(page.button("createButton")->isEnabled());
        page.button("createButton")->click();
        QTRY_COMPARE_WITH_TIMEOUT(page.viewModel().statusMessage(), status, 30000);
        if (status == u"Profile 已创建并登录") {
            QCOMPARE(page.edit("createProfileName")->text(), QString());
            QVERIFY(page.shows("unlockedNotice"));
            QCOMPARE(page.highlighted(), QStringList{"nova"});
        }
        PageTesting::waitUntilQuiet(fake, 500);
    }

    // A screen reader fills the form and presses the button: the commands run with what it
    // set.
    void createThroughAnAssistiveTool()
    {
        FakeControlProgram fake;
        fake.answer("profile create", reply(ok({{"profile", profileJson("nova")}})));
        fake.answer("auth init", reply(authReply("nova", "tk-new")));
        fake.answer("profile list", reply(profilesReply({"nova"})));
        ProfilesPage page;
        page.page().show();
        QVERIFY(QTest::qWaitForWindowExposed(&page.page()));
        QVERIFY(AssistiveInput::setText(page.edit("createProfileName"), QStringLiteral("nova")));
        QVERIFY(AssistiveInput::setText(page.edit("createDisplayName"), QStringLiteral("Nova")));
        QVERIFY(AssistiveInput::setText(page.edit("createPassword"), QStringLiteral("pw-1")));
        QVERIFY(AssistiveInput::setText(page.edit("createConfirmPassword"), QStringLiteral("pw-1")));
        QVERIFY(AssistiveInput::press(page.button("createButton")));

        QTRY_COMPARE_WITH_TIMEOUT(page.viewModel().statusMessage(), QStringLiteral("Profile 已创建并登录"), 30000);
        const QStringList commands = commandLines(fake);
        QCOMPARE(commands.mid(0, 2), (QStringList{"profile create --profile nova",
                                                  "auth init --profile nova --display-name Nova"}));
        QCOMPARE(page.edit("createProfileName")->text(), QString());
        QCOMPARE(page.highlighted(), QStringList{"nova"});
        PageTesting::waitUntilQuiet(fake, 500);
    }
};

QTEST_MAIN(TestProfilesView)
#include "TestProfilesView.moc"
