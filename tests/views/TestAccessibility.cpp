// What a screen reader finds: a name on every control a person can act on, on every page
// of the window and on the onboarding screen, and the words a delegate paints in its rows.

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

using namespace ViewModelTesting;
using WindowStates::actsOn;
using WindowStates::describe;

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
