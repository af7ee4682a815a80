/*
 * Builds the project sync page and carries out the removal of a binding. Bindings, search text and
 * results are read from LauncherViewModel: buttons call into it, and its change signals lead back
 * to showBindings and showSearchResults, which have a RowList show one row widget for an item. A
 * binding row works on its own copy of the data and passes a removal request to the page through a
 * callback. The page then asks in an alert, whose finished signal starts the unbind coroutine.
 * m_itemPendingUnbind and m_unbindAlert are set and cleared as a pair along that path.
 */
#include "ProjectSyncView.h"

#include "stores/LauncherViewModel.h"
#include "views/components/AccessibleRole.h"
#include "views/components/Bindings.h"
#include "views/components/BusyIndicator.h"
#include "views/components/Buttons.h"
#include "views/components/DesignSystem.h"
#include "views/components/DisplayFormat.h"
#include "views/components/EmptyStateView.h"
#include "views/components/FocusKeeper.h"
#include "views/components/FocusRing.h"
#include "views/components/Labels.h"
#include "views/components/RowList.h"
#include "views/components/StatusIcon.h"
#include "views/shell/PageContext.h"
#include "views/shell/Workspace.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <functional>
#include <utility>

using DesignSystem::Tone;

namespace {

// Turns a state code into its label. Matching is exact, so "synced" gives 已同步 while "Synced" is
// not in the table and is shown as it came. Code that depends on the state, such as the red tone
// in buildHeader, must compare the code and not this text.
QString displayStatus(const QString &code)
{
    // Built on the first call and kept for later ones, since the function runs for each row that
    // is built.
    static const QHash<QString, QString> labels{
        {QStringLiteral("configured"), QStringLiteral("已配置")},
        {QStringLiteral("local_bound"), QStringLiteral("已绑定")},
        {QStringLiteral("syncing"), QStringLiteral("同步中")},
        {QStringLiteral("synced"), QStringLiteral("已同步")},
        {QStringLiteral("stopped"), QStringLiteral("已停止")},
        {QStringLiteral("error"), QStringLiteral("错误")},
        {QStringLiteral("unconfigured"), QStringLiteral("未配置")},
    };
    // The empty code has no entry, so without this test the lookup would return its own empty
    // default and the label would be blank.
    if (code.isEmpty())
        return QStringLiteral("-");
    // The second argument is the fallback: a code added elsewhere but not here still shows up,
    // untranslated.
    return labels.value(code, code);
}

// Joins the devices in list order, using the Syncthing id for a device that has no display name.
// Two devices, one named "Laptop" and one unnamed with id "ABC", give "Laptop, ABC". An empty list
// gives a fixed text, so the row has something to show.
QString deviceList(const QList<SyncDeviceInfo> &devices)
{
    if (devices.isEmpty())
        return QStringLiteral("未添加");
    QStringList names;
    for (const SyncDeviceInfo &device : devices)
        names << (device.displayName.isEmpty() ? device.syncthingDeviceId : device.displayName);
    return names.join(QStringLiteral(", "));
}

// Sets up a label for text of unbounded length. The label must already hold its final text,
// because the tooltip is taken from it here and does not follow a later setText. Returns the same
// label so that the call can wrap its creation.
QLabel *oneLine(QLabel *label)
{
    // A long path is cut at the row's edge instead of widening the page; the tooltip
    // holds all of it.
    label->setWordWrap(false);
    // Ignored makes the layout disregard the width the text asks for; with Preferred, a long path
    // would push its width up to the page.
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // With the width hint ignored, this is what keeps a narrow layout from squeezing the label to
    // nothing.
    label->setMinimumWidth(40);
    // "-" is what buildDetails puts in for an empty path, and a tooltip repeating it would tell
    // nothing.
    if (label->text() != QLatin1String("-"))
        Labels::setToolTip(label, label->text());
    return label;
}

// One project binding: its header with state and completion, its shared folder and
// devices with the folder's buttons, and its error.
class SyncOverviewRow final : public QWidget
{
public:
    using RequestUnbind = std::function<void(const SyncOverview &)>;

    // Takes the binding by value and moves it into m_item, so the body must read m_item: the
    // parameter has been emptied by then. The view model and the workspace are kept as references
    // and have to outlive the row. The content is laid out once from the copy, so changed data
    // needs a new row.
    SyncOverviewRow(LauncherViewModel &viewModel, Workspace &workspace, SyncOverview item, RequestUnbind onRequestUnbind,
                    QWidget *parent)
        : QWidget(parent)
        , m_viewModel(viewModel)
        , m_workspace(workspace)
        , m_item(std::move(item))
        , m_onRequestUnbind(std::move(onRequestUnbind))
    {
        setObjectName(QStringLiteral("SyncOverviewRow"));
        setProperty("groupId", m_item.groupId);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(12, 8, 12, 8);
        column->setSpacing(8);
        column->addLayout(buildHeader());
        // Without a shared folder both the details and the button bar are left out, devices
        // included. The context menu is then the row's way to refresh, index, search or unbind.
        if (m_item.sharedFolder) {
            column->addLayout(buildDetails(*m_item.sharedFolder));
            column->addLayout(buildButtons(*m_item.sharedFolder));
        }
        if (!m_item.error.isEmpty()) {
            QLabel *error = Labels::caption(m_item.error, this);
            error->setObjectName(QStringLiteral("errorLabel"));
            error->setTextInteractionFlags(Qt::TextSelectableByMouse);
            error->setWordWrap(true);
            DesignSystem::setForeground(error, Tone::red);
            column->addWidget(error);
        }
        // The menu is the only way to some of the binding's actions, so the row takes the
        // focus and opens it by the keyboard too.
        setContextMenuPolicy(Qt::CustomContextMenu);
        connect(this, &QWidget::customContextMenuRequested, this, &SyncOverviewRow::showContextMenu);
        setFocusPolicy(Qt::StrongFocus);
        AccessibleRole::set(this, QAccessible::ListItem);
        setAccessibleName(ProjectSyncView::displayName(m_item));
        // The ring is painted by this class's own paintEvent.
        FocusRing::setDrawnByControl(this);
    }

protected:
    // Opens the context menu by the Menu key or Shift+F10 by emitting the same signal a right
    // click leads to, so both ways end in showContextMenu. Other keys go on to QWidget.
    void keyPressEvent(QKeyEvent *event) override
    {
        // Modifiers are compared for equality, not tested as flags, so Ctrl+Shift+F10 does not
        // open the menu. In the position below, a row 100 pixels high gives y = 32 and one 50
        // pixels high gives y = 25, which keeps the point inside low rows too.
        const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
        const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
        if (menuKey || shiftF10) {
            event->accept();
            // Under the row's title, where a click on it would open it.
            emit customContextMenuRequested(QPoint(28, std::min(height() / 2, 32)));
            return;
        }
        QWidget::keyPressEvent(event);
    }

    // Draws nothing but the focus ring; the labels and buttons are child widgets that paint
    // themselves. The ring is inset by 2 pixels on each side so that it is not clipped at the
    // row's edge.
    void paintEvent(QPaintEvent *) override
    {
        if (!hasFocus())
            return;
        QPainter painter(this);
        FocusRing::paint(painter, QRectF(rect()).adjusted(2, 2, -2, -2), palette(), 6);
    }

    // What paintEvent draws depends on hasFocus, so gaining and losing the focus each ask for a
    // repaint; otherwise a ring could be missing or left behind.
    void focusInEvent(QFocusEvent *event) override
    {
        QWidget::focusInEvent(event);
        update();
    }

    void focusOutEvent(QFocusEvent *event) override
    {
        QWidget::focusOutEvent(event);
        update();
    }

private:
    QLayout *buildHeader()
    {
        auto *row = new QHBoxLayout;
        auto *icon = new StatusIcon(20, this);
        icon->setObjectName(QStringLiteral("folderIcon"));
        if (m_item.localPathExists)
            icon->set(QStringLiteral("folder.fill"), Tone::secondary);
        else
            icon->set(QStringLiteral("folder.badge.questionmark"), Tone::red);
        row->addWidget(icon, 0, Qt::AlignTop);

        auto *titles = new QVBoxLayout;
        titles->setSpacing(2);
        QLabel *title = Labels::headline(ProjectSyncView::displayName(m_item), this);
        title->setObjectName(QStringLiteral("titleLabel"));
        // The subtitle names the group even when the title names the project. For a binding
        // without a project, displayName falls back to this same text, so both lines read alike.
        QLabel *subtitle = Labels::caption(m_item.group ? m_item.group->name : m_item.groupId, this);
        subtitle->setObjectName(QStringLiteral("subtitleLabel"));
        titles->addWidget(title);
        titles->addWidget(subtitle);
        row->addLayout(titles, 1);

        QLabel *status = Labels::plain(displayStatus(m_item.status), this);
        status->setObjectName(QStringLiteral("statusLabel"));
        // The tone is chosen from the raw code, so a changed label in displayStatus does not
        // affect it.
        DesignSystem::setForeground(status, m_item.status == QLatin1String("error") ? Tone::red : Tone::secondary);
        row->addWidget(status);

        QLabel *completion = Labels::plain(DisplayFormat::percent(m_item.completion), this);
        completion->setObjectName(QStringLiteral("completionLabel"));
        // Room for "100%" so that the column stays put while the figures change.
        completion->setMinimumWidth(completion->fontMetrics().horizontalAdvance(QStringLiteral("100%")));
        completion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        row->addWidget(completion);
        return row;
    }

    QLayout *buildDetails(const SharedFolderInfo &folder)
    {
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(4);
        grid->setContentsMargins(28, 0, 0, 0); // under the titles, past the icon
        // Appends one title and value pair below the existing ones and names the value widget.
        const auto addRow = [this, grid](const QString &title, QLabel *value, const char *name) {
            // QGridLayout reports one row even while it is empty, so the first pair lands on row 1
            // and the next ones on rows 2 and 3. Row 0 stays empty and takes no space. The number
            // must be read once, before the title is added, or the value would go to a different
            // row.
            const int line = grid->rowCount();
            grid->addWidget(Labels::secondary(title, this), line, 0, Qt::AlignLeft | Qt::AlignTop);
            value->setObjectName(QString::fromLatin1(name));
            grid->addWidget(value, line, 1);
        };
        addRow(QStringLiteral("本地路径"),
               oneLine(Labels::selectable(folder.localPath.isEmpty() ? QStringLiteral("-") : folder.localPath, this)),
               "localPathValue");
        addRow(QStringLiteral("Folder ID"),
               Labels::selectable(folder.syncthingFolderId.isEmpty() ? QStringLiteral("未配置") : folder.syncthingFolderId,
                                  this),
               "folderIdValue");
        QLabel *devices = Labels::plain(deviceList(m_item.devices), this);
        // Unlike the path, the device list wraps, so all names stay readable without a tooltip.
        devices->setWordWrap(true);
        addRow(QStringLiteral("设备"), devices, "devicesValue");
        // Extra width goes to the value column. The path label depends on this, as it asks for no
        // width of its own.
        grid->setColumnStretch(1, 1);
        return grid;
    }

    // Adds the folder's four actions. The click handlers use the row as context object, so they
    // are disconnected when it is destroyed and may use its members.
    QLayout *buildButtons(const SharedFolderInfo &folder)
    {
        auto *bar = new QHBoxLayout;
        bar->setContentsMargins(28, 0, 0, 0);
        const QString path = folder.localPath;
        QPushButton *open = Buttons::labeled(QStringLiteral("打开文件夹"), QStringLiteral("folder"), this);
        open->setObjectName(QStringLiteral("openFolderButton"));
        // Both conditions count: localPathExists belongs to the binding, while the path comes from
        // its shared folder and may be empty.
        open->setEnabled(!path.isEmpty() && m_item.localPathExists);
        connect(open, &QPushButton::clicked, this, [this, path] { m_workspace.revealRecordFile(path); });

        QPushButton *refresh = Buttons::labeled(QStringLiteral("刷新状态"), QStringLiteral("arrow.clockwise"), this);
        refresh->setObjectName(QStringLiteral("refreshRowButton"));
        // Passing the group id limits the call to this binding, where the page's header buttons
        // pass std::nullopt instead.
        connect(refresh, &QPushButton::clicked, this, [this] { m_viewModel.refreshSync(m_item.groupId); });

        QPushButton *index = Buttons::labeled(QStringLiteral("索引"), QStringLiteral("doc.text.magnifyingglass"), this);
        index->setObjectName(QStringLiteral("indexRowButton"));
        FocusKeeper::keepOnPage(index);
        connect(index, &QPushButton::clicked, this, [this] { m_viewModel.scanProjectIndex(m_item.groupId); });

        QPushButton *remove = Buttons::labeled(QStringLiteral("删除绑定"), QStringLiteral("trash"), this);
        remove->setObjectName(QStringLiteral("unbindRowButton"));
        DesignSystem::setForeground(remove, Tone::red);
        connect(remove, &QPushButton::clicked, this, [this] { m_onRequestUnbind(m_item); });

        // The two watches capture the button and the view model but not the row. Both flags are
        // shared by the page, so indexing or unbinding one project disables the matching button in
        // the other rows as well.
        LauncherViewModel *vm = &m_viewModel;
        Bindings::watch(index, vm, {&LauncherViewModel::isIndexingChanged},
                        [index, vm] { index->setEnabled(!vm->isIndexing()); });
        Bindings::watch(remove, vm, {&LauncherViewModel::isUnbindingSyncChanged},
                        [remove, vm] { remove->setEnabled(!vm->isUnbindingSync()); });

        for (QPushButton *button : {open, refresh, index, remove})
            bar->addWidget(button);
        bar->addStretch();
        return bar;
    }

    // Builds a new menu for each request, from values copied out of the row. popup returns at
    // once, so nothing here may depend on the user's choice; the actions run later.
    void showContextMenu(const QPoint &position)
    {
        auto *menu = new QMenu(this);
        menu->setObjectName(QStringLiteral("bindingMenu"));
        // The menu is a child of the row, so without this attribute each opened menu would stay in
        // memory until the row itself goes.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        const QString groupId = m_item.groupId;
        LauncherViewModel *vm = &m_viewModel;
        // The entry is left out when there is no path to open. The other entries need only the
        // group id or the binding and are present for every row.
        if (m_item.sharedFolder && !m_item.sharedFolder->localPath.isEmpty()) {
            const QString path = m_item.sharedFolder->localPath;
            Workspace *workspace = &m_workspace;
            menu->addAction(QStringLiteral("打开项目文件夹"), menu, [workspace, path] { workspace->revealRecordFile(path); });
        }
        menu->addAction(QStringLiteral("刷新此项目"), menu, [vm, groupId] { vm->refreshSync(groupId); });
        menu->addAction(QStringLiteral("索引此项目"), menu, [vm, groupId] { vm->scanProjectIndex(groupId); });
        menu->addAction(QStringLiteral("搜索此项目"), menu, [vm, groupId] { vm->searchProjectFiles(groupId); });
        // The callback reaches the page, which outlives the row's menu only while the row
        // lives; the menu is the row's child, so it goes with it.
        const SyncOverview item = m_item;
        RequestUnbind request = m_onRequestUnbind;
        menu->addAction(QStringLiteral("删除绑定"), menu, [request, item] { request(item); });
        menu->popup(mapToGlobal(position));
    }

    // Declared in the order in which the constructor initializes them. The two const members hold
    // a snapshot: m_item does not follow the view model, and the unbind request hands on exactly
    // the binding this row displays.
    LauncherViewModel &m_viewModel;
    Workspace &m_workspace;
    const SyncOverview m_item;
    const RequestUnbind m_onRequestUnbind;
};

// One indexed file found by the search, with its open and reveal buttons.
class ProjectFileResultRow final : public QWidget
{
public:
    // Reads everything it needs from the result during construction and keeps no reference to it,
    // so the result list may change afterwards. The workspace is captured by reference in the
    // click handlers and must outlive the row.
    ProjectFileResultRow(Workspace &workspace, const ProjectFileSearchResult &result, QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("ProjectFileResultRow"));
        setProperty("resultId", result.id);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(12, 4, 12, 4);
        row->setSpacing(10);

        auto *icon = new StatusIcon(20, this);
        icon->setObjectName(QStringLiteral("fileIcon"));
        // A file that is in the index but no longer on disk still gets a row, marked in orange and
        // with both buttons disabled.
        if (result.exists)
            icon->set(QStringLiteral("doc.text"), Tone::secondary);
        else
            icon->set(QStringLiteral("doc.badge.clock"), Tone::orange);
        row->addWidget(icon);

        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        QLabel *name = Labels::headline(result.fileName, this);
        name->setObjectName(QStringLiteral("fileNameLabel"));
        // Cut at the edge like a binding's path, with the full text in the tooltip.
        QLabel *path = oneLine(Labels::caption(result.relativePath, this));
        path->setObjectName(QStringLiteral("relativePathLabel"));
        path->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // The project's name goes first, and the group's name stands in when it is empty. The line
        // below joins place, size and date with two spaces between them.
        const QString place = result.projectName.isEmpty() ? result.groupName : result.projectName;
        QLabel *meta = Labels::caption(place + QStringLiteral("  ") + DisplayFormat::fileSize(result.size)
                                           + QStringLiteral("  ") + DisplayFormat::shortDate(result.mtime),
                                       this);
        meta->setObjectName(QStringLiteral("metaLabel"));
        texts->addWidget(name);
        texts->addWidget(path);
        texts->addWidget(meta);
        row->addLayout(texts, 1);

        // Copied because the handlers run long after the reference to the result may have become
        // invalid.
        const QString file = result.absolutePath;
        QPushButton *open = Buttons::labeled(QStringLiteral("打开"), QStringLiteral("arrow.up.right.square"), this);
        open->setObjectName(QStringLiteral("openFileButton"));
        open->setEnabled(result.exists);
        connect(open, &QPushButton::clicked, this, [&workspace, file] { workspace.openRecordFile(file); });
        QPushButton *reveal = Buttons::labeled(Workspace::fileManagerName(), QStringLiteral("folder"), this);
        reveal->setObjectName(QStringLiteral("revealFileButton"));
        reveal->setEnabled(result.exists);
        connect(reveal, &QPushButton::clicked, this, [&workspace, file] { workspace.revealRecordFile(file); });
        row->addWidget(open);
        row->addWidget(reveal);
    }
};

} // namespace

// Stacks the header, the search panel and the binding area. Only the binding area has a stretch
// factor, so spare height goes to the bindings. The build methods also create the widgets that
// showSearchResults and showBindings fill, so neither may run before its builder has set the
// pointers.
ProjectSyncView::ProjectSyncView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
    , m_workspace(context.workspace)
{
    setObjectName(QStringLiteral("ProjectSyncView"));
    auto *page = new QVBoxLayout(this);
    const int margin = DesignSystem::Spacing::page;
    page->setContentsMargins(margin, margin, margin, margin);
    page->setSpacing(12);
    page->addLayout(buildHeader());
    page->addWidget(buildSearchPanel());
    page->addWidget(buildBindingArea(), 1);
}

ProjectSyncView::~ProjectSyncView()
{
    // The alert is a child and goes with the page; nothing it does on the way may reach
    // the page's members, which are already gone by then.
    if (m_unbindAlert)
        m_unbindAlert->disconnect(this);
}

QString ProjectSyncView::displayName(const SyncOverview &item)
{
    if (item.project)
        return item.project->name;
    if (item.group)
        return item.group->name;
    return item.groupId;
}

// Builds the buttons that act on the whole page and the binding count. The handlers capture only
// the view model pointer, and std::nullopt stands where a row would pass its group id.
QLayout *ProjectSyncView::buildHeader()
{
    LauncherViewModel *vm = &m_viewModel;
    auto *header = new QHBoxLayout;

    QPushButton *refresh = Buttons::labeled(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    connect(refresh, &QPushButton::clicked, this, [vm] { vm->refreshSync(std::nullopt); });

    QPushButton *scan =
        Buttons::labeled(QStringLiteral("建立索引"), QStringLiteral("doc.text.magnifyingglass"), this);
    scan->setObjectName(QStringLiteral("scanIndexButton"));
    // Indexing disables this button just after it was clicked, and Qt moves the focus away from a
    // widget that becomes disabled. The rows' index buttons and the search button, which are
    // disabled by their own work too, are registered in the same way.
    FocusKeeper::keepOnPage(scan);
    connect(scan, &QPushButton::clicked, this, [vm] { vm->scanProjectIndex(std::nullopt); });
    // Needs both signals, because either value can change alone: the button is enabled only with a
    // selected profile and no indexing under way.
    Bindings::watch(scan, vm, {&LauncherViewModel::selectedProfileChanged, &LauncherViewModel::isIndexingChanged},
                    [scan, vm] { scan->setEnabled(vm->selectedProfile().has_value() && !vm->isIndexing()); });

    QPushButton *webUI = Buttons::labeled(QStringLiteral("Syncthing Web UI"), QStringLiteral("safari"), this);
    webUI->setObjectName(QStringLiteral("syncthingWebUIButton"));
    connect(webUI, &QPushButton::clicked, this, [vm] { vm->openSyncthingWebUI(); });

    QLabel *count = Labels::secondary(QString(), this);
    count->setObjectName(QStringLiteral("bindingCountLabel"));
    Bindings::watch(count, vm, {&LauncherViewModel::syncItemsChanged},
                    [count, vm] { count->setText(QString::number(vm->syncItems().size()) + QStringLiteral(" 个项目")); });

    header->addWidget(refresh);
    header->addWidget(scan);
    header->addWidget(webUI);
    header->addStretch();
    header->addWidget(count);
    return header;
}

// Builds the search fields, the index figures and the result list. Query and extension are bound
// to view model properties, so a search call passes no text, only std::nullopt for the group; a
// row's menu starts the same search with its group id and uses the same two fields.
QWidget *ProjectSyncView::buildSearchPanel()
{
    LauncherViewModel *vm = &m_viewModel;
    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("searchPanel"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto *searchRow = new QHBoxLayout;
    auto *query = new QLineEdit(panel);
    query->setObjectName(QStringLiteral("fileSearchQueryField"));
    query->setPlaceholderText(QStringLiteral("搜索文件名或相对路径"));
    query->setAccessibleName(query->placeholderText());
    query->setClearButtonEnabled(true);
    Bindings::bindText(query, vm, &LauncherViewModel::fileSearchQueryChanged,
                       Bindings::property(vm, &LauncherViewModel::fileSearchQuery,
                                          &LauncherViewModel::setFileSearchQuery));
    connect(query, &QLineEdit::returnPressed, this, [vm] { vm->searchProjectFiles(std::nullopt); });

    // Return here does nothing: the extension only narrows the next search.
    auto *extension = new QLineEdit(panel);
    extension->setObjectName(QStringLiteral("fileSearchExtensionField"));
    extension->setPlaceholderText(QStringLiteral("扩展名"));
    extension->setAccessibleName(extension->placeholderText());
    extension->setFixedWidth(90);
    Bindings::bindText(extension, vm, &LauncherViewModel::fileSearchExtensionChanged,
                       Bindings::property(vm, &LauncherViewModel::fileSearchExtension,
                                          &LauncherViewModel::setFileSearchExtension));

    QPushButton *search = Buttons::labeled(QStringLiteral("搜索"), QStringLiteral("magnifyingglass"), panel);
    search->setObjectName(QStringLiteral("fileSearchButton"));
    FocusKeeper::keepOnPage(search);
    connect(search, &QPushButton::clicked, this, [vm] { vm->searchProjectFiles(std::nullopt); });
    Bindings::watch(search, vm,
                    {&LauncherViewModel::selectedProfileChanged, &LauncherViewModel::isSearchingFilesChanged},
                    [search, vm] { search->setEnabled(vm->selectedProfile().has_value() && !vm->isSearchingFiles()); });
    searchRow->addWidget(query, 1);
    searchRow->addWidget(extension);
    searchRow->addWidget(search);
    column->addLayout(searchRow);

    auto *indexRow = new QHBoxLayout;
    QLabel *indexed = Labels::caption(QString(), panel);
    indexed->setObjectName(QStringLiteral("indexedCountLabel"));
    QLabel *missing = Labels::caption(QString(), panel);
    missing->setObjectName(QStringLiteral("missingCountLabel"));
    DesignSystem::setForeground(missing, Tone::orange);
    // One callback serves both labels since both figures come from the same status. The missing
    // count is hidden at zero, so the orange text appears only when there is something to report.
    Bindings::watch(panel, vm, {&LauncherViewModel::projectIndexStatusChanged}, [indexed, missing, vm] {
        const ProjectIndexStatus &status = vm->projectIndexStatus();
        indexed->setText(QStringLiteral("已索引 ") + QString::number(status.existingCount) + QStringLiteral(" 个文件"));
        missing->setText(QStringLiteral("缺失 ") + QString::number(status.missingCount));
        missing->setVisible(status.missingCount > 0);
    });
    auto *busy = new BusyIndicator(panel);
    busy->setObjectName(QStringLiteral("searchBusyIndicator"));
    // Indexing and searching can overlap, so the indicator follows both flags: if indexing ends
    // while a search still runs, it stays visible.
    Bindings::watch(busy, vm, {&LauncherViewModel::isIndexingChanged, &LauncherViewModel::isSearchingFilesChanged},
                    [busy, vm] { busy->setVisible(vm->isIndexing() || vm->isSearchingFiles()); });
    indexRow->addWidget(indexed);
    indexRow->addWidget(missing);
    indexRow->addWidget(busy);
    indexRow->addStretch();
    column->addLayout(indexRow);

    m_resultList = new RowList(RowList::roundedInset(), panel);
    m_resultList->setObjectName(QStringLiteral("fileResultList"));
    m_resultList->setMinimumHeight(140);
    m_resultList->setMaximumHeight(240);
    column->addWidget(m_resultList);
    // The signal reports only later changes; the direct call after it shows results the view model
    // already holds and hides the list when there are none. m_resultList must be set before
    // either.
    connect(vm, &LauncherViewModel::fileSearchResultsChanged, this, &ProjectSyncView::showSearchResults);
    showSearchResults();
    return panel;
}

// Stacks the empty state and the list on one spot. The order of the two addWidget calls fixes
// their indexes, 0 for the empty state and 1 for the list, and showBindings relies on those
// numbers.
QWidget *ProjectSyncView::buildBindingArea()
{
    auto *area = new QWidget(this);
    area->setObjectName(QStringLiteral("bindingArea"));
    m_bindingStack = new QStackedLayout(area);
    auto *empty = new EmptyStateView(QStringLiteral("暂无项目同步绑定"), QStringLiteral("folder.badge.questionmark"), area);
    empty->setObjectName(QStringLiteral("emptyBindings"));
    m_bindingList = new RowList(RowList::roundedInset(), area);
    m_bindingList->setObjectName(QStringLiteral("bindingList"));
    m_bindingStack->addWidget(empty);
    m_bindingStack->addWidget(m_bindingList);
    connect(&m_viewModel, &LauncherViewModel::syncItemsChanged, this, &ProjectSyncView::showBindings);
    showBindings();
    return area;
}

// Runs once while the page is built and again on each syncItemsChanged. Rows get a callback into
// requestUnbind, so they need to know nothing of the alert. The list is updated even when it is
// empty, so that it does not keep outdated rows behind the empty state.
void ProjectSyncView::showBindings()
{
    const QList<SyncOverview> &items = m_viewModel.syncItems();
    m_bindingList->showItems(items, [this](const SyncOverview &item) -> QWidget * {
        return new SyncOverviewRow(m_viewModel, m_workspace, item,
                                   [this](const SyncOverview &chosen) { requestUnbind(chosen); }, nullptr);
    });
    m_bindingStack->setCurrentIndex(items.isEmpty() ? 0 : 1);
}

void ProjectSyncView::showSearchResults()
{
    const QList<ProjectFileSearchResult> &results = m_viewModel.fileSearchResults();
    m_resultList->showItems(results, [this](const ProjectFileSearchResult &result) -> QWidget * {
        return new ProjectFileResultRow(m_workspace, result, nullptr);
    });
    // Hiding the empty list gives its height, at least 140 pixels, back to the bindings below. No
    // search yet and a search without a match look the same here.
    m_resultList->setVisible(!results.isEmpty());
}

// Records the binding and asks for confirmation without blocking: the method returns while the
// alert is still open, and the answer arrives through finished. At most one alert is open at a
// time; a further request replaces the pending binding and the text, so the alert's text and
// m_itemPendingUnbind must be changed together.
void ProjectSyncView::requestUnbind(const SyncOverview &item)
{
    m_itemPendingUnbind = item;
    const QString message = QStringLiteral("只移除当前 profile 的项目绑定、索引和 AI 文档库记录，不删除本地文件夹，不影响群成员。"
                                           "若已配置 Syncthing Folder，仅从本机 Syncthing 配置移除：")
                            + displayName(item);
    if (m_unbindAlert) {
        // Already open (a second request from a menu): it now presents this binding.
        m_unbindAlert->setInformativeText(message);
        return;
    }
    auto *alert = new QMessageBox(this);
    alert->setObjectName(QStringLiteral("unbindAlert"));
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(QStringLiteral("删除项目绑定？"));
    alert->setTextFormat(Qt::PlainText);
    alert->setText(QStringLiteral("删除项目绑定？"));
    // Has to come before the lookup below, because QMessageBox creates the informative label only
    // when such a text is set. setTextFormat on the box covers the main text alone, so the label
    // gets its own plain format, which also holds for a later text from a second request.
    alert->setInformativeText(message);
    // The message names a record: never markup.
    if (auto *informative = alert->findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel")))
        informative->setTextFormat(Qt::PlainText);
    QPushButton *cancel = alert->addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelUnbindButton"));
    QPushButton *confirm = alert->addButton(QStringLiteral("删除绑定"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmUnbindButton"));
    DesignSystem::setForeground(confirm, Tone::red);
    // Return and Escape both lead to cancelling, so the removal takes a deliberate choice of the
    // other button.
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    // However the alert closes, nothing awaits confirmation any more; only the
    // destructive button starts the removal, with its own copy of the binding.
    connect(alert, &QMessageBox::finished, this, [this, alert, confirm] {
        // False when closeUnbindAlert has closed the alert, as it clears the pointer first. The
        // pending binding is then left alone and only the deletion remains to be done.
        if (m_unbindAlert == alert) {
            m_unbindAlert.clear();
            // Takes the binding out and empties the member in one step, before the removal starts.
            // Anything found in m_itemPendingUnbind after that comes from a new request, which is
            // what unbind checks for.
            const std::optional<SyncOverview> item = std::exchange(m_itemPendingUnbind, std::nullopt);
            // The clicked button is compared, because finished gives no standard result code for
            // buttons with custom text. The task returned by unbind is not kept: a QCoro task
            // starts at once and runs on without its handle.
            if (item && alert->clickedButton() == confirm)
                unbind(&m_viewModel, this, *item); // never only the local part
        }
        alert->deleteLater();
    });
    // Set before the alert opens, since the finished handler recognizes its alert by this pointer.
    m_unbindAlert = alert;
    alert->open();
}

// Closes the alert without treating it as an answer. done emits finished synchronously, so the
// order matters: the binding and the pointer are cleared first, and the handler then finds no
// match and only schedules the deletion. The local pointer keeps the alert reachable after the
// member is cleared. Does nothing more than reset the binding when no alert is open.
void ProjectSyncView::closeUnbindAlert()
{
    m_itemPendingUnbind.reset();
    if (QMessageBox *alert = m_unbindAlert) {
        m_unbindAlert.clear();
        alert->done(QMessageBox::Cancel);
    }
}

// Static, with its parameters held by value in the coroutine, so it does not rely on the page or
// on the caller's binding after the suspension. The QPointer turns null if the page is destroyed
// meanwhile; the view model is a plain pointer and must live until the call ends.
QCoro::Task<> ProjectSyncView::unbind(LauncherViewModel *viewModel, QPointer<ProjectSyncView> page, SyncOverview item)
{
    // The user can open a new alert while this waits. If that one concerns the same group id, it
    // asks about the binding just handled and is closed below. For example, with "a" being
    // removed, a pending "a" is dropped while a pending "b" stays open.
    co_await viewModel->unbindSyncProject(item, false);
    // Meanwhile the menu may have asked to remove another binding: that request stays.
    if (page && page->m_itemPendingUnbind && page->m_itemPendingUnbind->groupId == item.groupId)
        page->closeUnbindAlert();
}
