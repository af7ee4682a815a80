// The menus of both platforms, read from their layouts on Linux, and what their commands do
// in a real window: the Linux menu by keyboard alone, the Mac's window and edit commands.

#include "RecordingWorkspace.h"
#include "stores/ViewModelTesting.h"
#include "views/shell/MainWindow.h"
#include "views/shell/MenuLayout.h"
#include "views/shell/ShellMenu.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTest>

using namespace ViewModelTesting;
using MenuLayout::Command;

namespace {

GlobalLauncherConfig idleConfig()
{
    GlobalLauncherConfig config = projectConfig();
    config.projectRoot.clear();
    config.pythonExecutable.clear();
    return config;
}

// One entry as the user reads it: its text and its shortcut.
QString shown(const MenuLayout::Entry &entry)
{
    const QString shortcut = entry.shortcut.toString(QKeySequence::PortableText);
    return shortcut.isEmpty() ? entry.text : entry.text + u' ' + shortcut;
}

// The Mac's menu bar as the user sees it: Qt moves every entry with a role into the
// application menu, in the entries' order, and leaves the rest where they are.
QStringList macMenuBar(const MenuLayout::Layout &layout)
{
    QStringList application;
    QStringList bar;
    for (const MenuLayout::Menu &menu : layout.menus) {
        QStringList own;
        for (const MenuLayout::Entry &entry : menu.entries) {
            if (entry.role == QAction::NoRole)
                own.append(shown(entry));
            else
                application.append(shown(entry));
        }
        if (!own.isEmpty())
            bar.append(menu.title + QStringLiteral(": ") + own.join(QStringLiteral(", ")));
    }
    bar.prepend(QStringLiteral("application: ") + application.join(QStringLiteral(", ")));
    return bar;
}

QAction *action(QWidget &window, const char *name)
{
    return window.findChild<QAction *>(QString::fromLatin1(name));
}

QStringList enabledTextFieldCommands(QWidget &window)
{
    QStringList names;
    for (const char *name : {"menuUndo", "menuRedo", "menuCut", "menuCopy", "menuPaste", "menuSelectAll"}) {
        if (action(window, name)->isEnabled())
            names.append(QString::fromLatin1(name));
    }
    return names;
}

// A window whose menu bar shows the Mac's layout instead of Linux's.
void useMacMenus(MainWindow &window, LauncherViewModel &viewModel, Workspace &workspace)
{
    delete window.findChild<ShellMenu *>();
    new ShellMenu(*window.menuBar(), &window, viewModel, workspace, MenuLayout::forPlatform(ShellPlatform::macOS));
}

void settleEvents()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

} // namespace

class TestShellMenu final : public QObject
{
    Q_OBJECT

private slots:
    void layouts_data()
    {
        QTest::addColumn<ShellPlatform>("platform");
        QTest::addColumn<QStringList>("menuBar");
        // Quit takes the platform's own key (the tests' platform has none); Qt::CTRL is the
        // Command key on the Mac.
        const QString quitKey = QKeySequence(QKeySequence::Quit).toString(QKeySequence::PortableText);
        const QString quit = QStringLiteral("退出 Vantorel 工作台") + (quitKey.isEmpty() ? QString() : u' ' + quitKey);
        QTest::newRow("Linux") << ShellPlatform::linuxDesktop
                               << QStringList{"&Vantorel 工作台: 关于 Vantorel 工作台, 刷新状态 Ctrl+R, 新建窗口 Ctrl+N, "
                                              + quit};
        QTest::newRow("macOS") << ShellPlatform::macOS
                               << QStringList{"application: 关于 Vantorel 工作台, 刷新状态 Ctrl+R, " + quit,
                                              "文件: 新建窗口 Ctrl+N, 关闭窗口 Ctrl+W",
                                              "编辑: 撤销 Ctrl+Z, 重做 Ctrl+Shift+Z, 剪切 Ctrl+X, 拷贝 Ctrl+C, 粘贴 Ctrl+V, "
                                              "全选 Ctrl+A",
                                              "窗口: 最小化 Ctrl+M, 缩放"};
    }

    void layouts()
    {
        QFETCH(ShellPlatform, platform);
        QFETCH(QStringList, menuBar);
        const MenuLayout::Layout layout = MenuLayout::forPlatform(platform);
        if (platform == ShellPlatform::macOS) {
            QCOMPARE(macMenuBar(layout), menuBar);
        } else {
            QStringList bar;
            for (const MenuLayout::Menu &menu : layout.menus) {
                QStringList entries;
                for (const MenuLayout::Entry &entry : menu.entries)
                    entries.append(shown(entry));
                bar.append(menu.title + QStringLiteral(": ") + entries.join(QStringLiteral(", ")));
            }
            QCOMPARE(bar, menuBar);
        }
    }

    // The roles that put About and Quit into the application menu, and the refresh command
    // directly after About; on Linux only the roles Qt there ignores.
    void roles_data()
    {
        QTest::addColumn<ShellPlatform>("platform");
        QTest::addColumn<QList<int>>("roles"); // about, refresh, quit
        QTest::newRow("Linux") << ShellPlatform::linuxDesktop
                               << QList<int>{QAction::AboutRole, QAction::NoRole, QAction::QuitRole};
        QTest::newRow("macOS") << ShellPlatform::macOS
                               << QList<int>{QAction::AboutRole, QAction::ApplicationSpecificRole, QAction::QuitRole};
    }

    void roles()
    {
        QFETCH(ShellPlatform, platform);
        QFETCH(QList<int>, roles);
        QList<int> found;
        for (const MenuLayout::Menu &menu : MenuLayout::forPlatform(platform).menus) {
            for (const MenuLayout::Entry &entry : menu.entries) {
                if (entry.command == Command::about || entry.command == Command::refreshStatus
                    || entry.command == Command::quit)
                    found.append(entry.role);
            }
        }
        QCOMPARE(found, roles);
    }

    // Linux: the menu opens by F10 and by its mnemonic, Alt+V.
    void linuxMenuByKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier);
        QTest::newRow("Alt+V") << int(Qt::Key_V) << int(Qt::AltModifier);
    }

    void linuxMenuByKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        window.sidebar()->setFocus();
        auto *menu = window.menuBar()->findChild<QMenu *>(QStringLiteral("applicationMenu"));
        QVERIFY(menu);
        QCOMPARE(QKeySequence::mnemonic(menu->title()), QKeySequence(Qt::ALT | Qt::Key_V));
        QVERIFY(!menu->isVisible());

        QTest::keyClick(window.sidebar(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(window.menuBar()->activeAction(), menu->menuAction());
        // The arrow keys walk it and Return runs the entry: 刷新状态 is the second one.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY(!menu->isVisible());
    }

    // The Mac's window commands act on the window whose menu bar shows them.
    void macWindowCommands()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        RecordingWorkspace workspace;
        auto *window = new MainWindow(vm.viewModel(), workspace);
        window->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<MainWindow> first = window;
        useMacMenus(*window, vm.viewModel(), workspace);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(!window->menuBar()->findChild<QMenu *>(QStringLiteral("applicationMenu")));

        action(*window, "menuZoom")->trigger();
        QTRY_VERIFY(window->isMaximized());
        action(*window, "menuZoom")->trigger();
        QTRY_VERIFY(!window->isMaximized());
        action(*window, "menuMinimize")->trigger();
        QTRY_VERIFY(window->isMinimized());
        window->showNormal();

        action(*window, "menuNewWindow")->trigger();
        QPointer<MainWindow> second;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *other = qobject_cast<MainWindow *>(widget); other && other != window)
                second = other;
        }
        QVERIFY(second);
        QVERIFY(second->isVisible());
        QCOMPARE(second->selectionRaw(), QStringLiteral("overview"));

        // 关闭窗口 closes its own window and leaves the other.
        action(*window, "menuCloseWindow")->trigger();
        settleEvents();
        QVERIFY(first.isNull());
        QVERIFY(second);
        QVERIFY(second->isVisible());
        delete second;
    }

    // The Mac's edit commands act on the focused text field and are disabled where none has
    // focus; a field that cannot be edited only copies and selects.
    void macEditCommands()
    {
        ViewModelFixture vm(idleConfig());
        vm->setConfig(idleConfig());
        RecordingWorkspace workspace;
        MainWindow window(vm.viewModel(), workspace, QStringLiteral("hub"));
        useMacMenus(window, vm.viewModel(), workspace);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto *field = window.currentScreen()->findChild<QLineEdit *>(QStringLiteral("hubAddressField"));
        QVERIFY(field);

        window.sidebar()->setFocus();
        QCOMPARE(enabledTextFieldCommands(window), QStringList());

        field->setFocus();
        field->setText(QStringLiteral("10.0.0.7:9000"));
        const QStringList all{"menuUndo", "menuRedo", "menuCut", "menuCopy", "menuPaste", "menuSelectAll"};
        QCOMPARE(enabledTextFieldCommands(window), all);
        action(window, "menuSelectAll")->trigger();
        QCOMPARE(field->selectedText(), QStringLiteral("10.0.0.7:9000"));
        action(window, "menuCut")->trigger();
        QCOMPARE(field->text(), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("10.0.0.7:9000"));
        action(window, "menuUndo")->trigger();
        QCOMPARE(field->text(), QStringLiteral("10.0.0.7:9000"));
        action(window, "menuRedo")->trigger();
        QCOMPARE(field->text(), QString());
        action(window, "menuPaste")->trigger();
        QCOMPARE(field->text(), QStringLiteral("10.0.0.7:9000"));
        // What the field shows is what the view model holds: the commands edit as typing does.
        QCOMPARE(vm->launcherSettings().hubAddress, QStringLiteral("10.0.0.7:9000"));

        auto *readOnly = new QLineEdit(QStringLiteral("只读"), window.currentScreen());
        readOnly->setReadOnly(true);
        readOnly->show();
        readOnly->setFocus();
        QCOMPARE(enabledTextFieldCommands(window), QStringList({"menuCopy", "menuSelectAll"}));
        action(window, "menuSelectAll")->trigger();
        action(window, "menuCopy")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("只读"));

        // A typed secret stays where it was typed.
        auto *secret = new QLineEdit(QStringLiteral("sk-typed"), window.currentScreen());
        secret->setEchoMode(QLineEdit::Password);
        secret->show();
        secret->setFocus();
        action(window, "menuSelectAll")->trigger();
        action(window, "menuCopy")->trigger();
        action(window, "menuCut")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("只读"));

        window.sidebar()->setFocus();
        QCOMPARE(enabledTextFieldCommands(window), QStringList());
        // Disabled commands do nothing, also when triggered from elsewhere.
        action(window, "menuPaste")->trigger();
        QCOMPARE(field->text(), QStringLiteral("10.0.0.7:9000"));
    }
};

QTEST_MAIN(TestShellMenu)
#include "TestShellMenu.moc"
