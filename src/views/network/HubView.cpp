/*
 * Builds a scrolling page of three cards and ties their controls to the LauncherViewModel, which
 * holds all the data shown. Edits pass through the bindings into the view model's launcher
 * settings, while saving, probing and discovering start from button clicks and report back through
 * change signals. A new discovery result replaces the Hub rows and then marks the one in use; a
 * settings change leaves the rows alone and only moves the mark.
 */
#include "HubView.h"

#include "FormRows.h"
#include "IconLabel.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/FocusKeeper.h"
#include "views/components/ClippedLabel.h"
#include "views/components/PageLayout.h"
#include "views/shell/PageContext.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <initializer_list>

namespace {

// Shown in place of a count when the list of found Hubs is empty. It has static storage, so the
// lambda in buildDiscovery can use it without capturing it.
const auto noHubsFound = QStringLiteral("同一局域网 UDP broadcast，手动地址保底");

// Each value serves as both the item's text and its data, so the user reads the very string that
// the setting holds. The values are read as Latin-1, so a literal with other characters would come
// out garbled. The box has no parent until it is added to a form.
QComboBox *picker(const QString &objectName, std::initializer_list<const char *> values)
{
    auto *combo = new QComboBox;
    combo->setObjectName(objectName);
    for (const char *value : values)
        combo->addItem(QString::fromLatin1(value), QString::fromLatin1(value));
    // Fits the box to its widest item, so "CRITICAL" is not cut while "INFO" is selected.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    return combo;
}

// The fallback title is for display only: the record given to the view model keeps its empty name.
// A name made of blanks is not empty and is shown as it is.
QString hubTitle(const HubDiscoveryResult &hub)
{
    return hub.hubName.isEmpty() ? QStringLiteral("Quillmesh Hub") : hub.hubName;
}

// Port 9000 and version "1.2" give the address followed by "  temp:9000  1.2". An empty version
// leaves the two blanks at the end.
QString hubDetail(const HubDiscoveryResult &hub)
{
    return hub.address + QStringLiteral("  temp:") + QString::number(hub.tempFilePort) + QStringLiteral("  ")
        + hub.version;
}

// One discovered Hub: its name and addresses, then the current mark or the use button.
class HubRow final : public QWidget
{
public:
    // The mark and the button both start out unhidden, so a new row needs a markCurrent call
    // before it is right. The click handler keeps a reference to the view model, which must
    // therefore outlive the row.
    HubRow(const HubDiscoveryResult &hub, LauncherViewModel &viewModel, QWidget *parent)
        : QWidget(parent)
        , m_address(hub.address)
    {
        setObjectName(QStringLiteral("hubRow"));
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 4, 0, 4);
        auto *text = new QVBoxLayout;
        text->setSpacing(3);
        QLabel *name = Labels::headline(hubTitle(hub));
        name->setObjectName(QStringLiteral("hubName"));
        QLabel *detail = Labels::caption(hubDetail(hub));
        detail->setObjectName(QStringLiteral("hubDetail"));
        text->addWidget(name);
        text->addWidget(detail);
        row->addLayout(text);
        // Pushes what follows to the right edge. A hidden widget takes no room in a layout, so the
        // mark and the button appear in the same place.
        row->addStretch();
        m_current = new IconLabel(QStringLiteral("当前"), QStringLiteral("checkmark.circle.fill"),
                                  DesignSystem::Tone::green, this);
        m_current->setObjectName(QStringLiteral("currentMark"));
        m_use = Buttons::labeled(QStringLiteral("使用"), QStringLiteral("arrow.right.circle"), this);
        m_use->setObjectName(QStringLiteral("useHubButton"));
        row->addWidget(m_current);
        row->addWidget(m_use);
        // The row's own copy of the record: the list may be replaced while the job runs.
        connect(m_use, &QPushButton::clicked, this, [&viewModel, hub] { viewModel.useDiscoveredHub(hub); });
    }

    // Exact text comparison: a different case or a blank makes another address.
    void markCurrent(const QString &hubAddress)
    {
        const bool current = m_address == hubAddress;
        // Exactly one of the two is unhidden after this. Editing one character of the configured
        // address turns the mark back into the button, and restoring it brings the mark back.
        m_current->setVisible(current);
        m_use->setVisible(!current);
    }

private:
    QString m_address;
    IconLabel *m_current;
    QPushButton *m_use;
};

} // namespace

HubView::HubView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
{
    setObjectName(QStringLiteral("HubView"));
    QVBoxLayout *column = PageLayout::scrolling(this);
    // The order of these three calls is the order of the cards down the page.
    buildSettings(column);
    buildDiscovery(column);
    buildProfile(column);
    // Takes the height left over, so the cards stay at the top instead of spreading out.
    column->addStretch();
}

// The three controls share one settings record and one change signal; each binding names the
// single member it edits. A further setting needs its own member pointer here.
void HubView::buildSettings(QVBoxLayout *column)
{
    LauncherViewModel *vm = &m_viewModel;
    LauncherCard *card = FormRows::section(QStringLiteral("Hub 配置"), column, this);
    QFormLayout *form = FormRows::form(card);

    QComboBox *transport = picker(QStringLiteral("transportPicker"), {"network", "memory"});
    Bindings::bindChoice(transport, vm, &LauncherViewModel::launcherSettingsChanged,
                         Bindings::field(vm, &LauncherViewModel::launcherSettings,
                                         &LauncherViewModel::setLauncherSettings, &ProfileLauncherSettings::transport));
    FormRows::addRow(form, QStringLiteral("传输模式"), transport);

    auto *address = new QLineEdit(this);
    address->setObjectName(QStringLiteral("hubAddressField"));
    // The same signal also drives refreshCurrentMarks, which is how typing in this field moves the
    // mark in the discovery card.
    Bindings::bindText(address, vm, &LauncherViewModel::launcherSettingsChanged,
                       Bindings::field(vm, &LauncherViewModel::launcherSettings,
                                       &LauncherViewModel::setLauncherSettings, &ProfileLauncherSettings::hubAddress));
    FormRows::addRow(form, QStringLiteral("Hub 地址"), address);

    QComboBox *logLevel = picker(QStringLiteral("logLevelPicker"), {"DEBUG", "INFO", "WARNING", "ERROR", "CRITICAL"});
    Bindings::bindChoice(logLevel, vm, &LauncherViewModel::launcherSettingsChanged,
                         Bindings::field(vm, &LauncherViewModel::launcherSettings,
                                         &LauncherViewModel::setLauncherSettings, &ProfileLauncherSettings::logLevel));
    FormRows::addRow(form, QStringLiteral("日志级别"), logLevel);

    QHBoxLayout *buttons = FormRows::buttonRow(card->contentLayout());
    QPushButton *save = Buttons::labeled(QStringLiteral("保存"), QStringLiteral("square.and.arrow.down"), this);
    save->setObjectName(QStringLiteral("saveHubButton"));
    // The pointer is captured by value because the handler outlives this function and its local
    // variable.
    connect(save, &QPushButton::clicked, vm, [vm] { vm->saveLauncherSettings(); });
    QPushButton *probe =
        Buttons::labeled(QStringLiteral("测试连接"), QStringLiteral("antenna.radiowaves.left.and.right"), this);
    probe->setObjectName(QStringLiteral("probeHubButton"));
    // The call returns nothing to the page; the outcome arrives through hubProbeMessageChanged and
    // is shown in the label beside the button.
    connect(probe, &QPushButton::clicked, vm, [vm] { vm->probeHub(); });
    ClippedLabel *message = ClippedLabel::forMessage();
    message->setObjectName(QStringLiteral("hubProbeMessage"));
    DesignSystem::setForeground(message, DesignSystem::Tone::secondary);
    Bindings::watch(message, vm, {&LauncherViewModel::hubProbeMessageChanged},
                    [message, vm] { message->setFullText(vm->hubProbeMessage()); });
    buttons->addWidget(save);
    buttons->addWidget(probe);
    // The stretch gives the message the spare width, so the buttons keep their size however long
    // the text is.
    buttons->addWidget(message, 1);
}

void HubView::buildDiscovery(QVBoxLayout *column)
{
    LauncherViewModel *vm = &m_viewModel;
    LauncherCard *card = FormRows::section(QStringLiteral("局域网发现"), column, this);

    QHBoxLayout *header = FormRows::buttonRow(card->contentLayout());
    QPushButton *discover =
        Buttons::labeled(QStringLiteral("发现 Hub"), QStringLiteral("dot.radiowaves.left.and.right"), this);
    discover->setObjectName(QStringLiteral("discoverHubsButton"));
    // The button is disabled during a search, and Qt moves the keyboard focus away from a widget
    // that gets disabled.
    FocusKeeper::keepOnPage(discover);
    connect(discover, &QPushButton::clicked, vm, [vm] { vm->discoverHubs(); });
    // Text and enabled state are read from the view model, not switched by the click, so they also
    // follow a search started elsewhere and its end.
    Bindings::watch(discover, vm, {&LauncherViewModel::isDiscoveringHubsChanged}, [discover, vm] {
        const bool discovering = vm->isDiscoveringHubs();
        discover->setText(discovering ? QStringLiteral("发现中") : QStringLiteral("发现 Hub"));
        discover->setEnabled(!discovering);
    });
    QLabel *count = Labels::secondary();
    count->setObjectName(QStringLiteral("discoveryCount"));
    // Three Hubs read "3 个结果"; none shows the explanation instead of a zero.
    Bindings::watch(count, vm, {&LauncherViewModel::discoveredHubsChanged}, [count, vm] {
        const qsizetype hubs = vm->discoveredHubs().size();
        count->setText(hubs == 0 ? noHubsFound : QString::number(hubs) + QStringLiteral(" 个结果"));
    });
    header->addWidget(discover);
    header->addWidget(count, 1);

    QLabel *hint = Labels::secondary(
        QStringLiteral("远端电脑不需要启动本机 Hub；启动聊天客户端前会自动发现并连接主机 Hub。"));
    hint->setObjectName(QStringLiteral("discoveryHint"));
    hint->setWordWrap(true);
    card->addWidget(hint);

    // The rows get a layout of their own, so a rebuild can empty it without touching the header
    // and hint. It must exist before the watcher and the connection below, whose handlers use it.
    // With no spacing here, the rows' own margins of 4 leave 8 between neighbours.
    m_hubRows = new QVBoxLayout;
    m_hubRows->setContentsMargins(0, 0, 0, 0);
    m_hubRows->setSpacing(0);
    card->contentLayout()->addLayout(m_hubRows);
    Bindings::watch(this, vm, {&LauncherViewModel::discoveredHubsChanged}, [this] { rebuildHubRows(); });
    // The mark follows the address field as it is typed, before anything is saved.
    connect(vm, &LauncherViewModel::launcherSettingsChanged, this, &HubView::refreshCurrentMarks);
}

void HubView::buildProfile(QVBoxLayout *column)
{
    LauncherViewModel *vm = &m_viewModel;
    LauncherCard *card = FormRows::section(QStringLiteral("当前 Profile"), column, this);
    QLabel *name = Labels::plain();
    name->setObjectName(QStringLiteral("profileName"));
    auto *configDir = new ClippedLabel(2, this);
    configDir->setObjectName(QStringLiteral("profileConfigDir"));
    DesignSystem::setForeground(configDir, DesignSystem::Tone::secondary);
    // The profile is optional, so each text has a substitute for none being selected. The dash
    // stands for a missing profile, not for an empty directory.
    Bindings::watch(this, vm, {&LauncherViewModel::selectedProfileChanged}, [vm, name, configDir] {
        const std::optional<ProfileSummary> &profile = vm->selectedProfile();
        name->setText(profile ? profile->profile : QStringLiteral("未选择"));
        configDir->setFullText(profile ? profile->configDir : QStringLiteral("-"));
    });
    card->addWidget(name);
    card->addWidget(configDir);
}

// Replaces all rows instead of comparing the old list with the new one, so no row can keep
// outdated details.
void HubView::rebuildHubRows()
{
    // takeAt gives null once the layout is empty, which ends the loop. It hands over the item, so
    // this loop must free both the item and its widget.
    while (QLayoutItem *item = m_hubRows->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            // Out of the page at once; deleted once a click that may have led here is over.
            row->hide();
            row->setParent(nullptr);
            row->deleteLater();
        }
        // Deleting a layout item does not delete its widget, which is why the row is handled
        // separately above.
        delete item;
    }
    for (const HubDiscoveryResult &hub : m_viewModel.discoveredHubs())
        m_hubRows->addWidget(new HubRow(hub, m_viewModel, this));
    // New rows show both the mark and the button until this runs.
    refreshCurrentMarks();
}

// Changes visibility only, so it suits a call on each settings change. Two rows with the same
// address are both marked, and an empty list does nothing.
void HubView::refreshCurrentMarks()
{
    const QString address = m_viewModel.launcherSettings().hubAddress;
    for (int i = 0; i < m_hubRows->count(); ++i) {
        // HubRow has no Q_OBJECT, so qobject_cast cannot be used for it.
        if (auto *row = dynamic_cast<HubRow *>(m_hubRows->itemAt(i)->widget()))
            row->markCurrent(address);
    }
}
