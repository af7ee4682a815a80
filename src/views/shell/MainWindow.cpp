#include "MainWindow.h"

#include "LauncherToolbar.h"
#include "PageContext.h"
#include "PageRoutes.h"
#include "ShellMenu.h"
#include "stores/LauncherViewModel.h"
#include "views/components/DesignSystem.h"
#include "views/components/FocusKeeper.h"
#include "views/components/FocusRing.h"
#include "views/components/IconProvider.h"

#include <QApplication>
#include <QListWidget>
#include <QMenuBar>
#include <QPainter>
#include <QScopedValueRollback>
#include <QShowEvent>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// The window's title where no page names it.
const auto applicationTitle = QStringLiteral("Vantorel 工作台");

// Rows of one height with their titles in one column, whatever sizes the theme has of
// each icon. The shown page's row is filled in the accent while the list has the focus,
// and ringed too once the keyboard moves the focus; quietly grey while the focus is
// elsewhere, as a Mac's sidebar.
class SidebarDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        const bool byKeyboard = option.widget && option.widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
        if ((option.state & QStyle::State_Selected) && hasFocus(option) && byKeyboard)
            FocusRing::paint(*painter, QRectF(option.rect).adjusted(1, 0, -1, 0), option.palette, 6);
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->decorationSize = QSize(18, 18);
        if (hasFocus(*option))
            return;
        const QColor window = option->palette.color(QPalette::Window);
        QColor quiet = DesignSystem::color(DesignSystem::Tone::secondary, option->palette);
        quiet = QColor::fromRgbF(float(quiet.redF() * 0.25 + window.redF() * 0.75),
                                 float(quiet.greenF() * 0.25 + window.greenF() * 0.75),
                                 float(quiet.blueF() * 0.25 + window.blueF() * 0.75));
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            option->palette.setColor(group, QPalette::Highlight, quiet);
            option->palette.setColor(group, QPalette::HighlightedText, option->palette.color(group, QPalette::Text));
        }
        // The icon as on an unselected row too: its selected form is drawn for the accent.
        const qreal ratio = option->widget ? option->widget->devicePixelRatioF() : 1.0;
        const QPixmap plain = option->icon.pixmap(option->decorationSize, ratio, QIcon::Normal);
        QIcon icon;
        icon.addPixmap(plain, QIcon::Normal);
        icon.addPixmap(plain, QIcon::Selected);
        option->icon = icon;
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(std::max(size.height(), 28));
        return size;
    }

private:
    static bool hasFocus(const QStyleOptionViewItem &option)
    {
        return option.widget && option.widget->hasFocus();
    }
};

// The row of the shown page stays highlighted: a Ctrl+click or Ctrl+Space on it would
// otherwise deselect it, and a click beside the rows would leave none.
class SidebarList final : public QListWidget
{
public:
    using QListWidget::QListWidget;

protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex &index,
                                                         const QEvent *event) const override
    {
        if (!index.isValid())
            return QItemSelectionModel::NoUpdate;
        const QItemSelectionModel::SelectionFlags command = QListWidget::selectionCommand(index, event);
        if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle))
            return QItemSelectionModel::ClearAndSelect;
        return command;
    }
};

} // namespace

MainWindow::MainWindow(LauncherViewModel &viewModel, Workspace &workspace, const QString &selectionRaw,
                       QWidget *parent)
    : QMainWindow(parent)
    , m_viewModel(viewModel)
    , m_workspace(workspace)
    , m_selectionRaw(selectionRaw)
{
    setObjectName(QStringLiteral("MainWindow"));
    setMinimumSize(980, 660);
    m_screens = new QStackedWidget(this);
    setCentralWidget(m_screens);

    m_toolbar = new LauncherToolbar(m_viewModel, this);
    addToolBar(Qt::TopToolBarArea, m_toolbar);

    buildSplitView();
    new ShellMenu(*menuBar(), this, m_viewModel, m_workspace, MenuLayout::forPlatform(ShellPlatforms::current()));
    FocusRing::install(this);
    connect(&m_viewModel, &LauncherViewModel::shouldShowOnboardingChanged, this, &MainWindow::updateScreen);
    updateScreen();
}

SidebarItem MainWindow::selection() const
{
    return SidebarItems::fromRawValue(m_selectionRaw).value_or(SidebarItem::overview);
}

void MainWindow::setSelectionRaw(const QString &selectionRaw)
{
    m_selectionRaw = selectionRaw;
    highlight(selection());
    if (!m_showingOnboarding && (!m_page || m_pageItem != selection()))
        showPage(selection());
}

QWidget *MainWindow::currentScreen() const
{
    return m_showingOnboarding ? m_onboarding.data() : m_page.data();
}

MainWindow *MainWindow::openNewWindow()
{
    auto *window = new MainWindow(m_viewModel, m_workspace);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->resize(size());
    window->show();
    return window;
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Once per window, whichever screen it shows: showing it again after hiding or
    // minimising loads nothing. The job is not kept; it runs to its end on its own.
    if (m_initialLoadStarted)
        return;
    m_initialLoadStarted = true;
    m_viewModel.loadInitialState();
}

bool MainWindow::focusNextPrevChild(bool next)
{
    // A busy button that had the focus passes it on from here; its place takes it at once.
    if (FocusKeeper::holdInPlace(focusWidget()))
        return true;
    return QMainWindow::focusNextPrevChild(next);
}

void MainWindow::buildSplitView()
{
    m_split = new QSplitter(Qt::Horizontal, m_screens);
    m_split->setObjectName(QStringLiteral("splitView"));
    m_split->setChildrenCollapsible(false);

    m_sidebar = new SidebarList(m_split);
    m_sidebar->setObjectName(QStringLiteral("sidebar"));
    m_sidebar->setAccessibleName(QStringLiteral("页面"));
    m_sidebar->setIconSize(QSize(18, 18));
    m_sidebar->setItemDelegate(new SidebarDelegate(m_sidebar));
    FocusRing::setDrawnByControl(m_sidebar);
    m_sidebar->setFrameShape(QFrame::NoFrame);
    m_sidebar->setSelectionMode(QAbstractItemView::SingleSelection);
    for (SidebarItem item : SidebarItems::allCases()) {
        const QIcon icon = IconProvider::icon(SidebarItems::systemImage(item), m_sidebar, QPalette::Text);
        auto *row = new QListWidgetItem(icon, SidebarItems::title(item), m_sidebar);
        row->setData(Qt::UserRole, SidebarItems::rawValue(item));
    }
    DesignSystem::followPalette(m_sidebar, [sidebar = m_sidebar] {
        QPalette sidebarPalette = sidebar->palette();
        sidebarPalette.setColor(QPalette::Base, QApplication::palette().color(QPalette::Window));
        sidebar->setPalette(sidebarPalette);
    });
    DesignSystem::setLegibleSelection(m_sidebar);
    m_sidebar->setMinimumWidth(170);

    // The page follows the selection however it changes: a click, a key, or an assistive
    // tool that selects a row (its toggle action) without moving the current row. A move
    // of the current row alone picks its row too. A click on the current row stores its
    // raw value, which replaces a stored text that names no page.
    connect(m_sidebar->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::followSidebarSelection);
    connect(m_sidebar, &QListWidget::currentItemChanged, this, [this](QListWidgetItem *current) {
        if (current)
            setSelectionRaw(current->data(Qt::UserRole).toString());
    });
    connect(m_sidebar, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const QString raw = item->data(Qt::UserRole).toString();
        if (raw != m_selectionRaw)
            setSelectionRaw(raw);
    });

    m_detail = new QWidget(m_split);
    m_detail->setObjectName(QStringLiteral("detailColumn"));
    auto *detailLayout = new QVBoxLayout(m_detail);
    detailLayout->setContentsMargins(0, 0, 0, 0);

    m_split->addWidget(m_sidebar);
    m_split->addWidget(m_detail);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({200, 800});
    m_screens->addWidget(m_split);
}

void MainWindow::updateScreen()
{
    const bool onboarding = m_viewModel.shouldShowOnboarding();
    if (m_screenChosen && onboarding == m_showingOnboarding)
        return;
    m_screenChosen = true;
    m_showingOnboarding = onboarding;
    // Replaced screens go with deleteLater: a signal of theirs may be what got us here.
    if (onboarding) {
        retire(m_page);
        m_onboarding = PageRoutes::createOnboarding(PageContext{m_viewModel, m_workspace}, m_screens);
        m_screens->addWidget(m_onboarding);
        m_screens->setCurrentWidget(m_onboarding);
        m_toolbar->hide();
    } else {
        retire(m_onboarding);
        m_screens->setCurrentWidget(m_split);
        m_toolbar->show();
        // The row first: a list that gets the focus without a current row makes its
        // first row current, and the page would follow it.
        highlight(selection());
        // The sidebar has the focus first, though the toolbar comes first in the chain:
        // the arrow keys choose a page at once.
        if (!m_split->isAncestorOf(focusWidget()))
            m_sidebar->setFocus(Qt::OtherFocusReason);
        showPage(selection());
    }
    updateTitle();
}

void MainWindow::showPage(SidebarItem item)
{
    retire(m_page);
    m_pageItem = item;
    m_page = PageRoutes::createPage(item, PageContext{m_viewModel, m_workspace}, m_detail);
    m_detail->layout()->addWidget(m_page);
    updateTitle();
}

void MainWindow::retire(QPointer<QWidget> &screen)
{
    if (!screen)
        return;
    screen->hide();
    if (QWidget *holder = screen->parentWidget(); holder && holder->layout())
        holder->layout()->removeWidget(screen);
    m_screens->removeWidget(screen);
    screen->deleteLater();
    screen = nullptr;
}

void MainWindow::followSidebarSelection(const QItemSelection &selected)
{
    if (m_highlighting)
        return;
    const QModelIndexList rows = selected.indexes();
    if (!rows.isEmpty()) {
        setSelectionRaw(rows.last().data(Qt::UserRole).toString());
        return;
    }
    // A row lost its selection. An assistive tool's pick first clears the selection and
    // then selects its row, so the shown page's row comes back only once that is over.
    QMetaObject::invokeMethod(this, [this] { highlight(selection()); }, Qt::QueuedConnection);
}

void MainWindow::highlight(SidebarItem item)
{
    const int row = int(item);
    const QModelIndexList selected = m_sidebar->selectionModel()->selectedIndexes();
    if (m_sidebar->currentRow() == row && selected.size() == 1 && selected.first().row() == row)
        return;
    const QSignalBlocker blocker(m_sidebar);
    const QScopedValueRollback highlighting(m_highlighting, true);
    m_sidebar->setCurrentRow(row);
}

void MainWindow::updateTitle()
{
    // Never empty: a desktop would show a bare title bar and a screen reader an unnamed
    // window.
    setWindowTitle(m_showingOnboarding ? applicationTitle : SidebarItems::title(selection()));
}
