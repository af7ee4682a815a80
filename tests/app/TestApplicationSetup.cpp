// Qt's own texts as the user sees them, in Chinese whatever the system's language: ctest
// runs this with the system language set to English.

#include "app/ApplicationSetup.h"
#include "stores/ViewModelTesting.h"
#include "views/RecordingWorkspace.h"
#include "views/shell/DesktopWorkspace.h"
#include "views/shell/MainWindow.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <memory>

using namespace ViewModelTesting;

namespace {

// What a menu entry, a label or a button reads: without the mnemonic's marker and the
// shortcut.
QString visible(QString text)
{
    // Qt puts a tab between an entry's name and its shortcut, so "撤销(&U)", a tab and "Ctrl+Z" end
    // up as "撤销(U)".
    text = text.section(u'\t', 0, 0);
    // A doubled ampersand stands for one that is shown. It is parked as a control character while
    // the single markers are removed, then put back: "A&&B" reads "A&B", whereas removing markers
    // first would leave "AB".
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Builds the context menu without showing it and returns the entry at index, separators not
// counted. The field must be a QLineEdit or a QPlainTextEdit, as for anything else menu stays null
// and the loop dereferences it.
QString menuEntry(QWidget &field, int index)
{
    QMenu *menu = nullptr;
    if (auto *line = qobject_cast<QLineEdit *>(&field))
        menu = line->createStandardContextMenu();
    else if (auto *plain = qobject_cast<QPlainTextEdit *>(&field))
        menu = plain->createStandardContextMenu();
    // The caller owns the menu that createStandardContextMenu returns.
    const std::unique_ptr<QMenu> owner(menu);
    QStringList texts;
    for (const QAction *action : menu->actions()) {
        if (!action->isSeparator())
            texts.append(visible(action->text()));
    }
    // An index past the end gives an empty string, so a missing entry shows up as a failed
    // comparison, not a crash.
    return texts.value(index);
}

// The chooser the pages open, as Qt draws it.
QString chooserText(Workspace::ChooserKind kind, const QString &part)
{
    QWidget parent;
    DesktopWorkspace workspace;
    Workspace::ChooserOptions options;
    options.kind = kind;
    options.acceptLabel = QStringLiteral("选择");
    // The answer is ignored. The dialog is looked up right after this call, so it has to be open
    // by then, as a child of parent.
    workspace.choosePath(&parent, options, [](const std::optional<QString> &) {});
    auto *dialog = parent.findChild<QFileDialog *>();
    if (!dialog)
        return QStringLiteral("no dialog");
    QString text;
    // part is the object name of a widget inside Qt's own dialog, tried as a label and then as a
    // combo box. "cancel" matches neither and reaches the button box; an unknown part leaves text
    // empty.
    if (auto *label = dialog->findChild<QLabel *>(part))
        text = visible(label->text());
    else if (auto *combo = dialog->findChild<QComboBox *>(part))
        text = combo->currentText();
    else if (auto *buttons = dialog->findChild<QDialogButtonBox *>(); buttons && part == u"cancel")
        text = visible(buttons->button(QDialogButtonBox::Cancel)->text());
    dialog->reject();
    return text;
}

// Triggers the menu action as a click would, then reads the box while it is still open under the
// window.
QString aboutBoxButton()
{
    GlobalLauncherConfig config = projectConfig();
    config.projectRoot.clear();
    ViewModelFixture vm(config);
    RecordingWorkspace workspace;
    MainWindow window(vm.viewModel(), workspace);
    window.menuBar()->findChild<QAction *>(QStringLiteral("menuAbout"))->trigger();
    auto *box = window.findChild<QMessageBox *>();
    return box ? visible(box->button(QMessageBox::Ok)->text()) : QStringLiteral("no box");
}

} // namespace

class TestApplicationSetup final : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The system speaks English here, so any Chinese below comes from the program.
        QVERIFY2(QLocale::system().language() == QLocale::English, qPrintable(QLocale::system().name()));
        // Runs once before the rows, when QTEST_MAIN has already created the application object.
        ApplicationSetup::configure();
    }

    void qtTexts_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        const QStringList lineEditMenu{"撤销(U)", "重做(R)", "剪切(T)", "复制(C)", "粘贴(P)", "删除", "全选"};
        for (int i = 0; i < lineEditMenu.size(); ++i)
            QTest::addRow("text field menu %d", i) << QStringLiteral("line %1").arg(i) << lineEditMenu[i];
        // The multi-line fields' menu says the same.
        QTest::newRow("multi-line field menu, undo") << "plain 0" << "撤销(U)";
        QTest::newRow("multi-line field menu, select all") << "plain 6" << "全选";
        QTest::newRow("message box button") << "about" << "确定";
        QTest::newRow("file chooser, folder") << "file lookInLabel" << "查找范围：";
        QTest::newRow("file chooser, name") << "file fileNameLabel" << "文件名称(N)：";
        QTest::newRow("file chooser, type") << "file fileTypeLabel" << "文件类型：";
        QTest::newRow("file chooser, filter") << "file fileTypeCombo" << "所有文件 (*)";
        QTest::newRow("file chooser, cancel") << "file cancel" << "取消";
        QTest::newRow("folder chooser, folder") << "folder fileNameLabel" << "目录：";
        QTest::newRow("folder chooser, cancel") << "folder cancel" << "取消";
        QTest::newRow("error, no program") << "error program" << "没有定义程序";
        QTest::newRow("error, missing file") << "error file" << "此文件或目录不存在";
    }

    // The first word of where picks the source and the rest is its argument: "file fileNameLabel"
    // opens the file chooser and reads that label, while "about" has no argument. The two "error"
    // rows are told apart by their argument alone.
    void qtTexts()
    {
        QFETCH(QString, where);
        QFETCH(QString, expected);
        const QString kind = where.section(u' ', 0, 0);
        const QString part = where.section(u' ', 1);
        QString text;
        if (kind == u"line") {
            QLineEdit field(QStringLiteral("abc"));
            text = menuEntry(field, part.toInt());
        } else if (kind == u"plain") {
            QPlainTextEdit field(QStringLiteral("abc"));
            text = menuEntry(field, part.toInt());
        } else if (kind == u"about") {
            text = aboutBoxButton();
        } else if (kind == u"file" || kind == u"folder") {
            text = chooserText(kind == u"file" ? Workspace::ChooserKind::file : Workspace::ChooserKind::folder, part);
        } else if (part == u"program") {
            QProcess process;
            // An empty program name makes the start fail at once, which sets the error text read
            // below.
            process.start(QString());
            process.waitForFinished();
            text = process.errorString();
        } else {
            QFile file(QStringLiteral("/nonexistent/config.json"));
            // Only a failed open leaves the error text this row compares.
            QVERIFY(!file.open(QIODevice::ReadOnly));
            text = file.errorString();
        }
        QCOMPARE(text, expected);
    }
};

QTEST_MAIN(TestApplicationSetup)
#include "TestApplicationSetup.moc"
