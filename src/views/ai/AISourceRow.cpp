#include "AISourceRow.h"

#include "stores/LauncherViewModel.h"
#include "views/components/Buttons.h"
#include "views/components/ClippedLabel.h"
#include "views/components/Labels.h"
#include "views/shell/PageContext.h"
#include "views/shell/Workspace.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

using namespace DesignSystem;

QString AISourceRow::title(const AIRAGSource &source)
{
    const QString index = source.sourceIndex.value_or(QString());
    if (index.isEmpty())
        return source.relativePath;
    return QStringLiteral("[") + index + QStringLiteral("] ") + source.relativePath;
}

AISourceRow::AISourceRow(const PageContext &context, const AIRAGSource &source, QWidget *parent)
    : AITintedPanel(Tone::secondary, 0.07, parent)
    , m_source(source)
{
    setObjectName(QStringLiteral("AISourceRow"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);

    auto *titleLine = new QHBoxLayout;
    auto *heading = new ClippedLabel(1, this);
    heading->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    heading->setObjectName(QStringLiteral("sourceTitle"));
    QFont callout = bodyFont();
    callout.setWeight(QFont::Medium);
    heading->setFont(callout);
    heading->setFullText(title(source));
    titleLine->addWidget(heading);
    QLabel *lines = Labels::caption(QStringLiteral("L") + QString::number(source.lineStart) + QStringLiteral("-")
                                        + QString::number(source.lineEnd),
                                    this);
    lines->setObjectName(QStringLiteral("sourceLines"));
    titleLine->addWidget(lines);
    titleLine->addStretch(1);

    // Workspace and view model outlive every page, so the buttons may hold them.
    Workspace *workspace = &context.workspace;
    LauncherViewModel *viewModel = &context.viewModel;
    const QString path = source.absolutePath;
    QToolButton *open = Buttons::iconOnly(QStringLiteral("doc"), QStringLiteral("打开文件"), this);
    open->setObjectName(QStringLiteral("openSource"));
    connect(open, &QToolButton::clicked, this, [workspace, path] { workspace->openRecordFile(path); });
    QToolButton *reveal = Buttons::iconOnly(QStringLiteral("folder"), QStringLiteral("在文件夹中显示"), this);
    reveal->setObjectName(QStringLiteral("revealSource"));
    connect(reveal, &QToolButton::clicked, this, [workspace, path] { workspace->revealRecordFile(path); });
    QToolButton *copyPath = Buttons::iconOnly(QStringLiteral("doc.on.doc"), QStringLiteral("复制路径"), this);
    copyPath->setObjectName(QStringLiteral("copySourcePath"));
    connect(copyPath, &QToolButton::clicked, this, [this, viewModel] { viewModel->copyAISourcePath(m_source); });
    QToolButton *cite = Buttons::iconOnly(QStringLiteral("quote.bubble"), QStringLiteral("复制引用"), this);
    cite->setObjectName(QStringLiteral("copySourceCitation"));
    connect(cite, &QToolButton::clicked, this, [this, viewModel] { viewModel->copyAISourceCitation(m_source); });
    for (QToolButton *button : {open, reveal, copyPath, cite})
        titleLine->addWidget(button);
    column->addLayout(titleLine);

    if (!source.snippet.isEmpty()) {
        auto *snippet = new ClippedLabel(2, this);
        snippet->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        snippet->setObjectName(QStringLiteral("sourceSnippet"));
        snippet->setFont(captionFont());
        setForeground(snippet, Tone::secondary);
        snippet->setTextInteractionFlags(Qt::TextSelectableByMouse);
        snippet->setFullText(source.snippet);
        column->addWidget(snippet);
    }
}
