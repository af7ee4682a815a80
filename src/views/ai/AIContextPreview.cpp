/*
 * Shows, as text the user cannot edit, which provider, project data and file an AI request would
 * use. The static functions turn settings and the chosen file into strings without touching any
 * widget. The constructor builds the rows once and registers two watches on the view model: one
 * refills the four values, the other drives the error line below them. The panel keeps no copy of
 * the data, so what it shows is read from the view model each time a watch runs.
 */
#include "AIContextPreview.h"

#include "AIHeading.h"
#include "stores/LauncherViewModel.h"
#include "support/LabelTable.h"
#include "views/components/Bindings.h"
#include "views/components/ClippedLabel.h"
#include "views/components/DisplayFormat.h"
#include "views/components/Labels.h"
#include "views/shell/PageContext.h"

#include <QGridLayout>
#include <QVBoxLayout>

using namespace DesignSystem;
using VM = LauncherViewModel;

QString AIContextPreview::providerLabel(const QString &providerType)
{
    return LabelTable::label(providerType,
                             {{"ollama", "Ollama"}, {"lm_studio", "LM Studio"}, {"openai_compatible", "OpenAI-compatible"}},
                             QStringLiteral("未选择"));
}

QString AIContextPreview::providerText(const AISettings &settings)
{
    return providerLabel(settings.providerType) + QStringLiteral(" / ") + settings.providerLocation();
}

QString AIContextPreview::projectSummaryText(bool includeFileSnippets)
{
    return includeFileSnippets ? QStringLiteral("索引 metadata + 受限文件片段") : QStringLiteral("仅索引 metadata");
}

QString AIContextPreview::selectedFilePreview(const std::optional<ProjectFileSearchResult> &file, qint64 maxFileBytes)
{
    // An empty optional means no file is chosen, and the text then says that no file content is
    // sent.
    if (!file)
        return QStringLiteral("未选择文件，不会发送文件全文");
    QString text = file->relativePath + QStringLiteral(" (") + DisplayFormat::fileSize(file->size) + QStringLiteral(")");
    // The comparison is strict: with a limit of 65536 bytes, a file of 65536 gets no note and one
    // of 65537 does.
    if (maxFileBytes < file->size)
        text += QStringLiteral("，会按上限截断");
    return text;
}

QString AIContextPreview::fileLimitText(qint64 maxFileBytes)
{
    // Integer division drops the remainder: 65536 gives "64 KB", 1535 gives "1 KB" and anything
    // under 1024 gives "0 KB".
    return QString::number(maxFileBytes / 1024) + QStringLiteral(" KB");
}

AIContextPreview::AIContextPreview(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AIContextPreview"));
    // The callbacks capture this pointer and not the PageContext, which need only last for the
    // constructor call.
    VM *vm = &context.viewModel;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(8);
    column->addWidget(new AIHeading(QStringLiteral("将发送给模型的内容"), QStringLiteral("lock.doc"), headlineFont(),
                                    Tone::accent, this));

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(6);
    grid->setColumnStretch(1, 1);
    // Adds one caption and value pair at the given grid row and returns the value label, empty for
    // now, so the watch below can fill it. The row numbers passed in must differ, or two pairs
    // would share cells.
    auto addRow = [this, grid](int line, const QString &label, const char *name) {
        // Top alignment keeps the caption beside the first line when the value wraps over several.
        grid->addWidget(Labels::secondary(label, this), line, 0, Qt::AlignLeft | Qt::AlignTop);
        QLabel *value = Labels::plain(QString(), this);
        value->setObjectName(QString::fromLatin1(name));
        value->setWordWrap(true);
        grid->addWidget(value, line, 1);
        return value;
    };
    QLabel *provider = addRow(0, QStringLiteral("Provider"), "previewProvider");
    QLabel *project = addRow(1, QStringLiteral("项目说明"), "previewProjectSummary");
    QLabel *file = addRow(2, QStringLiteral("文件摘要"), "previewFileSummary");
    QLabel *limit = addRow(3, QStringLiteral("文件上限"), "previewFileLimit");
    column->addLayout(grid);
    // One callback serves all three signals and rewrites all four texts. The file row depends on
    // both the chosen file and the byte limit, so either change has to reach it, and the
    // truncation note always agrees with the limit shown below it.
    Bindings::watch(this, vm, {&VM::aiSettingsChanged, &VM::aiIncludeFileSnippetsChanged, &VM::aiSelectedFileChanged},
                    [vm, provider, project, file, limit] {
                        const AISettings &settings = vm->aiSettings();
                        provider->setText(providerText(settings));
                        project->setText(projectSummaryText(vm->aiIncludeFileSnippets()));
                        file->setText(selectedFilePreview(vm->aiSelectedFile(), settings.maxFileBytes));
                        limit->setText(fileLimitText(settings.maxFileBytes));
                    });

    ClippedLabel *error = ClippedLabel::forMessage(0, this);
    error->setObjectName(QStringLiteral("aiErrorLine"));
    error->setTextInteractionFlags(Qt::TextSelectableByMouse);
    setForeground(error, Tone::red);
    column->addWidget(error);
    // The error has a watch of its own, so a new message does not rewrite the rows above.
    Bindings::watch(error, vm, {&VM::aiErrorMessageChanged}, [vm, error] {
        error->setFullText(vm->aiErrorMessage());
        // An empty message hides the label, and a hidden widget takes no room in the column.
        error->setVisible(!vm->aiErrorMessage().isEmpty());
    });
}
