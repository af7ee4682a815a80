#include "OnboardingView.h"

#include "InstallModePicker.h"
#include "InstallWizardView.h"
#include "stores/LauncherViewModel.h"
#include "support/LabelTable.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/DesignSystem.h"
#include "views/components/Labels.h"
#include "views/components/LauncherCard.h"
#include "views/components/PageLayout.h"
#include "views/components/StatusBadge.h"
#include "views/shell/PageContext.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace DesignSystem;

namespace {
constexpr int maximumContentWidth = 1160;
} // namespace

OnboardingView::OnboardingView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
{
    setObjectName(QStringLiteral("OnboardingView"));
    QVBoxLayout *body = PageLayout::scrolling(this);
    body->setContentsMargins(0, 0, 0, 0);

    // Padded, then limited in width and centred.
    auto *centred = new QHBoxLayout;
    centred->setContentsMargins(0, 0, 0, 0);
    auto *stack = new QWidget(this);
    stack->setObjectName(QStringLiteral("onboardingContent"));
    stack->setMaximumWidth(maximumContentWidth);
    auto *content = new QVBoxLayout(stack);
    content->setContentsMargins(28, 28, 28, 28);
    content->setSpacing(22);
    content->addWidget(buildHeader());
    content->addWidget(buildModeCard());
    content->addWidget(new InstallWizardView(context, true, stack));
    centred->addStretch();
    centred->addWidget(stack, 1);
    centred->addStretch();
    body->addLayout(centred);
    body->addStretch();
}

QString OnboardingView::statusLabel(const QString &status)
{
    return LabelTable::label(status, {{"done", "已完成"}, {"failed", "失败"}, {"skippable", "可稍后配置"}},
                             QStringLiteral("需要操作"));
}

void OnboardingView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Every showing of the screen creates it anew; within one, the work runs once, and
    // whatever the set-up result already holds.
    if (m_shown)
        return;
    m_shown = true;
    InstallWizardView::refreshSetup(&m_viewModel, false);
}

QWidget *OnboardingView::buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("onboardingHeader"));
    auto *layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(20);

    auto *text = new QVBoxLayout;
    text->setSpacing(10);
    QLabel *title = Labels::plain(QStringLiteral("Vantorel"), header);
    QFont titleFont = bodyFont();
    titleFont.setPixelSize(38);
    titleFont.setWeight(QFont::Bold);
    title->setFont(titleFont);
    text->addWidget(title);
    QLabel *intro = Labels::secondary(QStringLiteral("安装、配置、启动集中在一个本地工作台。你可以自动配置 Python 环境，"
                                                     "也可以继续使用 Bash/Python 手动运行。"),
                                      header);
    QFont introFont = DesignSystem::titleFont(3);
    introFont.setWeight(QFont::Normal);
    intro->setFont(introFont);
    intro->setWordWrap(true);
    text->addWidget(intro);
    layout->addLayout(text, 1);

    auto *side = new QVBoxLayout;
    side->setSpacing(10);
    auto *badge = new StatusBadge(QString(), QString(), header);
    badge->setObjectName(QStringLiteral("onboardingStatusBadge"));
    LauncherViewModel *vm = &m_viewModel;
    Bindings::watch(badge, vm, {&LauncherViewModel::bootstrapResultChanged}, [vm, badge] {
        const QString &status = vm->bootstrapResult().status;
        badge->setStatus(status);
        badge->setLabel(statusLabel(status));
    });
    side->addWidget(badge, 0, Qt::AlignRight);
    // Never disabled, also while a set-up runs: that run goes on and still reports.
    QPushButton *skip = Buttons::labeled(QStringLiteral("跳过并进入 Launcher"), QStringLiteral("forward.fill"), header);
    skip->setObjectName(QStringLiteral("skipOnboardingButton"));
    connect(skip, &QPushButton::clicked, this, [vm] { vm->skipOnboarding(); });
    side->addWidget(skip, 0, Qt::AlignRight);
    side->addStretch();
    layout->addLayout(side);
    return header;
}

QWidget *OnboardingView::buildModeCard()
{
    auto *card = new LauncherCard(QStringLiteral("选择配置模式"), QStringLiteral("slider.horizontal.3"), this);
    card->setObjectName(QStringLiteral("modeCard"));
    auto *pickerRow = new QHBoxLayout;
    pickerRow->setContentsMargins(0, 0, 0, 0);
    QLabel *title = Labels::plain(QStringLiteral("配置模式"), card);
    pickerRow->addWidget(title);
    auto *picker = new InstallModePicker(m_viewModel, QStringLiteral("自动配置"), QStringLiteral("手动配置"), card);
    title->setBuddy(picker);
    picker->setObjectName(QStringLiteral("modePicker"));
    picker->setAccessibleName(QStringLiteral("配置模式"));
    picker->setMinimumWidth(220);
    pickerRow->addWidget(picker);
    pickerRow->addStretch();
    card->contentLayout()->addLayout(pickerRow);

    QLabel *hint = Labels::secondary(QString(), card);
    hint->setObjectName(QStringLiteral("modeHint"));
    hint->setWordWrap(true);
    LauncherViewModel *vm = &m_viewModel;
    Bindings::watch(hint, vm, {&LauncherViewModel::configChanged}, [vm, hint] {
        hint->setText(vm->config().installMode == u"automatic"
                          ? QStringLiteral("Launcher 会在确认后创建 venv、安装 requirements.txt，并验证客户端前置条件。")
                          : QStringLiteral("Launcher 只提供可复制命令，不写入依赖或运行安装流程。"));
    });
    card->addWidget(hint);
    return card;
}
