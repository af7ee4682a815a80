#include "MenuLayout.h"

namespace MenuLayout {

namespace {

const auto applicationTitle = QStringLiteral("Vantorel 工作台");

Entry about()
{
    return {Command::about, QStringLiteral("menuAbout"), QStringLiteral("关于 ") + applicationTitle, {},
            QAction::AboutRole};
}

Entry quit()
{
    return {Command::quit, QStringLiteral("menuQuit"), QStringLiteral("退出 ") + applicationTitle,
            QKeySequence::Quit, QAction::QuitRole};
}

Entry newWindow(bool separatorBefore = false)
{
    return {Command::newWindow, QStringLiteral("menuNewWindow"), QStringLiteral("新建窗口"),
            QKeySequence(Qt::CTRL | Qt::Key_N), QAction::NoRole, separatorBefore};
}

// Command-R on macOS: Qt::CTRL is the Command key there. Never disabled, also while
// onboarding shows.
Entry refreshStatus(QAction::MenuRole role)
{
    return {Command::refreshStatus, QStringLiteral("menuRefresh"), QStringLiteral("刷新状态"),
            QKeySequence(Qt::CTRL | Qt::Key_R), role};
}

// One menu with everything; Alt+V or F10 opens it.
Layout linuxDesktop()
{
    Entry quitEntry = quit();
    quitEntry.separatorBefore = true;
    return {{{QStringLiteral("applicationMenu"),
              QStringLiteral("&") + applicationTitle,
              {about(), refreshStatus(QAction::NoRole), newWindow(true), quitEntry}}},
            QKeySequence(Qt::Key_F10)};
}

// A window-group application's menus. About, the refresh command and Quit sit in 文件 only
// for Qt to find them: their roles move them into the application menu, the refresh command
// directly after About, so that 文件 keeps only its own entries and no menu is left empty.
Layout macOS()
{
    const Menu file{QStringLiteral("fileMenu"),
                    QStringLiteral("文件"),
                    {newWindow(),
                     {Command::closeWindow, QStringLiteral("menuCloseWindow"), QStringLiteral("关闭窗口"),
                      QKeySequence(Qt::CTRL | Qt::Key_W)},
                     about(),
                     refreshStatus(QAction::ApplicationSpecificRole),
                     quit()}};
    const Menu edit{QStringLiteral("editMenu"),
                    QStringLiteral("编辑"),
                    {{Command::undo, QStringLiteral("menuUndo"), QStringLiteral("撤销"), QKeySequence(Qt::CTRL | Qt::Key_Z)},
                     {Command::redo, QStringLiteral("menuRedo"), QStringLiteral("重做"),
                      QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
                     {Command::cut, QStringLiteral("menuCut"), QStringLiteral("剪切"), QKeySequence(Qt::CTRL | Qt::Key_X),
                      QAction::NoRole, true},
                     {Command::copy, QStringLiteral("menuCopy"), QStringLiteral("拷贝"), QKeySequence(Qt::CTRL | Qt::Key_C)},
                     {Command::paste, QStringLiteral("menuPaste"), QStringLiteral("粘贴"), QKeySequence(Qt::CTRL | Qt::Key_V)},
                     {Command::selectAll, QStringLiteral("menuSelectAll"), QStringLiteral("全选"),
                      QKeySequence(Qt::CTRL | Qt::Key_A)}}};
    const Menu window{QStringLiteral("windowMenu"),
                      QStringLiteral("窗口"),
                      {{Command::minimize, QStringLiteral("menuMinimize"), QStringLiteral("最小化"),
                        QKeySequence(Qt::CTRL | Qt::Key_M)},
                       {Command::zoom, QStringLiteral("menuZoom"), QStringLiteral("缩放"), {}}}};
    // The system's own keyboard access (Control-F2) reaches the menu bar.
    return {{file, edit, window}, {}};
}

} // namespace

Layout forPlatform(ShellPlatform platform)
{
    return platform == ShellPlatform::macOS ? macOS() : linuxDesktop();
}

bool isTextFieldCommand(Command command)
{
    switch (command) {
    case Command::undo:
    case Command::redo:
    case Command::cut:
    case Command::copy:
    case Command::paste:
    case Command::selectAll:
        return true;
    default:
        return false;
    }
}

} // namespace MenuLayout
