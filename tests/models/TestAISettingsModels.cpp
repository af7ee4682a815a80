/*
 * Tests the AI settings and the result of a provider test: their default values, how they decode
 * from JSON, and how a provider is labelled as local, remote or unknown. Unlike a record with
 * required keys, settings decode from a payload with keys left out, so most expected values here
 * are the defaults with a few fields changed. That makes makeDefault() the ground for the decoding
 * rows, and its values are checked on their own first. The location test sets two fields directly
 * and involves no JSON.
 */
#include "DecodeCase.h"

#include "models/AISettingsModels.h"

#include <QTest>

using namespace DecodeCase;

Q_DECLARE_METATYPE(AISettings)
Q_DECLARE_METATYPE(AITestResult)

namespace {

// Every settings key with a value other than its default.
const QJsonObject customSettings{
    {"provider_type", "openai_compatible"}, {"base_url", "https://api.example.com/v1"},
    {"model", "gpt-x"},                     {"api_key", "sk-test"},
    {"timeout_seconds", 45.5},              {"max_file_bytes", 1000},
    {"max_document_bytes", 2000},           {"auto_load_local_model", false},
    {"lmstudio_model_key", "qwen"},         {"lms_path", "/opt/lms"},
    {"rag_max_context_chars", 3000},        {"rag_max_chunks", 4},
    {"conversation_recent_turns", 2},       {"embedding_enabled", true},
    {"embedding_model", "nomic"}};

// The C++ side of customSettings. Since each value differs from its default, a key that the
// decoder overlooked would leave the default behind and show up as a mismatch.
AISettings custom()
{
    AISettings s;
    s.providerType = QStringLiteral("openai_compatible");
    s.baseUrl = QStringLiteral("https://api.example.com/v1");
    s.model = QStringLiteral("gpt-x");
    s.apiKey = QStringLiteral("sk-test");
    s.timeoutSeconds = 45.5;
    s.maxFileBytes = 1000;
    s.maxDocumentBytes = 2000;
    s.autoLoadLocalModel = false;
    s.lmstudioModelKey = QStringLiteral("qwen");
    s.lmsPath = QStringLiteral("/opt/lms");
    s.ragMaxContextChars = 3000;
    s.ragMaxChunks = 4;
    s.conversationRecentTurns = 2;
    s.embeddingEnabled = true;
    s.embeddingModel = QStringLiteral("nomic");
    return s;
}

// Takes its keys from customSettings, so a key added there is covered by the null row without a
// change here.
QJsonObject allNull()
{
    QJsonObject object;
    for (const QString &key : customSettings.keys())
        object.insert(key, QJsonValue::Null);
    return object;
}

} // namespace

class TestAISettingsModels : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default values as literal numbers, so a changed default fails here by name and not
    // just indirectly in the decoding rows.
    void makeDefault()
    {
        const AISettings defaults = AISettings::makeDefault();
        // The rows below start from either makeDefault() or AISettings{}; this line is what makes
        // the two interchangeable.
        QCOMPARE(defaults, AISettings{});
        QVERIFY(defaults.providerType.isEmpty() && defaults.baseUrl.isEmpty() && defaults.model.isEmpty()
                && defaults.apiKey.isEmpty() && defaults.lmstudioModelKey.isEmpty()
                && defaults.lmsPath.isEmpty() && defaults.embeddingModel.isEmpty());
        QCOMPARE(defaults.timeoutSeconds, 20.0);
        // The two size limits are whole binary multiples: 204800 is 200 x 1024, and 1048576 is
        // 1024 x 1024.
        QCOMPARE(defaults.maxFileBytes, 204800);
        QCOMPARE(defaults.maxDocumentBytes, 1048576);
        QCOMPARE(defaults.autoLoadLocalModel, true);
        QCOMPARE(defaults.ragMaxContextChars, 12000);
        QCOMPARE(defaults.ragMaxChunks, 8);
        QCOMPARE(defaults.conversationRecentTurns, 6);
        QCOMPARE(defaults.embeddingEnabled, false);
    }

    // The settings rows come first, the test result rows last. The two follow opposite rules:
    // settings replace a missing or null value with the default, while the test result has
    // required keys and fails without them.
    void decodes_data()
    {
        addDecodeColumns();

        const Decoder settings = &decodePayload<AISettings>;
        const QVariant defaults = QVariant::fromValue(AISettings::makeDefault());
        // An empty object is valid input and not a failure, so a first start with nothing stored
        // gives usable settings.
        QTest::newRow("empty object is the defaults") << settings << QByteArray("{}") << defaults;
        QTest::newRow("every value null is the defaults") << settings << bytes(allNull()) << defaults;
        QTest::newRow("every key given") << settings << bytes(customSettings) << QVariant::fromValue(custom());
        // The same field can be reached by two spellings, base_url and baseUrl. The fields that
        // are not named keep their defaults.
        QTest::newRow("camel-case keys match too")
            << settings << bytes({{"baseUrl", "http://h"}, {"autoLoadLocalModel", false}})
            << QVariant::fromValue(changed(AISettings{}, [](AISettings &s) {
                   s.baseUrl = QStringLiteral("http://h");
                   s.autoLoadLocalModel = false;
               }));
        // The null for auto_load_local_model must leave the default true in place and not turn it
        // into false, while the model beside it is still taken over.
        QTest::newRow("missing keys keep defaults beside given ones")
            << settings << bytes({{"model", "llama3"}, {"auto_load_local_model", QJsonValue::Null}})
            << QVariant::fromValue(changed(AISettings{}, [](AISettings &s) { s.model = QStringLiteral("llama3"); }));
        // Unknown keys are ignored whatever their type, a nested object included, and the known
        // ones are decoded as usual.
        QTest::newRow("extra keys dropped")
            << settings << bytes(edited(customSettings, {{"unknown_key", 1}, {"nested", QJsonObject{{"a", 1}}}}))
            << QVariant::fromValue(custom());
        // A field that holds a double accepts a whole number: 30 becomes 30.0.
        QTest::newRow("integer time-out") << settings << QByteArray(R"({"timeout_seconds":30})")
                                          << QVariant::fromValue(changed(AISettings{}, [](AISettings &s) {
                                                 s.timeoutSeconds = 30.0;
                                             }));
        // Whether a number counts as an integer depends on its value, not its spelling, so 1.0 is
        // accepted as 1. The 1.5 further down is refused.
        QTest::newRow("1.0 is an integer") << settings << QByteArray(R"({"rag_max_chunks":1.0})")
                                           << QVariant::fromValue(changed(AISettings{}, [](AISettings &s) {
                                                  s.ragMaxChunks = 1;
                                              }));
        // The number lies far above 2^53, where doubles stop holding each integer exactly. It
        // survives only if it is read as a 64-bit integer from start to end.
        QTest::newRow("large integer exact") << settings << QByteArray(R"({"max_document_bytes":1712345678123456789})")
                                             << QVariant::fromValue(changed(AISettings{}, [](AISettings &s) {
                                                    s.maxDocumentBytes = Q_INT64_C(1712345678123456789);
                                                }));
        // A present value of the wrong type fails the whole settings, defaults or not.
        QTest::newRow("integer as text") << settings << QByteArray(R"({"max_file_bytes":"204800"})")
                                         << failed(Failure::Format);
        // Falling back to the default of 8 would be wrong here: a fallback is meant for a missing
        // value, not for a bad one.
        QTest::newRow("fractional integer") << settings << QByteArray(R"({"rag_max_chunks":1.5})")
                                            << failed(Failure::Format);
        QTest::newRow("1 is not a boolean") << settings << QByteArray(R"({"auto_load_local_model":1})")
                                            << failed(Failure::Format);
        // The text "true" is refused just like the number 1 above; a JSON boolean is the one
        // accepted form besides null.
        QTest::newRow("text true is not a boolean") << settings << QByteArray(R"({"embedding_enabled":"true"})")
                                                    << failed(Failure::Format);
        QTest::newRow("time-out as text") << settings << QByteArray(R"({"timeout_seconds":"20"})")
                                          << failed(Failure::Format);
        // The other keys are valid, yet one wrong type is enough to lose the whole object.
        QTest::newRow("number as text field") << settings << bytes(edited(customSettings, {{"model", 3}}))
                                              << failed(Failure::Format);
        // An empty array is not read as an object without keys, which would have given the
        // defaults.
        QTest::newRow("payload not an object") << settings << QByteArray("[]") << failed(Failure::Format);
        QTest::newRow("payload text") << settings << QByteArray(R"("x")") << failed(Failure::Format);

        const Decoder test = &decodePayload<AITestResult>;
        const AITestResult ok{QStringLiteral("ok"), QStringLiteral("pong")};
        // The latency key has no place in the expected result and is ignored.
        QTest::newRow("test result") << test << QByteArray(R"({"status":"ok","reply":"pong","latency":3})")
                                     << QVariant::fromValue(ok);
        // An empty reply is still a reply. The two rows after it show the contrast: a missing and
        // a null reply both count as Missing.
        QTest::newRow("test reply empty") << test << QByteArray(R"({"status":"ok","reply":""})")
                                          << QVariant::fromValue(AITestResult{QStringLiteral("ok"), QString()});
        QTest::newRow("test reply missing") << test << QByteArray(R"({"status":"ok"})") << failed(Failure::Missing);
        QTest::newRow("test reply null") << test << QByteArray(R"({"status":"ok","reply":null})")
                                         << failed(Failure::Missing);
        QTest::newRow("test status not text") << test << QByteArray(R"({"status":1,"reply":"x"})")
                                              << failed(Failure::Format);
    }
    void decodes()
    {
        verifyDecode();
    }

    // The provider type is looked at first and the host of the URL second. The label is unknown
    // when neither gives an answer, as with an empty, incomplete or invalid URL.
    void providerLocation_data()
    {
        QTest::addColumn<QString>("providerType");
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("location");
        const QString local = QStringLiteral("本地");
        const QString remote = QStringLiteral("远程");
        const QString unknown = QStringLiteral("未知");
        // For this provider type the URL does not matter: even a remote host is labelled local.
        QTest::newRow("ollama with a remote host") << "ollama" << "https://models.example.com" << local;
        QTest::newRow("lm_studio without URL") << "lm_studio" << "" << local;
        // The type is compared by exact case, so "Ollama" is not recognised and the remote host
        // decides.
        QTest::newRow("capital Ollama goes by URL") << "Ollama" << "https://models.example.com" << remote;
        QTest::newRow("loopback address") << "openai_compatible" << "http://127.0.0.1:1234/v1" << local;
        // Unlike the provider type, a host name is matched without regard to case.
        QTest::newRow("localhost in capitals") << "openai_compatible" << "http://LOCALHOST:8080" << local;
        QTest::newRow("IPv6 loopback") << "openai_compatible" << "http://[::1]:11434" << local;
        // A second spelling of the loopback address from the row above, which must lead to the
        // same label.
        QTest::newRow("IPv6 loopback written out") << "openai_compatible" << "http://[0:0:0:0:0:0:0:1]/v1" << local;
        QTest::newRow("any address") << "openai_compatible" << "http://0.0.0.0:8000" << local;
        QTest::newRow("remote name") << "openai_compatible" << "https://api.openai.com/v1" << remote;
        // Local means this machine and not the local network, so a private address counts as
        // remote.
        QTest::newRow("LAN address") << "openai_compatible" << "http://192.168.1.20:1234" << remote;
        // The whole host has to match; beginning with "localhost" is not enough.
        QTest::newRow("host only resembling loopback") << "openai_compatible" << "http://localhost.example.com" << remote;
        // The part before the @ is a user name. The host is what follows it, and that is the part
        // that decides.
        QTest::newRow("user info does not make it local") << "openai_compatible" << "http://localhost@evil.example"
                                                          << remote;
        QTest::newRow("empty URL") << "openai_compatible" << "" << unknown;
        QTest::newRow("nothing chosen") << "" << "" << unknown;
        // Without "//" the text before the colon is parsed as a scheme, so "localhost" is not a
        // host here and the URL has none.
        QTest::newRow("no scheme, no guessing") << "openai_compatible" << "localhost:1234" << unknown;
        QTest::newRow("bare host") << "" << "127.0.0.1" << unknown;
        QTest::newRow("file URL has no host") << "" << "file:///tmp/model" << unknown;
        // The space makes the host invalid, and an invalid URL is labelled unknown instead of
        // remote.
        QTest::newRow("not a URL") << "" << "http://exa mple.com" << unknown;
        QTest::newRow("scheme only") << "" << "http://" << unknown;
        // The host alone would be local, but a port above 65535 makes the whole URL invalid, which
        // takes priority.
        QTest::newRow("port out of range") << "openai_compatible" << "http://127.0.0.1:99999" << unknown;
    }
    // Leaves the other settings at their defaults, so the label depends on the provider type and
    // the URL alone.
    void providerLocation()
    {
        QFETCH(QString, providerType);
        QFETCH(QString, baseUrl);
        QFETCH(QString, location);
        AISettings settings;
        settings.providerType = providerType;
        settings.baseUrl = baseUrl;
        QCOMPARE(settings.providerLocation(), location);
    }
};

QTEST_GUILESS_MAIN(TestAISettingsModels)
#include "TestAISettingsModels.moc"
