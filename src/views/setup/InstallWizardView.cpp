/*
 * The set-up page, used on its own or inside the onboarding screen: a summary of the
 * configuration, the automatic set-up with its steps and log, and the manual commands. Buttons
 * call the view model, and its signals lead to updateMode(), updateBusy() and updateResult(),
 * which alone change the cards. Automatic set-up runs only through confirmBootstrap(), after the
 * user has agreed. The first show loads the steps and commands that are not there yet. Lists are
 * rebuilt only when their part of the result differs from the copy kept of what is shown.
 */
#include "InstallWizardView.h"

#include "InstallModePicker.h"
#include "stores/LauncherViewModel.h"
#include "support/LabelTable.h"
#include "views/components/Bindings.h"
#include "views/components/BusyIndicator.h"
#include "views/components/ClippedLabel.h"
#include "views/components/CopyableLabel.h"
#include "views/components/Buttons.h"
#include "views/components/DesignSystem.h"
#include "views/components/FocusKeeper.h"
#include "views/components/FocusRing.h"
#include "views/components/Graphemes.h"
#include "views/components/Labels.h"
#include "views/components/LauncherCard.h"
#include "views/components/LazyRowStack.h"
#include "views/components/PageLayout.h"
#include "views/components/RowList.h"
#include "views/components/StatusBadge.h"
#include "views/components/StatusIcon.h"
#include "views/shell/PageContext.h"
#include "views/shell/Workspace.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace DesignSystem;

namespace {

// Slightly smaller than the body font and derived from it, so it follows a change of the base
// size: a body of 10 points gives 9.2.
QFont calloutFont(QFont::Weight weight = QFont::Normal)
{
    QFont font = bodyFont();
    font.setPointSizeF(font.pointSizeF() * 0.92);
    font.setWeight(weight);
    return font;
}

// The monospaced family at the caption's size, for commands and output inside a log entry.
QFont monospacedCaptionFont()
{
    QFont font = monospacedFont();
    font.setPointSizeF(captionFont().pointSizeF());
    return font;
}

// A negative spacing leaves the layout at the style's own default. Zero is a real value and puts
// the items edge to edge.
QHBoxLayout *hbox(int spacing = -1)
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    if (spacing >= 0)
        layout->setSpacing(spacing);
    return layout;
}

// Unlike hbox() it has no default, so each caller states its spacing. The margins are removed
// because the widget or card around it already has some.
QVBoxLayout *vbox(int spacing)
{
    auto *layout = new QVBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

// A selectable, wrapping text from a record; one of any size lays out only its beginning.
QLabel *recordText(const QString &text, QWidget *parent)
{
    // Returned as a plain QLabel, so the callers can set name, font and colour but do not depend
    // on the clipping.
    auto *label = new ClippedLabel(0, parent);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFullText(text);
    return label;
}

// The symbol and colour of a step's state. The name points to a string literal, so copies stay
// valid.
struct StepLook
{
    const char *systemImage;
    Tone tone;
};

// Compares exactly. A status outside the three known ones, an empty one included, gets the orange
// warning, which matches the fallback word in stepLabel(); a new status has to be added to both
// functions.
StepLook stepLook(const QString &status)
{
    if (status == u"done")
        return {"checkmark.circle.fill", Tone::green};
    if (status == u"failed")
        return {"xmark.octagon.fill", Tone::red};
    if (status == u"skippable")
        return {"forward.circle.fill", Tone::secondary};
    return {"exclamationmark.triangle.fill", Tone::orange};
}

// The word for the same three states that stepLook() knows; anything else reads as needing action.
QString stepLabel(const QString &status)
{
    return LabelTable::label(status, {{"done", "已完成"}, {"failed", "失败"}, {"skippable", "可跳过"}},
                             QStringLiteral("需要操作"));
}

// One step of the set-up: its state, title, message and, when there is one, how to fix it.
class InstallStepRow final : public QWidget
{
public:
    // Reads everything from the step while building and keeps nothing of it. updateResult() makes
    // new rows when the steps change.
    InstallStepRow(const BootstrapStep &step, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("InstallStepRow"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(12);
        const StepLook look = stepLook(step.status);
        auto *icon = new StatusIcon(22, this);
        icon->setObjectName(QStringLiteral("stepIcon"));
        icon->set(QString::fromLatin1(look.systemImage), look.tone);
        layout->addWidget(icon, 0, Qt::AlignTop);

        QVBoxLayout *text = vbox(4);
        QHBoxLayout *heading = hbox();
        QLabel *title = Labels::headline(step.title, this);
        title->setObjectName(QStringLiteral("stepTitle"));
        heading->addWidget(title);
        // The badge gets the displayed word and also the raw status.
        auto *badge = new StatusBadge(stepLabel(step.status), step.status, this);
        badge->setObjectName(QStringLiteral("stepBadge"));
        heading->addWidget(badge);
        heading->addStretch();
        text->addLayout(heading);

        QLabel *message = recordText(step.message, this);
        message->setObjectName(QStringLiteral("stepMessage"));
        setForeground(message, Tone::secondary);
        text->addWidget(message);
        if (!step.repairHint.isEmpty()) {
            QLabel *hint = recordText(step.repairHint, this);
            hint->setObjectName(QStringLiteral("stepRepairHint"));
            hint->setFont(captionFont());
            // Red only for a step that failed; the hint of any other step is advice and stays
            // orange like the warning symbol.
            setForeground(hint, step.status == u"failed" ? Tone::red : Tone::orange);
            text->addWidget(hint);
        }
        // The text column takes the whole remaining width beside the icon, which gives long
        // messages room to wrap.
        layout->addLayout(text, 1);
    }
};

// How much of a log entry's detail a row lays out: its last lines, where a failed
// command's error stands.
constexpr qsizetype detailShownLines = 200;
// The second limit, for output with few line breaks: one line of a million characters would pass
// the limit on lines.
constexpr qsizetype detailShownCharacters = 16000;

// A detail's end as shown, with what is left out above it; the whole text when it fits.
QString shownDetail(const QString &detail)
{
    qsizetype start = 0;
    qsizetype feed = detail.size();
    qsizetype lines = 0;
    // The test on feed also ends the loop at a line feed in position 0. The next search would
    // start at -1, which Qt takes as the last character, and would count the same feeds again.
    while (lines < detailShownLines && feed > 0) {
        feed = detail.lastIndexOf(u'\n', feed - 1);
        // No further line feed: the text has fewer than the limit, so start stays at 0 for the
        // limit on lines.
        if (feed < 0)
            break;
        ++lines;
    }
    // Only when the loop stopped at its limit does feed mark a cut; the shown part begins just
    // after it.
    if (lines == detailShownLines)
        start = feed + 1;
    // The stricter limit wins. A single line of 20000 characters has start 0 from the count of
    // lines and 4000 from this one, so its last 16000 characters remain. For a short or empty text
    // the difference is not positive, and the text is returned unchanged.
    start = std::max(start, detail.size() - detailShownCharacters);
    if (start <= 0)
        return detail;
    // Never inside a character: a cut between CR and LF would show a blank first line, one
    // inside a pair half a character, one before a mark the mark alone, by Qt's reckoning
    // or by Unicode's.
    start = Graphemes::cutStartAtOrAfter(detail, start);
    // A line cut in its middle counts as left out.
    const qsizetype hidden = detail.left(start).count(u'\n') + (detail.at(start - 1) == u'\n' ? 0 : 1);
    // The first line tells how many lines are left out. In the example of 300 lines the part
    // before the cut holds 100 feeds and ends with one, so it says 100. For the single line of
    // 20000 characters it holds none, and the line cut in its middle makes it 1.
    return QStringLiteral("…（前 ") + QString::number(hidden) + QStringLiteral(" 行未显示，复制可得全文）\n")
           + detail.mid(start);
}

// A log entry's detail: its end when it is long, then copying any of it copies the whole;
// shown whole, its selection leaves it with its own line ends (pip's output has CRs).
class LogDetailLabel final : public CopyableLabel
{
public:
    // Takes the full text and displays only what shownDetail() returns. The text is not changed
    // later, which is what allows the cut flag, the line count and the measured height to be kept.
    LogDetailLabel(const QString &detail, QWidget *parent)
        : CopyableLabel(QStringLiteral("logDetailMenu"), parent)
        , m_detail(detail)
    {
        setTextInteractionFlags(Qt::TextSelectableByMouse);
        setWordWrap(true);
        const QString shown = shownDetail(detail);
        // The two differ exactly when something was cut, as shownDetail() then puts its notice in
        // front.
        m_cut = shown != detail;
        // Lines before wrapping: two line feeds make three lines. sizeHint() uses it as a cheap
        // estimate.
        m_lines = int(shown.count(u'\n')) + 1;
        setText(shown);
    }

    // Its row gives it a width and asks its height there. QLabel lays the whole text out
    // anew for each question, at several widths for its other hints, which say nothing
    // here: they are worked out from the font alone, and the height at a width holds until
    // the font changes, as the text stays as made.
    int heightForWidth(int width) const override
    {
        // Remembers one width only. Asking for the same width again costs nothing, while another
        // width is measured and replaces it.
        if (width != m_measuredWidth) {
            m_measuredHeight = QLabel::heightForWidth(width);
            m_measuredWidth = width;
        }
        return m_measuredHeight;
    }

    // An estimate from the font: 80 average characters wide and as high as the unwrapped lines.
    // The true height comes from heightForWidth().
    QSize sizeHint() const override
    {
        const QFontMetrics metrics = fontMetrics();
        return {metrics.averageCharWidth() * 80, metrics.lineSpacing() * m_lines};
    }

    // A width of 0 lets the row become narrower than the longest line, which then wraps instead of
    // widening the log.
    QSize minimumSizeHint() const override { return {0, fontMetrics().lineSpacing()}; }

protected:
    void changeEvent(QEvent *event) override
    {
        // -1 is no real width, so the next question is measured again. This comes before the base
        // class handles the event, so a height asked for during that handling is already a new
        // one.
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_measuredWidth = -1;
        CopyableLabel::changeEvent(event);
    }

    // The complete text, including what shownDetail() left out.
    QString sourceText() const override { return m_detail; }
    bool showsPart() const override { return m_cut; }

private:
    // The text as it was given, with its own line ends; it costs memory beside the shown part but
    // is needed for copying.
    QString m_detail;
    bool m_cut = false;
    int m_lines = 1;
    // Mutable because the height is measured inside the const heightForWidth(). The two values
    // belong together and are valid only while the width is not -1.
    mutable int m_measuredWidth = -1;
    mutable int m_measuredHeight = 0;
};

// One entry of the set-up log: level and message, then the command and its output.
class BootstrapLogRow final : public QWidget
{
public:
    // Stacks the heading, the command and its output; the last two are left out when the entry has
    // none, so a plain message takes a single line.
    BootstrapLogRow(const BootstrapLogEntry &entry, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("BootstrapLogRow"));
        QVBoxLayout *layout = vbox(4);
        setLayout(layout);
        QHBoxLayout *heading = hbox();
        // The displayed level is in capitals, but the state is chosen from the level as stored.
        // Only the exact text "error" gets the failed look; a warning or any other level is drawn
        // like a success.
        auto *badge = new StatusBadge(entry.level.toUpper(),
                                      entry.level == u"error" ? QStringLiteral("failed") : QStringLiteral("done"), this);
        badge->setObjectName(QStringLiteral("logLevel"));
        heading->addWidget(badge);
        auto *message = new ClippedLabel(0, this);
        message->setObjectName(QStringLiteral("logMessage"));
        message->setFont(calloutFont(QFont::DemiBold));
        message->setFullText(entry.message);
        heading->addWidget(message, 1);
        layout->addLayout(heading);
        if (!entry.command.isEmpty()) {
            // The prompt sign is part of the label's text, so selecting the whole line by mouse
            // includes it.
            QLabel *command = recordText(QStringLiteral("$ ") + entry.command, this);
            command->setObjectName(QStringLiteral("logCommand"));
            command->setFont(monospacedCaptionFont());
            layout->addWidget(command);
        }
        if (!entry.detail.isEmpty()) {
            auto *detail = new LogDetailLabel(entry.detail, this);
            detail->setObjectName(QStringLiteral("logDetail"));
            // Setting the font after construction is fine for the kept height: the change of font
            // reaches changeEvent(), which drops it.
            detail->setFont(monospacedCaptionFont());
            setForeground(detail, Tone::secondary);
            layout->addWidget(detail);
        }
    }
};

// One manual set-up command with its copy button.
class CopyableCommandRow final : public QWidget
{
public:
    // Shows the title above the command and a copy button to the right. The view model is used
    // only through the button's connection, so it must live as long as the row.
    CopyableCommandRow(const CopyableCommand &command, LauncherViewModel &viewModel, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("CopyableCommandRow"));
        QHBoxLayout *layout = hbox(12);
        setLayout(layout);
        QVBoxLayout *text = vbox(4);
        QLabel *title = Labels::caption(command.title, this);
        title->setObjectName(QStringLiteral("commandTitle"));
        // Starts from the caption font the label already has and changes only its weight, so the
        // size stays that of a caption.
        QFont titleFont = title->font();
        titleFont.setWeight(QFont::DemiBold);
        title->setFont(titleFont);
        text->addWidget(title);
        QLabel *line = recordText(command.command, this);
        line->setObjectName(QStringLiteral("commandText"));
        line->setFont(monospacedFont());
        text->addWidget(line);
        layout->addLayout(text, 1);

        QToolButton *copy = Buttons::iconOnly(QStringLiteral("doc.on.doc"), QStringLiteral("复制 ") + command.title, this);
        copy->setObjectName(QStringLiteral("copyCommandButton"));
        copy->setText(QStringLiteral("复制"));
        LauncherViewModel *vm = &viewModel;
        // Holds its own copy of the command, because the one passed in belongs to a result that
        // may be replaced while the row still exists.
        connect(copy, &QToolButton::clicked, this, [vm, command] { vm->copyCommand(command); });
        layout->addWidget(copy, 0, Qt::AlignTop);
    }
};

// The bounds for LogArea::fit(). qBound() requires the first to be no larger than the second.
constexpr int logMinimumHeight = 160;
constexpr int logMaximumHeight = 260;

} // namespace

// The log's area: as tall as its entries, between 160 and 260 points, on a quiet rounded
// background. Its entries are made as they come into view.
class InstallWizardView::LogArea final : public QWidget
{
public:
    // Follows the height of the entries through contentHeightChanged. The vertical size policy is
    // fixed because fit() alone decides the height.
    explicit LogArea(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("logArea"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        m_entries = new LazyRowStack(8, QMargins(10, 10, 10, 10), this);
        m_entries->setObjectName(QStringLiteral("logList"));
        FocusRing::setReadable(m_entries);
        connect(m_entries, &LazyRowStack::contentHeightChanged, this, &LogArea::fit);
        layout->addWidget(m_entries);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Sets a first height, since no change has been announced yet and the area would otherwise
        // start without its minimum.
        fit();
    }

    void showEntries(const QList<BootstrapLogEntry> &entries)
    {
        // Rows are made later, when they come into view, so the lambda keeps its own list instead
        // of a reference to the caller's. Copying a QList shares its data, so this is cheap even
        // for a long log.
        m_entries->setRows(entries.size(), [entries](qsizetype index) -> QWidget * {
            return new BootstrapLogRow(entries.at(index), nullptr);
        });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        // The colour is taken from the palette at each painting, so a change of theme shows with
        // the next repaint and no colour has to be kept.
        painter.fillPath(path, color(Tone::secondary, palette(), 0.09));
    }

private:
    // As tall as the entries need, within the bounds; the page around it then never
    // squeezes it.
    void fit()
    {
        // Entries 90 high give 160, 200 stay 200, and 900 give 260.
        const int height = qBound(logMinimumHeight, m_entries->contentHeight(), logMaximumHeight);
        // The height is set only when it differs, so a signal that changes nothing causes no new
        // layout of the page.
        if (minimumHeight() != height || maximumHeight() != height)
            setFixedHeight(height);
    }

    LazyRowStack *m_entries;
};

// Builds the cards in their order on the page and then starts the watches. The build methods set
// the members the update methods use, and a watch runs its callback at once, so a watch placed
// before them would use widgets that do not exist yet.
InstallWizardView::InstallWizardView(const PageContext &context, bool isOnboarding, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
    , m_workspace(context.workspace)
    , m_isOnboarding(isOnboarding)
{
    setObjectName(QStringLiteral("InstallWizardView"));
    QVBoxLayout *content = nullptr;
    if (m_isOnboarding) {
        // The onboarding screen around it scrolls and keeps the margins.
        content = new QVBoxLayout(this);
        content->setContentsMargins(0, 0, 0, 0);
    } else {
        content = PageLayout::scrolling(this);
        content->setContentsMargins(18, 18, 18, 18);
    }
    content->setSpacing(18);

    // In onboarding the page has no header of its own, and with it no button for a new check in
    // that place.
    if (!m_isOnboarding)
        content->addWidget(buildHeader());
    content->addWidget(buildSummary());
    content->addWidget(buildAutomaticControls());
    content->addWidget(buildSteps());
    content->addWidget(buildLogs());
    content->addWidget(buildManualCommands());
    // Within onboarding the surrounding screen decides where spare height goes, so no stretch is
    // added.
    if (!m_isOnboarding)
        content->addStretch();

    LauncherViewModel *vm = &m_viewModel;
    // Three separate watches, so that for instance a change of mode does not make updateResult()
    // compare its lists.
    Bindings::watch(this, vm, {&LauncherViewModel::configChanged}, [this] { updateMode(); });
    Bindings::watch(this, vm, {&LauncherViewModel::isBootstrappingChanged}, [this] { updateBusy(); });
    Bindings::watch(this, vm, {&LauncherViewModel::bootstrapResultChanged}, [this] { updateResult(); });
}

// Verifies the environment first and then loads the manual commands, one after the other. With
// onlyWhatIsMissing set, a part whose list is already filled is skipped. The pointer is taken by
// value, so it lives in the coroutine and becomes null if the view model is destroyed while the
// coroutine waits.
QCoro::Task<> InstallWizardView::refreshSetup(QPointer<LauncherViewModel> viewModel, bool onlyWhatIsMissing)
{
    if (viewModel && (!onlyWhatIsMissing || viewModel->bootstrapResult().steps.isEmpty()))
        co_await viewModel->verifyEnvironmentBootstrap();
    // Tested again after the wait: the view model may have gone, and the verification may itself
    // have brought the commands, which then need no second load.
    if (viewModel && (!onlyWhatIsMissing || viewModel->bootstrapResult().copyableCommands.isEmpty()))
        co_await viewModel->loadManualEnvironmentCommands();
}

void InstallWizardView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once per page: the page is created anew each time it is shown again.
    if (m_shown)
        return;
    m_shown = true;
    // The returned task is not awaited. The coroutine starts at once and goes on by itself, and
    // its results arrive through bootstrapResultChanged.
    refreshSetup(&m_viewModel, true);
}

QWidget *InstallWizardView::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("wizardHeader"));
    QHBoxLayout *layout = hbox();
    header->setLayout(layout);
    QVBoxLayout *titles = vbox(4);
    titles->addWidget(Labels::title(QStringLiteral("安装工作台"), header, 2));
    titles->addWidget(Labels::secondary(QStringLiteral("面向首次启动和环境修复，保留手动 Bash/Python 模式。"), header));
    layout->addLayout(titles);
    layout->addStretch();
    QPushButton *recheck = Buttons::labeled(QStringLiteral("重新检测"), QStringLiteral("arrow.clockwise"), header);
    recheck->setObjectName(QStringLiteral("recheckButton"));
    LauncherViewModel *vm = &m_viewModel;
    // Asks for both parts again, even when they are already loaded, unlike the first show.
    connect(recheck, &QPushButton::clicked, this, [vm] { refreshSetup(vm, false); });
    layout->addWidget(recheck);
    return header;
}

// Shows the configured mode, project root, Python and venv, with buttons to pick or obtain a
// Python. This card stays visible in both modes, so the picker in it can always switch back.
LauncherCard *InstallWizardView::buildSummary()
{
    auto *card = new LauncherCard(QStringLiteral("当前安装状态"), QStringLiteral("checklist.checked"), this);
    card->setObjectName(QStringLiteral("summaryCard"));
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(10);
    grid->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto *picker = new InstallModePicker(m_viewModel, QStringLiteral("自动"), QStringLiteral("手动"), card);
    picker->setObjectName(QStringLiteral("summaryModePicker"));
    picker->setAccessibleName(QStringLiteral("模式"));
    picker->setFixedWidth(220);

    LauncherViewModel *vm = &m_viewModel;
    // Makes the value labels alike: selectable, at most two lines, and willing to take the whole
    // width of the second column.
    const auto valueLabel = [card](const char *name) {
        QLabel *label = Labels::selectable(QString(), card);
        label->setObjectName(QString::fromLatin1(name));
        Labels::limitLines(label, 2);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        return label;
    };
    QLabel *root = valueLabel("summaryProjectRoot");
    QLabel *python = valueLabel("summaryPython");
    QLabel *venv = valueLabel("summaryVenv");
    // One watch fills the three paths. The picker is not among them because it follows the
    // configuration by itself.
    Bindings::watch(card, vm, {&LauncherViewModel::configChanged}, [vm, root, python, venv] {
        const GlobalLauncherConfig &config = vm->config();
        const QString missing = QStringLiteral("未配置");
        root->setText(config.projectRoot.isEmpty() ? missing : config.projectRoot);
        python->setText(config.pythonExecutable);
        venv->setText(config.venvPath.isEmpty() ? missing : config.venvPath);
    });

    // The order is that of the grid. The picker has to stay first, as the loop gives row 0 its own
    // alignment.
    const QList<std::pair<QString, QWidget *>> rows{
        {QStringLiteral("模式"), picker},
        {QStringLiteral("项目根目录"), root},
        {QStringLiteral("Python"), python},
        {QStringLiteral("venv"), venv},
    };
    for (int i = 0; i < rows.size(); ++i) {
        // The picker sits beside its label; a path that wraps hangs from its first line.
        const Qt::Alignment vertical = i == 0 ? Qt::AlignVCenter : Qt::AlignTop;
        QLabel *title = Labels::secondary(rows[i].first, card);
        // Ties the title to its value, so the two are related for assistive tools as well as by
        // their position.
        title->setBuddy(rows[i].second);
        grid->addWidget(title, i, 0, Qt::AlignLeft | vertical);
        // Only the picker is aligned to the left, which keeps its fixed width; the labels fill the
        // column so that long paths have room.
        grid->addWidget(rows[i].second, i, 1, i == 0 ? Qt::AlignLeft | vertical : vertical);
    }
    // The titles keep their natural width and the values take the rest.
    grid->setColumnStretch(1, 1);
    card->contentLayout()->addLayout(grid);

    QHBoxLayout *buttons = hbox();
    QPushButton *choose =
        Buttons::labeled(QStringLiteral("选择 Python"), QStringLiteral("chevron.left.forwardslash.chevron.right"), card);
    choose->setObjectName(QStringLiteral("choosePythonButton"));
    connect(choose, &QPushButton::clicked, this, &InstallWizardView::choosePythonExecutable);
    QPushButton *download = Buttons::labeled(QStringLiteral("python.org"), QStringLiteral("safari"), card);
    download->setObjectName(QStringLiteral("pythonDownloadButton"));
    connect(download, &QPushButton::clicked, this, [vm] { vm->openPythonDownloadPage(); });
    QPushButton *brew = Buttons::labeled(QStringLiteral("复制 brew 命令"), QStringLiteral("doc.on.doc"), card);
    brew->setObjectName(QStringLiteral("copyBrewButton"));
    connect(brew, &QPushButton::clicked, this, [vm] { vm->copyHomebrewPythonCommand(); });
    buttons->addWidget(choose);
    buttons->addWidget(download);
    buttons->addWidget(brew);
    buttons->addStretch();
    card->contentLayout()->addLayout(buttons);
    return card;
}

// Holds the two options of the automatic set-up and its buttons. The texts and states that change
// are set later by updateBusy() and updateResult().
LauncherCard *InstallWizardView::buildAutomaticControls()
{
    auto *card = new LauncherCard(QStringLiteral("自动配置"), QStringLiteral("wand.and.stars"), this);
    m_automaticCard = card;
    card->setObjectName(QStringLiteral("automaticCard"));
    m_installDeps = new QCheckBox(QStringLiteral("安装 requirements.txt"), card);
    m_installDeps->setObjectName(QStringLiteral("installDepsToggle"));
    // Both options start switched on. They are not saved anywhere here; confirmBootstrap() reads
    // them when the user agrees.
    m_installDeps->setChecked(true);
    m_verifyClient = new QCheckBox(QStringLiteral("验证聊天客户端可启动前置条件"), card);
    m_verifyClient->setObjectName(QStringLiteral("verifyClientToggle"));
    m_verifyClient->setChecked(true);
    card->addWidget(m_installDeps);
    card->addWidget(m_verifyClient);

    LauncherViewModel *vm = &m_viewModel;
    QHBoxLayout *buttons = hbox();
    QPushButton *check = Buttons::labeled(QStringLiteral("检查 Python"), QStringLiteral("waveform.path.ecg"), card);
    check->setObjectName(QStringLiteral("checkPythonButton"));
    connect(check, &QPushButton::clicked, this, [vm] { vm->verifyEnvironmentBootstrap(); });
    // Created without a text, as updateBusy() gives it one that depends on whether the set-up is
    // running.
    m_bootstrapButton = Buttons::prominent(QString(), QStringLiteral("play.circle.fill"), card);
    m_bootstrapButton->setObjectName(QStringLiteral("bootstrapButton"));
    // updateBusy() disables this button while the set-up runs, and Qt takes the keyboard focus
    // away from a widget that is disabled.
    FocusKeeper::keepOnPage(m_bootstrapButton);
    // Opens the confirmation only; the set-up starts from there.
    connect(m_bootstrapButton, &QPushButton::clicked, this, &InstallWizardView::confirmBootstrap);
    m_busy = new BusyIndicator(card);
    m_busy->setObjectName(QStringLiteral("bootstrapBusy"));
    // updateResult() disables it while the latest result is a failure.
    m_finishButton = Buttons::labeled(QStringLiteral("完成并进入 Launcher"), QStringLiteral("checkmark.circle"), card);
    m_finishButton->setObjectName(QStringLiteral("finishButton"));
    connect(m_finishButton, &QPushButton::clicked, this, [vm] { vm->finishOnboarding(); });
    buttons->addWidget(check);
    buttons->addWidget(m_bootstrapButton);
    buttons->addWidget(m_busy);
    buttons->addStretch();
    buttons->addWidget(m_finishButton);
    card->contentLayout()->addLayout(buttons);

    QLabel *caption = Labels::caption(
        QStringLiteral("自动模式只在确认后创建 venv 或安装依赖；不会静默安装系统级 Python、Syncthing、Hub 或 AI 模型。"),
        card);
    caption->setWordWrap(true);
    card->addWidget(caption);
    return card;
}

// Creates only the frame and an empty list; updateResult() puts in the step rows or the line for
// no steps.
LauncherCard *InstallWizardView::buildSteps()
{
    m_stepsCard = new LauncherCard(QStringLiteral("安装步骤"), QStringLiteral("list.bullet.rectangle"), this);
    m_stepsCard->setObjectName(QStringLiteral("stepsCard"));
    m_stepsList = new RowList({.spacing = 10}, m_stepsCard);
    m_stepsList->setObjectName(QStringLiteral("stepsList"));
    m_stepsCard->addWidget(m_stepsList);
    return m_stepsCard;
}

// Sets up the count, the copy button and the area for the entries. updateResult() fills all three
// together, so the count agrees with the entries.
LauncherCard *InstallWizardView::buildLogs()
{
    m_logCard = new LauncherCard(QStringLiteral("执行日志"), QStringLiteral("terminal"), this);
    m_logCard->setObjectName(QStringLiteral("logCard"));
    QHBoxLayout *header = hbox();
    m_logCount = Labels::secondary(QString(), m_logCard);
    m_logCount->setObjectName(QStringLiteral("logCount"));
    m_copyLogs = Buttons::labeled(QStringLiteral("复制日志"), QStringLiteral("doc.on.doc"), m_logCard);
    m_copyLogs->setObjectName(QStringLiteral("copyLogsButton"));
    LauncherViewModel *vm = &m_viewModel;
    connect(m_copyLogs, &QPushButton::clicked, this, [vm] { vm->copyBootstrapLogs(); });
    header->addWidget(m_logCount);
    header->addStretch();
    header->addWidget(m_copyLogs);
    m_logCard->contentLayout()->addLayout(header);
    m_logArea = new LogArea(m_logCard);
    m_logCard->addWidget(m_logArea);
    return m_logCard;
}

// Visible only in manual mode, where updateMode() hides the three automatic cards in exchange.
LauncherCard *InstallWizardView::buildManualCommands()
{
    m_manualCard = new LauncherCard(QStringLiteral("手动 Bash / Python 命令"), QStringLiteral("terminal.fill"), this);
    m_manualCard->setObjectName(QStringLiteral("manualCard"));
    QHBoxLayout *header = hbox();
    QLabel *intro = Labels::secondary(QStringLiteral("按顺序复制执行，也可以继续使用脚本启动 Hub 和客户端。"), m_manualCard);
    intro->setWordWrap(true);
    header->addWidget(intro, 1);
    QPushButton *reload = Buttons::labeled(QStringLiteral("刷新命令"), QStringLiteral("arrow.clockwise"), m_manualCard);
    reload->setObjectName(QStringLiteral("reloadCommandsButton"));
    LauncherViewModel *vm = &m_viewModel;
    connect(reload, &QPushButton::clicked, this, [vm] { vm->loadManualEnvironmentCommands(); });
    header->addWidget(reload);
    m_manualCard->contentLayout()->addLayout(header);

    m_commandList = new RowList({.spacing = 10}, m_manualCard);
    m_commandList->setObjectName(QStringLiteral("commandList"));
    m_manualCard->addWidget(m_commandList);

    QPushButton *finish =
        Buttons::labeled(QStringLiteral("我会手动配置，进入 Launcher"), QStringLiteral("checkmark.circle"), m_manualCard);
    finish->setObjectName(QStringLiteral("manualFinishButton"));
    // Leaves the set-up without looking at the latest result, so someone who configures by hand is
    // not held up by a failed automatic run.
    connect(finish, &QPushButton::clicked, this, [vm] { vm->finishOnboarding(); });
    m_manualCard->contentLayout()->addWidget(finish, 0, Qt::AlignLeft);
    return m_manualCard;
}

// Lets the user pick an interpreter and saves it. Nothing on the page is updated directly; the
// summary follows the configuration through its own watch.
void InstallWizardView::choosePythonExecutable()
{
    Workspace::ChooserOptions options;
    options.kind = Workspace::ChooserKind::file;
    options.acceptLabel = QStringLiteral("选择");
    // A venv usually lives in a hidden .venv folder.
    options.showHidden = true;
    // The answer may come much later than this call, so the view model is held by a pointer that
    // becomes null when it is destroyed.
    QPointer<LauncherViewModel> vm = &m_viewModel;
    m_workspace.choosePath(this, options, [vm](const std::optional<QString> &path) {
        // Without a chosen path the configuration stays as it is.
        if (!vm || !path)
            return;
        // Taken as a copy at the time of the answer, so changes made while the chooser was open
        // are kept and only the Python path is replaced. Saving comes after setConfig(), because
        // it takes no argument and works on what the view model holds.
        GlobalLauncherConfig config = vm->config();
        config.pythonExecutable = *path;
        vm->setConfig(config);
        vm->saveGlobalConfig();
    });
}

// Asks before anything is installed. The method returns while the question is still open, and the
// run starts from the finished signal.
void InstallWizardView::confirmBootstrap()
{
    // A box is still open, so another click does not stack a second one on it.
    if (m_confirmation)
        return;
    const GlobalLauncherConfig &config = m_viewModel.config();
    auto *box = new QMessageBox(QMessageBox::Question, QStringLiteral("确认自动配置 Python 环境"),
                                QStringLiteral("将使用 ") + config.pythonExecutable + QStringLiteral(" 在 ")
                                    + config.venvPath
                                    + QStringLiteral(" 创建或复用 venv。安装依赖会访问 Python package index。"),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("confirmBootstrapDialog"));
    // Paths go into the text, and a character such as < in one must be shown and not read as
    // markup.
    box->setTextFormat(Qt::PlainText);
    // The box is made with new for each question and removes itself once closed, so closed boxes
    // do not pile up on the page.
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *confirm = box->addButton(QStringLiteral("创建 venv 并安装依赖"), QMessageBox::AcceptRole);
    confirm->setObjectName(QStringLiteral("confirmBootstrapButton"));
    QPushButton *cancel = box->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelBootstrapButton"));
    // Return agrees and Escape cancels.
    box->setDefaultButton(confirm);
    box->setEscapeButton(cancel);
    m_confirmation = box;
    // The box is the page's child: if the page goes while it is open, so does the box,
    // and nothing here runs.
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        // Compares with the one button that means yes, so cancelling, Escape and closing the
        // window all end here without a run.
        if (box->clickedButton() != confirm)
            return;
        // The options are read at the moment of agreement, not when the question was opened.
        m_viewModel.runEnvironmentBootstrap(m_installDeps->isChecked(), m_verifyClient->isChecked());
    });
    // Shows the box modal to its window and returns at once, so the rest of the application keeps
    // handling events.
    box->open();
}

// Only the exact value "manual" selects the manual card; an empty or unknown mode shows the
// automatic cards, so one of the two sets is visible in either case.
void InstallWizardView::updateMode()
{
    const bool manual = m_viewModel.config().installMode == u"manual";
    m_manualCard->setVisible(manual);
    m_automaticCard->setVisible(!manual);
    m_stepsCard->setVisible(!manual);
    m_logCard->setVisible(!manual);
}

// Gives the button its text and blocks it during a run, so a second set-up cannot be started from
// it. The indicator is visible for exactly that time.
void InstallWizardView::updateBusy()
{
    const bool busy = m_viewModel.isBootstrapping();
    m_bootstrapButton->setText(busy ? QStringLiteral("配置中") : QStringLiteral("一键配置 / 修复"));
    m_bootstrapButton->setEnabled(!busy);
    m_busy->setVisible(busy);
}

// Brings the page in line with the latest result. Steps, logs and commands are compared one by
// one, so a new log entry rebuilds the log but leaves the step rows, and a selection in them,
// alone.
void InstallWizardView::updateResult()
{
    const EnvironmentBootstrapResult &result = m_viewModel.bootstrapResult();
    // Only a failure blocks finishing; a result with any other status, such as one before the
    // first run, leaves the button enabled.
    m_finishButton->setEnabled(result.status != u"failed");

    // The flag is needed for the first run: the kept list and the result may both be empty and so
    // equal, and the line for no steps would not be shown.
    if (!m_listsShown || result.steps != m_shownSteps) {
        m_shownSteps = result.steps;
        QList<QWidget *> rows;
        if (result.steps.isEmpty()) {
            QLabel *empty = Labels::secondary(QStringLiteral("尚未运行安装检查。"));
            empty->setObjectName(QStringLiteral("stepsEmpty"));
            rows.append(empty);
        }
        // Keys a, b and c give the rows a, divider, b, divider, c, with none after the last.
        const QString lastKey = result.steps.isEmpty() ? QString() : result.steps.last().key;
        for (const BootstrapStep &step : result.steps) {
            rows.append(new InstallStepRow(step, nullptr));
            // Keyed by the last step, as the list identifies its rows by key.
            if (step.key != lastKey)
                rows.append(PageLayout::divider());
        }
        m_stepsList->setRows(rows);
    }

    if (!m_listsShown || result.logs != m_shownLogs) {
        // The copy is compared with the next result. It is replaced in the same block that updates
        // the widgets, so the two do not drift apart.
        m_shownLogs = result.logs;
        m_logCount->setText(QString::number(result.logs.size()) + QStringLiteral(" 条日志"));
        m_copyLogs->setEnabled(!result.logs.isEmpty());
        m_logArea->showEntries(result.logs);
    }

    if (!m_listsShown || result.copyableCommands != m_shownCommands) {
        m_shownCommands = result.copyableCommands;
        QList<QWidget *> rows;
        // Here each command is followed by a divider, the last one too, so that a line separates
        // the list from the button below: two commands make four entries.
        for (const CopyableCommand &command : result.copyableCommands) {
            rows.append(new CopyableCommandRow(command, m_viewModel, nullptr));
            rows.append(PageLayout::divider());
        }
        m_commandList->setRows(rows);
        // An empty list is hidden, so that it takes no spacing between the introduction and the
        // button.
        m_commandList->setVisible(!result.copyableCommands.isEmpty());
    }
    // Set after all three blocks, as each of them relies on it being false during the first run.
    m_listsShown = true;
}
