/*
 * Builds the settings form as a two-column grid and binds each field to one member of the view
 * model's AI settings, apart from the typed key, which has a property of its own. The helpers at
 * the top make the bound steppers and text fields and turn byte counts into readable titles.
 * Fields write straight into the settings in memory; saving is a separate request. One watch shows
 * or hides the LM Studio rows and the remote warning, and a last one compares snapshots of the
 * settings to decide when defaults are applied and when the settings count as edited.
 */
#include "AIProviderSection.h"

#include "AIStatusIcon.h"
#include "AIValueWatch.h"
#include "stores/LauncherViewModel.h"
#include "support/NumberText.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/FlowLayout.h"
#include "views/components/FocusKeeper.h"
#include "views/components/ClippedLabel.h"
#include "views/components/Labels.h"
#include "views/shell/PageContext.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>

#include <cmath>
#include <tuple>

using namespace DesignSystem;

namespace {

using VM = LauncherViewModel;

// A stepper's value as a whole number; anything that is none shows as 0 rather than
// reaching an undefined conversion.
qint64 wholeNumber(double value)
{
    // The largest qint64 is about 9.22e18, and converting a double beyond the range is undefined,
    // so the limit sits just below it. Within the range the fraction is cut off: 7.9 gives 7,
    // while NaN and infinity give 0.
    if (!std::isfinite(value) || std::fabs(value) >= 9.2e18)
        return 0;
    return static_cast<qint64>(value);
}

Stepper::Formatter counted(const QString &prefix)
{
    // The prefix is captured by value because the formatter is used long after this call. With the
    // prefix "Chunk " a value of 6 reads "Chunk 6".
    return [prefix](double value) { return prefix + QString::number(wholeNumber(value)); };
}

Stepper::Formatter kilobytes(const QString &prefix)
{
    return [prefix](double value) {
        // Whole-number division rounds down: 17408 bytes read 17 KB, and 1536 bytes read 1 KB.
        return prefix + QString::number(wholeNumber(value) / 1024) + QStringLiteral(" KB");
    };
}

// T follows the member, so the same helper serves the timeout, a double, and the whole-number
// limits. The binding is made from the getter and setter of the whole settings value plus the
// member, which is why aiSettingsChanged is the one signal used for them all.
template <typename T>
Stepper *stepper(QWidget *parent, VM *vm, const char *name, T AISettings::*member, double minimum, double maximum,
                 double step, Stepper::Formatter title)
{
    auto *control = new Stepper(minimum, maximum, step, std::move(title), parent);
    control->setObjectName(QString::fromLatin1(name));
    // The size hint is the widest the control gets, so it is not stretched when a line has room to
    // spare.
    control->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    Bindings::bindStepper(control, vm, &VM::aiSettingsChanged,
                          Bindings::field(vm, &VM::aiSettings, &VM::setAiSettings, member));
    return control;
}

QLineEdit *textField(QWidget *parent, VM *vm, const char *name, const QString &placeholder,
                     QString AISettings::*member)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(placeholder);
    Bindings::bindText(edit, vm, &VM::aiSettingsChanged, Bindings::field(vm, &VM::aiSettings, &VM::setAiSettings, member));
    return edit;
}

// Without margins, so that the contents line up with the other controls in the grid column.
QHBoxLayout *row()
{
    auto *layout = new QHBoxLayout;
    layout->setContentsMargins(0, 0, 0, 0);
    return layout;
}

// The values whose change marks the settings as edited. The LM Studio fields count only
// while their rows are shown, and a provider change has a reaction of its own.
struct WatchedSettings
{
    // Kept apart from the common values because a change here asks for provider defaults and does
    // not by itself mark an edit.
    QString providerType;
    // The order is fixed by of() below: address, model, timeout, file limit, document limit,
    // context size, chunks, turns. A further setting that should count as an edit has to be added
    // in both places.
    std::tuple<QString, QString, double, qint64, qint64, qint64, qint64, qint64> common;
    // Recorded with the snapshot, so that a comparison knows whether the LM Studio rows were
    // visible before and after the change.
    bool lmStudioShown = false;
    std::tuple<bool, QString, QString> lmStudio;

    static WatchedSettings of(const AISettings &s)
    {
        return {s.providerType,
                {s.baseUrl, s.model, s.timeoutSeconds, s.maxFileBytes, s.maxDocumentBytes, s.ragMaxContextChars,
                 s.ragMaxChunks, s.conversationRecentTurns},
                s.providerType == u"lm_studio",
                {s.autoLoadLocalModel, s.lmstudioModelKey, s.lmsPath}};
    }
    bool operator==(const WatchedSettings &) const = default;
};

} // namespace

QString AIProviderSection::remoteWarningText()
{
    return QStringLiteral("远程或位置未知的 provider 会收到：提问时检索命中的片段和最近对话；项目说明的索引 metadata"
                          "（勾选“包含部分文件内容”时还有文件片段）；摘要文件时所选文件的内容（按文件上限截断）。");
}

bool AIProviderSection::showsRemoteWarning(const QString &providerLocation)
{
    // The match is exact; any other text, an empty one included, hides the warning.
    return providerLocation == u"远程" || providerLocation == u"未知";
}

AIProviderSection::AIProviderSection(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AIProviderSection"));
    VM *vm = &context.viewModel;
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(1, 1);
    // The next free grid row. It is advanced by addRow and by the two rows placed by hand further
    // down, so the rows appear in the order of the code.
    int line = 0;
    // The row's title is its control's buddy, the name a screen reader calls it by; Qt
    // finds a buddy only beside its control, so a named control sits in the grid itself.
    auto addRow = [&](const QString &label, QWidget *control, Qt::Alignment alignment = {}) {
        QLabel *title = Labels::secondary(label, this);
        title->setBuddy(control);
        grid->addWidget(title, line, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(control, line, 1, alignment);
        ++line;
        // Handed back so that a caller can hide the title together with its control.
        return title;
    };
    auto holder = [this](QHBoxLayout *layout) {
        auto *widget = new QWidget(this);
        widget->setLayout(layout);
        return widget;
    };

    auto *provider = new QComboBox(this);
    provider->setObjectName(QStringLiteral("providerPicker"));
    provider->setAccessibleName(QStringLiteral("Provider"));
    provider->setMaximumWidth(260);
    provider->setMinimumWidth(200);
    // The second argument is what ends up in providerType. "lm_studio" is also compared in
    // WatchedSettings and in the visibility watch below, so these places have to agree.
    provider->addItem(QStringLiteral("未选择"), QString());
    provider->addItem(QStringLiteral("Ollama"), QStringLiteral("ollama"));
    provider->addItem(QStringLiteral("LM Studio"), QStringLiteral("lm_studio"));
    provider->addItem(QStringLiteral("OpenAI-compatible"), QStringLiteral("openai_compatible"));
    Bindings::bindChoice(provider, vm, &VM::aiSettingsChanged,
                         Bindings::field(vm, &VM::aiSettings, &VM::setAiSettings, &AISettings::providerType));
    addRow(QStringLiteral("Provider"), provider, Qt::AlignLeft | Qt::AlignVCenter);

    addRow(QStringLiteral("Base URL"),
           textField(this, vm, "baseUrlField", QStringLiteral("http://127.0.0.1:11434"), &AISettings::baseUrl));
    addRow(QStringLiteral("Model"), textField(this, vm, "modelField", QStringLiteral("model name"), &AISettings::model));

    auto *autoLoad = new QCheckBox(QStringLiteral("自动启动并加载本机模型"), this);
    autoLoad->setObjectName(QStringLiteral("autoLoadToggle"));
    Bindings::bindCheck(autoLoad, vm, &VM::aiSettingsChanged,
                        Bindings::field(vm, &VM::aiSettings, &VM::setAiSettings, &AISettings::autoLoadLocalModel));
    // Collects the titles and controls of three rows, six widgets, which are shown and hidden
    // together.
    QList<QWidget *> lmStudioRow;
    lmStudioRow << addRow(QStringLiteral("LM Studio"), autoLoad) << autoLoad;
    QLineEdit *modelKey = textField(this, vm, "lmStudioModelKeyField", QStringLiteral("留空则使用 Model 字段"),
                                    &AISettings::lmstudioModelKey);
    lmStudioRow << addRow(QStringLiteral("模型 Key"), modelKey) << modelKey;
    QLineEdit *lmsPath = textField(this, vm, "lmsPathField", QStringLiteral("自动查找 lms"), &AISettings::lmsPath);
    lmStudioRow << addRow(QStringLiteral("lms 路径"), lmsPath) << lmsPath;

    // A typed key only: a saved key is never shown, and typing one is no settings edit.
    auto *apiKey = new QLineEdit(this);
    apiKey->setObjectName(QStringLiteral("apiKeyField"));
    apiKey->setEchoMode(QLineEdit::Password);
    apiKey->setPlaceholderText(QStringLiteral("可选，留空则不修改"));
    Bindings::bindText(apiKey, vm, &VM::aiAPIKeyInputChanged,
                       Bindings::property(vm, &VM::aiAPIKeyInput, &VM::setAiAPIKeyInput));
    addRow(QStringLiteral("API Key"), apiKey);

    // Rows of steppers: one line where they fit, more where they do not (a larger font).
    const auto steppers = [this] { return FlowLayout::row(this, 16, 8); };
    FlowLayout *limits = steppers();
    // The timeout is a double, shown without decimals: 30 reads "超时 30 秒".
    limits->addWidget(stepper(this, vm, "timeoutStepper", &AISettings::timeoutSeconds, 2, 120, 1, [](double value) {
        return QStringLiteral("超时 ") + NumberText::fixed(value, 0) + QStringLiteral(" 秒");
    }));
    // Limits are kept in bytes and shown in KB: this one runs from 1 to 1024 KB in steps of 16,
    // the next from 1 to 2048 KB in steps of 64.
    limits->addWidget(stepper(this, vm, "fileLimitStepper", &AISettings::maxFileBytes, 1024, 1048576, 16384,
                              kilobytes(QStringLiteral("文件 "))));
    limits->addWidget(stepper(this, vm, "libraryLimitStepper", &AISettings::maxDocumentBytes, 1024, 2097152, 65536,
                              kilobytes(QStringLiteral("文档库 "))));
    // The grid takes the widget that carries the flow layout, not the layout itself, so the title
    // can have it as its buddy.
    addRow(QStringLiteral("限制"), limits->parentWidget());

    FlowLayout *rag = steppers();
    rag->addWidget(stepper(this, vm, "contextStepper", &AISettings::ragMaxContextChars, 2000, 40000, 1000,
                           counted(QStringLiteral("上下文 "))));
    rag->addWidget(stepper(this, vm, "chunksStepper", &AISettings::ragMaxChunks, 1, 20, 1, counted(QStringLiteral("Chunk "))));
    rag->addWidget(stepper(this, vm, "turnsStepper", &AISettings::conversationRecentTurns, 1, 20, 1,
                           counted(QStringLiteral("轮次 "))));
    // A plain label with no setting behind it.
    rag->addWidget(Labels::secondary(QStringLiteral("Embedding: 预留 / 未启用"), this));
    addRow(QStringLiteral("RAG"), rag->parentWidget());

    auto *actions = row();
    QPushButton *save = Buttons::labeled(QStringLiteral("保存配置"), QStringLiteral("square.and.arrow.down"), this);
    save->setObjectName(QStringLiteral("saveSettingsButton"));
    connect(save, &QPushButton::clicked, vm, [vm] { vm->saveAISettings(); });
    QPushButton *test = Buttons::labeled(QStringLiteral("测试连接"), QStringLiteral("network"), this);
    test->setObjectName(QStringLiteral("testConnectionButton"));
    // The button is disabled while AI work runs, and Qt moves the focus away from a widget that
    // becomes disabled.
    FocusKeeper::keepOnPage(test);
    connect(test, &QPushButton::clicked, vm, [vm] { vm->testAIConnection(); });
    QLabel *state = Labels::caption(QString(), this);
    state->setObjectName(QStringLiteral("settingsStateLine"));
    auto *testResult = new ClippedLabel(1, this);
    testResult->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    testResult->setObjectName(QStringLiteral("testResultLine"));
    testResult->setFont(captionFont());
    setForeground(testResult, Tone::secondary);
    actions->addWidget(save);
    actions->addWidget(test);
    actions->addWidget(state);
    // The only item with a stretch factor, so a visible result takes the spare width. While it is
    // hidden the stretch at the end takes it instead, and the buttons stay on the left.
    actions->addWidget(testResult, 1);
    actions->addStretch();
    // Placed without addRow because the row has no title; column 0 stays empty and the buttons
    // line up with the fields.
    grid->addWidget(holder(actions), line++, 1);

    auto *warning = new QWidget(this);
    warning->setObjectName(QStringLiteral("remoteWarning"));
    auto *warningRow = row();
    auto *warningIcon = new AIStatusIcon(warning);
    warningIcon->setSymbol(QStringLiteral("exclamationmark.triangle"), Tone::orange);
    QLabel *warningText = Labels::plain(remoteWarningText(), warning);
    warningText->setObjectName(QStringLiteral("remoteWarningText"));
    warningText->setWordWrap(true);
    setForeground(warningText, Tone::orange);
    // The text wraps over several lines, and the icon stays beside the first.
    warningRow->addWidget(warningIcon, 0, Qt::AlignTop);
    warningRow->addWidget(warningText, 1);
    warning->setLayout(warningRow);
    grid->addWidget(warning, line++, 1);

    Bindings::watch(this, vm, {&VM::aiSettingsChanged}, [vm, lmStudioRow, warning] {
        const bool lmStudio = vm->aiSettings().providerType == u"lm_studio";
        // Title and control go together: a grid row whose widgets are all hidden takes up no
        // height, so no gap is left.
        for (QWidget *widget : lmStudioRow)
            widget->setVisible(lmStudio);
        warning->setVisible(showsRemoteWarning(vm->aiSettings().providerLocation()));
    });
    Bindings::watch(this, vm, {&VM::isAIWorkingChanged}, [vm, test] { test->setEnabled(!vm->isAIWorking()); });
    Bindings::watch(this, vm, {&VM::aiSettingsDirtyChanged}, [vm, state] {
        state->setText(vm->aiSettingsDirty() ? QStringLiteral("未保存的配置会在调用前自动保存")
                                             : QStringLiteral("配置已同步"));
    });
    Bindings::watch(this, vm, {&VM::aiTestResultChanged}, [vm, testResult] {
        testResult->setFullText(vm->aiTestResult());
        // An empty result hides the line, so it takes no room in the row until there is something
        // to tell.
        testResult->setVisible(!vm->aiTestResult().isEmpty());
    });

    // Values, not edits, mark the settings as changed: the view model's own writes while
    // the page is shown count too.
    AIValueWatch::onChange<WatchedSettings>(
        this, vm, {&VM::aiSettingsChanged}, [vm] { return WatchedSettings::of(vm->aiSettings()); },
        [vm](const WatchedSettings &previous, const WatchedSettings &current) {
            // Switching the provider asks for defaults only. Whether the settings also become
            // dirty is left to the comparison of the other values below.
            if (previous.providerType != current.providerType)
                vm->applyAIProviderDefaultsIfNeeded();
            // The rows must be visible on both sides of the change. Going from "ollama" to
            // "lm_studio" gives false and true, so it is no edit; a new lms path typed under LM
            // Studio gives true twice and different values, so it is one.
            const bool lmStudioEdited =
                previous.lmStudioShown && current.lmStudioShown && previous.lmStudio != current.lmStudio;
            // Only ever sets the flag. Putting an old value back is a change as well and does not
            // clear it.
            if (previous.common != current.common || lmStudioEdited)
                vm->setAiSettingsDirty(true);
        });
}
