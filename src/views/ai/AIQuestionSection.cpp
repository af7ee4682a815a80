/*
 * Builds the question area from top to bottom: conversation picker with its actions, messages,
 * question field, and the sources of the last answer. The conversations, messages, question text
 * and sources live in the view model; the widgets send requests to it and are refreshed by its
 * signals. The picker and the question field work in both directions, so each needs a guard that
 * keeps a refresh from being taken for a person's input.
 */
#include "AIQuestionSection.h"

#include "AIHeading.h"
#include "AIQuestionEdit.h"
#include "AISourceRow.h"
#include "AITintedPanel.h"
#include "stores/LauncherViewModel.h"
#include "views/components/Bindings.h"
#include "views/components/Buttons.h"
#include "views/components/FocusKeeper.h"
#include "views/components/Labels.h"
#include "views/components/RowList.h"
#include "views/shell/PageContext.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

using namespace DesignSystem;
using VM = LauncherViewModel;

namespace {

QWidget *bubble(const AIConversationMessage &message)
{
    const bool user = AIQuestionSection::isUserMessage(message);
    // Made without a parent, since it is handed to the message list, which asks for one such
    // widget per message.
    auto *panel = new AITintedPanel(user ? Tone::accent : Tone::secondary, 0.08);
    panel->setObjectName(QStringLiteral("messageBubble"));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(4);
    QLabel *speaker = Labels::caption(user ? QStringLiteral("我") : QStringLiteral("AI"), panel);
    speaker->setObjectName(QStringLiteral("messageSpeaker"));
    QFont semibold = speaker->font();
    semibold.setWeight(QFont::DemiBold);
    speaker->setFont(semibold);
    // The content exactly as stored: never markup, never a looked-up text.
    QLabel *content = Labels::selectable(message.content, panel);
    content->setObjectName(QStringLiteral("messageContent"));
    content->setWordWrap(true);
    column->addWidget(speaker);
    column->addWidget(content);
    return panel;
}

} // namespace

QString AIQuestionSection::entryText(const AIConversationSummary &conversation)
{
    // A conversation without a title is listed by its id, so that it can still be told apart from
    // the others.
    return conversation.title.isEmpty() ? conversation.conversationId : conversation.title;
}

AIQuestionSection::AIQuestionSection(const PageContext &context, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("AIQuestionSection"));
    VM *vm = &context.viewModel;
    auto *section = new QVBoxLayout(this);
    section->setContentsMargins(0, 0, 0, 0);
    section->setSpacing(8);

    // Header: the conversation picker and its actions.
    auto *header = new QHBoxLayout;
    header->addWidget(new AIHeading(QStringLiteral("RAG 问答"), QStringLiteral("bubble.left.and.text.bubble.right"),
                                    headlineFont(), Tone::accent, this));
    header->addSpacing(12);
    QLabel *title = Labels::plain(QStringLiteral("对话"), this);
    header->addWidget(title);
    auto *picker = new QComboBox(this);
    title->setBuddy(picker);
    picker->setObjectName(QStringLiteral("conversationPicker"));
    picker->setAccessibleName(QStringLiteral("对话"));
    picker->setMaximumWidth(300);
    picker->setMinimumWidth(180);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    header->addWidget(picker);
    // Shared by the list refresh, the selection signal and the choice handler. An empty id finds
    // the new-conversation entry; an id that is not in the list gives -1 and shows none.
    auto showSelection = [vm, picker] {
        const QSignalBlocker blocker(picker);
        picker->setCurrentIndex(picker->findData(vm->aiSelectedConversationID()));
    };
    Bindings::watch(picker, vm, {&VM::aiConversationsChanged}, [vm, picker, showSelection] {
        // Adding the first entry to an empty box moves the index from -1 to 0, which the handler
        // below would take for a request to start a new conversation. The blocker inside
        // showSelection puts back the state it found, so signals stay blocked until this one ends.
        const QSignalBlocker blocker(picker);
        picker->clear();
        picker->addItem(QStringLiteral("新对话"), QString());
        for (const AIConversationSummary &conversation : vm->aiConversations())
            picker->addItem(entryText(conversation), conversation.conversationId);
        showSelection();
    });
    Bindings::watch(picker, vm, {&VM::aiSelectedConversationIDChanged}, showSelection);
    // Only a person's choice acts (every other change runs under the blocker), and it acts
    // through the view model, which then sets the selection the picker shows.
    connect(picker, &QComboBox::currentIndexChanged, picker, [vm, picker, showSelection](int index) {
        // No entry is current, so there is nothing to load or start.
        if (index < 0)
            return;
        const QString conversationID = picker->itemData(index).toString();
        // The empty id belongs to the first entry, which stands for a conversation that does not
        // exist yet.
        if (conversationID.isEmpty())
            vm->startNewAIConversation();
        else
            vm->loadAIConversation(conversationID);
        // Puts the box back on what the view model has selected now. If the chosen conversation
        // becomes the selected one only later, the selection signal moves the box then.
        showSelection();
    });
    Bindings::takeAssistiveChoices(picker);

    QPushButton *start = Buttons::labeled(QStringLiteral("新建"), QStringLiteral("plus"), this);
    start->setObjectName(QStringLiteral("newConversationButton"));
    connect(start, &QPushButton::clicked, vm, [vm] { vm->startNewAIConversation(); });
    QPushButton *clear = Buttons::labeled(QStringLiteral("清空"), QStringLiteral("clear"), this);
    clear->setObjectName(QStringLiteral("clearConversationButton"));
    connect(clear, &QPushButton::clicked, vm, [vm] { vm->clearAIConversation(); });
    QPushButton *remove = Buttons::labeled(QStringLiteral("删除"), QStringLiteral("trash"), this);
    remove->setObjectName(QStringLiteral("deleteConversationButton"));
    connect(remove, &QPushButton::clicked, vm, [vm] { vm->deleteAIConversation(); });
    // Clearing and deleting need a selected conversation; starting a new one does not, so that
    // button is left out.
    Bindings::watch(this, vm, {&VM::aiSelectedConversationIDChanged}, [vm, clear, remove] {
        const bool selected = !vm->aiSelectedConversationID().isEmpty();
        clear->setEnabled(selected);
        remove->setEnabled(selected);
    });
    for (QPushButton *button : {start, clear, remove})
        header->addWidget(button);
    header->addStretch();
    section->addLayout(header);

    // Messages: part of the page, not a scroller of their own.
    auto *messages = new RowList({.spacing = 8}, this);
    messages->setObjectName(QStringLiteral("messageList"));
    section->addWidget(messages);
    Bindings::watch(messages, vm, {&VM::aiChatMessagesChanged}, [vm, messages] {
        const QList<AIConversationMessage> &shown = vm->aiChatMessages();
        messages->showItems(shown, [](const AIConversationMessage &message) { return bubble(message); });
        // An empty list is hidden, so the column leaves no spacing for it between the header and
        // the question.
        messages->setVisible(!shown.isEmpty());
    });

    // The question.
    auto *questionRow = new QHBoxLayout;
    auto *question = new AIQuestionEdit(this);
    question->setObjectName(QStringLiteral("questionField"));
    question->setPlaceholderText(QStringLiteral("向当前项目文档库提问"));
    question->setAccessibleName(question->placeholderText());
    Bindings::watch(question, vm, {&VM::aiQuestionChanged}, [vm, question] {
        // Typing comes back here through setAiQuestion and its signal. Without this check the text
        // would be set again while typing, and the cursor would jump to the end.
        if (question->toPlainText() == vm->aiQuestion())
            return;
        // Keeps textChanged from writing the same text back to the view model. The field's height
        // still follows, since that signal comes from the document layout, a separate object.
        const QSignalBlocker blocker(question);
        question->setPlainText(vm->aiQuestion());
        question->moveCursor(QTextCursor::End);
    });
    connect(question, &QPlainTextEdit::textChanged, vm, [vm, question] { vm->setAiQuestion(question->toPlainText()); });
    connect(question, &AIQuestionEdit::submitted, vm, [vm] { vm->askAIQuestion(); });
    QPushButton *ask = Buttons::labeled(QStringLiteral("提问"), QStringLiteral("paperplane"), this);
    ask->setObjectName(QStringLiteral("askButton"));
    FocusKeeper::keepOnPage(ask);
    connect(ask, &QPushButton::clicked, vm, [vm] { vm->askAIQuestion(); });
    // Asking needs a chosen project and no AI work under way, hence the two signals.
    Bindings::watch(ask, vm, {&VM::isAIWorkingChanged, &VM::aiSelectedGroupIDChanged}, [vm, ask] {
        ask->setEnabled(!vm->isAIWorking() && !vm->aiSelectedGroupID().isEmpty());
    });
    questionRow->addWidget(question, 1);
    questionRow->addWidget(ask);
    section->addLayout(questionRow);

    // The sources of the last answer.
    auto *sources = new QWidget(this);
    sources->setObjectName(QStringLiteral("answerSources"));
    auto *sourceColumn = new QVBoxLayout(sources);
    sourceColumn->setContentsMargins(0, 0, 0, 0);
    sourceColumn->setSpacing(6);
    QLabel *sourcesTitle = Labels::caption(QStringLiteral("来源"), sources);
    QFont semibold = sourcesTitle->font();
    semibold.setWeight(QFont::DemiBold);
    sourcesTitle->setFont(semibold);
    sourceColumn->addWidget(sourcesTitle);
    auto *sourceRows = new RowList({.spacing = 6}, sources);
    sourceColumn->addWidget(sourceRows);
    section->addWidget(sources);
    // The constructor's argument is a reference, but the rows are built whenever the sources
    // change, so the handler below carries its own copy.
    const PageContext rowContext = context;
    Bindings::watch(sources, vm, {&VM::aiAnswerSourcesChanged}, [vm, sources, sourceRows, rowContext] {
        const QList<AIRAGSource> &shown = vm->aiAnswerSources();
        sourceRows->showItems(shown, [&](const AIRAGSource &source) -> QWidget * { return new AISourceRow(rowContext, source); });
        // The title and the rows share this widget, so the heading disappears together with the
        // last source.
        sources->setVisible(!shown.isEmpty());
    });
}
