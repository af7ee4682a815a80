#pragma once

// The window in the states that bring out every control of every page: records filled
// in, a few second states, and the onboarding screen in both install modes. The
// accessibility, contrast and layout walks go through these same states.

#include "RecordingWorkspace.h"
#include "models/SidebarItem.h"
#include "stores/ProjectActionRig.h"
#include "stores/ViewModelTesting.h"
#include "views/components/Stepper.h"
#include "views/shell/MainWindow.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextEdit>

#include <QCoreApplication>
#include <QSize>
#include <QTest>

namespace WindowStates {

using namespace ViewModelTesting;

// No project root and no interpreter: every job a page starts ends before it waits, so
// the state put in place below stays as it is.
inline GlobalLauncherConfig idleConfig(bool onboarded = true, const QString &installMode = QStringLiteral("automatic"))
{
    GlobalLauncherConfig config = projectConfig();
    config.projectRoot.clear();
    config.pythonExecutable.clear();
    config.hasCompletedOnboarding = onboarded;
    config.installMode = installMode;
    return config;
}

inline ProfileSummary profile(const QString &name, const QString &displayName, bool hasPassword)
{
    ProfileSummary summary = profileNamed(name);
    summary.displayName = displayName;
    summary.userId = QStringLiteral("u-") + name;
    summary.hasIdentity = true;
    summary.hasPassword = hasPassword;
    return summary;
}

inline HubDiscoveryResult hub(const QString &address)
{
    HubDiscoveryResult result;
    result.hubId = QStringLiteral("id-") + address;
    result.hubName = QStringLiteral("Hub");
    result.address = address;
    result.port = 8080;
    return result;
}

// Records that bring out the rows, lists and forms the pages show only when they hold
// something: profiles and a login, found Hubs, a project with files, conversations,
// documents and sources, an environment report with a warning and an error, and
// documents waiting in the library.
inline void fill(LauncherViewModel &vm)
{
    const QList<ProfileSummary> profiles{profile("ada", "Ada", true), profile("ben", QString(), false)};
    vm.setProfiles(profiles);
    vm.setSelectedProfile(profiles.first());
    vm.setLoginPassword(QStringLiteral("secret"));
    vm.setLaunchTicket(QStringLiteral("ticket"));
    vm.setDiscoveredHubs({hub(QStringLiteral("10.0.0.5:8080"))});
    HubAdminStatus admin = HubAdminStatus::makeDefault();
    admin.localHubRunning = true;
    admin.authenticated = true;
    admin.status.adminInitialized = true;
    vm.setHubAdminStatus(admin);
    vm.setSyncItems({Records::syncItem(QStringLiteral("g1"))});
    vm.setAiSelectedGroupID(QStringLiteral("g1"));
    const ProjectFileSearchResult file = Records::fileHit(QStringLiteral("f1"), "guide.md", "docs/guide.md");
    vm.setFileSearchResults({file});
    vm.setAiFileSearchResults({file});
    AIConversationSummary conversation = Records::conversation(QStringLiteral("c1"));
    conversation.title = QStringLiteral("部署问题");
    vm.setAiConversations({conversation});
    vm.setAiSelectedConversationID(QStringLiteral("c1"));
    AIConversationMessage message = Records::message(QStringLiteral("m1"));
    message.role = QStringLiteral("assistant");
    message.content = QStringLiteral("答案");
    vm.setAiChatMessages({message});
    vm.setAiDocumentSources({Records::documentSource(QStringLiteral("s1"), "docs/a.md", "/p/docs/a.md")});
    vm.setAiLibrarySearchResults({Records::ragSource(QStringLiteral("s1"), "docs/a.md", "/p/docs/a.md")});
    vm.setAiAnswerSources({Records::ragSource(QStringLiteral("s2"), "docs/b.md", "/p/docs/b.md")});
    EnvironmentBootstrapResult bootstrap = EnvironmentBootstrapResult::empty();
    bootstrap.steps = {BootstrapStep{"venv", "创建 venv", "failed", "说明", "python3 -m venv .venv"}};
    bootstrap.copyableCommands = {CopyableCommand{"创建 venv", "python3 -m venv .venv"}};
    vm.setBootstrapResult(bootstrap);
    EnvironmentCheckReport report;
    report.status = QStringLiteral("ok");
    report.checks = {EnvironmentCheckItem{"python", "Python", "ok", "3.11", ""},
                     EnvironmentCheckItem{"syncthing", "Syncthing", "warning", "未运行", "启动 Syncthing"},
                     EnvironmentCheckItem{"venv", "venv", "error", "缺失", "创建 venv"}};
    vm.setEnvironmentReport(report);
    // Counts of a library in use: every count of its header shows, at its width.
    AILibraryStatus library = AILibraryStatus::empty();
    library.candidateCount = 420;
    library.indexedSourceCount = 386;
    library.chunkCount = 4120;
    library.pendingCount = 12;
    library.staleCount = 3;
    library.deletedLocalCount = 2;
    vm.setAiLibraryStatus(library);
}

// The states that bring out what the filled records leave hidden.
inline void vary(LauncherViewModel &vm, const QString &variant)
{
    if (variant == u"first run") {
        HubAdminStatus admin = vm.hubAdminStatus();
        admin.authenticated = false;
        admin.status.adminInitialized = false;
        vm.setHubAdminStatus(admin);
    } else if (variant == u"LM Studio") {
        AISettings settings = vm.aiSettings();
        settings.providerType = QStringLiteral("lm_studio");
        vm.setAiSettings(settings);
    }
}

// A control a person can act on; the parts of a composite control go with it.
inline bool actsOn(const QWidget *widget)
{
    if (qobject_cast<const QScrollBar *>(widget))
        return false;
    const QWidget *parent = widget->parentWidget();
    if (parent && (qobject_cast<const QAbstractSpinBox *>(parent) || qobject_cast<const QComboBox *>(parent)))
        return false;
    return qobject_cast<const QAbstractButton *>(widget) || qobject_cast<const QLineEdit *>(widget)
        || qobject_cast<const QTextEdit *>(widget) || qobject_cast<const QPlainTextEdit *>(widget)
        || qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || qobject_cast<const QAbstractSlider *>(widget) || qobject_cast<const QAbstractItemView *>(widget)
        || qobject_cast<const Stepper *>(widget);
}

// How a failure names a control: its object name, else its class inside its parent's name.
inline QString describe(const QWidget *widget)
{
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    const QWidget *parent = widget->parentWidget();
    return QString::fromLatin1(widget->metaObject()->className()) + QStringLiteral(" in ")
        + (parent ? describe(parent) : QStringLiteral("-"));
}

// One screen of the walk: a sidebar raw value (empty for the onboarding screen), the
// install mode and a variant (see vary).
struct Screen
{
    QString row;
    QString screen;
    QString installMode;
    QString variant;
};

inline QList<Screen> screens()
{
    QList<Screen> found;
    for (SidebarItem item : SidebarItems::allCases()) {
        const QString raw = SidebarItems::rawValue(item);
        found.append({raw, raw, QStringLiteral("automatic"), QString()});
    }
    found.append({QStringLiteral("install, manual"), QStringLiteral("install"), QStringLiteral("manual"), QString()});
    found.append({QStringLiteral("admin, first run"), QStringLiteral("admin"), QStringLiteral("automatic"),
                  QStringLiteral("first run")});
    found.append({QStringLiteral("ai, LM Studio"), QStringLiteral("ai"), QStringLiteral("automatic"),
                  QStringLiteral("LM Studio")});
    found.append({QStringLiteral("onboarding"), QString(), QStringLiteral("automatic"), QString()});
    found.append({QStringLiteral("onboarding, manual"), QString(), QStringLiteral("manual"), QString()});
    return found;
}

// The rows of a walk over every screen: columns screen, installMode and variant.
inline void addScreenRows()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("installMode");
    QTest::addColumn<QString>("variant");
    for (const Screen &screen : screens())
        QTest::newRow(qPrintable(screen.row)) << screen.screen << screen.installMode << screen.variant;
}

// Deleted rows gone and the layouts they leave behind settled (a layout change may post
// another).
inline void settleEvents()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// The window shown at a size on one screen of the walk, its records filled in.
struct FilledWindow
{
    FilledWindow(const QString &screen, const QString &installMode, const QString &variant, QSize size)
        : vm(idleConfig(!screen.isEmpty(), installMode))
        , window(vm.viewModel(), workspace)
    {
        window.resize(size);
        window.show();
        fill(vm.viewModel());
        vary(vm.viewModel(), variant);
        if (!screen.isEmpty())
            window.setSelectionRaw(screen);
        settleEvents();
    }

    ViewModelFixture vm;
    RecordingWorkspace workspace;
    MainWindow window;
};

} // namespace WindowStates
