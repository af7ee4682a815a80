/*
 * Plain records for questions put to a model: stored conversations and their messages, the chunks
 * retrieved for an answer, and the answer with the retrieval, provider and privacy details that go
 * with it. AIRAGAnswerResult gathers the others by value, apart from the conversation summary, so
 * the types it holds are defined before it. Each struct lists its members under text keys in
 * fields() and has a memberwise operator==; a new member joins the comparison by itself but must
 * be added to fields() by hand.
 */
#pragma once

#include "support/RecordDecoder.h"

#include <QList>
#include <QString>

#include <optional>

// One stored message of a conversation; a role other than "user" is the model's side.
struct AIConversationMessage
{
    QString messageId;
    QString conversationId;
    QString role;
    QString content;
    double createdAt = 0;

    // The messageId alone, so messages of one conversation have to differ in it to be told apart;
    // conversationId plays no part.
    QString id() const { return messageId; }

    bool operator==(const AIConversationMessage &) const = default;
    // The keys are literals, independent of the member names, so a renamed member keeps its key
    // unless the literal is changed too.
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("messageId", &AIConversationMessage::messageId),
                          field("conversationId", &AIConversationMessage::conversationId),
                          field("role", &AIConversationMessage::role),
                          field("content", &AIConversationMessage::content),
                          field("createdAt", &AIConversationMessage::createdAt)};
    }
};

// Describes a conversation without holding its messages: messageCount is a stored number, not the
// length of a list here.
struct AIConversationSummary
{
    QString conversationId;
    QString profile;
    QString groupId;
    QString projectId;
    QString providerType;
    QString model;
    QString title;
    double createdAt = 0;
    double updatedAt = 0;
    qint64 messageCount = 0;

    // Stays the same as the conversation grows: summaries with 4 and 6 messages share an id yet
    // compare unequal, so look a conversation up by id and detect a change by operator==.
    QString id() const { return conversationId; }

    bool operator==(const AIConversationSummary &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("conversationId", &AIConversationSummary::conversationId),
                          field("profile", &AIConversationSummary::profile),
                          field("groupId", &AIConversationSummary::groupId),
                          field("projectId", &AIConversationSummary::projectId),
                          field("providerType", &AIConversationSummary::providerType),
                          field("model", &AIConversationSummary::model),
                          field("title", &AIConversationSummary::title),
                          field("createdAt", &AIConversationSummary::createdAt),
                          field("updatedAt", &AIConversationSummary::updatedAt),
                          field("messageCount", &AIConversationSummary::messageCount)};
    }
};

// One retrieved chunk: a cited source of an answer or a hit of a library search.
struct AIRAGSource
{
    std::optional<QString> kind;
    // Text, not a number: sorted as it stands, "10" comes before "2", so convert it first where
    // numeric order matters.
    std::optional<QString> sourceIndex;
    QString fileId;
    QString sourceId;
    // Not given for every chunk, hence the fallback in id(). Two chunks of one source that both
    // lack it get the same id.
    std::optional<QString> chunkId;
    std::optional<QString> projectId;
    std::optional<QString> groupId;
    QString relativePath;
    QString absolutePath;
    std::optional<QString> fileName;
    std::optional<QString> extension;
    std::optional<qint64> size;
    QString sha256;
    qint64 mtimeNs = 0;
    // Optional so that index 0 is not mistaken for a missing index.
    std::optional<qint64> chunkIndex;
    // Plain, unlike the character range below: a default 0 cannot be told from a 0 that was given,
    // whereas charStart holding 0 differs from charStart holding nothing.
    qint64 lineStart = 0;
    qint64 lineEnd = 0;
    std::optional<qint64> charStart;
    std::optional<qint64> charEnd;
    std::optional<qint64> tokenEstimate;
    QString snippet;
    // Compared exactly by operator==, so the same chunk retrieved with 0.81 and then 0.82 gives
    // two unequal records with one id.
    double score = 0;

    // The chunk id when one was sent (an empty one included), else the source id.
    QString id() const;

    bool operator==(const AIRAGSource &) const = default;
    // Optional and plain members are listed alike; whether a member can be absent follows from its
    // type, which the member pointer carries along.
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("kind", &AIRAGSource::kind),
                          field("sourceIndex", &AIRAGSource::sourceIndex),
                          field("fileId", &AIRAGSource::fileId),
                          field("sourceId", &AIRAGSource::sourceId),
                          field("chunkId", &AIRAGSource::chunkId),
                          field("projectId", &AIRAGSource::projectId),
                          field("groupId", &AIRAGSource::groupId),
                          field("relativePath", &AIRAGSource::relativePath),
                          field("absolutePath", &AIRAGSource::absolutePath),
                          field("fileName", &AIRAGSource::fileName),
                          field("extension", &AIRAGSource::extension),
                          field("size", &AIRAGSource::size),
                          field("sha256", &AIRAGSource::sha256),
                          field("mtimeNs", &AIRAGSource::mtimeNs),
                          field("chunkIndex", &AIRAGSource::chunkIndex),
                          field("lineStart", &AIRAGSource::lineStart),
                          field("lineEnd", &AIRAGSource::lineEnd),
                          field("charStart", &AIRAGSource::charStart),
                          field("charEnd", &AIRAGSource::charEnd),
                          field("tokenEstimate", &AIRAGSource::tokenEstimate),
                          field("snippet", &AIRAGSource::snippet),
                          field("score", &AIRAGSource::score)};
    }
};

// How the sources of an answer were found. The counts stand by themselves: nothing here ties
// sourceCount to the length of the answer's source list.
struct AIRAGRetrieval
{
    QString mode;
    QString query;
    qint64 candidateCount = 0;
    qint64 sourceCount = 0;

    bool operator==(const AIRAGRetrieval &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("mode", &AIRAGRetrieval::mode), field("query", &AIRAGRetrieval::query),
                          field("candidateCount", &AIRAGRetrieval::candidateCount),
                          field("sourceCount", &AIRAGRetrieval::sourceCount)};
    }
};

struct AIRAGProvider
{
    QString providerType;
    QString baseUrl;
    QString model;
    // Tells only whether there is a key; the key itself has no member here, so this record cannot
    // pass it on.
    bool hasApiKey = false;

    bool operator==(const AIRAGProvider &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("providerType", &AIRAGProvider::providerType),
                          field("baseUrl", &AIRAGProvider::baseUrl), field("model", &AIRAGProvider::model),
                          field("hasApiKey", &AIRAGProvider::hasApiKey)};
    }
};

// Every flag starts at false. For the two "no" flags that means nothing is ruled out, so a default
// policy must not be read as a promise that commands or changes to files are excluded.
struct AIRAGPrivacyPolicy
{
    QString scope;
    QString uploadPolicy;
    bool noCommandExecution = false;
    bool noFileModification = false;
    bool embeddingEnabled = false;

    bool operator==(const AIRAGPrivacyPolicy &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("scope", &AIRAGPrivacyPolicy::scope),
                          field("uploadPolicy", &AIRAGPrivacyPolicy::uploadPolicy),
                          field("noCommandExecution", &AIRAGPrivacyPolicy::noCommandExecution),
                          field("noFileModification", &AIRAGPrivacyPolicy::noFileModification),
                          field("embeddingEnabled", &AIRAGPrivacyPolicy::embeddingEnabled)};
    }
};

// The answer to one question, with the exchange as it was stored.
struct AIRAGAnswerResult
{
    QString answer;
    QString conversationId;
    // Either message may be absent while answer still holds text, so test both before reading
    // them.
    std::optional<AIConversationMessage> userMessage;
    std::optional<AIConversationMessage> assistantMessage;
    // Empty by default, and an empty list is a valid value: an answer need not cite a source.
    QList<AIRAGSource> sources;
    AIRAGRetrieval retrieval;
    AIRAGProvider provider;
    AIRAGPrivacyPolicy privacyPolicy;

    bool operator==(const AIRAGAnswerResult &) const = default;
    // The nested records appear under one key each; their own keys come from their own fields(),
    // so a change inside AIRAGProvider needs no edit here.
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("answer", &AIRAGAnswerResult::answer),
                          field("conversationId", &AIRAGAnswerResult::conversationId),
                          field("userMessage", &AIRAGAnswerResult::userMessage),
                          field("assistantMessage", &AIRAGAnswerResult::assistantMessage),
                          field("sources", &AIRAGAnswerResult::sources),
                          field("retrieval", &AIRAGAnswerResult::retrieval),
                          field("provider", &AIRAGAnswerResult::provider),
                          field("privacyPolicy", &AIRAGAnswerResult::privacyPolicy)};
    }
};
