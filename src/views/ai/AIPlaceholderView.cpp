/*
 * Stacks the AI sections in one column and adds what belongs to the page as a whole: the first
 * load and the question asked before a record leaves the index. The first show event installs a
 * watch on the selected group and only then picks a group if none is chosen, so that pick counts
 * as a change like any other. A delete request from the library section is kept as a copy while an
 * alert is open, and only the alert's confirm button hands it to the view model.
 */
#include "AIPlaceholderView.h"

#include "AIContextPreview.h"
#include "AIFileSection.h"
#include "AIHeading.h"
#include "AILibrarySection.h"
#include "AIProjectLoads.h"
#include "AIProjectSection.h"
#include "AIProviderSection.h"
#include "AIQuestionSection.h"
#include "AIResultView.h"
#include "AIValueWatch.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/BusyIndicator.h"
#include "views/components/PageLayout.h"
#include "views/shell/PageContext.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DesignSystem;
using VM = LauncherViewModel;

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The removal works on its own copy of the record; the page may be gone when it ends.
QCoro::Task<> removeFromIndex(LauncherViewModel *viewModel, AIDocumentSource source)
{
    co_await viewModel->deleteAIDocumentSource(std::move(source));
}

} // namespace

QString AIPlaceholderView::deleteAlertMessage(const AIDocumentSource &source)
{
    // The path is appended rather than filled in with arg(), so a percent sign in a file name
    // stays as it is.
    return QStringLiteral("只删除当前 profile 的本机 AI 文档库记录、chunks 和 FTS，不删除真实文件：") + source.relativePath;
}

AIPlaceholderView::AIPlaceholderView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
{
    setObjectName(QStringLiteral("AIPlaceholderView"));
    VM *vm = &m_viewModel;
    QVBoxLayout *page = PageLayout::scrolling(this);
    page->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(new AIHeading(QStringLiteral("AI 项目助手"), QStringLiteral("sparkles"), titleFont(2), Tone::accent, this));
    header->addStretch();
    auto *busy = new BusyIndicator(this);
    busy->setObjectName(QStringLiteral("aiBusyIndicator"));
    header->addWidget(busy);
    Bindings::watch(busy, vm, {&VM::isAIWorkingChanged}, [vm, busy] { busy->setVisible(vm->isAIWorking()); });
    page->addLayout(header);

    page->addWidget(new AIProviderSection(context, this));
    page->addWidget(divider(this));
    page->addWidget(new AIProjectSection(context, this));
    // The section only reports which record to remove; asking and removing stay with
    // askToDelete().
    page->addWidget(new AILibrarySection(context, [this](const AIDocumentSource &source) { askToDelete(source); }, this));
    page->addWidget(divider(this));
    page->addWidget(new AIQuestionSection(context, this));
    page->addWidget(divider(this));
    page->addWidget(new AIFileSection(context, this));
    page->addWidget(new AIContextPreview(context, this));
    page->addWidget(new AIResultView(context, this));
    // Takes the spare height, so the sections stay together at the top.
    page->addStretch();
}

void AIPlaceholderView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once per page: the page is created anew each time it is shown again.
    if (m_shown)
        return;
    // Set before appear(), so that another show event cannot install a second watch or repeat the
    // first load.
    m_shown = true;
    appear();
}

void AIPlaceholderView::appear()
{
    VM *vm = &m_viewModel;
    // From the value the page is shown with: whoever changes the project after that (the
    // picker, the step below, a reload or an unbinding), the conversation starts afresh
    // and the project's library and conversations load.
    AIValueWatch::onChange<QString>(
        this, vm, {&VM::aiSelectedGroupIDChanged}, [vm] { return vm->aiSelectedGroupID(); },
        [vm](const QString &, const QString &) {
            vm->startNewAIConversation();
            AIProjectLoads::reloadProject(vm);
        });

    // An existing choice is kept. The check for an empty list matters because first() needs at
    // least one item; with no bindings the id simply stays empty.
    if (vm->aiSelectedGroupID().isEmpty() && !vm->syncItems().isEmpty())
        vm->setAiSelectedGroupID(vm->syncItems().first().groupId);
    // The watch reacts to changes only, so a page opened with its project already chosen gets its
    // first load here.
    AIProjectLoads::reloadProject(vm);
}

void AIPlaceholderView::askToDelete(const AIDocumentSource &source)
{
    // One alert at a time. The pointer turns null when the alert deletes itself, which lets the
    // next request through.
    if (m_deleteAlert)
        return;
    // The alert is answered after this call has returned, so the record is copied instead of
    // keeping the reference.
    m_sourcePendingDelete = source;
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("删除本机 AI 索引？"), deleteAlertMessage(source),
                                  QMessageBox::NoButton, this);
    alert->setObjectName(QStringLiteral("deleteSourceAlert"));
    // A path is shown letter by letter, even if it contains something that looks like markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *cancel = alert->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelDeleteButton"));
    QPushButton *confirm = alert->addButton(QStringLiteral("删除索引"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDeleteButton"));
    // Return and Escape both cancel, so removal takes a deliberate choice.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    m_deleteAlert = alert;
    connect(alert, &QMessageBox::buttonClicked, this, [this, confirm](QAbstractButton *button) {
        // The pending record is copied into the coroutine here, before the finished handler below
        // clears it.
        if (button == confirm && m_sourcePendingDelete)
            removeFromIndex(&m_viewModel, *m_sourcePendingDelete);
    });
    // However the alert goes away, nothing awaits confirmation any more.
    connect(alert, &QMessageBox::finished, this, [this] { m_sourcePendingDelete.reset(); });
    alert->open();
}
