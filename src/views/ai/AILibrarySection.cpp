/*
 * Lays out the document library from top to bottom: status header, search field, document records
 * and search hits. Each part has its own watch on the view model, so a change signal refreshes
 * only what depends on it. User actions call the view model, directly or through AIProjectLoads,
 * and results come back through those signals rather than as return values. Deleting is not
 * handled here: the callback received by the constructor is passed on to each document row.
 */
#include "AILibrarySection.h"

#include "AIHeading.h"
#include "AIProjectLoads.h"
#include "AISourceRow.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/FlowLayout.h"
#include "views/components/FocusKeeper.h"
#include "views/components/IconProvider.h"
#include "views/components/Labels.h"
#include "views/components/RowList.h"
#include "views/shell/PageContext.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DesignSystem;
using VM = LauncherViewModel;


QString AILibrarySection::countsText(const AILibraryStatus &status)
{
    // With 12 indexed sources out of 40 candidates and 95 chunks this gives "12/40 文件  95 chunks".
    return QString::number(status.indexedSourceCount) + QStringLiteral("/") + QString::number(status.candidateCount)
           + QStringLiteral(" 文件  ") + QString::number(status.chunkCount) + QStringLiteral(" chunks");
}

AILibrarySection::AILibrarySection(const PageContext &context, AIDocumentSourceRow::DeleteRequest onDelete,
                                   QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AILibrarySection"));
    VM *vm = &context.viewModel;
    auto *section = new QVBoxLayout(this);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);

    // Header: counts, refresh and build, at the right of each line they take.
    FlowLayout *header = FlowLayout::row(this, 8, 8);
    auto *title = new AIHeading(QStringLiteral("本地文档库"), QStringLiteral("books.vertical"), headlineFont(), Tone::accent, this);
    title->setObjectName(QStringLiteral("libraryHeading"));
    header->addWidget(title);
    QLabel *counts = Labels::secondary(QString(), this);
    counts->setObjectName(QStringLiteral("libraryCounts"));
    QLabel *deleted = Labels::secondary(QString(), this);
    deleted->setObjectName(QStringLiteral("libraryDeletedCount"));
    QLabel *pending = Labels::plain(QString(), this);
    pending->setObjectName(QStringLiteral("libraryPendingCount"));
    setForeground(pending, Tone::orange);
    QLabel *stale = Labels::plain(QString(), this);
    stale->setObjectName(QStringLiteral("libraryStaleCount"));
    setForeground(stale, Tone::orange);
    // The order in this list is the order in which the flow layout places the labels, between the
    // heading and the buttons.
    for (QLabel *label : {counts, deleted, pending, stale})
        header->addWidget(label);
    // The general counts are always shown, while the three special counts appear only from 1 up,
    // so a library with nothing outstanding has a short header.
    Bindings::watch(this, vm, {&VM::aiLibraryStatusChanged}, [vm, counts, deleted, pending, stale] {
        const AILibraryStatus &status = vm->aiLibraryStatus();
        counts->setText(countsText(status));
        // The count is optional; a missing one is taken as 0, which hides the label just as a real
        // 0 does.
        const qint64 removed = status.deletedLocalCount.value_or(0);
        deleted->setText(QStringLiteral("本机删除 ") + QString::number(removed));
        deleted->setVisible(removed >= 1);
        pending->setText(QStringLiteral("待处理 ") + QString::number(status.pendingCount));
        pending->setVisible(status.pendingCount >= 1);
        stale->setText(QStringLiteral("需更新 ") + QString::number(status.staleCount));
        stale->setVisible(status.staleCount >= 1);
    });
    QPushButton *refresh = Buttons::labeled(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), this);
    refresh->setObjectName(QStringLiteral("refreshLibraryButton"));
    connect(refresh, &QPushButton::clicked, vm, [vm] { AIProjectLoads::refreshLibrary(vm); });
    QPushButton *build = Buttons::labeled(QStringLiteral("构建文档库"), QStringLiteral("square.stack.3d.down.right"), this);
    build->setObjectName(QStringLiteral("buildLibraryButton"));
    // The watch further down disables this button as soon as its job starts, so its focus needs
    // looking after; the same goes for the search button.
    FocusKeeper::keepOnPage(build);
    connect(build, &QPushButton::clicked, vm, [vm] { vm->buildAILibrary(); });
    header->addWidget(refresh);
    header->addWidget(build);
    // The element type is spelled out because labels and push buttons have different pointer types
    // and a bare list would not compile. The loop follows the addWidget calls because alignment is
    // set on items already in the layout.
    for (QWidget *right : std::initializer_list<QWidget *>{counts, deleted, pending, stale, refresh, build})
        header->setAlignment(right, Qt::AlignRight);
    // The flow layout sits on a widget of its own, and that widget is what goes into the section.
    section->addWidget(header->parentWidget());

    // Search.
    auto *searchRow = new QHBoxLayout;
    auto *query = new QLineEdit(this);
    query->setObjectName(QStringLiteral("librarySearchField"));
    query->setPlaceholderText(QStringLiteral("全文搜索文档库"));
    query->setAccessibleName(query->placeholderText());
    query->setClearButtonEnabled(true);
    // The search call takes no text, so the query has to reach the view model through this
    // binding.
    Bindings::bindText(query, vm, &VM::aiLibrarySearchQueryChanged,
                       Bindings::property(vm, &VM::aiLibrarySearchQuery, &VM::setAiLibrarySearchQuery));
    // Return in the field and the button run the same search.
    connect(query, &QLineEdit::returnPressed, vm, [vm] { vm->searchAILibrary(); });
    QPushButton *search = Buttons::labeled(QStringLiteral("检索"), QStringLiteral("magnifyingglass"), this);
    search->setObjectName(QStringLiteral("searchLibraryButton"));
    FocusKeeper::keepOnPage(search);
    connect(search, &QPushButton::clicked, vm, [vm] { vm->searchAILibrary(); });
    // The field takes all spare width and the button keeps its own size.
    searchRow->addWidget(query, 1);
    searchRow->addWidget(search);
    section->addLayout(searchRow);

    // Records.
    auto *recordsHeader = new QHBoxLayout;
    recordsHeader->addWidget(new AIHeading(QStringLiteral("文档记录"), QStringLiteral("doc.text.magnifyingglass"),
                                           captionFont(), Tone::secondary, this));
    recordsHeader->addWidget(Labels::caption(QStringLiteral("删除只影响本机 AI 索引，不删除真实文件"), this));
    recordsHeader->addStretch();
    QPushButton *refreshRecords = Buttons::labeled(QStringLiteral("刷新记录"), QStringLiteral("arrow.clockwise"), this);
    refreshRecords->setObjectName(QStringLiteral("refreshRecordsButton"));
    connect(refreshRecords, &QPushButton::clicked, vm, [vm] { vm->refreshAILibrarySources(QString()); });
    recordsHeader->addWidget(refreshRecords);
    section->addLayout(recordsHeader);

    // Building and refreshing records work on a selected project, so they need both a project and
    // an idle view model, while searching needs only the latter. With no project selected and no
    // job running, only the search button of the three is enabled.
    Bindings::watch(this, vm, {&VM::aiSelectedGroupIDChanged, &VM::isAIWorkingChanged},
                    [vm, build, search, refreshRecords] {
                        const bool project = !vm->aiSelectedGroupID().isEmpty();
                        const bool idle = !vm->isAIWorking();
                        build->setEnabled(project && idle);
                        search->setEnabled(idle);
                        refreshRecords->setEnabled(project && idle);
                    });

    auto *records = new RowList(RowList::panel(), this);
    // The panel stays between 140 and 260 pixels high, however many records there are.
    records->setMinimumHeight(140);
    records->setMaximumHeight(260);
    records->setObjectName(QStringLiteral("documentRecords"));
    QLabel *noRecords = Labels::caption(QString(), this);
    noRecords->setObjectName(QStringLiteral("noDocumentRecords"));
    section->addWidget(records);
    section->addWidget(noRecords);
    // The callbacks run long after the constructor has returned, when the reference passed in may
    // no longer be valid, so they capture a copy. The copy still refers to the same view model.
    const PageContext rowContext = context;
    Bindings::watch(this, vm, {&VM::aiDocumentSourcesChanged}, [vm, records, rowContext, onDelete] {
        const QList<AIDocumentSource> &sources = vm->aiDocumentSources();
        // Every change of the sources hands the full list over again. That suits the rows, which
        // take their texts and buttons from the record only when they are constructed.
        records->showItems(sources, [&](const AIDocumentSource &source) -> QWidget * {
            return new AIDocumentSourceRow(rowContext, source, onDelete);
        });
        // The panel is hidden when there are no records, and the label below it takes its place.
        records->setVisible(!sources.isEmpty());
    });
    // Two signals are needed here: whether the label shows depends on the records, but its wording
    // depends on the project. If both the old and the new project have no records, the selection
    // signal alone still corrects the text.
    Bindings::watch(this, vm, {&VM::aiDocumentSourcesChanged, &VM::aiSelectedGroupIDChanged}, [vm, noRecords] {
        // Without a project the user is asked to choose one; with a project the text says that it
        // has no records yet.
        noRecords->setText(vm->aiSelectedGroupID().isEmpty() ? QStringLiteral("请选择项目后查看本机文档库记录")
                                                            : QStringLiteral("暂无文档记录"));
        noRecords->setVisible(vm->aiDocumentSources().isEmpty());
    });

    // The first hits of the last search.
    auto *hits = new RowList({.spacing = 6}, this);
    hits->setObjectName(QStringLiteral("libraryHits"));
    section->addWidget(hits);
    Bindings::watch(this, vm, {&VM::aiLibrarySearchResultsChanged}, [vm, hits, rowContext] {
        // mid copes with fewer results than shownHits and then returns them all, so no length
        // check is needed.
        const QList<AIRAGSource> shown = vm->aiLibrarySearchResults().mid(0, shownHits);
        hits->showItems(shown, [&](const AIRAGSource &source) -> QWidget * { return new AISourceRow(rowContext, source); });
        // No hits means no list, both before the first search and after one that finds nothing.
        hits->setVisible(!shown.isEmpty());
    });
}
