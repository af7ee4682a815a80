/*
 * Shows the view model's security and privacy report as a column of titled groups, each made of
 * title and value rows. Nothing is stored here: a group hands StatusSection::follow() a function
 * that reads the view model and returns one text per row, and that function runs at once and again
 * after each signal the group names. The values are matched to the row titles by position alone,
 * so both lists in a section must be changed together. The constructor builds the groups first and
 * asks for a refresh last, so the answer arrives through the same signals as later changes do.
 */
#include "SecurityStatusView.h"

#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/ClippedLabel.h"
#include "views/components/DesignSystem.h"
#include "views/components/Labels.h"
#include "views/components/PageLayout.h"
#include "views/components/StatusIcon.h"
#include "views/shell/PageContext.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <initializer_list>
#include <optional>

using DesignSystem::Tone;

namespace {

// The placeholder for a value that is absent or empty.
const QString none = QStringLiteral("-");

// Keeps a row readable when its text is empty: the row stays and shows the placeholder. To hide a
// row, its value has to be std::nullopt instead.
QString orNone(const QString &text)
{
    return text.isEmpty() ? none : text;
}

// Both words are read as UTF-8, as the callers pass Chinese literals; reading them as Latin-1
// would garble them.
QString pick(bool flag, const char *yes, const char *no)
{
    return QString::fromUtf8(flag ? yes : no);
}

// The temporary files' lifetime in whole minutes: below a minute counts as one.
QString ttlLabel(qint64 seconds)
{
    // Zero and negative lifetimes count as not set and give the placeholder.
    if (seconds < 1)
        return none;
    // Whole minutes, rounded down from one minute on: 30 gives 1, 119 gives 1 and 150 gives 2.
    const qint64 minutes = seconds < 60 ? 1 : seconds / 60;
    return QString::number(minutes) + QStringLiteral(" 分钟");
}

// Turns the stored location into its displayed word. The comparison is exact and case-sensitive,
// so an empty or differently written location ends up as unknown.
QString providerLocation(const QString &location)
{
    if (location == QLatin1String("local"))
        return QStringLiteral("本地");
    if (location == QLatin1String("remote"))
        return QStringLiteral("远程");
    return QStringLiteral("未知");
}

// An extra line under a group's rows, shown only while it has a text.
ClippedLabel *noteLine(QWidget *parent, const char *name, Tone tone)
{
    // The label belongs to the given parent. It has no text yet; showNote() fills it and decides
    // whether it is visible.
    ClippedLabel *label = ClippedLabel::forMessage(0, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setFont(DesignSystem::captionFont());
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DesignSystem::setForeground(label, tone);
    return label;
}

// An empty text hides the label altogether, so the layout gives it no line and no spacing under
// the rows.
void showNote(ClippedLabel *label, const QString &text)
{
    label->setFullText(text);
    label->setVisible(!text.isEmpty());
}

} // namespace

// The title column has the same fixed width in every row, which is what makes the values of
// separate rows start at one edge although each row has its own layout. The value starts empty and
// is filled by setValue().
SecurityStatusRow::SecurityStatusRow(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(Labels::secondary(title, this))
    , m_value(Labels::selectable(QString(), this))
{
    setObjectName(QStringLiteral("SecurityStatusRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    m_title->setObjectName(QStringLiteral("rowTitle"));
    m_title->setFixedWidth(150);
    // A title longer than its column, at a larger font, goes on over more lines.
    m_title->setWordWrap(true);
    m_value->setObjectName(QStringLiteral("rowValue"));
    m_value->setWordWrap(true);
    // One font for both, so aligning their tops lines up their first baselines.
    row->addWidget(m_title, 0, Qt::AlignLeft | Qt::AlignTop);
    row->addWidget(m_value, 1, Qt::AlignTop);
}

// The label is the only store of the value: value() reads back what was set here.
void SecurityStatusRow::setValue(const QString &value)
{
    m_value->setText(value);
}

QString SecurityStatusRow::title() const
{
    return m_title->text();
}

QString SecurityStatusRow::value() const
{
    return m_value->text();
}

// Builds the header and the sections from top to bottom. The view model is kept by reference and
// its address goes into the lambdas below, so it has to outlive the page.
SecurityStatusView::SecurityStatusView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
{
    setObjectName(QStringLiteral("SecurityStatusView"));
    QVBoxLayout *body = PageLayout::scrolling(this);
    body->setSpacing(18);

    auto *header = new QHBoxLayout;
    const QFont titleFont = DesignSystem::titleFont(2);
    // The icon's square is as high as a line of the title font, so it grows with the title when
    // the font is larger.
    const int side = QFontMetrics(titleFont).height();
    auto *icon = new StatusIcon(side, side, this);
    icon->set(QStringLiteral("lock.shield"));
    QLabel *title = Labels::title(QStringLiteral("安全状态 / 隐私状态"), this, 2);
    title->setObjectName(QStringLiteral("pageTitle"));
    QPushButton *refresh = Buttons::labeled(QStringLiteral("刷新"), QStringLiteral("arrow.clockwise"), this);
    refresh->setObjectName(QStringLiteral("refreshButton"));
    LauncherViewModel *vm = &m_viewModel;
    // The page is the connection's context, so the connection ends with the page.
    connect(refresh, &QPushButton::clicked, this, [vm] { vm->refreshSecurityStatus(); });
    header->addWidget(icon);
    header->addWidget(title);
    header->addStretch();
    header->addWidget(refresh);
    body->addLayout(header);

    // Each section is already watching the view model when the refresh at the end is requested, so
    // a change announced during that call is not missed.
    body->addWidget(encryptionSection());
    body->addWidget(hubSection());
    body->addWidget(tempFileSection());
    body->addWidget(syncthingSection());
    body->addWidget(aiSection());
    // Takes up the spare height, so the sections stay together at the top of a tall window.
    body->addStretch();

    // Each creation of the page asks for a fresh report, whether or not one is loaded.
    m_viewModel.refreshSecurityStatus();
}

namespace {

// One titled group: its rows in order, then an optional extra line.
class StatusSection
{
public:
    // The object is only a builder that lives on the stack of the section method. The widgets it
    // makes belong to the group box, and the box to the parent, so they stay when the builder
    // goes. Rows are kept in the order of their titles, which is the order follow() fills them in.
    StatusSection(QWidget *parent, const QString &title, const char *name, const QStringList &rowTitles)
        : m_box(new QGroupBox(title, parent))
    {
        m_box->setObjectName(QString::fromLatin1(name));
        m_content = new QVBoxLayout(m_box);
        m_content->setSpacing(10);
        m_content->setContentsMargins(12, 4 + 8, 12, 12);
        for (const QString &rowTitle : rowTitles) {
            auto *row = new SecurityStatusRow(rowTitle, m_box);
            m_content->addWidget(row);
            m_rows << row;
        }
    }

    // Adds the line at the end of the box, so it stands below the rows made in the constructor.
    // The caller keeps the pointer and updates the note from its own values function.
    ClippedLabel *addNote(const char *name, Tone tone)
    {
        ClippedLabel *label = noteLine(m_box, name, tone);
        m_content->addWidget(label);
        return label;
    }

    // One value per row, in order; a row without a value is left out.
    using Values = QList<std::optional<QString>>;

    // Runs values now and whenever one of the signals announces a change.
    void follow(LauncherViewModel *vm, std::initializer_list<void (LauncherViewModel::*)()> changes,
                std::function<Values()> values) const
    {
        // A copy of the pointers, because the builder is gone by the time a later signal runs the
        // lambda. The rows themselves are children of the box that is passed as the watch's first
        // argument.
        const QList<SecurityStatusRow *> rows = m_rows;
        Bindings::watch(m_box, vm, changes, [rows, values = std::move(values)] {
            // Called once per run, so all rows of the section show the same reading of the view
            // model.
            const Values shown = values();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                // QList::value() gives an empty optional for an index past the end, so a list
                // shorter than the rows hides the remaining rows instead of reading out of range.
                const std::optional<QString> value = shown.value(i);
                rows[i]->setVisible(value.has_value());
                // A hidden row is emptied too, so value() does not return an outdated text for it.
                rows[i]->setValue(value.value_or(QString()));
            }
        });
    }

    // What the section methods return to the constructor, which puts it into the page's layout.
    QGroupBox *box() const { return m_box; }

private:
    QGroupBox *m_box;
    QVBoxLayout *m_content;
    QList<SecurityStatusRow *> m_rows;
};

} // namespace

QWidget *SecurityStatusView::encryptionSection()
{
    StatusSection section(this, QStringLiteral("聊天加密"), "encryptionSection",
                          {QStringLiteral("当前模式"), QStringLiteral("direct encrypted v2"),
                           QStringLiteral("group encrypted v1"), QStringLiteral("Replay protection")});
    LauncherViewModel *vm = &m_viewModel;
    section.follow(vm, {&LauncherViewModel::securityStatusChanged}, [vm]() -> StatusSection::Values {
        // Read anew in each run and used only within it; the reference is not kept between
        // signals.
        const SecurityEncryptionStatus &encryption = vm->securityStatus().encryption;
        return {encryption.currentMode, pick(encryption.directEncryptedV2, "可用", "不可用"),
                pick(encryption.groupEncryptedV1, "可用", "不可用"), pick(encryption.replayProtection, "启用", "未启用")};
    });
    return section.box();
}

QWidget *SecurityStatusView::hubSection()
{
    StatusSection section(this, QStringLiteral("Hub 本地化"), "hubSection",
                          {QStringLiteral("Hub 目录"), QStringLiteral("当前 Hub 主机"), QStringLiteral("Admin 初始化"),
                           QStringLiteral("设备注册"), QStringLiteral("离线密文队列"), QStringLiteral("本机设备")});
    LauncherViewModel *vm = &m_viewModel;
    // Two signals, because the last row comes from the device summary and the five before it from
    // the Hub status. Without the second one a changed fingerprint would stay unseen until the Hub
    // status changed.
    section.follow(vm, {&LauncherViewModel::hubAdminStatusChanged, &LauncherViewModel::deviceSummaryChanged},
                   [vm]() -> StatusSection::Values {
                       const HubAdminStatus &hub = vm->hubAdminStatus();
                       return {orNone(hub.status.hubDir),
                               pick(hub.localHubRunning, "是", "否"),
                               pick(hub.status.adminInitialized, "是", "否"),
                               QString::number(hub.status.deviceCount),
                               QString::number(hub.status.offlineQueueCount),
                               orNone(vm->deviceSummary().deviceFingerprint)};
                   });
    return section.box();
}

QWidget *SecurityStatusView::tempFileSection()
{
    StatusSection section(this, QStringLiteral("临时文件服务"), "tempFileSection",
                          {QStringLiteral("状态"), QStringLiteral("URL"), QStringLiteral("默认过期"),
                           QStringLiteral("Hub 密文数量")});
    ClippedLabel *message = section.addNote("tempFileMessage", Tone::secondary);
    LauncherViewModel *vm = &m_viewModel;
    section.follow(vm, {&LauncherViewModel::securityStatusChanged}, [vm, message]() -> StatusSection::Values {
        const SecurityTempFileStatus &files = vm->securityStatus().tempFiles;
        // The note is updated inside the values function, so it changes in the same run as the
        // rows and needs no watch of its own.
        showNote(message, files.message);
        // The lifetime arrives in seconds and is shown in minutes: 3600 reads as 60 分钟.
        return {files.label, orNone(files.url), ttlLabel(files.ttlSeconds), QString::number(files.fileCount)};
    });
    return section.box();
}

QWidget *SecurityStatusView::syncthingSection()
{
    StatusSection section(this, QStringLiteral("Syncthing API"), "syncthingSection",
                          {QStringLiteral("状态"), QStringLiteral("API Key"), QStringLiteral("Device ID")});
    ClippedLabel *error = section.addNote("syncthingError", Tone::red);
    LauncherViewModel *vm = &m_viewModel;
    // The key row depends on the saved settings and the other rows on the report, so each source
    // needs its signal.
    section.follow(vm, {&LauncherViewModel::securityStatusChanged, &LauncherViewModel::syncthingSettingsChanged},
                   [vm, error]() -> StatusSection::Values {
                       // An empty optional means there is no Syncthing status: the state then
                       // reads 未检测, the device ID is the placeholder and the error line is hidden.
                       // The key row is independent of it and is filled either way.
                       const std::optional<SyncthingStatus> &syncthing = vm->securityStatus().syncthing;
                       showNote(error, syncthing ? syncthing->error.value_or(QString()) : QString());
                       // Only whether a key is saved; the key itself never reaches a widget.
                       return {syncthing ? syncthing->label() : QStringLiteral("未检测"),
                               pick(!vm->syncthingSettings().apiKey.isEmpty(), "已配置", "未配置"),
                               syncthing ? orNone(syncthing->deviceId.value_or(QString())) : none};
                   });
    return section.box();
}

QWidget *SecurityStatusView::aiSection()
{
    StatusSection section(this, QStringLiteral("AI Provider"), "aiSection",
                          {QStringLiteral("状态"), QStringLiteral("Provider"), QStringLiteral("类型"),
                           QStringLiteral("API Key"), QStringLiteral("模型"), QStringLiteral("自动加载"),
                           QStringLiteral("模型 Key"), QStringLiteral("最近文件摘要")});
    LauncherViewModel *vm = &m_viewModel;
    // The last row is taken from the view model's latest file summary and not from the report,
    // hence the second signal.
    section.follow(vm, {&LauncherViewModel::securityStatusChanged, &LauncherViewModel::lastAIFileSummaryChanged},
                   [vm]() -> StatusSection::Values {
                       const SecurityAIStatus &ai = vm->securityStatus().ai;
                       // The LM Studio rows only for exactly its provider type.
                       const bool lmStudio = ai.providerType == QLatin1String("lm_studio");
                       // An absent key and an empty one are treated alike: both lead to the text
                       // that says the Model field is used.
                       const QString key = ai.lmstudioModelKey.value_or(QString());
                       const std::optional<LastAIFileSummary> &last = vm->lastAIFileSummary();
                       // For another provider type the two LM Studio rows get std::nullopt, so
                       // follow() hides them while the row after them keeps its position. An
                       // automatic loading setting that is absent counts as on. The last row joins
                       // three texts, such as "a.txt -> P / local", or says there is none yet.
                       return {pick(ai.configured, "已配置", "未配置"),
                               ai.providerLabel,
                               providerLocation(ai.providerLocation),
                               pick(ai.hasApiKey, "已配置", "未配置"),
                               orNone(ai.model),
                               lmStudio ? std::optional(pick(ai.autoLoadLocalModel.value_or(true), "开启", "关闭"))
                                        : std::nullopt,
                               lmStudio ? std::optional(key.isEmpty() ? QStringLiteral("使用 Model 字段") : key)
                                        : std::nullopt,
                               last ? last->fileName + QStringLiteral(" -> ") + last->providerLabel
                                          + QStringLiteral(" / ") + last->providerLocation
                                    : QStringLiteral("暂无")};
                   });
    return section.box();
}
