/*
 * Builds three group boxes, for the API settings, the connection state and this machine's device
 * ID, around one LauncherViewModel. Buttons call the view model and take no result; answers come
 * back as change signals whose watchers rewrite the labels. Two statuses feed the page: the badge,
 * error and hint prefer the last test, while the version and device ID come from the detection
 * alone. Whether the typed key is readable is the view's own state and is not passed on.
 */
#include "SyncthingView.h"

#include "IconLabel.h"
#include "stores/LauncherViewModel.h"
#include "support/NumberText.h"
#include "views/components/Bindings.h"
#include "views/components/BusyIndicator.h"
#include "views/components/Buttons.h"
#include "views/components/FocusKeeper.h"
#include "views/components/ClippedLabel.h"
#include "views/components/IconProvider.h"
#include "views/components/Labels.h"
#include "views/components/PageLayout.h"
#include "views/components/Stepper.h"
#include "views/shell/PageContext.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Stands in for an empty base URL in two places, as the field's placeholder and as the URL in the
// status section. Neither use writes it into the settings.
const auto defaultBaseUrl = QStringLiteral("http://127.0.0.1:8384");

// Emptiness on this page is zero characters: blanks count as content.
bool hasText(const std::optional<QString> &text)
{
    // The optional is tested first because reading through an empty one is undefined. A present
    // but empty string gives false as well.
    return text && !text->isEmpty();
}

// Returns the box and hands out its inner layout through content, which must not be null. The
// parent owns the box, and the box owns the layout.
QGroupBox *groupBox(const QString &title, const QString &objectName, QWidget *parent, int spacing,
                    QVBoxLayout **content)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(objectName);
    auto *stack = new QVBoxLayout(box);
    stack->setSpacing(spacing);
    // Starts from the style's own margins and changes only the top, so a style with 9 on each side
    // gets 13 there and keeps 9 elsewhere.
    QMargins margins = stack->contentsMargins();
    margins.setTop(margins.top() + 4);
    stack->setContentsMargins(margins);
    *content = stack;
    return box;
}

QGridLayout *grid(QVBoxLayout *content, int rowSpacing)
{
    auto *layout = new QGridLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(14);
    layout->setVerticalSpacing(rowSpacing);
    // Column 1 takes the spare width, so the controls grow while the titles in column 0 keep their
    // natural width.
    layout->setColumnStretch(1, 1);
    content->addLayout(layout);
    return layout;
}

// The title is the control's buddy, the name a screen reader calls it by.
void addGridRow(QGridLayout *layout, const QString &title, QWidget *control)
{
    // Read once, before anything is added: placing the label makes the grid grow, so a second
    // rowCount call would put the control one row lower. An empty grid already counts one row, so
    // the first pair lands in row 1.
    const int row = layout->rowCount();
    QLabel *label = Labels::secondary(title);
    label->setBuddy(control);
    layout->addWidget(label, row, 0, Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(control, row, 1, Qt::AlignVCenter);
}

ClippedLabel *messageLine(const QString &objectName, DesignSystem::Tone tone)
{
    ClippedLabel *label = ClippedLabel::forMessage();
    label->setObjectName(objectName);
    // Lets the user select an error or hint with the mouse and copy it.
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DesignSystem::setForeground(label, tone);
    return label;
}

// What the API Key row says about the keys; never a key itself.
QString savedKeyLabel(const LauncherViewModel &vm)
{
    // A typed key is reported ahead of a saved one. With a saved key, typing "abc" shows the
    // pending text, and clearing the field returns to "已配置".
    if (!vm.syncthingAPIKeyInput().isEmpty())
        return QStringLiteral("待保存/测试的新 Key");
    if (!vm.syncthingSettings().apiKey.isEmpty())
        return QStringLiteral("已配置");
    return QStringLiteral("未配置");
}

// The badge, error and hint follow the last test when there is one, else the detection.
const std::optional<SyncthingStatus> &shownStatus(const LauncherViewModel &vm)
{
    // The choice goes by whether a test status exists, not by how the test ended, so a failed test
    // hides a successful detection. The result is empty only when both are.
    return vm.syncthingTestStatus() ? vm.syncthingTestStatus() : vm.syncthingStatus();
}

// Folds three cases, no detection, no ID and an empty ID, into nullopt, so the caller has a single
// check to make. The test status is not consulted.
std::optional<QString> detectedDeviceId(const LauncherViewModel &vm)
{
    const std::optional<SyncthingStatus> &status = vm.syncthingStatus();
    if (status && hasText(status->deviceId))
        return status->deviceId;
    return std::nullopt;
}

} // namespace

// Maps a state name to a symbol and tone by exact, case-sensitive comparison. "connected" gives
// the green check mark, "api_unconfigured" an orange warning and "csrf_error" a red one.
SyncthingView::StateStyle SyncthingView::styleForState(const QString &state)
{
    using DesignSystem::Tone;
    const QString warning = QStringLiteral("exclamationmark.triangle.fill");
    if (state == QLatin1String("connected"))
        return {QStringLiteral("checkmark.circle.fill"), Tone::green};
    if (state == QLatin1String("api_unconfigured"))
        return {warning, Tone::orange};
    // Static, so the list is built on the first call that gets this far and then reused.
    static const QStringList failures{"api_key_error", "csrf_error", "not_running", "connection_failed",
                                      "not_installed"};
    if (failures.contains(state))
        return {warning, Tone::red};
    // A state not named above still gets the warning symbol, but in the muted tone, so a new state
    // name shows up without being presented as a failure.
    return {warning, Tone::secondary};
}

SyncthingView::SyncthingView(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_viewModel(context.viewModel)
{
    setObjectName(QStringLiteral("SyncthingView"));
    QVBoxLayout *column = PageLayout::scrolling(this);
    column->setSpacing(18);
    // The sections appear in the order they are added, and the stretch after them takes the
    // remaining height.
    column->addWidget(apiSection());
    column->addWidget(statusSection());
    column->addWidget(deviceSection());
    column->addStretch();
}

QGroupBox *SyncthingView::apiSection()
{
    LauncherViewModel *vm = &m_viewModel;
    // Filled in by groupBox on the next line; everything in the section is then added to it.
    QVBoxLayout *content = nullptr;
    QGroupBox *box = groupBox(QStringLiteral("Syncthing API"), QStringLiteral("apiSection"), this, 12, &content);
    QGridLayout *rows = grid(content, 10);

    auto *baseUrl = new QLineEdit(box);
    baseUrl->setObjectName(QStringLiteral("baseUrlField"));
    // Seen only while the field is empty. The setting stays an empty string and does not take this
    // value.
    baseUrl->setPlaceholderText(defaultBaseUrl);
    Bindings::bindText(baseUrl, vm, &LauncherViewModel::syncthingSettingsChanged,
                       Bindings::field(vm, &LauncherViewModel::syncthingSettings,
                                       &LauncherViewModel::setSyncthingSettings, &SyncthingSettings::baseUrl));
    addGridRow(rows, QStringLiteral("API URL"), baseUrl);

    // Only a newly typed key sits here; the saved one never reaches a widget.
    auto *keyRow = new QWidget(box);
    auto *keyLayout = new QHBoxLayout(keyRow);
    keyLayout->setContentsMargins(0, 0, 0, 0);
    m_apiKeyField = new QLineEdit(keyRow);
    m_apiKeyField->setObjectName(QStringLiteral("apiKeyField"));
    m_apiKeyField->setPlaceholderText(QStringLiteral("留空则使用已保存的 API Key"));
    // The row's title has the container as its buddy, not this field, so the field needs an
    // accessible name of its own.
    m_apiKeyField->setAccessibleName(QStringLiteral("API Key"));
    // Bound to a property of its own and not to the apiKey member of the settings, so typing here
    // does not overwrite the saved key. This separation is what lets savedKeyLabel tell a pending
    // key from a stored one.
    Bindings::bindText(m_apiKeyField, vm, &LauncherViewModel::syncthingAPIKeyInputChanged,
                       Bindings::property(vm, &LauncherViewModel::syncthingAPIKeyInput,
                                          &LauncherViewModel::setSyncthingAPIKeyInput));
    m_showKeyButton = Buttons::iconOnly(QStringLiteral("eye"), QStringLiteral("显示 API Key"), keyRow);
    m_showKeyButton->setObjectName(QStringLiteral("showAPIKeyButton"));
    connect(m_showKeyButton, &QToolButton::clicked, this, [this] { setShowAPIKey(!m_showAPIKey); });
    keyLayout->addWidget(m_apiKeyField, 1);
    keyLayout->addWidget(m_showKeyButton);
    addGridRow(rows, QStringLiteral("API Key"), keyRow);
    // Called only after both the field and the button exist, since it changes both. The page
    // therefore opens with the key masked and the button offering to show it.
    setShowAPIKey(false);

    // Runs from half a second to thirty seconds in half-second steps, so the timeout cannot be set
    // to zero here. One decimal is enough to show each step exactly.
    auto *timeout = new Stepper(0.5, 30.0, 0.5,
                                [](double seconds) { return NumberText::fixed(seconds, 1) + QStringLiteral(" 秒"); },
                                box);
    timeout->setObjectName(QStringLiteral("timeoutStepper"));
    Bindings::bindStepper(timeout, vm, &LauncherViewModel::syncthingSettingsChanged,
                          Bindings::field(vm, &LauncherViewModel::syncthingSettings,
                                          &LauncherViewModel::setSyncthingSettings, &SyncthingSettings::timeoutSeconds));
    addGridRow(rows, QStringLiteral("超时"), timeout);

    // How to get a key.
    auto *howTo = new QVBoxLayout;
    howTo->setSpacing(4);
    auto *howToTitle =
        new IconLabel(QStringLiteral("如何获取 API Key"), QStringLiteral("key"), DesignSystem::Tone::secondary, box);
    howToTitle->setObjectName(QStringLiteral("howToTitle"));
    QFont subheadline = DesignSystem::bodyFont();
    subheadline.setWeight(QFont::DemiBold);
    // Goes through IconLabel's own method because that also rebuilds the key symbol at the height
    // of the new font.
    howToTitle->setTextFont(subheadline);
    QLabel *howToText =
        Labels::selectable(QStringLiteral("打开 Syncthing Web UI，进入 Actions / Settings / GUI，复制 API Key。"), box);
    howToText->setObjectName(QStringLiteral("howToText"));
    howToText->setWordWrap(true);
    DesignSystem::setForeground(howToText, DesignSystem::Tone::secondary);
    howTo->addWidget(howToTitle);
    howTo->addWidget(howToText);
    content->addLayout(howTo);

    auto *buttons = new QHBoxLayout;
    QPushButton *save = Buttons::labeled(QStringLiteral("保存"), QStringLiteral("square.and.arrow.down"), box);
    save->setObjectName(QStringLiteral("saveSyncthingButton"));
    connect(save, &QPushButton::clicked, vm, [vm] { vm->saveSyncthingSettings(); });
    QPushButton *test = Buttons::labeled(QStringLiteral("测试连接"), QStringLiteral("network"), box);
    test->setObjectName(QStringLiteral("testSyncthingButton"));
    // The button is disabled while a test runs, which would otherwise make Qt pass the keyboard
    // focus to another widget.
    FocusKeeper::keepOnPage(test);
    connect(test, &QPushButton::clicked, vm, [vm] { vm->testSyncthingConnection(); });
    QPushButton *open = Buttons::labeled(QStringLiteral("打开 Web UI"), QStringLiteral("safari"), box);
    open->setObjectName(QStringLiteral("openWebUIButton"));
    // The view model opens only an http or https address.
    connect(open, &QPushButton::clicked, vm, [vm] { vm->openSyncthingWebUI(); });
    auto *busy = new BusyIndicator(box);
    busy->setObjectName(QStringLiteral("syncthingTestBusy"));
    // Both widgets follow the one flag, so the button cannot start a second test while the
    // indicator is showing, and both return to rest when the flag clears.
    Bindings::watch(this, vm, {&LauncherViewModel::isSyncthingTestingChanged}, [vm, test, busy] {
        test->setEnabled(!vm->isSyncthingTesting());
        busy->setVisible(vm->isSyncthingTesting());
    });
    buttons->addWidget(save);
    buttons->addWidget(test);
    buttons->addWidget(open);
    // Placed after the buttons, so its appearing and disappearing does not shift them.
    buttons->addWidget(busy);
    buttons->addStretch();
    content->addLayout(buttons);
    return box;
}

// Sets the flag and everything that depends on it together, so they cannot drift apart. The
// button's text, icon, tooltip and accessible name describe what the next click will do: while the
// key is readable, they offer to hide it.
void SyncthingView::setShowAPIKey(bool show)
{
    m_showAPIKey = show;
    // Changes only how the text is drawn; the typed key and its binding are unaffected.
    m_apiKeyField->setEchoMode(show ? QLineEdit::Normal : QLineEdit::Password);
    const QString help = show ? QStringLiteral("隐藏 API Key") : QStringLiteral("显示 API Key");
    m_showKeyButton->setText(show ? QStringLiteral("隐藏") : QStringLiteral("显示"));
    m_showKeyButton->setIcon(IconProvider::icon(show ? QStringLiteral("eye.slash") : QStringLiteral("eye"),
                                                m_showKeyButton, QPalette::ButtonText));
    Labels::setToolTip(m_showKeyButton, help);
    m_showKeyButton->setAccessibleName(help);
}

// Splits the updates into three watchers by the data they read, so a keystroke in the key field
// refreshes the key state and URL without touching the badge.
QGroupBox *SyncthingView::statusSection()
{
    LauncherViewModel *vm = &m_viewModel;
    QVBoxLayout *content = nullptr;
    QGroupBox *box = groupBox(QStringLiteral("连接状态"), QStringLiteral("statusSection"), this, 10, &content);

    // The starting symbol and tone are those styleForState gives for "api_unconfigured", the state
    // also assumed when there is no status.
    auto *badge = new IconLabel(QString(), QStringLiteral("exclamationmark.triangle.fill"), DesignSystem::Tone::orange, box);
    badge->setObjectName(QStringLiteral("syncthingStateBadge"));
    badge->setTextFont(DesignSystem::headlineFont());
    content->addWidget(badge);

    QGridLayout *rows = grid(content, 8);
    QLabel *keyState = Labels::plain(QString(), box);
    keyState->setObjectName(QStringLiteral("apiKeyState"));
    addGridRow(rows, QStringLiteral("API Key"), keyState);
    QLabel *version = Labels::plain(QString(), box);
    version->setObjectName(QStringLiteral("syncthingVersion"));
    addGridRow(rows, QStringLiteral("版本"), version);
    QLabel *url = Labels::selectable(QString(), box);
    url->setObjectName(QStringLiteral("syncthingUrl"));
    addGridRow(rows, QStringLiteral("URL"), url);

    ClippedLabel *testMessage = messageLine(QStringLiteral("syncthingTestMessage"), DesignSystem::Tone::secondary);
    ClippedLabel *error = messageLine(QStringLiteral("syncthingError"), DesignSystem::Tone::red);
    ClippedLabel *hint = messageLine(QStringLiteral("syncthingRepairHint"), DesignSystem::Tone::secondary);
    content->addWidget(testMessage);
    content->addWidget(error);
    content->addWidget(hint);

    // Listens to both statuses because shownStatus may pick either one, and a test result that
    // appears or goes away can change the pick.
    Bindings::watch(this, vm, {&LauncherViewModel::syncthingStatusChanged, &LauncherViewModel::syncthingTestStatusChanged},
                    [vm, badge, version, error, hint] {
                        const std::optional<SyncthingStatus> &shown = shownStatus(*vm);
                        // Having no status at all counts as unconfigured, which gives an orange
                        // badge; an empty state name would fall through to the muted tone.
                        const QString state = shown ? shown->state : QStringLiteral("api_unconfigured");
                        const StateStyle style = styleForState(state);
                        badge->setText(shown ? shown->label() : QStringLiteral("未配置"));
                        badge->setSystemImage(style.systemImage);
                        badge->setTone(style.tone);

                        // The version comes from the detection even when the badge shows a test,
                        // so the two can describe different moments. A missing or empty version
                        // reads "-".
                        const std::optional<SyncthingStatus> &detected = vm->syncthingStatus();
                        version->setText(detected && hasText(detected->version) ? *detected->version
                                                                                : QStringLiteral("-"));
                        // shown is checked first, as its error may be read only when there is a
                        // status. Without an error the label is both emptied and hidden, so no old
                        // message stays behind and no blank line is left.
                        const bool hasError = shown && hasText(shown->error);
                        error->setFullText(hasError ? *shown->error : QString());
                        error->setVisible(hasError);
                        const bool hasHint = shown && hasText(shown->repairHint);
                        hint->setFullText(hasHint ? *shown->repairHint : QString());
                        hint->setVisible(hasHint);
                    });
    // The key state depends on the typed key and on the saved one, so it needs both signals. The
    // URL depends only on the settings and is simply set again to the same text when a key is
    // typed.
    Bindings::watch(this, vm, {&LauncherViewModel::syncthingSettingsChanged, &LauncherViewModel::syncthingAPIKeyInputChanged},
                    [vm, keyState, url] {
                        keyState->setText(savedKeyLabel(*vm));
                        const QString baseUrl = vm->syncthingSettings().baseUrl;
                        // Shows the default address when none is configured, matching the
                        // placeholder in the field above.
                        url->setText(baseUrl.isEmpty() ? defaultBaseUrl : baseUrl);
                    });
    Bindings::watch(testMessage, vm, {&LauncherViewModel::syncthingTestMessageChanged}, [vm, testMessage] {
        testMessage->setFullText(vm->syncthingTestMessage());
        testMessage->setVisible(!vm->syncthingTestMessage().isEmpty());
    });
    return box;
}

QGroupBox *SyncthingView::deviceSection()
{
    LauncherViewModel *vm = &m_viewModel;
    QVBoxLayout *content = nullptr;
    QGroupBox *box = groupBox(QStringLiteral("本机 Device ID"), QStringLiteral("deviceSection"), this, 10, &content);

    QLabel *deviceId = Labels::selectable(QString(), box);
    deviceId->setObjectName(QStringLiteral("syncthingDeviceId"));
    deviceId->setFont(DesignSystem::monospacedFont());
    deviceId->setWordWrap(true);
    content->addWidget(deviceId);

    auto *buttons = new QHBoxLayout;
    QPushButton *copy = Buttons::labeled(QStringLiteral("复制 Device ID"), QStringLiteral("doc.on.doc"), box);
    copy->setObjectName(QStringLiteral("copyDeviceIdButton"));
    // No text is passed along, so the view model supplies the ID itself and the label's substitute
    // text is not what gets copied.
    connect(copy, &QPushButton::clicked, vm, [vm] { vm->copySyncthingDeviceID(); });
    QPushButton *refresh = Buttons::labeled(QStringLiteral("刷新 Device ID"), QStringLiteral("arrow.clockwise"), box);
    refresh->setObjectName(QStringLiteral("refreshDeviceIdButton"));
    // Starts a whole detection, not just a read of the ID, so the version and badge in the status
    // section may change with it.
    connect(refresh, &QPushButton::clicked, vm, [vm] { vm->detectSyncthing(); });
    buttons->addWidget(copy);
    buttons->addWidget(refresh);
    buttons->addStretch();
    content->addLayout(buttons);

    // Follows the detection signal alone, in line with detectedDeviceId, so a connection test does
    // not alter this section.
    Bindings::watch(this, vm, {&LauncherViewModel::syncthingStatusChanged}, [vm, deviceId, copy] {
        const std::optional<QString> id = detectedDeviceId(*vm);
        deviceId->setText(id ? *id : QStringLiteral("尚未读取到 Device ID"));
        // Without an ID there is nothing to copy, so the button stays disabled until a detection
        // brings one.
        copy->setEnabled(id.has_value());
    });
    return box;
}
