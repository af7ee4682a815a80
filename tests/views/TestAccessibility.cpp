// What a screen reader finds: a name on every control a person can act on, on every page
// of the window and on the onboarding screen, and the words a delegate paints in its rows;
// and what it sets: every bound control's value reaches the view model.

#include "AssistiveInput.h"
#include "FakeClientRun.h"
#include "RecordingWorkspace.h"
#include "WindowStates.h"
#include "models/SidebarItem.h"
#include "stores/ProjectActionRig.h"
#include "stores/ViewModelTesting.h"
#include "views/components/Stepper.h"
#include "views/shell/MainWindow.h"
#include "views/shell/PageContext.h"
#include "views/status/LogListModel.h"
#include "views/status/LogsView.h"
#include "views/status/ProfilesView.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>

using namespace ViewModelTesting;
using WindowStates::actsOn;
using WindowStates::describe;
using WindowStates::fill;
using WindowStates::idleConfig;
using WindowStates::settleEvents;
using WindowStates::vary;

namespace {

// A field: where a person types or picks a value. It must be named on purpose, by an
// accessible name or a label whose buddy it is; the fallback to a group box's title
// would call all of a box's fields alike.
bool isField(const QWidget *widget)
{
    return qobject_cast<const QLineEdit *>(widget) || qobject_cast<const QTextEdit *>(widget)
        || qobject_cast<const QPlainTextEdit *>(widget) || qobject_cast<const QComboBox *>(widget)
        || qobject_cast<const QAbstractSpinBox *>(widget);
}

// Looked for where Qt's accessibility looks: among the field's siblings.
bool hasBuddy(const QWidget *field)
{
    const QWidget *parent = field->parentWidget();
    if (!parent)
        return false;
    const QList<QLabel *> labels = parent->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    return std::any_of(labels.cbegin(), labels.cend(), [field](const QLabel *label) {
        return label->buddy() == field && !label->text().trimmed().isEmpty();
    });
}

// Over AT-SPI a picker's name is its current value; what it is for comes only from the
// label that names it, its buddy.
bool namedOnPurpose(const QWidget *field)
{
    if (qobject_cast<const QComboBox *>(field))
        return hasBuddy(field);
    return !field->accessibleName().trimmed().isEmpty() || hasBuddy(field);
}

QString accessibleName(QObject *object)
{
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name).trimmed() : QString();
}

struct Walk
{
    int controls = 0;
    QStringList nameless;
};

// Every shown control of the window with its name, and every row of its lists.
Walk walk(QWidget *window)
{
    Walk result;
    for (QWidget *widget : window->findChildren<QWidget *>()) {
        if (!widget->isVisible() || !actsOn(widget))
            continue;
        ++result.controls;
        if (accessibleName(widget).isEmpty() || (isField(widget) && !namedOnPurpose(widget)))
            result.nameless.append(describe(widget));
        auto *view = qobject_cast<QAbstractItemView *>(widget);
        QAccessibleInterface *face = view ? QAccessible::queryAccessibleInterface(view) : nullptr;
        QAccessibleTableInterface *table = face ? face->tableInterface() : nullptr;
        for (int row = 0; table && row < table->rowCount(); ++row) {
            QAccessibleInterface *cell = table->cellAt(row, 0);
            if (!cell || cell->text(QAccessible::Name).trimmed().isEmpty())
                result.nameless.append(describe(widget) + QStringLiteral(" row ") + QString::number(row));
        }
    }
    return result;
}

// One bound control, what an assistive tool does to it, and where the view model holds
// its value.
struct BoundControl
{
    const char *screen; // a page's raw value; empty for the onboarding screen
    const char *variant;
    const char *name;
    enum Action { text, choose, toggle, step } action;
    // The text set, the entry's value chosen, or the stepper's step.
    QString input;
    std::function<QVariant(const LauncherViewModel &)> held;
};

const QList<BoundControl> &boundControls()
{
    using VM = const LauncherViewModel &;
    using B = BoundControl;
    static const QList<BoundControl> controls{
        {"profiles", "", "projectRootField", B::text, "/srv/typed", [](VM vm) { return QVariant(vm.config().projectRoot); }},
        {"profiles", "", "pythonField", B::text, "/srv/typed/bin/python3",
         [](VM vm) { return QVariant(vm.config().pythonExecutable); }},
        {"profiles", "", "venvField", B::text, "/srv/typed/.venv", [](VM vm) { return QVariant(vm.config().venvPath); }},
        {"profiles", "", "loginPassword", B::text, "typed-pw", [](VM vm) { return QVariant(vm.loginPassword()); }},
        {"profiles", "", "createProfileName", B::text, "nova", [](VM vm) { return QVariant(vm.createProfileName()); }},
        {"profiles", "", "createDisplayName", B::text, "Nova", [](VM vm) { return QVariant(vm.createDisplayName()); }},
        {"profiles", "", "createPassword", B::text, "pw-1", [](VM vm) { return QVariant(vm.createPassword()); }},
        {"profiles", "", "createConfirmPassword", B::text, "pw-2",
         [](VM vm) { return QVariant(vm.createConfirmPassword()); }},
        {"hub", "", "transportPicker", B::choose, "memory", [](VM vm) { return QVariant(vm.launcherSettings().transport); }},
        {"hub", "", "hubAddressField", B::text, "10.1.2.3:9000",
         [](VM vm) { return QVariant(vm.launcherSettings().hubAddress); }},
        {"hub", "", "logLevelPicker", B::choose, "ERROR", [](VM vm) { return QVariant(vm.launcherSettings().logLevel); }},
        {"devices", "", "deviceNameField", B::text, "书房 Mac", [](VM vm) { return QVariant(vm.deviceNameDraft()); }},
        {"admin", "", "loginPasswordField", B::text, "admin-pw",
         [](VM vm) { return QVariant(vm.hubAdminLoginPassword()); }},
        {"admin", "first run", "registerPasswordField", B::text, "new-pw",
         [](VM vm) { return QVariant(vm.hubAdminRegisterPassword()); }},
        {"admin", "first run", "registerConfirmField", B::text, "new-pw-again",
         [](VM vm) { return QVariant(vm.hubAdminRegisterConfirm()); }},
        {"admin", "", "adminTokenField", B::text, "token-1", [](VM vm) { return QVariant(vm.hubAdminTokenInput()); }},
        {"admin", "", "destroyPhraseField", B::text, "DESTROY HUB", [](VM vm) { return QVariant(vm.hubDestroyConfirm()); }},
        {"admin", "", "includeLogsToggle", B::toggle, "", [](VM vm) { return QVariant(vm.hubDestroyIncludeLogs()); }},
        {"syncthing", "", "baseUrlField", B::text, "http://127.0.0.1:9384",
         [](VM vm) { return QVariant(vm.syncthingSettings().baseUrl); }},
        {"syncthing", "", "apiKeyField", B::text, "st-key", [](VM vm) { return QVariant(vm.syncthingAPIKeyInput()); }},
        {"syncthing", "", "timeoutStepper", B::step, "0.5",
         [](VM vm) { return QVariant(vm.syncthingSettings().timeoutSeconds); }},
        {"sync", "", "fileSearchQueryField", B::text, "guide", [](VM vm) { return QVariant(vm.fileSearchQuery()); }},
        {"sync", "", "fileSearchExtensionField", B::text, "md", [](VM vm) { return QVariant(vm.fileSearchExtension()); }},
        {"ai", "", "projectPicker", B::choose, "", [](VM vm) { return QVariant(vm.aiSelectedGroupID()); }},
        {"ai", "", "includeSnippetsToggle", B::toggle, "", [](VM vm) { return QVariant(vm.aiIncludeFileSnippets()); }},
        {"ai", "", "providerPicker", B::choose, "openai_compatible",
         [](VM vm) { return QVariant(vm.aiSettings().providerType); }},
        {"ai", "", "baseUrlField", B::text, "http://127.0.0.1:1234", [](VM vm) { return QVariant(vm.aiSettings().baseUrl); }},
        {"ai", "", "modelField", B::text, "qwen-typed", [](VM vm) { return QVariant(vm.aiSettings().model); }},
        {"ai", "LM Studio", "autoLoadToggle", B::toggle, "",
         [](VM vm) { return QVariant(vm.aiSettings().autoLoadLocalModel); }},
        {"ai", "LM Studio", "lmStudioModelKeyField", B::text, "key-1",
         [](VM vm) { return QVariant(vm.aiSettings().lmstudioModelKey); }},
        {"ai", "LM Studio", "lmsPathField", B::text, "/opt/lms", [](VM vm) { return QVariant(vm.aiSettings().lmsPath); }},
        {"ai", "", "apiKeyField", B::text, "sk-typed", [](VM vm) { return QVariant(vm.aiAPIKeyInput()); }},
        {"ai", "", "timeoutStepper", B::step, "1", [](VM vm) { return QVariant(vm.aiSettings().timeoutSeconds); }},
        {"ai", "", "fileLimitStepper", B::step, "16384", [](VM vm) { return QVariant(vm.aiSettings().maxFileBytes); }},
        {"ai", "", "libraryLimitStepper", B::step, "65536",
         [](VM vm) { return QVariant(vm.aiSettings().maxDocumentBytes); }},
        {"ai", "", "contextStepper", B::step, "1000", [](VM vm) { return QVariant(vm.aiSettings().ragMaxContextChars); }},
        {"ai", "", "chunksStepper", B::step, "1", [](VM vm) { return QVariant(vm.aiSettings().ragMaxChunks); }},
        {"ai", "", "turnsStepper", B::step, "1", [](VM vm) { return QVariant(vm.aiSettings().conversationRecentTurns); }},
        {"ai", "", "librarySearchField", B::text, "部署", [](VM vm) { return QVariant(vm.aiLibrarySearchQuery()); }},
        {"ai", "", "fileSearchField", B::text, "guide", [](VM vm) { return QVariant(vm.aiFileSearchQuery()); }},
        {"ai", "", "fileExtensionField", B::text, "md", [](VM vm) { return QVariant(vm.aiFileSearchExtension()); }},
        {"ai", "", "questionField", B::text, "怎么部署？", [](VM vm) { return QVariant(vm.aiQuestion()); }},
        {"ai", "", "conversationPicker", B::choose, "", [](VM vm) { return QVariant(vm.aiSelectedConversationID()); }},
        {"install", "", "summaryModePicker", B::choose, "manual", [](VM vm) { return QVariant(vm.config().installMode); }},
        {"", "", "modePicker", B::choose, "manual", [](VM vm) { return QVariant(vm.config().installMode); }},
    };
    return controls;
}

} // namespace

class TestAccessibility final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every page of the sidebar, a few in a second state, and the onboarding screen.
    void everyControlIsNamed_data() { WindowStates::addScreenRows(); }

    void everyControlIsNamed()
    {
        QFETCH(QString, screen);
        QFETCH(QString, installMode);
        QFETCH(QString, variant);
        WindowStates::FilledWindow filled(screen, installMode, variant, QSize(1200, 900));
        QCOMPARE(filled.window.isShowingOnboarding(), screen.isEmpty());

        const Walk found = walk(&filled.window);
        // The sidebar and the page's own controls at the least.
        QVERIFY2(found.controls > 2, qPrintable(QString::number(found.controls)));
        QVERIFY2(found.nameless.isEmpty(), qPrintable(QStringLiteral("nameless: ") + found.nameless.join(u", ")));
    }

    // What an assistive tool sets in a bound control reaches the view model at once, as
    // typing or clicking would: the value it sets, the entry it picks, the box it toggles,
    // the step it presses.
    void assistiveInputReachesTheViewModel_data()
    {
        QTest::addColumn<int>("entry");
        const QList<BoundControl> &controls = boundControls();
        for (int entry = 0; entry < controls.size(); ++entry) {
            const BoundControl &control = controls[entry];
            const QString screen = *control.screen ? QString::fromLatin1(control.screen) : QStringLiteral("onboarding");
            QTest::newRow(qPrintable(screen + u' ' + QString::fromLatin1(control.name))) << entry;
        }
    }

    void assistiveInputReachesTheViewModel()
    {
        QFETCH(int, entry);
        const BoundControl &control = boundControls().at(entry);
        const QString screen = QString::fromLatin1(control.screen);
        const bool onboarding = screen.isEmpty();
        ViewModelFixture vm(idleConfig(!onboarding));
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace);
        window.resize(1200, 900);
        window.show();
        fill(vm.viewModel());
        vary(vm.viewModel(), QString::fromLatin1(control.variant));
        if (!onboarding)
            window.setSelectionRaw(screen);
        QCOMPARE(window.isShowingOnboarding(), onboarding);
        settleEvents();
        QWidget *page = window.currentScreen();
        auto *widget = page->findChild<QWidget *>(QString::fromLatin1(control.name));
        QVERIFY(widget);
        QVERIFY(widget->isVisible());
        const LauncherViewModel &model = vm.viewModel();
        const QVariant before = control.held(model);

        switch (control.action) {
        case BoundControl::text:
            QVERIFY(before.toString() != control.input);
            QVERIFY(AssistiveInput::setText(widget, control.input));
            QCOMPARE(control.held(model).toString(), control.input);
            break;
        case BoundControl::choose: {
            auto *picker = qobject_cast<QComboBox *>(widget);
            QVERIFY(picker);
            QVERIFY(before.toString() != control.input);
            QVERIFY(AssistiveInput::choose(picker, control.input));
            QCOMPARE(control.held(model).toString(), control.input);
            QCOMPARE(picker->currentIndex(), picker->findData(control.input));
            QVERIFY(!picker->view()->isVisible());
            break;
        }
        case BoundControl::toggle:
            QVERIFY(AssistiveInput::toggle(widget));
            QCOMPARE(control.held(model).toBool(), !before.toBool());
            break;
        case BoundControl::step: {
            auto *up = widget->findChild<QWidget *>(QStringLiteral("stepUp"));
            QVERIFY(up && up->isEnabled());
            QVERIFY(AssistiveInput::press(up));
            QTRY_COMPARE(control.held(model).toDouble(), before.toDouble() + control.input.toDouble());
            break;
        }
        }
        settleEvents();
    }

    // A profile row paints its name, the display name with the user id, and whether it has
    // a password.
    void profileRowsReadAsPainted_data()
    {
        QTest::addColumn<QString>("displayName");
        QTest::addColumn<QString>("userId");
        QTest::addColumn<bool>("hasPassword");
        QTest::addColumn<QString>("words");
        QTest::newRow("password, display name") << "Ada" << "u-ada" << true << "ada, Ada  u-ada, 已设置密码";
        QTest::newRow("no password, user id alone") << "" << "u-ada" << false << "ada, u-ada, 未设置密码";
        QTest::newRow("neither name nor id") << "" << "" << false << "ada, 未设置密码";
    }

    void profileRowsReadAsPainted()
    {
        QFETCH(QString, displayName);
        QFETCH(QString, userId);
        QFETCH(bool, hasPassword);
        QFETCH(QString, words);
        ProfileSummary summary = WindowStates::profile(QStringLiteral("ada"), displayName, hasPassword);
        summary.userId = userId;
        ViewModelFixture vm(WindowStates::idleConfig());
        RecordingWorkspace workspace;
        ProfilesView page(PageContext{vm.viewModel(), workspace});
        vm->setProfiles({summary});
        auto *list = page.findChild<QListWidget *>(QStringLiteral("profileList"));
        QVERIFY(list);
        QCOMPARE(list->count(), 1);
        const QModelIndex row = list->model()->index(0, 0);
        QCOMPARE(row.data(Qt::AccessibleTextRole).toString(), words);
        QCOMPARE(row.data(Qt::DisplayRole).toString(), summary.profile);
        page.show();
        QAccessibleInterface *cell = QAccessible::queryAccessibleInterface(list)->tableInterface()->cellAt(0, 0);
        QCOMPARE(cell->text(QAccessible::Name), words);
    }

    // A log row paints its tag before its line; the tag is read with it.
    void logRowsReadAsPainted()
    {
        ViewModelFixture vm(projectConfig());
        RecordingWorkspace workspace;
        LogsView page(PageContext{vm.viewModel(), workspace});
        ChatProcessController &controller = *vm->processController();
        FakeClientRun client;
        QVERIFY(client.start(controller, {FakeClientRun::out("plain out\n"), FakeClientRun::err("plain err\n"),
                                          FakeClientRun::err(FakeClientRun::eventLine("fatal_error", {{"error", "x"}})),
                                          FakeClientRun::err(QStringLiteral("\n"))}));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRunning(), 30000);
        auto *model = page.findChild<LogListModel *>();
        QTRY_COMPARE(model->rowCount(), 4);

        // Both streams are read on their own: compare as sets of lines.
        QStringList words;
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex index = model->index(row, 0);
            words.append(index.data(Qt::AccessibleTextRole).toString());
            QCOMPARE(index.data(Qt::DisplayRole).toString(), model->entry(row)->text);
        }
        words.sort();
        const QString fatal = FakeClientRun::eventLine("fatal_error", {{"error", "x"}}).chopped(1);
        QStringList expected{"stdout, plain out", "stderr, plain err", "event, " + fatal, "stderr"};
        expected.sort();
        QCOMPARE(words, expected);

        // The list on the page reads the same through its filter.
        page.show();
        auto *list = page.findChild<QListView *>(QStringLiteral("logsList"));
        QAccessibleTableInterface *table = QAccessible::queryAccessibleInterface(list)->tableInterface();
        QCOMPARE(table->rowCount(), 4);
        QStringList read;
        for (int row = 0; row < table->rowCount(); ++row)
            read.append(table->cellAt(row, 0)->text(QAccessible::Name));
        read.sort();
        QCOMPARE(read, expected);
    }
};

QTEST_MAIN(TestAccessibility)
#include "TestAccessibility.moc"
