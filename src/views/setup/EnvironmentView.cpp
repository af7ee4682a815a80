/*
 * Shows the latest environment report of the view model: a header with the verdict and project
 * root, and a list with one row per check. Pressing the button or first showing the page without a
 * report starts a check; its outcome comes back through environmentReportChanged. That signal
 * drives both update methods, while a configuration change touches only the header. The list is
 * rebuilt from scratch, but only when the report differs from the one it was last built from.
 */
#include "EnvironmentView.h"

#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/ClippedLabel.h"
#include "views/components/DesignSystem.h"
#include "views/components/Labels.h"
#include "views/components/PageLayout.h"
#include "views/components/RowList.h"
#include "views/components/StatusIcon.h"
#include "views/shell/PageContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DesignSystem;

namespace {

// How one state is drawn. The pointers refer to string literals, so the struct can be copied and
// kept freely.
struct CheckLook
{
    const char *systemImage;
    Tone tone;
    // Read as UTF-8 by the row, since it may be Chinese; the image name is plain ASCII and read as
    // Latin-1.
    const char *word;
};

// Only the exact texts "ok" and "error" have their own look. Any other status, an empty one
// included, is drawn as a warning, so an unknown state does not pass for a good one.
CheckLook checkLook(const QString &status)
{
    if (status == u"ok")
        return {"checkmark.circle.fill", Tone::green, "OK"};
    if (status == u"error")
        return {"xmark.octagon.fill", Tone::red, "错误"};
    return {"exclamationmark.triangle.fill", Tone::orange, "提醒"};
}

// One check of the report: its state, title, message, repair hint and state word.
class EnvironmentCheckRow final : public QWidget
{
public:
    // Everything is read from the item here and nothing is kept, so a changed check needs a new
    // row, which updateChecks() makes.
    EnvironmentCheckRow(const EnvironmentCheckItem &item, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("EnvironmentCheckRow"));
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 4, 0, 4);
        layout->setSpacing(12);
        const CheckLook look = checkLook(item.status);
        auto *icon = new StatusIcon(20, this);
        icon->setObjectName(QStringLiteral("checkIcon"));
        icon->set(QString::fromLatin1(look.systemImage), look.tone);
        layout->addWidget(icon, 0, Qt::AlignTop);

        auto *text = new QVBoxLayout;
        text->setContentsMargins(0, 0, 0, 0);
        text->setSpacing(3);
        QLabel *title = Labels::headline(item.title, this);
        title->setObjectName(QStringLiteral("checkTitle"));
        text->addWidget(title);
        // A record's text of any size: only its beginning is laid out.
        auto *message = new ClippedLabel(0, this);
        message->setTextInteractionFlags(Qt::TextSelectableByMouse);
        message->setFullText(item.message);
        message->setObjectName(QStringLiteral("checkMessage"));
        setForeground(message, Tone::secondary);
        text->addWidget(message);
        // The hint label is made only when there is a hint; an empty one would still cost the
        // column its spacing.
        if (!item.repairHint.isEmpty()) {
            auto *hint = new ClippedLabel(0, this);
            hint->setTextInteractionFlags(Qt::TextSelectableByMouse);
            hint->setFullText(item.repairHint);
            hint->setObjectName(QStringLiteral("checkRepairHint"));
            hint->setFont(captionFont());
            setForeground(hint, Tone::orange);
            text->addWidget(hint);
        }
        // The text column takes the spare width, which pushes the state word to the right edge.
        layout->addLayout(text, 1);

        QLabel *word = Labels::plain(QString::fromUtf8(look.word), this);
        word->setObjectName(QStringLiteral("checkState"));
        word->setFont(captionFont());
        setForeground(word, look.tone);
        layout->addWidget(word, 0, Qt::AlignTop);
    }
};

} // namespace

// Creates the widgets with empty texts and leaves filling them to the update methods. The watches
// come last because their callbacks run at once and use the labels and the list.
EnvironmentView::EnvironmentView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
{
    setObjectName(QStringLiteral("EnvironmentView"));
    QVBoxLayout *content = PageLayout::scrolling(this);
    content->setSpacing(16);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    m_label = Labels::title(QString(), this, 3);
    m_label->setObjectName(QStringLiteral("reportLabel"));
    titles->addWidget(m_label);
    m_projectRoot = Labels::caption(QString(), this);
    m_projectRoot->setObjectName(QStringLiteral("reportProjectRoot"));
    m_projectRoot->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Labels::limitLines(m_projectRoot, 2);
    // Keeps its line when empty.
    m_projectRoot->setMinimumHeight(m_projectRoot->fontMetrics().lineSpacing());
    titles->addWidget(m_projectRoot);
    header->addLayout(titles, 1);
    QPushButton *recheck = Buttons::labeled(QStringLiteral("重新检测"), QStringLiteral("arrow.clockwise"), this);
    recheck->setObjectName(QStringLiteral("recheckButton"));
    LauncherViewModel *vm = &m_viewModel;
    connect(recheck, &QPushButton::clicked, this, [vm] { vm->checkEnvironment(); });
    header->addWidget(recheck);
    content->addLayout(header);

    m_checksList = new RowList({.spacing = 10}, this);
    m_checksList->setObjectName(QStringLiteral("checksList"));
    content->addWidget(m_checksList);
    content->addStretch();

    Bindings::watch(this, vm, {&LauncherViewModel::environmentReportChanged, &LauncherViewModel::configChanged},
                    [this] { updateHeader(); });
    // A separate watch, so that editing the configuration does not reach the list.
    Bindings::watch(this, vm, {&LauncherViewModel::environmentReportChanged}, [this] { updateChecks(); });
}

void EnvironmentView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Once per page, and only while there is nothing to show yet.
    if (m_shown)
        return;
    // Set before the check is started, so a show event that arrives during that call does not
    // start another.
    m_shown = true;
    if (!m_viewModel.environmentReport())
        m_viewModel.checkEnvironment();
}

// Without a report the root comes from the configuration, which is why the header also follows
// configChanged. Once there is a report its own root is shown, even if the configured one has
// changed since.
void EnvironmentView::updateHeader()
{
    const std::optional<EnvironmentCheckReport> &report = m_viewModel.environmentReport();
    m_label->setText(report ? report->label() : QStringLiteral("未检测"));
    m_projectRoot->setText(report ? report->projectRoot : m_viewModel.config().projectRoot);
}

void EnvironmentView::updateChecks()
{
    const std::optional<EnvironmentCheckReport> &report = m_viewModel.environmentReport();
    // The outer optional says whether the list was ever filled, the inner one whether there was a
    // report. On the first run without a report the outer one is empty, so the placeholder is
    // built; a second such run compares two empty reports as equal and stops here. Returning early
    // leaves the rows, and a selection in them, untouched.
    if (m_shownReport && *m_shownReport == report)
        return;
    m_shownReport = report;
    QList<QWidget *> rows;
    if (!report) {
        QLabel *empty = Labels::secondary(QStringLiteral("尚未运行环境检查。"));
        empty->setObjectName(QStringLiteral("checksEmpty"));
        rows.append(empty);
    } else {
        // Each check adds its row and a divider, so three checks make six entries.
        rows.reserve(report->checks.size() * 2);
        for (const EnvironmentCheckItem &item : report->checks) {
            rows.append(new EnvironmentCheckRow(item, nullptr));
            rows.append(PageLayout::divider());
        }
    }
    // The rows were made without a parent and are handed over here; nothing on this page keeps a
    // pointer to them.
    m_checksList->setRows(rows);
}
