#include "OverviewView.h"

#include "ProcessStateText.h"
#include "ProjectRootChooser.h"
#include "services/ChatProcessController.h"
#include "stores/LauncherViewModel.h"
#include "support/ProjectRootResolver.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/ClippedLabel.h"
#include "views/components/DesignSystem.h"
#include "views/components/FocusKeeper.h"
#include "views/components/Labels.h"
#include "views/components/LauncherCard.h"
#include "views/components/PageLayout.h"
#include "views/components/StatusBadge.h"
#include "views/components/StatusIcon.h"
#include "views/shell/LauncherToolbar.h"
#include "views/shell/PageContext.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <QCoroTask>

#include <algorithm>

using namespace DesignSystem;

namespace {

constexpr int sectionSpacing = 18;
constexpr int gridMinimumColumn = 240;
constexpr int gridSpacing = 14;
constexpr int recentProjectCount = 3;

QLabel *iconLabel(const QString &systemImage, QWidget *parent)
{
    const int side = QFontMetrics(QApplication::font()).height();
    auto *icon = new StatusIcon(side, side, parent);
    icon->set(systemImage);
    return icon;
}

bool interpreterUsable(const PythonInterpreterStatus &status)
{
    return status.controlOK && status.pySideOK;
}

QString headerTitle(const std::optional<ProfileSummary> &profile)
{
    if (!profile)
        return QStringLiteral("未选择 profile");
    return profile->displayName.isEmpty() ? profile->profile : profile->displayName;
}

QString bindingTitle(const SyncOverview &item)
{
    if (item.project)
        return item.project->name;
    if (item.group)
        return item.group->name;
    return item.groupId;
}

// Syncthing first, then the bindings, then the index; each step reports its own failure
// and never throws, so the next one runs regardless.
QCoro::Task<> refreshSyncState(LauncherViewModel *viewModel)
{
    co_await viewModel->detectSyncthing();
    co_await viewModel->refreshSync(std::nullopt);
    co_await viewModel->refreshProjectIndexStatus(std::nullopt);
}

// Its widgets in as many columns of at least the minimum width as fit, all equally wide.
class AdaptiveGrid final : public QWidget
{
public:
    AdaptiveGrid(int minimumColumn, int spacing, QWidget *parent)
        : QWidget(parent)
        , m_minimumColumn(minimumColumn)
        , m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(spacing);
        m_grid->setVerticalSpacing(spacing);
        setMinimumWidth(minimumColumn);
    }

    void addWidget(QWidget *widget)
    {
        m_items.append(widget);
        place(columnsFor(width()));
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int columns = columnsFor(event->size().width());
        if (columns != m_columns)
            place(columns);
    }

private:
    int columnsFor(int width) const
    {
        const int spacing = m_grid->horizontalSpacing();
        return std::max(1, (width + spacing) / (m_minimumColumn + spacing));
    }

    void place(int columns)
    {
        for (QWidget *item : std::as_const(m_items))
            m_grid->removeWidget(item);
        for (int column = 0; column < std::max(columns, m_columns); ++column)
            m_grid->setColumnStretch(column, column < columns ? 1 : 0);
        for (qsizetype i = 0; i < m_items.size(); ++i)
            m_grid->addWidget(m_items[i], int(i) / columns, int(i) % columns);
        m_columns = columns;
    }

    int m_minimumColumn;
    int m_columns = 0;
    QGridLayout *m_grid;
    QList<QWidget *> m_items;
};

// The page's one column of sections, in order: header, project-root notice, status
// cards, recent projects, quick actions and the status line.
class OverviewContent final : public QWidget
{
public:
    OverviewContent(const PageContext &context, QWidget *parent)
        : QWidget(parent)
        , m_context(context)
        , m_viewModel(context.viewModel)
        , m_controller(context.viewModel.processController())
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(sectionSpacing);
        column->addWidget(header());
        column->addWidget(projectRootNotice());
        column->addWidget(statusGrid());
        column->addWidget(recentProjects());
        column->addWidget(actions());
        column->addWidget(statusLine());
    }

private:
    QWidget *header()
    {
        auto *card = new LauncherCard(QStringLiteral("工作台"), QStringLiteral("macwindow.and.cursorarrow"), this);
        card->setObjectName(QStringLiteral("overviewHeader"));
        auto *row = new QHBoxLayout;
        row->setSpacing(sectionSpacing);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(6);

        QLabel *title = Labels::plain(QString(), card);
        title->setObjectName(QStringLiteral("overviewTitle"));
        QFont titleFont = bodyFont();
        titleFont.setPointSizeF(titleFont.pointSizeF() * 30.0 / 13.0); // 30 over a 13 body
        titleFont.setBold(true);
        title->setFont(titleFont);
        QLabel *subtitle = Labels::secondary(QStringLiteral("本地优先的安装、配置与启动入口"), card);
        QLabel *python = Labels::plain(QString(), card);
        python->setObjectName(QStringLiteral("overviewPythonSummary"));
        python->setFont(captionFont());
        python->setWordWrap(true);
        lines->addWidget(title);
        lines->addWidget(subtitle);
        lines->addWidget(python);

        auto *badge = new StatusBadge(QString(), QString(), card);
        badge->setObjectName(QStringLiteral("overviewStateBadge"));
        row->addLayout(lines, 1);
        row->addWidget(badge, 0, Qt::AlignVCenter);
        card->contentLayout()->addLayout(row);

        LauncherViewModel &vm = m_viewModel;
        Bindings::watch(title, &vm, {&LauncherViewModel::selectedProfileChanged},
                        [title, &vm] { title->setText(headerTitle(vm.selectedProfile())); });
        Bindings::watch(python, &vm, {&LauncherViewModel::pythonStatusChanged}, [python, &vm] {
            python->setText(vm.pythonStatus().summary);
            setForeground(python, interpreterUsable(vm.pythonStatus()) ? Tone::secondary : Tone::orange);
        });
        ChatProcessController *controller = m_controller;
        Bindings::watch(badge, controller, {&ChatProcessController::stateChanged}, [badge, controller] {
            badge->setLabel(ProcessStateText::of(controller->state()));
            // Launching, running and stopping look alike; every other state is quiet.
            badge->setStatus(controller->isRunning() ? QStringLiteral("running") : QStringLiteral("skippable"));
        });
        return card;
    }

    QWidget *projectRootNotice()
    {
        auto *notice = new QWidget(this);
        notice->setObjectName(QStringLiteral("projectRootNotice"));
        auto *row = new QHBoxLayout(notice);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(12);
        auto *warning = new QHBoxLayout;
        warning->setSpacing(6);
        warning->addWidget(iconLabel(QStringLiteral("folder.badge.questionmark"), notice));
        QLabel *text = Labels::plain(QStringLiteral("需要选择 Python 项目根目录"), notice);
        setForeground(text, Tone::orange);
        warning->addWidget(text);
        row->addLayout(warning);
        QPushButton *choose = Buttons::labeled(QStringLiteral("选择目录"), QStringLiteral("folder"), notice);
        choose->setObjectName(QStringLiteral("overviewChooseRoot"));
        row->addWidget(choose);
        row->addStretch();

        connect(choose, &QPushButton::clicked, this, [this] { ProjectRootChooser::choose(this, m_context); });
        LauncherViewModel &vm = m_viewModel;
        Bindings::watch(notice, &vm, {&LauncherViewModel::configChanged}, [notice, &vm] {
            notice->setVisible(!ProjectRootResolver::isValidProjectRoot(vm.config().projectRoot));
        });
        return notice;
    }

    // A status card: a first line (a value or a badge) over a quieter second line.
    LauncherCard *statusCard(AdaptiveGrid *grid, const QString &title, const QString &systemImage, const char *name,
                             QWidget *first, QLabel *second)
    {
        auto *card = new LauncherCard(title, systemImage, grid);
        card->setObjectName(QString::fromLatin1(name));
        // Cards of one row share its height.
        card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        first->setParent(card);
        second->setParent(card);
        card->contentLayout()->addWidget(first, 0, qobject_cast<StatusBadge *>(first) ? Qt::Alignment(Qt::AlignLeft) : Qt::Alignment());
        card->contentLayout()->addWidget(second);
        card->contentLayout()->addStretch();
        grid->addWidget(card);
        return card;
    }

    static QLabel *valueLabel(const char *name)
    {
        QLabel *label = Labels::title(QString(), nullptr, 3);
        label->setObjectName(QString::fromLatin1(name));
        Labels::singleLine(label);
        return label;
    }

    static QLabel *noteLabel(const char *name, const QString &text = QString())
    {
        QLabel *label = Labels::secondary(text);
        label->setObjectName(QString::fromLatin1(name));
        return label;
    }

    static StatusBadge *cardBadge(const char *name)
    {
        auto *badge = new StatusBadge(QString(), QString());
        badge->setObjectName(QString::fromLatin1(name));
        return badge;
    }

    QWidget *statusGrid()
    {
        auto *grid = new AdaptiveGrid(gridMinimumColumn, gridSpacing, this);
        grid->setObjectName(QStringLiteral("statusGrid"));
        LauncherViewModel &vm = m_viewModel;

        QLabel *profileName = valueLabel("profileCardName");
        QLabel *profileUser = noteLabel("profileCardUser");
        Labels::singleLine(profileUser);
        statusCard(grid, QStringLiteral("Profile"), QStringLiteral("person.crop.circle"), "profileCard", profileName,
                   profileUser);
        Bindings::watch(profileName, &vm, {&LauncherViewModel::selectedProfileChanged}, [=, &vm] {
            const std::optional<ProfileSummary> &profile = vm.selectedProfile();
            profileName->setText(profile ? profile->profile : QStringLiteral("未选择"));
            profileUser->setText(profile && !profile->userId.isEmpty() ? profile->userId
                                                                       : QStringLiteral("尚未初始化 identity"));
        });

        QLabel *hubAddress = valueLabel("hubCardAddress");
        hubAddress->setTextInteractionFlags(Qt::TextSelectableByMouse);
        ClippedLabel *hubMessage = ClippedLabel::forMessage(2);
        hubMessage->setObjectName(QStringLiteral("hubCardMessage"));
        DesignSystem::setForeground(hubMessage, DesignSystem::Tone::secondary);
        statusCard(grid, QStringLiteral("Hub"), QStringLiteral("network"), "hubCard", hubAddress, hubMessage);
        Bindings::watch(hubAddress, &vm,
                        {&LauncherViewModel::launcherSettingsChanged, &LauncherViewModel::hubProbeMessageChanged}, [=, &vm] {
                            hubAddress->setText(vm.launcherSettings().hubAddress);
                            hubMessage->setFullText(vm.hubProbeMessage().isEmpty()
                                                    ? QStringLiteral("启动前会自动发现局域网 Hub")
                                                    : vm.hubProbeMessage());
                        });

        StatusBadge *syncthingBadge = cardBadge("syncthingCardBadge");
        QLabel *syncthingUrl = noteLabel("syncthingCardUrl");
        syncthingUrl->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Labels::singleLine(syncthingUrl);
        statusCard(grid, QStringLiteral("Syncthing"), QStringLiteral("arrow.triangle.2.circlepath"), "syncthingCard",
                   syncthingBadge, syncthingUrl);
        Bindings::watch(syncthingBadge, &vm,
                        {&LauncherViewModel::syncthingStatusChanged, &LauncherViewModel::syncthingSettingsChanged},
                        [=, &vm] {
                            const std::optional<SyncthingStatus> &status = vm.syncthingStatus();
                            syncthingBadge->setLabel(status ? status->label() : QStringLiteral("未检测"));
                            syncthingBadge->setStatus(status && status->state == u"connected"
                                                          ? QStringLiteral("connected")
                                                          : QStringLiteral("needs_action"));
                            const QString &url = vm.syncthingSettings().baseUrl;
                            syncthingUrl->setText(url.isEmpty() ? QStringLiteral("http://127.0.0.1:8384") : url);
                        });

        QLabel *provider = valueLabel("aiCardProvider");
        QLabel *location = noteLabel("aiCardLocation");
        Labels::limitLines(location, 2);
        statusCard(grid, QStringLiteral("AI Provider"), QStringLiteral("sparkles"), "aiCard", provider, location);
        Bindings::watch(provider, &vm, {&LauncherViewModel::aiSettingsChanged}, [=, &vm] {
            const AISettings &settings = vm.aiSettings();
            provider->setText(AISettings::providerLabel(settings.providerType));
            location->setText(settings.providerLocation() == u"远程" ? QStringLiteral("远程 provider 会接收用户确认的上下文")
                                                                     : QStringLiteral("本地优先"));
        });

        StatusBadge *pythonBadge = cardBadge("pythonCardBadge");
        QLabel *pythonVersion = noteLabel("pythonCardVersion");
        pythonVersion->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Labels::limitLines(pythonVersion, 2);
        statusCard(grid, QStringLiteral("Python 环境"), QStringLiteral("chevron.left.forwardslash.chevron.right"),
                   "pythonCard", pythonBadge, pythonVersion);
        Bindings::watch(pythonBadge, &vm, {&LauncherViewModel::pythonStatusChanged, &LauncherViewModel::configChanged},
                        [=, &vm] {
                            const PythonInterpreterStatus &status = vm.pythonStatus();
                            const bool usable = interpreterUsable(status);
                            pythonBadge->setLabel(usable ? QStringLiteral("可启动") : QStringLiteral("需修复"));
                            pythonBadge->setStatus(usable ? QStringLiteral("done") : QStringLiteral("needs_action"));
                            pythonVersion->setText(status.version.isEmpty() ? vm.config().pythonExecutable
                                                                            : QStringLiteral("Python ") + status.version);
                        });

        QLabel *indexCount = Labels::title(QString(), nullptr, 2);
        indexCount->setObjectName(QStringLiteral("indexCardCount"));
        QFont countFont = indexCount->font();
        countFont.setBold(true);
        indexCount->setFont(countFont);
        statusCard(grid, QStringLiteral("项目索引"), QStringLiteral("doc.text.magnifyingglass"), "indexCard", indexCount,
                   noteLabel("indexCardNote", QStringLiteral("已索引文件")));
        Bindings::watch(indexCount, &vm, {&LauncherViewModel::projectIndexStatusChanged}, [=, &vm] {
            indexCount->setText(QString::number(vm.projectIndexStatus().existingCount));
        });
        return grid;
    }

    QWidget *recentProjects()
    {
        auto *card = new LauncherCard(QStringLiteral("最近项目"), QStringLiteral("folder.badge.gearshape"), this);
        card->setObjectName(QStringLiteral("recentProjects"));
        auto *list = new QWidget(card);
        list->setObjectName(QStringLiteral("recentProjectsList"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(10);
        card->addWidget(list);

        LauncherViewModel &vm = m_viewModel;
        Bindings::watch(list, &vm, {&LauncherViewModel::syncItemsChanged}, [list, rows, &vm] {
            qDeleteAll(list->findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
            const QList<SyncOverview> &items = vm.syncItems();
            if (items.isEmpty()) {
                rows->addWidget(emptyRow(list));
                return;
            }
            for (qsizetype i = 0; i < std::min<qsizetype>(items.size(), recentProjectCount); ++i)
                rows->addWidget(projectRow(items[i], list));
        });
        return card;
    }

    static QWidget *emptyRow(QWidget *parent)
    {
        auto *row = new QWidget(parent);
        row->setObjectName(QStringLiteral("recentProjectsEmpty"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        layout->addWidget(iconLabel(QStringLiteral("tray"), row));
        layout->addWidget(Labels::secondary(QStringLiteral("暂无项目同步绑定"), row));
        layout->addStretch();
        return row;
    }

    static QWidget *projectRow(const SyncOverview &item, QWidget *parent)
    {
        auto *row = new QWidget(parent);
        row->setObjectName(QStringLiteral("recentProject"));
        auto *layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *lines = new QVBoxLayout;
        lines->setSpacing(2);
        QLabel *title = Labels::headline(bindingTitle(item), row);
        title->setObjectName(QStringLiteral("recentProjectTitle"));
        Labels::singleLine(title);
        QLabel *path = Labels::caption(item.sharedFolder ? item.sharedFolder->localPath : QStringLiteral("未绑定本机路径"), row);
        path->setObjectName(QStringLiteral("recentProjectPath"));
        Labels::singleLine(path);
        lines->addWidget(title);
        lines->addWidget(path);
        layout->addLayout(lines, 1);
        auto *badge = new StatusBadge(item.status.isEmpty() ? QStringLiteral("未检测") : item.status,
                                      item.configured ? QStringLiteral("done") : QStringLiteral("needs_action"), row);
        badge->setObjectName(QStringLiteral("recentProjectBadge"));
        layout->addWidget(badge, 0, Qt::AlignVCenter);
        return row;
    }

    QWidget *actions()
    {
        auto *card = new LauncherCard(QStringLiteral("快速操作"), QStringLiteral("bolt.fill"), this);
        card->setObjectName(QStringLiteral("quickActions"));
        auto *row = new QHBoxLayout;
        QPushButton *start = Buttons::prominent(QString(), QStringLiteral("play.fill"), card);
        start->setObjectName(QStringLiteral("overviewStart"));
        FocusKeeper::keepOnPage(start);
        QPushButton *stop = Buttons::labeled(QStringLiteral("停止客户端"), QStringLiteral("stop.fill"), card);
        stop->setObjectName(QStringLiteral("overviewStop"));
        QPushButton *refresh = Buttons::labeled(QStringLiteral("刷新同步状态"), QStringLiteral("arrow.clockwise"), card);
        refresh->setObjectName(QStringLiteral("overviewRefreshSync"));
        row->addWidget(start);
        row->addWidget(stop);
        row->addWidget(refresh);
        row->addStretch();
        card->contentLayout()->addLayout(row);

        LauncherViewModel *vm = &m_viewModel;
        ChatProcessController *controller = m_controller;
        connect(start, &QPushButton::clicked, this, [vm] { vm->startClient(); });
        connect(stop, &QPushButton::clicked, this, [controller] { controller->stop(); });
        connect(refresh, &QPushButton::clicked, this, [vm] { refreshSyncState(vm); });

        const auto update = [start, stop, vm, controller] {
            const bool resolving = vm->isResolvingHubForLaunch();
            const PythonInterpreterStatus &python = vm->pythonStatus();
            start->setText(resolving ? QStringLiteral("正在连接 Hub") : QStringLiteral("启动聊天客户端"));
            start->setEnabled(
                LauncherToolbar::canStart(controller->isRunning(), resolving, python.controlOK, python.pySideOK));
            stop->setEnabled(controller->isRunning());
        };
        Bindings::watch(start, vm,
                        {&LauncherViewModel::isResolvingHubForLaunchChanged, &LauncherViewModel::pythonStatusChanged},
                        update);
        connect(controller, &ChatProcessController::stateChanged, start, update);
        return card;
    }

    QWidget *statusLine()
    {
        ClippedLabel *line = ClippedLabel::forMessage(0, this);
        line->setObjectName(QStringLiteral("statusLine"));
        DesignSystem::setForeground(line, DesignSystem::Tone::secondary);
        LauncherViewModel &vm = m_viewModel;
        // Shown as it stands: a plain-text label, never a format or a translation lookup.
        Bindings::watch(line, &vm, {&LauncherViewModel::statusMessageChanged}, [line, &vm] {
            line->setFullText(vm.statusMessage());
            line->setVisible(!vm.statusMessage().isEmpty());
        });
        return line;
    }

    PageContext m_context;
    LauncherViewModel &m_viewModel;
    ChatProcessController *m_controller;
};

} // namespace

OverviewView::OverviewView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("OverviewView"));
    QVBoxLayout *body = PageLayout::scrolling(this);
    body->setSpacing(sectionSpacing);
    body->addWidget(new OverviewContent(context, this));
    body->addStretch();
}
