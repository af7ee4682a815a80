// Renders the onboarding screen and every page offscreen, over a copy of the fake
// project, into <folder>/onboarding.png and <folder>/<raw value>.png.
//
//     vantorel_screenshots <folder> [--dark] [--minimum] [--variants] [--larger] [name...]
//
// Options may stand anywhere; an unknown option or page name is an error that lists the
// valid ones. --dark draws in the dark palette (<name>-dark.png), --minimum at the window's minimum
// size (<name>-minimum.png, <name>-dark-minimum.png); --variants writes all four. --larger
// draws each of them at a font 6 points larger, the most the pages are laid out for
// (<name>-larger.png, <name>-dark-minimum-larger.png).

#include "ScreenshotScene.h"
#include "models/SidebarItem.h"
#include "stores/LauncherViewModel.h"
#include "support/FakeControlProgram.h"
#include "support/TestSupport.h"
#include "app/ApplicationSetup.h"
#include "views/Appearance.h"
#include "views/LargerFont.h"
#include "views/PageTesting.h"
#include "views/shell/MainWindow.h"
#include "views/shell/Workspace.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QPixmap>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>
#include <optional>

namespace {

// Records nothing and opens nothing: the pictures are taken without a desktop.
class InertWorkspace final : public Workspace
{
public:
    void openUrl(const QUrl &) override {}
    void openLocalFile(const QString &) override {}
    void revealFile(const QString &) override {}
    void copyText(const QString &) override {}
    void choosePath(QWidget *, const ChooserOptions &, ChooserDone done) override { done(std::nullopt); }
};

bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir source(from);
    for (const QFileInfo &entry : source.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir()) {
            if (!copyTree(entry.filePath(), target))
                return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

QJsonObject okReply(QJsonObject payload)
{
    payload.insert(QStringLiteral("ok"), true);
    return QJsonObject{{"json", payload}};
}

// What every scene starts from: one profile with an identity, a passing environment.
void scriptDefaults(FakeControlProgram &fake)
{
    const QJsonObject profile{{"profile", "pellan"},         {"exists", true},
                              {"data_dir", "/data/pellan"},  {"db_path", "/data/pellan/chat.db"},
                              {"config_dir", "/data/pellan/config"}, {"has_identity", true},
                              {"user_id", "u-7f3a"},         {"display_name", "Pellan"},
                              {"has_password", false}};
    fake.answer(QStringLiteral("profile list"), okReply({{"profiles", QJsonArray{profile}}}));
    const QJsonObject report{{"status", "ok"},
                             {"project_root", "/srv/chat"},
                             {"profile", "pellan"},
                             {"checked_at", 1765000000.0},
                             {"checks", QJsonArray{}}};
    fake.answer(QStringLiteral("environment check"), okReply({{"report", report}}));
}

const ScreenshotScene *sceneNamed(const QString &name)
{
    for (const ScreenshotScene &scene : ScreenshotScene::all()) {
        if (scene.name == name)
            return &scene;
    }
    return nullptr;
}

// One way to look at a page: its palette, window size and font.
struct Condition
{
    bool dark = false;
    bool minimum = false;
    bool larger = false;

    QString suffix() const
    {
        return QString(dark ? QStringLiteral("-dark") : QString()) + (minimum ? QStringLiteral("-minimum") : QString())
               + (larger ? QStringLiteral("-larger") : QString());
    }
};

bool render(const QString &name, const Condition &condition, const QString &folder, const QString &projectRoot)
{
    Appearance::use(condition.dark);
    std::optional<LargerFont> larger;
    if (condition.larger)
        larger.emplace(6);
    const ScreenshotScene *scene = sceneNamed(name);
    FakeControlProgram fake;
    scriptDefaults(fake);
    if (scene && scene->script)
        scene->script(fake);

    GlobalLauncherConfig config;
    config.projectRoot = projectRoot;
    config.pythonExecutable = TestSupport::fakePythonPath();
    config.venvPath = projectRoot + QStringLiteral("/.venv");
    config.selectedProfile = QStringLiteral("pellan");
    config.installMode = QStringLiteral("automatic");
    config.hasCompletedOnboarding = name != QLatin1String("onboarding");
    if (scene && scene->configure)
        scene->configure(config);

    QTemporaryDir configDir;
    const QString configPath = configDir.filePath(QStringLiteral("QuillmeshLauncher/config.json"));
    QDir().mkpath(QFileInfo(configPath).absolutePath());
    QFile file(configPath);
    if (!file.open(QIODevice::WriteOnly) || file.write(config.toJson()) < 0)
        return false;
    file.close();

    LauncherViewModel viewModel(configPath);
    InertWorkspace workspace;
    const QString selection = name == QLatin1String("onboarding") ? QStringLiteral("overview") : name;
    MainWindow window(viewModel, workspace, selection);
    if (condition.minimum)
        window.resize(window.minimumSize());
    else
        window.resize(1180, 760);
    window.show();
    // The window's loads run until the fake has been quiet for a while.
    PageTesting::waitUntilQuiet(fake, 700, 15000);
    if (scene && scene->fill)
        scene->fill(viewModel, window);
    // A scene may grow the window to show its whole page; this one is about the least.
    if (condition.minimum)
        window.resize(window.minimumSize());
    for (int i = 0; i < 10; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    const QString target = QDir(folder).filePath(name + condition.suffix() + QStringLiteral(".png"));
    if (!window.grab().save(target))
        return false;
    std::printf("%s\n", qPrintable(target));
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ApplicationSetup::configure();
    const QStringList options{QStringLiteral("--dark"), QStringLiteral("--minimum"), QStringLiteral("--variants"),
                              QStringLiteral("--larger")};
    QStringList known{QStringLiteral("onboarding")};
    for (SidebarItem item : SidebarItems::allCases())
        known.append(SidebarItems::rawValue(item));
    const auto usage = [&options, &known] {
        std::fprintf(stderr, "usage: vantorel_screenshots <folder> [%s] [name...]\nnames: %s\n",
                     qPrintable(options.join(QStringLiteral("] ["))), qPrintable(known.join(u' ')));
        return 2;
    };

    // Options may stand anywhere; the first other word is the folder, the rest page names.
    QStringList words;
    QSet<QString> chosen;
    for (const QString &argument : app.arguments().mid(1)) {
        if (!argument.startsWith(QLatin1String("--"))) {
            words.append(argument);
        } else if (options.contains(argument)) {
            chosen.insert(argument);
        } else {
            std::fprintf(stderr, "unknown option %s; options: %s\n", qPrintable(argument),
                         qPrintable(options.join(u' ')));
            return usage();
        }
    }
    if (words.isEmpty())
        return usage();
    const QString folder = words.takeFirst();
    for (const QString &name : words) {
        if (!known.contains(name)) {
            std::fprintf(stderr, "unknown page %s\n", qPrintable(name));
            return usage();
        }
    }
    const bool larger = chosen.contains(QStringLiteral("--larger"));
    QList<Condition> conditions{
        {chosen.contains(QStringLiteral("--dark")), chosen.contains(QStringLiteral("--minimum")), larger}};
    if (chosen.contains(QStringLiteral("--variants")))
        conditions = {{false, false, larger}, {true, false, larger}, {false, true, larger}, {true, true, larger}};
    QDir().mkpath(folder);
    const QStringList names = words.isEmpty() ? known : words;

    QTemporaryDir projectCopy;
    const QString projectRoot = projectCopy.filePath(QStringLiteral("chat-project"));
    if (!copyTree(TestSupport::fakeProjectDir(), projectRoot)) {
        std::fprintf(stderr, "cannot copy the fixture project\n");
        return 1;
    }
    for (const Condition &condition : conditions) {
        for (const QString &name : names) {
            if (!render(name, condition, folder, projectRoot)) {
                std::fprintf(stderr, "cannot render %s%s\n", qPrintable(name), qPrintable(condition.suffix()));
                return 1;
            }
        }
    }
    return 0;
}
