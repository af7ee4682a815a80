#pragma once

// What the tests of the set-up pages share: finding a page's widgets by name, waiting
// until the fake control program has gone quiet, and records to put into the view model.

#include "PageTesting.h"
#include "stores/ViewModelTesting.h"
#include "views/components/RowList.h"
#include "views/shell/PageContext.h"
#include "RecordingWorkspace.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QTest>
#include <QWidget>

#include <memory>
#include <utility>

namespace SetupPageTesting {

// Rows a list has replaced go with deleteLater and new ones show from a queued call: both
// are done before anything is looked up.
inline void dropReplacedRows()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

template <typename T = QWidget>
T *find(const QObject *parent, const char *name)
{
    dropReplacedRows();
    return parent->findChild<T *>(QString::fromLatin1(name));
}

// The page's widget named so, as long as it is shown (its own flag and those of every
// ancestor up to the page).
inline bool shown(const QWidget *page, const char *name)
{
    dropReplacedRows();
    const QWidget *widget = find(page, name);
    return widget && widget->isVisibleTo(page);
}

inline QString labelText(const QObject *parent, const char *name)
{
    const QLabel *label = find<QLabel>(parent, name);
    return label ? label->text() : QStringLiteral("<missing>");
}

// Lets every job run until the fake has received nothing new for a while, so that a
// run that should not happen would have shown up by then.
inline void settleRuns(const FakeControlProgram &fake)
{
    PageTesting::waitUntilQuiet(fake);
}

// A page shown on its own over the view model, with a recording desktop seam.
template <typename View>
struct ShownPage
{
    template <typename... Extra>
    explicit ShownPage(ViewModelTesting::ViewModelFixture &vm, Extra &&...extra)
        : widget(std::make_unique<View>(PageContext{vm.viewModel(), workspace}, std::forward<Extra>(extra)...))
    {
        widget->resize(1000, 720);
        widget->show();
    }

    View *get() const { return widget.get(); }
    View *operator->() const { return widget.get(); }

    RecordingWorkspace workspace;
    std::unique_ptr<View> widget;
};

inline int runsOf(const FakeControlProgram &fake, const QString &words)
{
    int count = 0;
    for (const QString &line : ViewModelTesting::commandLines(fake)) {
        if (line == words || line.startsWith(words + u' '))
            ++count;
    }
    return count;
}

// The object names of a list's rows and dividers, in layout order.
inline QStringList rowNames(const QWidget *list)
{
    dropReplacedRows();
    QStringList names;
    for (const QWidget *row : qobject_cast<const RowList *>(list)->rows())
        names.append(row->objectName());
    return names;
}

// A step as the control program sends it.
inline QJsonObject stepJson(const QString &key, const QString &status = QStringLiteral("done"))
{
    return QJsonObject{{"key", key}, {"title", key}, {"status", status}, {"message", ""}, {"repair_hint", ""}};
}

inline BootstrapStep step(const QString &key, const QString &status = QStringLiteral("done"),
                          const QString &repairHint = QString())
{
    return BootstrapStep{key, QStringLiteral("步骤 ") + key, status, QStringLiteral("说明 ") + key, repairHint};
}

inline CopyableCommand command(const QString &title, const QString &line)
{
    return CopyableCommand{title, line};
}

// A result holding these steps and commands, as a verification or a set-up leaves it.
inline EnvironmentBootstrapResult result(const QList<BootstrapStep> &steps,
                                         const QList<CopyableCommand> &commands = {},
                                         const QString &status = QStringLiteral("needs_action"))
{
    EnvironmentBootstrapResult value = EnvironmentBootstrapResult::empty();
    value.status = status;
    value.steps = steps;
    value.copyableCommands = commands;
    return value;
}

} // namespace SetupPageTesting
