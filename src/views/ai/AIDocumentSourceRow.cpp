/*
 * Builds one row for a document record from a copy taken at construction. The record's status
 * decides the colour, the icon, which file buttons work and which button ends the row. Opening and
 * revealing go to the workspace, copying and restoring go to the view model, and deleting is
 * handed to the callback given by the owner. The texts and the choice of buttons are not updated
 * later, so a changed record needs a new row; only the last button follows the view model, through
 * its working state.
 */
#include "AIDocumentSourceRow.h"

#include "AIStatusIcon.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/ClippedLabel.h"
#include "views/components/DisplayFormat.h"
#include "views/components/FocusKeeper.h"
#include "views/components/Labels.h"
#include "views/shell/PageContext.h"
#include "views/shell/Workspace.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DesignSystem;

namespace {
// The status of a record taken out of the local index; the constructor compares against it to
// choose between restoring and deleting.
const QString deletedLocal = QStringLiteral("deleted_local");
} // namespace

Tone AIDocumentSourceRow::statusColor(const QString &contentStatus)
{
    if (contentStatus == u"pending" || contentStatus == u"stale")
        return Tone::orange;
    if (contentStatus == u"missing" || contentStatus == u"error")
        return Tone::red;
    // Any other status, including "deleted_local" and ones not known here, gets the neutral
    // colour.
    return Tone::secondary;
}

QString AIDocumentSourceRow::formatDate(double unixSeconds)
{
    return DisplayFormat::shortDate(unixSeconds);
}

QString AIDocumentSourceRow::detailLine(const AIDocumentSource &source)
{
    // Two spaces part the three pieces, so 3 chunks read "3 chunks  " followed by the size, two
    // more spaces and the date.
    return QString::number(source.chunkCount) + QStringLiteral(" chunks  ") + DisplayFormat::fileSize(source.size)
           + QStringLiteral("  ") + formatDate(source.updatedAt);
}

AIDocumentSourceRow::AIDocumentSourceRow(const PageContext &context, const AIDocumentSource &source,
                                         DeleteRequest onDelete, QWidget *parent)
    : QWidget(parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("AIDocumentSourceRow"));
    LauncherViewModel *vm = &context.viewModel;
    Workspace *workspace = &context.workspace;
    // Worked out once; it sets the icon, bars opening and revealing, and picks the last button.
    const bool removed = source.contentStatus == deletedLocal;
    const Tone tone = statusColor(source.contentStatus);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    auto *icon = new AIStatusIcon(this);
    icon->setObjectName(QStringLiteral("statusIcon"));
    icon->setSymbol(removed ? QStringLiteral("doc.badge.minus") : QStringLiteral("doc.text"), tone);
    row->addWidget(icon, 0, Qt::AlignTop);

    auto *column = new QVBoxLayout;
    column->setSpacing(3);
    auto *nameLine = new QHBoxLayout;
    auto *name = new ClippedLabel(1, this);
    // With the Preferred policy the name asks for its own text's width, and the stretch at the end
    // of the line takes the rest, so the status sits right after a short name.
    name->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    name->setObjectName(QStringLiteral("sourceName"));
    QFont callout = bodyFont();
    callout.setWeight(QFont::Medium);
    name->setFont(callout);
    // A record without a file name shows its relative path instead, so the line is not blank.
    name->setFullText(source.fileName.isEmpty() ? source.relativePath : source.fileName);
    nameLine->addWidget(name);
    QLabel *status = Labels::caption(source.statusLabel(), this);
    status->setObjectName(QStringLiteral("sourceStatus"));
    setForeground(status, tone);
    nameLine->addWidget(status);
    nameLine->addStretch(1);
    column->addLayout(nameLine);
    auto *path = new ClippedLabel(1, this);
    path->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    path->setObjectName(QStringLiteral("sourcePath"));
    path->setFont(captionFont());
    setForeground(path, Tone::secondary);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setFullText(source.relativePath);
    column->addWidget(path);
    QLabel *detail = Labels::caption(detailLine(source), this);
    detail->setObjectName(QStringLiteral("sourceDetail"));
    column->addWidget(detail);
    row->addLayout(column, 1);

    const QString file = source.absolutePath;
    // Opening and revealing need a path to act on and a record that is still in the index; copying
    // the path stays possible in either case.
    const bool canOpen = !file.isEmpty() && !removed;
    QToolButton *open = Buttons::iconOnly(QStringLiteral("doc"), QStringLiteral("打开文件"), this);
    open->setObjectName(QStringLiteral("openDocument"));
    open->setEnabled(canOpen);
    // The lambda owns a copy of the path, so it does not depend on the source reference, which may
    // be gone by the time of a click. With the row as context object, the connection ends when the
    // row is destroyed.
    connect(open, &QToolButton::clicked, this, [workspace, file] { workspace->openRecordFile(file); });
    QToolButton *reveal = Buttons::iconOnly(QStringLiteral("folder"), QStringLiteral("在文件夹中显示"), this);
    reveal->setObjectName(QStringLiteral("revealDocument"));
    reveal->setEnabled(canOpen);
    connect(reveal, &QToolButton::clicked, this, [workspace, file] { workspace->revealRecordFile(file); });
    QToolButton *copy = Buttons::iconOnly(QStringLiteral("doc.on.doc"), QStringLiteral("复制路径"), this);
    copy->setObjectName(QStringLiteral("copyDocumentPath"));
    // The whole record is passed, not just the path. It is read from m_source, which lives as long
    // as the row.
    connect(copy, &QToolButton::clicked, this, [this, vm] { vm->copyAIDocumentSourcePath(m_source); });
    for (QToolButton *button : {open, reveal, copy})
        row->addWidget(button);

    // Exactly one of the two buttons is created, and the shared code after the branches places it
    // and controls when it is enabled.
    QPushButton *last = nullptr;
    if (removed) {
        last = Buttons::labeled(QStringLiteral("恢复"), QStringLiteral("arrow.uturn.backward"), this);
        last->setObjectName(QStringLiteral("restoreDocument"));
        // Restoring goes straight to the view model, while deleting below first goes through the
        // callback.
        connect(last, &QPushButton::clicked, this, [this, vm] { vm->restoreAIDocumentSource(m_source); });
    } else {
        last = Buttons::labeled(QStringLiteral("删除索引"), QStringLiteral("trash"), this);
        last->setObjectName(QStringLiteral("deleteDocument"));
        setForeground(last, Tone::red);
        // The callback is moved into the lambda, so the constructor parameter must not be used
        // after this point. An empty callback turns the click into a no-op, as calling an empty
        // std::function would throw.
        connect(last, &QPushButton::clicked, this, [this, onDelete = std::move(onDelete)] {
            if (onDelete)
                onDelete(m_source);
        });
    }
    row->addWidget(last);
    // Its job disables it; the focus waits in the row rather than on another row's button.
    FocusKeeper::keepOnPage(last);
    // Only this button follows the working state; opening, revealing and copying stay available
    // during a job.
    Bindings::watch(last, vm, {&LauncherViewModel::isAIWorkingChanged}, [vm, last] { last->setEnabled(!vm->isAIWorking()); });
}
