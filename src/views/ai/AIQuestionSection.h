#pragma once

#include "models/AIQuestionModels.h"

#include <QWidget>

struct PageContext;

// Questions over the selected project's documents: the conversation picker and its
// actions, the messages of the conversation, the question field and the cited sources.
class AIQuestionSection final : public QWidget
{
    Q_OBJECT

public:
    explicit AIQuestionSection(const PageContext &context, QWidget *parent = nullptr);

    // The title, or the id of an untitled conversation.
    static QString entryText(const AIConversationSummary &conversation);
    // Only the exact role "user" is the user's side.
    static bool isUserMessage(const AIConversationMessage &message) { return message.role == u"user"; }
};
