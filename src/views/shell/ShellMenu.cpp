#include "ShellMenu.h"

#include "MainWindow.h"
#include "ShellActions.h"
#include "WindowSession.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTextEdit>

using MenuLayout::Command;

namespace {

// The text field that has the keyboard focus, if any: a line edit (an editable combo box's
// too), a text edit or a plain text edit.
QWidget *focusedTextField()
{
    QWidget *widget = QApplication::focusWidget();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        widget = combo->lineEdit();
    if (qobject_cast<QLineEdit *>(widget) || qobject_cast<QTextEdit *>(widget) || qobject_cast<QPlainTextEdit *>(widget))
        return widget;
    return nullptr;
}

bool actsOnWindow(Command command)
{
    return command == Command::closeWindow || command == Command::minimize || command == Command::zoom;
}

bool changesText(Command command)
{
    return command == Command::undo || command == Command::redo || command == Command::cut
           || command == Command::paste;
}

template <typename Field>
bool isReadOnly(QWidget *widget)
{
    auto *field = qobject_cast<Field *>(widget);
    return field && field->isReadOnly();
}

// Reading commands on any text field, changing ones only where it can be edited.
bool canRun(Command command, QWidget *field)
{
    if (!field)
        return false;
    const bool readOnly = isReadOnly<QLineEdit>(field) || isReadOnly<QTextEdit>(field)
                          || isReadOnly<QPlainTextEdit>(field);
    return !(readOnly && changesText(command));
}

template <typename Field>
bool runOn(Command command, QWidget *widget)
{
    auto *field = qobject_cast<Field *>(widget);
    if (!field)
        return false;
    switch (command) {
    case Command::undo: field->undo(); break;
    case Command::redo: field->redo(); break;
    case Command::cut: field->cut(); break;
    case Command::copy: field->copy(); break;
    case Command::paste: field->paste(); break;
    case Command::selectAll: field->selectAll(); break;
    default: break;
    }
    return true;
}

void runOnTextField(Command command)
{
    QWidget *field = focusedTextField();
    if (!canRun(command, field))
        return;
    runOn<QLineEdit>(command, field) || runOn<QTextEdit>(command, field) || runOn<QPlainTextEdit>(command, field);
}

} // namespace

ShellMenu::ShellMenu(QMenuBar &bar, MainWindow *window, LauncherViewModel &viewModel, Workspace &workspace,
                     const MenuLayout::Layout &layout)
    : QObject(&bar)
    , m_window(window)
    , m_viewModel(viewModel)
    , m_workspace(workspace)
{
    for (const MenuLayout::Menu &description : layout.menus) {
        auto *menu = new QMenu(description.title, &bar);
        menu->setObjectName(description.objectName);
        for (const MenuLayout::Entry &entry : description.entries) {
            if (entry.separatorBefore)
                menu->addSeparator();
            QAction *action = menu->addAction(entry.text);
            action->setObjectName(entry.objectName);
            action->setShortcut(entry.shortcut);
            action->setMenuRole(entry.role);
            action->setEnabled(window || !actsOnWindow(entry.command));
            connect(action, &QAction::triggered, this, [this, command = entry.command] { run(command); });
            if (MenuLayout::isTextFieldCommand(entry.command))
                m_textFieldCommands.append({entry.command, action});
        }
        bar.addMenu(menu);
        m_menus.append(menu);
        connect(menu, &QMenu::aboutToShow, this, &ShellMenu::updateTextFieldCommands);
    }
    if (window && !layout.openKey.isEmpty() && !m_menus.isEmpty()) {
        m_openKey = new QAction(window);
        m_openKey->setObjectName(QStringLiteral("menuOpenKey"));
        m_openKey->setShortcut(layout.openKey);
        window->addAction(m_openKey);
        connect(m_openKey, &QAction::triggered, this, [this, bar = &bar] {
            if (m_menus.first())
                bar->setActiveAction(m_menus.first()->menuAction());
        });
    }
    if (!m_textFieldCommands.isEmpty()) {
        connect(qApp, &QApplication::focusChanged, this, &ShellMenu::updateTextFieldCommands);
        updateTextFieldCommands();
    }
}

ShellMenu::~ShellMenu()
{
    delete m_openKey;
    for (const QPointer<QMenu> &menu : std::as_const(m_menus))
        delete menu;
}

void ShellMenu::run(Command command)
{
    if (!m_window && actsOnWindow(command))
        return;
    switch (command) {
    case Command::about:
        showAbout();
        break;
    case Command::refreshStatus:
        ShellActions::refreshStatus(&m_viewModel);
        break;
    case Command::newWindow:
        if (m_window)
            m_window->openNewWindow();
        else
            WindowSession::openWindow(m_viewModel, m_workspace);
        break;
    case Command::closeWindow:
        m_window->close();
        break;
    case Command::quit:
        // Where closing the last window leaves the program running, quitting still ends it.
        QApplication::closeAllWindows();
        QCoreApplication::quit();
        break;
    case Command::minimize:
        m_window->showMinimized();
        break;
    case Command::zoom:
        if (m_window->isMaximized())
            m_window->showNormal();
        else
            m_window->showMaximized();
        break;
    default:
        runOnTextField(command);
        break;
    }
}

void ShellMenu::showAbout()
{
    auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("关于 Vantorel 工作台"),
                                QStringLiteral("Vantorel 工作台 %1").arg(QApplication::applicationVersion()),
                                QMessageBox::Ok, m_window);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void ShellMenu::updateTextFieldCommands()
{
    QWidget *field = focusedTextField();
    for (const auto &[command, action] : std::as_const(m_textFieldCommands))
        action->setEnabled(canRun(command, field));
}
