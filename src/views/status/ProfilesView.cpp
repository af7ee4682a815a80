#include "ProfilesView.h"

#include "ProjectRootChooser.h"
#include "services/PythonInterpreterResolver.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/DesignSystem.h"
#include "views/components/IconProvider.h"
#include "views/components/Labels.h"
#include "views/components/PageLayout.h"
#include "views/components/StatusIcon.h"
#include "views/shell/PageContext.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

using namespace DesignSystem;

namespace {

constexpr int sectionSpacing = 18;
constexpr int lineSpacing = 10;
constexpr int groupPadding = 4;
constexpr int listMinimumHeight = 180;

enum ProfileRole { subtitleRole = Qt::UserRole + 1, passwordRole, avatarRole };

bool interpreterUsable(const PythonInterpreterStatus &status)
{
    return status.controlOK && status.pySideOK;
}

QString subtitleOf(const ProfileSummary &profile)
{
    if (profile.displayName.isEmpty())
        return profile.userId;
    return profile.displayName + QStringLiteral("  ") + profile.userId;
}

QLineEdit *field(const QString &prompt, const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(prompt);
    return edit;
}

QLineEdit *secureField(const QString &prompt, const char *name, QWidget *parent)
{
    QLineEdit *edit = field(prompt, name, parent);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// A field with no label beside it: a screen reader calls it by its prompt.
QLineEdit *unlabelled(QLineEdit *edit)
{
    edit->setAccessibleName(edit->placeholderText());
    return edit;
}

// What a screen reader reads for a row: the words the row paints, in painting order.
QString rowWords(const ProfileSummary &profile, const QString &password)
{
    QStringList words{profile.profile, subtitleOf(profile), password};
    words.removeAll(QString());
    return words.join(QStringLiteral(", "));
}

QPushButton *button(const QString &text, const QString &systemImage, const char *name, QWidget *parent)
{
    QPushButton *button = Buttons::labeled(text, systemImage, parent);
    button->setObjectName(QString::fromLatin1(name));
    return button;
}

QHBoxLayout *row(std::initializer_list<QWidget *> widgets)
{
    auto *layout = new QHBoxLayout;
    for (QWidget *widget : widgets)
        layout->addWidget(widget);
    return layout;
}

QGroupBox *group(const QString &title, const char *name, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

QVBoxLayout *stackIn(QGroupBox *box)
{
    auto *stack = new QVBoxLayout(box);
    const QMargins margins = stack->contentsMargins();
    stack->setContentsMargins(margins.left(), margins.top() + groupPadding, margins.right(),
                              margins.bottom() + groupPadding);
    stack->setSpacing(lineSpacing);
    return stack;
}

// A profile row: its identity icon, its name over display name and user id, and whether
// it has a password, in the selection's colours when selected.
class ProfileRowDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int verticalPadding = 6;
    static constexpr int horizontalPadding = 8;
    static constexpr int iconFrame = 20;
    static constexpr int gap = 12;

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        const int height = QFontMetrics(headlineFont()).height() + 2 + QFontMetrics(captionFont()).height();
        return {option.rect.width(), height + 2 * verticalPadding};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        const QWidget *widget = option.widget;
        QStyle *style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);

        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &palette = option.palette;
        const QColor primary = palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const QColor quiet = selected ? primary : color(Tone::secondary, palette);

        const QRect area = option.rect.adjusted(horizontalPadding, verticalPadding, -horizontalPadding, -verticalPadding);
        painter->save();
        // The avatar in the secondary colour, as the row's quiet texts.
        const int side = 16;
        const qreal scale = widget ? widget->devicePixelRatioF() : 1.0;
        QPixmap avatar = IconProvider::tinted(index.data(avatarRole).toString(), int(std::ceil(side * scale)), quiet);
        avatar.setDevicePixelRatio(scale);
        painter->drawPixmap(QRect(area.left() + (iconFrame - side) / 2, area.center().y() - side / 2, side, side), avatar);

        const QString password = index.data(passwordRole).toString();
        const QFontMetrics captionMetrics(captionFont());
        const int passwordWidth = captionMetrics.horizontalAdvance(password);
        painter->setFont(captionFont());
        painter->setPen(quiet);
        painter->drawText(QRect(area.right() - passwordWidth, area.top(), passwordWidth, area.height()),
                          Qt::AlignRight | Qt::AlignVCenter, password);

        const int textLeft = area.left() + iconFrame + gap;
        const int textWidth = std::max(0, area.right() - passwordWidth - gap - textLeft);
        const QFontMetrics headlineMetrics(headlineFont());
        painter->setFont(headlineFont());
        painter->setPen(primary);
        painter->drawText(QRect(textLeft, area.top(), textWidth, headlineMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                          headlineMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
        painter->setFont(captionFont());
        painter->setPen(quiet);
        painter->drawText(QRect(textLeft, area.top() + headlineMetrics.height() + 2, textWidth, captionMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          captionMetrics.elidedText(index.data(subtitleRole).toString(), Qt::ElideRight, textWidth));
        painter->restore();
    }
};

// The page's four sections, top to bottom.
class ProfilesContent final : public QWidget
{
public:
    ProfilesContent(const PageContext &context, QWidget *parent)
        : QWidget(parent)
        , m_context(context)
        , m_viewModel(context.viewModel)
    {
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(sectionSpacing);
        column->addWidget(globalSettings());
        column->addWidget(profilePicker());
        column->addWidget(loginPanel());
        column->addWidget(createPanel());
    }

private:
    Bindings::Lens<QString> configField(QString GlobalLauncherConfig::*member)
    {
        return Bindings::field(&m_viewModel, &LauncherViewModel::config, &LauncherViewModel::setConfig, member);
    }

    Bindings::Lens<QString> text(const QString &(LauncherViewModel::*get)() const,
                                 void (LauncherViewModel::*set)(const QString &))
    {
        return Bindings::property(&m_viewModel, get, set);
    }

    QWidget *globalSettings()
    {
        QGroupBox *box = group(QStringLiteral("本机路径"), "globalSettings", this);
        QVBoxLayout *stack = stackIn(box);
        LauncherViewModel *vm = &m_viewModel;

        QLineEdit *root = unlabelled(field(QStringLiteral("Python 项目路径"), "projectRootField", box));
        QPushButton *choose = button(QStringLiteral("选择"), QStringLiteral("folder"), "chooseRootButton", box);
        stack->addLayout(row({root, choose}));
        Bindings::bindText(root, vm, &LauncherViewModel::configChanged, configField(&GlobalLauncherConfig::projectRoot));
        connect(choose, &QPushButton::clicked, this, [this] { ProjectRootChooser::choose(this, m_context); });

        QLineEdit *python = unlabelled(field(QStringLiteral("Python 可执行文件"), "pythonField", box));
        QPushButton *save = button(QStringLiteral("保存"), QStringLiteral("square.and.arrow.down"), "savePythonButton", box);
        QPushButton *automatic =
            button(QStringLiteral("自动选择"), QStringLiteral("wand.and.stars"), "autoPythonButton", box);
        stack->addLayout(row({python, save, automatic}));
        Bindings::bindText(python, vm, &LauncherViewModel::configChanged,
                           configField(&GlobalLauncherConfig::pythonExecutable));
        connect(save, &QPushButton::clicked, this, [vm] { vm->saveGlobalConfig(); });
        connect(automatic, &QPushButton::clicked, this, [vm] {
            GlobalLauncherConfig config = vm->config();
            config.pythonExecutable = PythonInterpreterResolver::preferredExecutable();
            vm->setConfig(config);
            vm->saveGlobalConfig();
        });

        QLineEdit *venv = unlabelled(field(QStringLiteral("本地 venv 路径"), "venvField", box));
        QPushButton *saveVenv =
            button(QStringLiteral("保存 venv"), QStringLiteral("square.and.arrow.down"), "saveVenvButton", box);
        stack->addLayout(row({venv, saveVenv}));
        Bindings::bindText(venv, vm, &LauncherViewModel::configChanged, configField(&GlobalLauncherConfig::venvPath));
        connect(saveVenv, &QPushButton::clicked, this, [vm] { vm->saveGlobalConfig(); });

        const int iconSide = QFontMetrics(QApplication::font()).height();
        auto *statusIcon = new StatusIcon(iconSide, iconSide, box);
        statusIcon->setObjectName(QStringLiteral("pythonStatusIcon"));
        QLabel *summary = Labels::plain(QString(), box);
        summary->setObjectName(QStringLiteral("pythonStatusSummary"));
        summary->setWordWrap(true);
        QPushButton *check =
            button(QStringLiteral("检测 Python"), QStringLiteral("waveform.path.ecg"), "checkPythonButton", box);
        auto *statusRow = new QHBoxLayout;
        statusRow->setSpacing(6);
        statusRow->addWidget(statusIcon);
        statusRow->addWidget(summary, 1);
        statusRow->addSpacing(6);
        statusRow->addWidget(check);
        stack->addLayout(statusRow);
        connect(check, &QPushButton::clicked, this, [vm] { vm->validatePythonInterpreter(); });

        QLabel *rootLine = Labels::caption(QString(), box);
        rootLine->setObjectName(QStringLiteral("projectRootLine"));
        Labels::limitLines(rootLine, 2);
        stack->addWidget(rootLine);
        Bindings::watch(rootLine, vm, {&LauncherViewModel::configChanged}, [rootLine, vm] {
            const QString &path = vm->config().projectRoot;
            rootLine->setText(path.isEmpty() ? QStringLiteral("未配置项目路径") : path);
        });

        QLabel *details = Labels::caption(QString(), box);
        details->setObjectName(QStringLiteral("pythonDetails"));
        details->setTextInteractionFlags(Qt::TextSelectableByMouse);
        Labels::limitLines(details, 6);
        stack->addWidget(details);

        Bindings::watch(summary, vm, {&LauncherViewModel::pythonStatusChanged}, [=] {
            const PythonInterpreterStatus &status = vm->pythonStatus();
            const bool usable = interpreterUsable(status);
            statusIcon->set(usable ? QStringLiteral("checkmark.circle.fill")
                                   : QStringLiteral("exclamationmark.triangle.fill"),
                            usable ? Tone::green : Tone::orange);
            summary->setText(status.summary);
            setForeground(summary, usable ? Tone::green : Tone::orange);
            details->setText(status.details);
            details->setVisible(!status.details.isEmpty() && !usable);
        });
        return box;
    }

    QWidget *profilePicker()
    {
        QGroupBox *box = group(QStringLiteral("Profiles"), "profilePicker", this);
        QVBoxLayout *stack = stackIn(box);
        LauncherViewModel *vm = &m_viewModel;

        QPushButton *refresh = button(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), "refreshProfilesButton", box);
        QLabel *count = Labels::secondary(QString(), box);
        count->setObjectName(QStringLiteral("profileCount"));
        auto *top = new QHBoxLayout;
        top->addWidget(refresh);
        top->addStretch();
        top->addWidget(count);
        stack->addLayout(top);
        connect(refresh, &QPushButton::clicked, this, [vm] { vm->refreshProfiles(); });

        m_list = new QListWidget(box);
        m_list->setObjectName(QStringLiteral("profileList"));
        m_list->setAccessibleName(box->title());
        m_list->setSelectionMode(QAbstractItemView::SingleSelection);
        m_list->setMinimumHeight(listMinimumHeight);
        m_list->setItemDelegate(new ProfileRowDelegate(m_list));
        setLegibleSelection(m_list);
        m_list->setUniformItemSizes(true);
        stack->addWidget(m_list);

        Bindings::watch(m_list, vm, {&LauncherViewModel::profilesChanged}, [this, count] {
            count->setText(QString::number(m_viewModel.profiles().size()) + QStringLiteral(" 个 profile"));
            rebuildList();
        });
        Bindings::watch(m_list, vm, {&LauncherViewModel::selectedProfileChanged}, [this] { showSelection(); });
        // Only the user's choice reaches the view model; rebuilding and following the
        // selection happen under a signal blocker.
        connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { userPicked(); });
        return box;
    }

    void rebuildList()
    {
        const QSignalBlocker blocker(m_list);
        m_list->clear();
        for (const ProfileSummary &profile : m_viewModel.profiles()) {
            auto *item = new QListWidgetItem(profile.profile, m_list);
            const QString password = profile.hasPassword ? QStringLiteral("已设置密码") : QStringLiteral("未设置密码");
            item->setData(subtitleRole, subtitleOf(profile));
            item->setData(passwordRole, password);
            item->setData(Qt::AccessibleTextRole, rowWords(profile, password));
            item->setData(avatarRole, profile.hasIdentity ? QStringLiteral("person.crop.circle.fill")
                                                          : QStringLiteral("person.crop.circle.badge.questionmark"));
        }
        showSelection();
    }

    void showSelection()
    {
        const QSignalBlocker blocker(m_list);
        const std::optional<ProfileSummary> &selected = m_viewModel.selectedProfile();
        for (int row = 0; row < m_list->count(); ++row) {
            QListWidgetItem *item = m_list->item(row);
            const bool chosen = selected && item->text() == selected->profile;
            item->setSelected(chosen);
            if (chosen)
                m_list->setCurrentItem(item);
        }
    }

    void userPicked()
    {
        const QList<QListWidgetItem *> picked = m_list->selectedItems();
        if (picked.isEmpty())
            return;
        const QString name = picked.first()->text();
        const QList<ProfileSummary> &profiles = m_viewModel.profiles();
        const auto found = std::find_if(profiles.cbegin(), profiles.cend(),
                                        [&name](const ProfileSummary &profile) { return profile.profile == name; });
        if (found != profiles.cend())
            m_viewModel.selectProfile(*found);
    }

    QWidget *loginPanel()
    {
        QGroupBox *box = group(QStringLiteral("本地账号登录"), "loginPanel", this);
        QVBoxLayout *stack = stackIn(box);
        LauncherViewModel *vm = &m_viewModel;

        QLabel *none = Labels::secondary(QStringLiteral("请选择或创建 profile。"), box);
        none->setObjectName(QStringLiteral("loginNoProfile"));
        stack->addWidget(none);

        auto *form = new QWidget(box);
        form->setObjectName(QStringLiteral("loginForm"));
        auto *formStack = new QVBoxLayout(form);
        formStack->setContentsMargins(0, 0, 0, 0);
        formStack->setSpacing(lineSpacing);
        QLabel *identity = Labels::secondary(QString(), form);
        identity->setObjectName(QStringLiteral("loginIdentity"));
        formStack->addWidget(identity);
        QLineEdit *password = unlabelled(secureField(QStringLiteral("本地密码"), "loginPassword", form));
        QPushButton *login = button(QStringLiteral("登录"), QStringLiteral("key.fill"), "loginButton", form);
        formStack->addLayout(row({password, login}));
        Bindings::bindText(password, vm, &LauncherViewModel::loginPasswordChanged,
                           text(&LauncherViewModel::loginPassword, &LauncherViewModel::setLoginPassword));
        connect(login, &QPushButton::clicked, this, [vm] { vm->loginSelectedProfile(); });

        auto *unlocked = new QWidget(form);
        unlocked->setObjectName(QStringLiteral("unlockedNotice"));
        auto *unlockedRow = new QHBoxLayout(unlocked);
        unlockedRow->setContentsMargins(0, 0, 0, 0);
        unlockedRow->setSpacing(6);
        const int side = QFontMetrics(QApplication::font()).height();
        auto *check = new StatusIcon(side, side, unlocked);
        check->setObjectName(QStringLiteral("unlockedIcon"));
        check->set(QStringLiteral("checkmark.circle.fill"), Tone::green);
        QLabel *unlockedText = Labels::plain(QStringLiteral("已解锁，启动客户端时将跳过 Python 登录框"), unlocked);
        setForeground(unlockedText, Tone::green);
        unlockedRow->addWidget(check);
        unlockedRow->addWidget(unlockedText);
        unlockedRow->addStretch();
        formStack->addWidget(unlocked);
        stack->addWidget(form);

        Bindings::watch(box, vm,
                        {&LauncherViewModel::selectedProfileChanged, &LauncherViewModel::loginPasswordChanged,
                         &LauncherViewModel::launchTicketChanged},
                        [=] {
                            const std::optional<ProfileSummary> &profile = vm->selectedProfile();
                            none->setVisible(!profile);
                            form->setVisible(profile.has_value());
                            if (profile)
                                identity->setText(profile->profile + QStringLiteral("  ") + profile->userId);
                            login->setEnabled(profile && profile->hasIdentity && !vm->loginPassword().isEmpty());
                            unlocked->setVisible(!vm->launchTicket().isEmpty());
                        });
        return box;
    }

    QWidget *createPanel()
    {
        QGroupBox *box = group(QStringLiteral("创建 Profile"), "createPanel", this);
        auto *grid = new QGridLayout(box);
        const QMargins margins = grid->contentsMargins();
        grid->setContentsMargins(margins.left(), margins.top() + groupPadding, margins.right(),
                                 margins.bottom() + groupPadding);
        grid->setHorizontalSpacing(12);
        grid->setVerticalSpacing(lineSpacing);
        LauncherViewModel *vm = &m_viewModel;

        struct Row
        {
            const char *label;
            QLineEdit *edit;
            const QString &(LauncherViewModel::*get)() const;
            void (LauncherViewModel::*set)(const QString &);
            void (LauncherViewModel::*changed)();
        };
        const Row rows[] = {
            {"Profile", field(QStringLiteral("例如 ovelin"), "createProfileName", box), &LauncherViewModel::createProfileName,
             &LauncherViewModel::setCreateProfileName, &LauncherViewModel::createProfileNameChanged},
            {"显示名称", field(QStringLiteral("可选"), "createDisplayName", box), &LauncherViewModel::createDisplayName,
             &LauncherViewModel::setCreateDisplayName, &LauncherViewModel::createDisplayNameChanged},
            {"密码", secureField(QStringLiteral("本地密码"), "createPassword", box), &LauncherViewModel::createPassword,
             &LauncherViewModel::setCreatePassword, &LauncherViewModel::createPasswordChanged},
            {"确认密码", secureField(QStringLiteral("再次输入"), "createConfirmPassword", box),
             &LauncherViewModel::createConfirmPassword, &LauncherViewModel::setCreateConfirmPassword,
             &LauncherViewModel::createConfirmPasswordChanged},
        };
        int line = 0;
        for (const Row &entry : rows) {
            QLabel *label = Labels::plain(QString::fromUtf8(entry.label), box);
            label->setBuddy(entry.edit);
            grid->addWidget(label, line, 0);
            grid->addWidget(entry.edit, line, 1);
            Bindings::bindText(entry.edit, vm, entry.changed, text(entry.get, entry.set));
            ++line;
        }
        QPushButton *create = Buttons::prominent(QStringLiteral("创建并登录"), QStringLiteral("plus.circle.fill"), box);
        create->setObjectName(QStringLiteral("createButton"));
        grid->addWidget(create, line, 1, Qt::AlignLeft);
        grid->setColumnStretch(1, 1);
        connect(create, &QPushButton::clicked, this, [vm] { vm->createProfileAndLogin(); });
        return box;
    }

    PageContext m_context;
    LauncherViewModel &m_viewModel;
    QListWidget *m_list = nullptr;
};

} // namespace

ProfilesView::ProfilesView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ProfilesView"));
    QVBoxLayout *body = PageLayout::scrolling(this);
    body->setSpacing(sectionSpacing);
    body->addWidget(new ProfilesContent(context, this));
    body->addStretch();
}
