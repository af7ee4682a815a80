/*
 * Lays out the project row and ties each control to the view model, which holds all the state. The
 * picker is fed by two signals: a change of the bindings rebuilds its entries, and a change of the
 * selected group moves the shown entry. The button and the count follow the view model in the same
 * way.
 */
#include "AIProjectSection.h"

#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/FlowLayout.h"
#include "views/components/FocusKeeper.h"
#include "views/components/Labels.h"
#include "views/shell/PageContext.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

using VM = LauncherViewModel;

QString AIProjectSection::projectLabel(const SyncOverview &item)
{
    // Presence decides, not content: a project without a name gives an empty label and the group
    // is not tried.
    if (item.project)
        return item.project->name;
    if (item.group)
        return item.group->name;
    return item.groupId;
}

AIProjectSection::AIProjectSection(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AIProjectSection"));
    VM *vm = &context.viewModel;
    // One line where it fits; at a larger font the toggle and the count go on below.
    auto *row = new FlowLayout(this);
    row->setContentsMargins(0, 0, 0, 0);

    QLabel *title = Labels::plain(QStringLiteral("项目"), this);
    row->addWidget(title);
    auto *picker = new QComboBox(this);
    title->setBuddy(picker);
    picker->setObjectName(QStringLiteral("projectPicker"));
    picker->setAccessibleName(QStringLiteral("项目"));
    picker->setMaximumWidth(360);
    picker->setMinimumWidth(220);
    // Keeps the width from following the longest project name; it stays between the two limits
    // above.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    row->addWidget(picker);
    // The entries follow the bindings; the shown entry follows the selection (none for an
    // id that no binding has).
    Bindings::watch(picker, vm, {&VM::syncItemsChanged}, [vm, picker] {
        // Clearing and refilling move the current index, which would otherwise look like a
        // person's choice and could overwrite the selected group.
        const QSignalBlocker blocker(picker);
        picker->clear();
        // Stored with an empty id, so this entry is the one found while no project is chosen. With
        // two bindings it has index 0 and they have 1 and 2.
        picker->addItem(QStringLiteral("请选择项目"), QString());
        for (const SyncOverview &item : vm->syncItems())
            picker->addItem(projectLabel(item), item.groupId);
        // Needed after each rebuild: clear() dropped the index although the selected id did not
        // change, so no selection signal would restore it. An unknown id gives -1, which shows no
        // entry.
        picker->setCurrentIndex(picker->findData(vm->aiSelectedGroupID()));
    });
    Bindings::bindChoice(picker, vm, &VM::aiSelectedGroupIDChanged,
                         Bindings::property(vm, &VM::aiSelectedGroupID, &VM::setAiSelectedGroupID));

    QPushButton *summarize = Buttons::labeled(QStringLiteral("生成项目说明"), QStringLiteral("text.badge.star"), this);
    summarize->setObjectName(QStringLiteral("summarizeProjectButton"));
    FocusKeeper::keepOnPage(summarize);
    connect(summarize, &QPushButton::clicked, vm, [vm] { vm->summarizeAIProject(); });
    row->addWidget(summarize);
    // Depends on two values, so both signals are watched: a project must be chosen and no AI work
    // may be running.
    Bindings::watch(summarize, vm, {&VM::aiSelectedGroupIDChanged, &VM::isAIWorkingChanged}, [vm, summarize] {
        summarize->setEnabled(!vm->aiSelectedGroupID().isEmpty() && !vm->isAIWorking());
    });

    auto *snippets = new QCheckBox(QStringLiteral("包含部分文件内容"), this);
    snippets->setObjectName(QStringLiteral("includeSnippetsToggle"));
    Bindings::bindCheck(snippets, vm, &VM::aiIncludeFileSnippetsChanged,
                        Bindings::property(vm, &VM::aiIncludeFileSnippets, &VM::setAiIncludeFileSnippets));
    row->addWidget(snippets);

    QLabel *count = Labels::secondary(QString(), this);
    count->setObjectName(QStringLiteral("indexedFileCount"));
    row->addWidget(count);
    row->setAlignment(count, Qt::AlignRight);
    Bindings::watch(count, vm, {&VM::projectIndexStatusChanged}, [vm, count] {
        count->setText(QString::number(vm->projectIndexStatus().existingCount) + QStringLiteral(" 个已索引文件"));
    });
}
