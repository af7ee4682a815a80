// The pages' row lists after a rebuild: whatever the list's visibility and the window's
// state, and however many rebuilds come in one turn of the event loop, the new rows are
// drawn, so that what a person sees is what a click or a screen reader reaches.

#include "WindowStates.h"
#include "stores/ViewModelTesting.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTest>

#include <functional>

using namespace ViewModelTesting;
using WindowStates::settleEvents;

namespace {

using Step = std::function<void(LauncherViewModel &)>;

// One scenario for the test. The screen and installMode values go to the window fixture, list is
// the object name looked up once the steps have run, and row becomes the first half of the test
// row's name.
struct Sequence
{
    const char *row;
    const char *screen;
    const char *installMode;
    const char *list;
    // Run in order against the same view model, so each step rebuilds what the one before it left.
    QList<Step> steps;
};

ProjectFileSearchResult hit(const char *id, const char *name)
{
    return Records::fileHit(QString::fromLatin1(id), name, QStringLiteral("docs/") + QLatin1String(name));
}

AIConversationMessage said(const char *id, const char *role, const QString &content)
{
    AIConversationMessage message = Records::message(QString::fromLatin1(id));
    message.role = QString::fromLatin1(role);
    message.content = content;
    return message;
}

// Starts from the empty result, so a sequence varies only the log entries and the commands.
EnvironmentBootstrapResult setUp(QList<BootstrapLogEntry> logs, QList<CopyableCommand> commands)
{
    EnvironmentBootstrapResult result = EnvironmentBootstrapResult::empty();
    result.logs = std::move(logs);
    result.copyableCommands = std::move(commands);
    return result;
}

// A list filled, emptied (the page hides it) and filled again with other rows.
QList<Sequence> sequences()
{
    // Each sequence ends with a step that supplies at least one row. The test relies on this,
    // because it requires the list to be visible at the end.
    return {
        {"file search: hits, none, hits", "sync", "automatic", "fileResultList",
         {[](LauncherViewModel &vm) { vm.setFileSearchResults({hit("f1", "first.md")}); },
          [](LauncherViewModel &vm) { vm.setFileSearchResults({}); },
          [](LauncherViewModel &vm) { vm.setFileSearchResults({hit("f2", "second.md"), hit("f3", "third.md")}); }}},
        {"ai file search: hits, none, hits", "ai", "automatic", "fileResults",
         {[](LauncherViewModel &vm) { vm.setAiFileSearchResults({hit("f1", "first.md")}); },
          [](LauncherViewModel &vm) { vm.setAiFileSearchResults({}); },
          [](LauncherViewModel &vm) { vm.setAiFileSearchResults({hit("f2", "second.md")}); }}},
        {"conversation: new, then a question", "ai", "automatic", "messageList",
         {[](LauncherViewModel &vm) { vm.startNewAIConversation(); },
          [](LauncherViewModel &vm) {
              vm.setAiChatMessages({said("m2", "user", QStringLiteral("怎么部署？")),
                                    said("m3", "assistant", QStringLiteral("先建立索引。"))});
          }}},
        {"bindings: the last removed, one back", "sync", "automatic", "bindingList",
         {[](LauncherViewModel &vm) { vm.setSyncItems({}); },
          [](LauncherViewModel &vm) { vm.setSyncItems({Records::syncItem(QStringLiteral("g7"))}); }}},
        {"set-up log: none, then entries", "install", "automatic", "logList",
         {[](LauncherViewModel &vm) { vm.setBootstrapResult(setUp({}, {})); },
          [](LauncherViewModel &vm) {
              vm.setBootstrapResult(setUp({{"info", "安装依赖", "pip install -r requirements.txt", "done", 0}}, {}));
          }}},
        {"manual commands: none, then some", "install", "manual", "commandList",
         {[](LauncherViewModel &vm) { vm.setBootstrapResult(setUp({}, {})); },
          [](LauncherViewModel &vm) {
              vm.setBootstrapResult(setUp({}, {{"启动 Hub", "python -m src.hub.server"}}));
          }}},
    };
}

// The window's states while the rows arrive.
enum class During { shown, minimised, dialogOpen, oneTurn };

// What the window shows of a widget: its backing store, as last painted.
QImage shownPicture(QWidget *window, QWidget *widget)
{
    // The widget's corner is mapped into window coordinates because the grab below is relative to
    // the window, not to the widget's parent.
    const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    // Both pictures are converted to RGB32, so that comparing them turns on the pixels and not on
    // differing image formats.
    return window->screen()->grabWindow(window->winId(), box.x(), box.y(), box.width(), box.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The same place drawn afresh.
QImage drawnAfresh(QWidget *window, QWidget *widget)
{
    // QWidget::grab renders the widgets again, so it shows the rows even when the window itself
    // was never repainted. A difference from shownPicture therefore means a missed paint.
    const QRect box(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return window->grab(box).toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestRowList final : public QObject
{
    Q_OBJECT

private slots:
    // Points QStandardPaths at test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void rebuiltListPaintsItsRows_data()
    {
        // Both columns are plain ints, an index into sequences() and a cast During value, so
        // neither type has to be registered with Qt's meta-type system.
        QTest::addColumn<int>("sequence");
        QTest::addColumn<int>("during");
        const QList<Sequence> all = sequences();
        const QList<std::pair<During, const char *>> states{{During::shown, "shown"},
                                                             {During::minimised, "minimised"},
                                                             {During::dialogOpen, "dialog open"},
                                                             {During::oneTurn, "in one turn"}};
        // Six sequences in four states give 24 rows, with names such as "file search: hits, none,
        // hits, minimised".
        for (int i = 0; i < all.size(); ++i) {
            for (const auto &[during, name] : states)
                QTest::newRow((QByteArray(all[i].row) + ", " + name).constData()) << i << int(during);
        }
    }

    void rebuiltListPaintsItsRows()
    {
        QFETCH(int, sequence);
        QFETCH(int, during);
        // Taken by value, since the list returned by sequences() is a temporary. The index holds
        // because each call builds the same order.
        const Sequence rebuild = sequences().at(sequence);
        WindowStates::FilledWindow filled(QString::fromLatin1(rebuild.screen), QString::fromLatin1(rebuild.installMode),
                                          QString(), QSize(1200, 900));
        MainWindow &window = filled.window;
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Stays null unless the state is dialogOpen, which is what the check after the steps
        // relies on.
        QPointer<QMessageBox> dialog;
        if (During(during) == During::minimised) {
            window.showMinimized();
        } else if (During(during) == During::dialogOpen) {
            dialog = new QMessageBox(QMessageBox::Question, QStringLiteral("确认"), QStringLiteral("继续？"),
                                     QMessageBox::Cancel, &window);
            // open() returns at once, whereas exec() would block here and the steps would not run
            // while the dialog is up.
            dialog->open();
        }
        settleEvents();

        for (const Step &step : rebuild.steps) {
            step(filled.vm.viewModel());
            // For oneTurn no events are handled between steps: hits, none and hits again all land
            // before the settling that follows the loop.
            if (During(during) != During::oneTurn)
                settleEvents();
        }

        if (dialog)
            dialog->done(QMessageBox::Cancel);
        // Undoes the minimising, as the list must be on screen before its pixels can be compared.
        window.showNormal();
        QApplication::setActiveWindow(&window);
        settleEvents();
        auto *list = window.currentScreen()->findChild<QWidget *>(QString::fromLatin1(rebuild.list));
        QVERIFY(list);
        QVERIFY(list->isVisible());
        // Scrolls the list into view where the screen has such a scroll area, since rows outside
        // the viewport are not painted in the window.
        if (auto *page = window.currentScreen()->findChild<QScrollArea *>(QStringLiteral("pageScroll")))
            page->ensureWidgetVisible(list);
        settleEvents();

        // Disabled updates on a parent also stop its children painting, so the walk goes up to the
        // window. Checking this first gives a failure that names a widget, not just two unequal
        // pictures.
        for (QWidget *widget = list; widget; widget = widget->parentWidget())
            QVERIFY2(widget->updatesEnabled(), qPrintable(WindowStates::describe(widget) + QStringLiteral(" paints nothing")));
        // What the window shows is the rows as they are now drawn.
        QTRY_VERIFY(shownPicture(&window, list) == drawnAfresh(&window, list));
    }
};

// Supplies a main() with a QApplication, which widgets need. The moc include follows because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestRowList)
#include "TestRowList.moc"
