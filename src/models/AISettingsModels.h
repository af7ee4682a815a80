#pragma once

#include "support/RecordDecoder.h"

#include <QString>

// The model provider settings of one profile. The only tolerant AI record: a key that is
// missing or null keeps the built-in default, which the member initialisers hold.
struct AISettings
{
    QString providerType;
    QString baseUrl;
    QString model;
    QString apiKey; // as reported; never shown and never sent back
    double timeoutSeconds = 20.0;
    qint64 maxFileBytes = 204800;
    qint64 maxDocumentBytes = 1048576;
    bool autoLoadLocalModel = true;
    QString lmstudioModelKey;
    QString lmsPath;
    qint64 ragMaxContextChars = 12000;
    qint64 ragMaxChunks = 8;
    qint64 conversationRecentTurns = 6;
    bool embeddingEnabled = false;
    QString embeddingModel;

    // The built-in defaults: every field at its initialiser.
    static AISettings makeDefault() { return AISettings{}; }

    // "本地", "远程" or "未知": where the provider runs, judged from its type and base URL.
    QString providerLocation() const;
    // "Ollama", "LM Studio", "OpenAI-compatible", or "未选择" for any other type.
    static QString providerLabel(const QString &providerType);

    bool operator==(const AISettings &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{fieldOr("providerType", &AISettings::providerType),
                          fieldOr("baseUrl", &AISettings::baseUrl),
                          fieldOr("model", &AISettings::model),
                          fieldOr("apiKey", &AISettings::apiKey),
                          fieldOr("timeoutSeconds", &AISettings::timeoutSeconds),
                          fieldOr("maxFileBytes", &AISettings::maxFileBytes),
                          fieldOr("maxDocumentBytes", &AISettings::maxDocumentBytes),
                          fieldOr("autoLoadLocalModel", &AISettings::autoLoadLocalModel),
                          fieldOr("lmstudioModelKey", &AISettings::lmstudioModelKey),
                          fieldOr("lmsPath", &AISettings::lmsPath),
                          fieldOr("ragMaxContextChars", &AISettings::ragMaxContextChars),
                          fieldOr("ragMaxChunks", &AISettings::ragMaxChunks),
                          fieldOr("conversationRecentTurns", &AISettings::conversationRecentTurns),
                          fieldOr("embeddingEnabled", &AISettings::embeddingEnabled),
                          fieldOr("embeddingModel", &AISettings::embeddingModel)};
    }
};

// The answer of a connection test.
struct AITestResult
{
    QString status;
    QString reply;

    bool operator==(const AITestResult &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("status", &AITestResult::status), field("reply", &AITestResult::reply)};
    }
};

// What the last file summary was made with; built by the view model, never read from a reply.
struct LastAIFileSummary
{
    QString providerLabel;
    QString providerType;
    QString providerLocation;
    QString fileName;
    QString relativePath;
    double summarizedAt = 0;

    bool operator==(const LastAIFileSummary &) const = default;
};
