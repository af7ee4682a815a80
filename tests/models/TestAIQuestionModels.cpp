/*
 * Tests how the question-and-answer records decode from JSON: a full answer with its nested
 * messages and sources, a source alone, and lists of conversations and messages. The payload
 * constants are paired with C++ values, and the larger ones are built from the smaller, so the
 * rows of decodes_data() can edit one part and expect the rest unchanged. Any edit to a base
 * record must be made on both sides. The identities test is separate: it checks which field each
 * record offers as its id.
 */
#include "DecodeCase.h"

#include "models/AIQuestionModels.h"

#include <QJsonArray>
#include <QTest>

using namespace DecodeCase;

// The list types are declared as well, because for conversations and messages the payload is the
// list itself, and the expected column holds that list in a variant.
Q_DECLARE_METATYPE(AIRAGAnswerResult)
Q_DECLARE_METATYPE(AIRAGSource)
Q_DECLARE_METATYPE(QList<AIConversationSummary>)
Q_DECLARE_METATYPE(QList<AIConversationMessage>)

namespace {

// A source with only its required keys; mtime_ns is near today's nanoseconds, beyond a double.
const QByteArray requiredSourceJson = R"({"file_id":"f1","source_id":"s1","relative_path":"docs/a.md",)"
                                      R"("absolute_path":"/p/docs/a.md","sha256":"ab","mtime_ns":1712345678123456789,)"
                                      R"("line_start":3,"line_end":9,"snippet":"text","score":2})";

// The C++ side of requiredSourceJson. Members not assigned here belong to keys the payload lacks,
// and must still be unset after decoding. The whole number 2 in the JSON is expected as the double
// 2.0.
AIRAGSource requiredSource()
{
    AIRAGSource s;
    s.fileId = QStringLiteral("f1");
    s.sourceId = QStringLiteral("s1");
    s.relativePath = QStringLiteral("docs/a.md");
    s.absolutePath = QStringLiteral("/p/docs/a.md");
    s.sha256 = QStringLiteral("ab");
    s.mtimeNs = Q_INT64_C(1712345678123456789);
    s.lineStart = 3;
    s.lineEnd = 9;
    s.snippet = QStringLiteral("text");
    s.score = 2.0;
    return s;
}

// Adds the optional keys to the values of the required-only source, with a different score. The
// cast keeps mtime_ns a 64-bit integer, as a double would round its last digits.
const QJsonObject fullSourceJson{
    {"kind", "chunk"},         {"source_index", "S1"},       {"file_id", "f1"},
    {"source_id", "s1"},       {"chunk_id", "c7"},           {"project_id", "p1"},
    {"group_id", "g1"},        {"relative_path", "docs/a.md"}, {"absolute_path", "/p/docs/a.md"},
    {"file_name", "a.md"},     {"extension", "md"},          {"size", 512},
    {"sha256", "ab"},          {"mtime_ns", qint64(1712345678123456789)}, {"chunk_index", 0},
    {"line_start", 3},         {"line_end", 9},              {"char_start", 10},
    {"char_end", 90},          {"token_estimate", 20},       {"snippet", "text"},
    {"score", 0.75}};

// Starts from requiredSource(), so the ids, paths, lines and mtime are written once and must stay
// the same in both JSON constants.
AIRAGSource fullSource()
{
    AIRAGSource s = requiredSource();
    s.kind = QStringLiteral("chunk");
    s.sourceIndex = QStringLiteral("S1");
    s.chunkId = QStringLiteral("c7");
    s.projectId = QStringLiteral("p1");
    s.groupId = QStringLiteral("g1");
    s.fileName = QStringLiteral("a.md");
    s.extension = QStringLiteral("md");
    s.size = 512;
    // Assigned although it is 0, because the key is present in fullSourceJson; requiredSource()
    // has no such key and leaves the member alone.
    s.chunkIndex = 0;
    s.charStart = 10;
    s.charEnd = 90;
    s.tokenEstimate = 20;
    // Replaces the 2.0 taken over from requiredSource(), matching the 0.75 in fullSourceJson.
    s.score = 0.75;
    return s;
}

// This object is the user message of the answer, the base of the assistant message and an item of
// the message list, so an edit here reaches three groups of payloads.
const QJsonObject messageJson{{"message_id", "m1"}, {"conversation_id", "c1"}, {"role", "user"},
                              {"content", "Why?"}, {"created_at", 1712345678.5}};
// Positional values in the member order of the struct, which is also the key order of messageJson.
const AIConversationMessage message{QStringLiteral("m1"), QStringLiteral("c1"), QStringLiteral("user"),
                                    QStringLiteral("Why?"), 1712345678.5};

// Copies messageJson and fullSourceJson during static initialisation, so it has to stay below
// both. The assistant message is an edited copy that keeps the conversation id and the time of the
// user message.
const QJsonObject answerJson{
    {"answer", "Because."},
    {"conversation_id", "c1"},
    {"user_message", messageJson},
    {"assistant_message", edited(messageJson, {{"message_id", "m2"}, {"role", "assistant"}, {"content", "Because."}})},
    {"sources", QJsonArray{fullSourceJson}},
    {"retrieval", QJsonObject{{"mode", "fts"}, {"query", "why"}, {"candidate_count", 12}, {"source_count", 1}}},
    {"provider", QJsonObject{{"provider_type", "ollama"}, {"base_url", "http://127.0.0.1:11434"},
                             {"model", "llama3"}, {"has_api_key", false}}},
    {"privacy_policy", QJsonObject{{"scope", "project"}, {"upload_policy", "local_only"},
                                   {"no_command_execution", true}, {"no_file_modification", true},
                                   {"embedding_enabled", false}}}};

// The C++ side of answerJson, put together from the same parts: message, an edited copy of it, and
// fullSource().
AIRAGAnswerResult answer()
{
    AIRAGAnswerResult a;
    a.answer = QStringLiteral("Because.");
    a.conversationId = QStringLiteral("c1");
    a.userMessage = message;
    a.assistantMessage = changed(message, [](AIConversationMessage &m) {
        m.messageId = QStringLiteral("m2");
        m.role = QStringLiteral("assistant");
        m.content = QStringLiteral("Because.");
    });
    a.sources = {fullSource()};
    // The last two numbers are the candidates and the sources. They differ, 12 and 1, so an
    // exchange of the two fields would show up as a mismatch.
    a.retrieval = {QStringLiteral("fts"), QStringLiteral("why"), 12, 1};
    a.provider = {QStringLiteral("ollama"), QStringLiteral("http://127.0.0.1:11434"), QStringLiteral("llama3"), false};
    // The three flags follow the order of the JSON: no command execution, no file modification,
    // embedding enabled.
    a.privacyPolicy = {QStringLiteral("project"), QStringLiteral("local_only"), true, true, false};
    return a;
}

const QJsonObject conversationJson{{"conversation_id", "c1"}, {"profile", "pellan"}, {"group_id", "g1"},
                                   {"project_id", "p1"},      {"provider_type", "ollama"}, {"model", "llama3"},
                                   {"title", ""},             {"created_at", 1700000000}, {"updated_at", 1700000100.5},
                                   {"message_count", 4}};
// The C++ side of conversationJson. The title is empty but present, and the whole-number
// created_at is expected as a double.
const AIConversationSummary conversation{QStringLiteral("c1"), QStringLiteral("pellan"), QStringLiteral("g1"),
                                         QStringLiteral("p1"), QStringLiteral("ollama"), QStringLiteral("llama3"),
                                         QString(), 1700000000.0, 1700000100.5, 4};

// Each call edits a fresh copy of the full source, so a change made for one row cannot leak into
// the next.
QByteArray sourceWith(std::initializer_list<std::pair<const char *, QJsonValue>> changes)
{
    return bytes(edited(fullSourceJson, changes));
}

} // namespace

class TestAIQuestionModels : public QObject
{
    Q_OBJECT

private slots:
    // Four groups, one for each kind of payload. The failing rows break a single nested value and
    // expect the whole payload to fail, so no row accepts a partly filled record.
    void decodes_data()
    {
        addDecodeColumns();

        const Decoder ask = &decodePayload<AIRAGAnswerResult>;
        QTest::newRow("full answer") << ask << bytes(answerJson) << QVariant::fromValue(answer());
        // Uses both ways of giving no message, a missing key and a null, and expects both members
        // to be unset.
        QTest::newRow("answer without messages")
            << ask << bytes(edited(answerJson, {{"user_message", absent}, {"assistant_message", QJsonValue::Null}}))
            << QVariant::fromValue(changed(answer(), [](AIRAGAnswerResult &a) {
                   a.userMessage.reset();
                   a.assistantMessage.reset();
               }));
        QTest::newRow("answer with no sources")
            << ask << bytes(edited(answerJson, {{"sources", QJsonArray()}}))
            << QVariant::fromValue(changed(answer(), [](AIRAGAnswerResult &a) { a.sources.clear(); }));
        // The retrieval block still says source_count 1 while two sources arrive. Both are kept,
        // so the decoder neither removes repeats nor checks the list against that number.
        QTest::newRow("sources keep every row, repeats included")
            << ask << bytes(edited(answerJson, {{"sources", QJsonArray{fullSourceJson, fullSourceJson}}}))
            << QVariant::fromValue(changed(answer(), [](AIRAGAnswerResult &a) { a.sources = {fullSource(), fullSource()}; }));
        QTest::newRow("answer without privacy policy")
            << ask << bytes(edited(answerJson, {{"privacy_policy", absent}})) << failed(Failure::Missing);
        // The provider key itself is present. The failure comes from the other keys inside it,
        // which must not be filled with blanks.
        QTest::newRow("incomplete provider fails the answer")
            << ask << bytes(edited(answerJson, {{"provider", QJsonObject{{"provider_type", "ollama"}}}}))
            << failed(Failure::Missing);
        QTest::newRow("one malformed source fails the answer")
            << ask
            << bytes(edited(answerJson, {{"sources", QJsonArray{fullSourceJson, edited(fullSourceJson, {{"snippet", absent}})}}}))
            << failed(Failure::Missing);
        // A message may be left out, but one that is given must be complete: without its role it
        // fails the answer instead of being treated as unset.
        QTest::newRow("incomplete message fails the answer")
            << ask << bytes(edited(answerJson, {{"user_message", edited(messageJson, {{"role", absent}})}}))
            << failed(Failure::Missing);
        // The key is there with an array as its value, which makes this a Format failure and not a
        // Missing one.
        QTest::newRow("answer not text") << ask << bytes(edited(answerJson, {{"answer", QJsonArray()}}))
                                         << failed(Failure::Format);

        const Decoder source = &decodePayload<AIRAGSource>;
        // Sends the payload as written text, so the digits of mtime_ns reach the parser without
        // passing through a QJsonValue first.
        QTest::newRow("source with required keys only, mtime exact")
            << source << requiredSourceJson << QVariant::fromValue(requiredSource());
        QTest::newRow("source with every key") << source << bytes(fullSourceJson) << QVariant::fromValue(fullSource());
        QTest::newRow("optional keys null")
            << source << sourceWith({{"kind", QJsonValue::Null}, {"chunk_id", QJsonValue::Null}, {"size", QJsonValue::Null}})
            << QVariant::fromValue(changed(fullSource(), [](AIRAGSource &s) {
                   s.kind.reset();
                   s.chunkId.reset();
                   s.size.reset();
               }));
        QTest::newRow("line start 1.0") << source << sourceWith({{"line_start", 1.0}})
                                        << QVariant::fromValue(changed(fullSource(), [](AIRAGSource &s) { s.lineStart = 1; }));
        QTest::newRow("fractional line start") << source << sourceWith({{"line_start", 1.5}}) << failed(Failure::Format);
        // An optional key with an unusable value is an error. Leaving size unset here would hide
        // bad data.
        QTest::newRow("optional size fractional") << source << sourceWith({{"size", 2.5}}) << failed(Failure::Format);
        QTest::newRow("optional chunk id not text") << source << sourceWith({{"chunk_id", 7}}) << failed(Failure::Format);
        QTest::newRow("score as text") << source << sourceWith({{"score", "0.5"}}) << failed(Failure::Format);
        // The largest signed 64-bit integer is about 9.22e18, so 1e19 does not fit and must be
        // refused, not wrapped or clamped.
        QTest::newRow("mtime beyond 64 bits") << source << sourceWith({{"mtime_ns", 1e19}}) << failed(Failure::Format);

        // From here on the payload is a JSON array. The brackets and commas are joined by hand,
        // since bytes() turns objects into text, not arrays.
        const Decoder conversations = &decodePayload<QList<AIConversationSummary>>;
        QTest::newRow("conversations") << conversations << "[" + bytes(conversationJson) + "]"
                                       << QVariant::fromValue(QList<AIConversationSummary>{conversation});
        // The explicit QByteArray is needed: Qt Test would store a bare literal as a QString,
        // which does not match the payload column. An empty list is a valid result, not a missing
        // payload.
        QTest::newRow("no conversations") << conversations << QByteArray("[]")
                                          << QVariant::fromValue(QList<AIConversationSummary>{});
        QTest::newRow("conversation without message count fails the list")
            << conversations
            << "[" + bytes(conversationJson) + "," + bytes(edited(conversationJson, {{"message_count", absent}})) + "]"
            << failed(Failure::Missing);

        // The role is plain text to the decoder: "tool" appears nowhere in the base records and
        // still comes through unchanged.
        const Decoder messages = &decodePayload<QList<AIConversationMessage>>;
        QTest::newRow("messages, any role") << messages
                                            << "[" + bytes(messageJson) + "," + bytes(edited(messageJson, {{"role", "tool"}})) + "]"
                                            << QVariant::fromValue(QList<AIConversationMessage>{
                                                   message, changed(message, [](AIConversationMessage &m) {
                                                       m.role = QStringLiteral("tool");
                                                   })});
        // Text that looks like a number is not converted to one.
        QTest::newRow("message time as text")
            << messages << "[" + bytes(edited(messageJson, {{"created_at", "2024"}})) + "]" << failed(Failure::Format);
    }
    void decodes()
    {
        verifyDecode();
    }

    // The ids are computed while the table is built, so each row already holds the result of id()
    // next to the text it should be.
    void identities_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("expected");
        // A source with a chunk id uses it, "c7", although it also has the source id "s1". The
        // next row has no chunk id and falls back to "s1".
        QTest::newRow("source by chunk id") << fullSource().id() << "c7";
        QTest::newRow("source without chunk id by source id") << requiredSource().id() << "s1";
        // The choice depends on whether the chunk id is set, not on whether it has text. Here it
        // is set to an empty string, so the id is empty and does not fall back to "s1".
        QTest::newRow("empty chunk id still counts")
            << changed(fullSource(), [](AIRAGSource &s) { s.chunkId = QString(); }).id() << "";
        QTest::newRow("conversation") << conversation.id() << "c1";
        QTest::newRow("message") << message.id() << "m1";
    }
    void identities()
    {
        // QFETCH looks a column up by the name of the variable it declares, so these names must
        // match those given to addColumn().
        QFETCH(QString, id);
        QFETCH(QString, expected);
        QCOMPARE(id, expected);
    }
};

QTEST_GUILESS_MAIN(TestAIQuestionModels)
#include "TestAIQuestionModels.moc"
