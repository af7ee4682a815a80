/*
 * Checks decoding of the security status report, a record that nests encryption, temporary file,
 * Syncthing and AI parts, the last with a document library inside it. Each part has its own
 * sample, and reportSample joins them while reportRecord builds the matching expected value. Rows
 * then replace one part at a time, to show which gaps are allowed and that a fault at any tested
 * depth fails the report. The AI part is split into required and optional keys, and both the
 * decode rows and the presence table rely on that split. The placeholder report is compared with a
 * hand-built one.
 */
#include "DecodeCase.h"

#include "models/SecurityModels.h"

#include <QTest>

using namespace DecodeCase;

// The document library and Syncthing types are not declared here because no row decodes them by
// themselves; they are reached through the AI part and the report.
Q_DECLARE_METATYPE(SecurityStatusReport)
Q_DECLARE_METATYPE(SecurityEncryptionStatus)
Q_DECLARE_METATYPE(SecurityTempFileStatus)
Q_DECLARE_METATYPE(SecurityAIStatus)

namespace {

const QJsonObject encryptionSample = object(R"({"current_mode": "direct_encrypted_v2", "direct_encrypted_v2": true,
    "group_encrypted_v1": false, "replay_protection": true})");

const QJsonObject tempFilesSample = object(R"({"status": "running", "label": "运行中", "url": "http://127.0.0.1:8081",
    "message": "m", "ttl_seconds": 3600, "max_bytes": 10485760, "file_count": 2})");

// The counts run from 1 to 10 and total_size is 11, so each number names its own field and a swap
// shows up at once.
const QJsonObject librarySample = object(R"({"group_id": "g1", "project_id": "p1", "candidate_count": 1,
    "source_count": 2, "indexed_source_count": 3, "chunk_count": 4, "pending_count": 5, "stale_count": 6,
    "missing_count": 7, "skipped_count": 8, "error_count": 9, "deleted_local_count": 10, "total_size": 11,
    "last_updated_at": 12.5, "source_status_counts": {"deleted_local": 1}, "embedding_status": "reserved_disabled",
    "tables_ready": true})");

// The numbers follow the sample in the same order. The nested braces build a map with one entry,
// deleted_local to 1.
AILibraryStatus libraryRecord()
{
    return {QStringLiteral("g1"), QStringLiteral("p1"), 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.5,
            {{QStringLiteral("deleted_local"), 1}}, QStringLiteral("reserved_disabled"), true};
}

// Kept apart from the optional keys because it serves twice: as a complete AI part by itself, and
// as the set of keys to subtract when the optional ones are worked out.
const QJsonObject aiRequired = object(R"({"status": "configured", "provider_type": "lm_studio",
    "provider_label": "LM Studio", "provider_location": "local", "base_url": "http://127.0.0.1:1234",
    "model": "qwen", "configured": true, "has_api_key": false})");

// Starts from a copy of the eight required keys, then adds seven simple optional ones and the
// library, sixteen keys in all. A new optional key belongs here, with its value in aiRecord.
QJsonObject aiSample()
{
    QJsonObject ai = aiRequired;
    const QJsonObject optional = object(R"({"auto_load_local_model": true, "lmstudio_model_key": "qwen-key",
        "lms_path": "/usr/local/bin/lms", "rag_max_context_chars": 12000, "rag_max_chunks": 8,
        "embedding_enabled": false, "embedding_model": "nomic"})");
    for (auto it = optional.begin(); it != optional.end(); ++it)
        ai.insert(it.key(), it.value());
    ai.insert(QStringLiteral("document_library"), librarySample);
    return ai;
}

// Sets fields by name and leaves the optional ones at their defaults, so it is also the expected
// value when those keys are absent.
SecurityAIStatus aiRequiredRecord()
{
    SecurityAIStatus ai;
    ai.status = QStringLiteral("configured");
    ai.providerType = QStringLiteral("lm_studio");
    ai.providerLabel = QStringLiteral("LM Studio");
    ai.providerLocation = QStringLiteral("local");
    ai.baseUrl = QStringLiteral("http://127.0.0.1:1234");
    ai.model = QStringLiteral("qwen");
    ai.configured = true;
    ai.hasApiKey = false;
    return ai;
}

// Adds to the required record the same eight values that aiSample adds to its JSON.
SecurityAIStatus aiRecord()
{
    SecurityAIStatus ai = aiRequiredRecord();
    ai.autoLoadLocalModel = true;
    ai.lmstudioModelKey = QStringLiteral("qwen-key");
    ai.lmsPath = QStringLiteral("/usr/local/bin/lms");
    ai.documentLibrary = libraryRecord();
    ai.ragMaxContextChars = 12000;
    ai.ragMaxChunks = 8;
    ai.embeddingEnabled = false;
    ai.embeddingModel = QStringLiteral("nomic");
    return ai;
}

QJsonObject reportSample()
{
    return QJsonObject{{"checked_at", 1712345678.5},
                       {"profile", "pellan"},
                       {"encryption", encryptionSample},
                       {"temp_files", tempFilesSample},
                       {"syncthing", QJsonObject{{"state", "connected"}, {"device_id", "DEV-1"}}},
                       {"ai", aiSample()}};
}

SecurityStatusReport reportRecord()
{
    // Filled by name because the sample gives just these two keys; any other field keeps its
    // default.
    SyncthingStatus syncthing;
    syncthing.state = QStringLiteral("connected");
    syncthing.deviceId = QStringLiteral("DEV-1");
    return {1712345678.5,
            QStringLiteral("pellan"),
            SecurityEncryptionStatus{QStringLiteral("direct_encrypted_v2"), true, false, true},
            SecurityTempFileStatus{QStringLiteral("running"), QStringLiteral("运行中"),
                                   QStringLiteral("http://127.0.0.1:8081"), QStringLiteral("m"), 3600, 10485760, 2},
            syncthing,
            aiRecord()};
}

} // namespace

class TestSecurityModels final : public QObject
{
    Q_OBJECT

private slots:
    void decodes_data()
    {
        addDecodeColumns();
        const Decoder report = &decodeAs<SecurityStatusReport>;

        QTest::newRow("report, every part") << report << bytes(reportSample()) << decoded(reportRecord());
        // One expected record serves two rows, since an absent syncthing key and a null one must
        // give the same result.
        SecurityStatusReport noSyncthing = reportRecord();
        noSyncthing.syncthing.reset();
        QTest::newRow("report without syncthing") << report << bytes(without(reportSample(), "syncthing"))
                                                  << decoded(noSyncthing);
        QTest::newRow("report with null syncthing")
            << report << bytes(with(reportSample(), "syncthing", QJsonValue::Null)) << decoded(noSyncthing);
        // The rest of the report stays complete, so this row shows that leaving out all eight
        // optional AI keys at once is accepted.
        SecurityStatusReport requiredAI = reportRecord();
        requiredAI.ai = aiRequiredRecord();
        QTest::newRow("ai of the eight required keys") << report << bytes(with(reportSample(), "ai", aiRequired))
                                                       << decoded(requiredAI);
        // Text is not converted even if it holds digits: "3600" in place of 3600 is a Format
        // failure of the whole report.
        QTest::newRow("ttl as text fails the report")
            << report << bytes(with(reportSample(), "temp_files", with(tempFilesSample, "ttl_seconds", "3600")))
            << failed(Failure::Format);
        // The part as a whole may be absent, but if it is there it needs its state.
        QTest::newRow("syncthing without a state fails the report")
            << report << bytes(with(reportSample(), "syncthing", QJsonObject{{"device_id", "DEV-1"}}))
            << failed(Failure::Missing);
        // The gap lies two levels down, in the library inside the AI part. Although
        // document_library is optional, an incomplete one is neither skipped nor replaced by a
        // default.
        QTest::newRow("incomplete library fails the report")
            << report << bytes(with(reportSample(), "ai", with(aiSample(), "document_library",
                                                               without(librarySample, "embedding_status"))))
            << failed(Failure::Missing);
        QTest::newRow("replay_protection 1 is not true")
            << report << bytes(with(reportSample(), "encryption", with(encryptionSample, "replay_protection", 1)))
            << failed(Failure::Format);
        QTest::newRow("checked_at as text") << report << bytes(with(reportSample(), "checked_at", "now"))
                                            << failed(Failure::Format);
    }
    void decodes() { verifyDecode(); }

    void requiresExactlyTheRequiredKeys_data()
    {
        addPresenceColumns();
        addPresenceRows("report", &decodeAs<SecurityStatusReport>, reportSample(), {"syncthing"});
        addPresenceRows("encryption", &decodeAs<SecurityEncryptionStatus>, encryptionSample, {});
        addPresenceRows("temp files", &decodeAs<SecurityTempFileStatus>, tempFilesSample, {});
        // Takes all sixteen keys and removes the eight required ones, which leaves the eight
        // optional. Because the list is computed, a key added to either AI sample lands in the
        // right group without a change here.
        QStringList aiOptional = aiSample().keys();
        for (const QString &key : aiRequired.keys())
            aiOptional.removeAll(key);
        addPresenceRows("ai", &decodeAs<SecurityAIStatus>, aiSample(), aiOptional);
    }
    void requiresExactlyTheRequiredKeys() { verifyPresence(); }

    // Starts from a default-constructed report, so fields not set below must have their default
    // values in the placeholder too.
    void placeholder()
    {
        SecurityStatusReport expected;
        expected.encryption.currentMode = QStringLiteral("未检测");
        // Assigns all seven fields by position: status, label, two empty texts for url and
        // message, then three zeros.
        expected.tempFiles = {QStringLiteral("unknown"), QStringLiteral("未检测"), QString(), QString(), 0, 0, 0};
        expected.ai.status = QStringLiteral("unknown");
        expected.ai.providerLabel = QStringLiteral("未选择");
        expected.ai.providerLocation = QStringLiteral("unknown");
        QCOMPARE(SecurityStatusReport::placeholder(), expected);
    }
};

QTEST_GUILESS_MAIN(TestSecurityModels)
#include "TestSecurityModels.moc"
