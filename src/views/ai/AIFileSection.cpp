/*
 * Connects the file search controls to the view model and shows its hits. The fields write the
 * query and extension into the view model, and the search call, which takes no arguments, works
 * from there. Hits come back through a change signal that rebuilds the rows. Clicking a row only
 * stores the chosen file in the view model; the check mark and the summary button then follow from
 * the selection signal.
 */
#include "AIFileSection.h"

#include "AIFileResultRow.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/FocusKeeper.h"
#include "views/components/RowList.h"
#include "views/shell/PageContext.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using VM = LauncherViewModel;

AIFileSection::AIFileSection(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AIFileSection"));
    VM *vm = &context.viewModel;
    auto *section = new QVBoxLayout(this);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);

    auto *searchRow = new QHBoxLayout;
    auto *query = new QLineEdit(this);
    query->setObjectName(QStringLiteral("fileSearchField"));
    query->setPlaceholderText(QStringLiteral("搜索相关文件"));
    query->setAccessibleName(query->placeholderText());
    // The binding joins the field to the property through its getter and setter, so the view model
    // holds what the user typed when a search starts.
    Bindings::bindText(query, vm, &VM::aiFileSearchQueryChanged,
                       Bindings::property(vm, &VM::aiFileSearchQuery, &VM::setAiFileSearchQuery));
    // Return starts the same search as the button.
    connect(query, &QLineEdit::returnPressed, vm, [vm] { vm->searchAIFiles(); });
    auto *extension = new QLineEdit(this);
    extension->setObjectName(QStringLiteral("fileExtensionField"));
    extension->setPlaceholderText(QStringLiteral("扩展名"));
    extension->setAccessibleName(extension->placeholderText());
    extension->setFixedWidth(90);
    Bindings::bindText(extension, vm, &VM::aiFileSearchExtensionChanged,
                       Bindings::property(vm, &VM::aiFileSearchExtension, &VM::setAiFileSearchExtension));
    QPushButton *search = Buttons::labeled(QStringLiteral("搜索"), QStringLiteral("magnifyingglass"), this);
    search->setObjectName(QStringLiteral("searchFilesButton"));
    FocusKeeper::keepOnPage(search);
    connect(search, &QPushButton::clicked, vm, [vm] { vm->searchAIFiles(); });
    QPushButton *summarize = Buttons::labeled(QStringLiteral("摘要文件"), QStringLiteral("doc.text.magnifyingglass"), this);
    summarize->setObjectName(QStringLiteral("summarizeFileButton"));
    FocusKeeper::keepOnPage(summarize);
    connect(summarize, &QPushButton::clicked, vm, [vm] { vm->summarizeAISelectedFile(); });
    // Both signals are watched because the summary needs two things at once, a chosen file and no
    // running job. With a file chosen during a job the button stays off until the job ends.
    Bindings::watch(this, vm, {&VM::isAIWorkingChanged, &VM::aiSelectedFileChanged}, [vm, search, summarize] {
        search->setEnabled(!vm->isAIWorking());
        summarize->setEnabled(vm->aiSelectedFile().has_value() && !vm->isAIWorking());
    });
    searchRow->addWidget(query, 1);
    searchRow->addWidget(extension);
    searchRow->addWidget(search);
    searchRow->addWidget(summarize);
    section->addLayout(searchRow);

    auto *results = new RowList(RowList::panel(), this);
    // The list keeps to between 140 and 230 pixels, so neither one hit nor many upset the page.
    results->setMinimumHeight(140);
    results->setMaximumHeight(230);
    results->setObjectName(QStringLiteral("fileResults"));
    section->addWidget(results);
    // Goes over the rows present and marks the one whose id equals the chosen file's. Ids are
    // compared because each row holds its own copy of the result. With no file chosen, the marks
    // are cleared on all rows. It is shared by the two watches below.
    auto markSelection = [vm, results] {
        const std::optional<ProjectFileSearchResult> &chosen = vm->aiSelectedFile();
        for (QWidget *widget : results->rows()) {
            if (auto *row = qobject_cast<AIFileResultRow *>(widget))
                row->setSelectedFile(chosen && chosen->id == row->result().id);
        }
    };
    Bindings::watch(results, vm, {&VM::aiFileSearchResultsChanged}, [vm, results, markSelection] {
        const QList<ProjectFileSearchResult> &found = vm->aiFileSearchResults();
        // The row is made without a parent and handed to the list. The click handler keeps a copy
        // of the result, so it does not depend on the view model's list, which a later search may
        // replace.
        results->showItems(found, [vm](const ProjectFileSearchResult &result) -> QWidget * {
            auto *row = new AIFileResultRow(result);
            QObject::connect(row, &AIFileResultRow::clicked, vm, [vm, result] { vm->setAiSelectedFile(result); });
            return row;
        });
        // An empty result hides the list and frees its minimum height.
        results->setVisible(!found.isEmpty());
        // New rows start unmarked, so a file chosen earlier must be marked again, and only once
        // the rows are in place.
        markSelection();
    });
    // A change of selection only moves the mark; no row is rebuilt for it.
    Bindings::watch(results, vm, {&VM::aiSelectedFileChanged}, markSelection);
}
