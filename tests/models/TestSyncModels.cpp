/*
 * Checks how JSON replies decode into the sync model structs, and what their labels, ids and
 * defaults come out as. Sample objects and hand-built records mirror each other value for value,
 * so a full sample has to decode to its record, and failing rows start from a sample and change or
 * drop a key. The decode and presence tables hand their comparisons to verifyDecode and
 * verifyPresence; the other tests compare directly. A value changed in a sample has to change in
 * its record too, or the full row fails.
 */
#include "DecodeCase.h"

#include "models/SyncModels.h"

#include <QJsonArray>
#include <QTest>

using namespace DecodeCase;

// QVariant can hold a custom struct only once its metatype is declared. The macro specialises a Qt
// template, so these lines have to stay outside any namespace and after the header that completes
// the types. Each struct that a decoder below produces, nested parts included, has its line here.
Q_DECLARE_METATYPE(SyncthingSettings)
Q_DECLARE_METATYPE(SyncthingStatus)
Q_DECLARE_METATYPE(GroupInfo)
Q_DECLARE_METATYPE(ProjectInfo)
Q_DECLARE_METATYPE(SharedFolderInfo)
Q_DECLARE_METATYPE(SyncDeviceInfo)
Q_DECLARE_METATYPE(SyncOverview)
Q_DECLARE_METATYPE(ProjectIndexClearResult)
Q_DECLARE_METATYPE(AILibraryClearResult)
Q_DECLARE_METATYPE(SyncBindingDeleteResult)
Q_DECLARE_METATYPE(SyncUnbindResult)

namespace {

// The fractional time-out proves that seconds are not cut to whole numbers: 2.5 has to arrive as
// 2.5.
const QJsonObject settingsSample = object(R"({"base_url": "http://127.0.0.1:8384", "api_key": "k3y", "timeout_seconds": 2.5})");

// Of the nine keys only "state" is required. The texts differ from one another, so two fields
// swapped in decoding show up as a mismatch.
const QJsonObject statusSample = object(R"({"state": "connected", "base_url": "http://h:8384", "device_id": "DEV-1",
    "version": "v1.27", "installed": true, "error": "e", "error_code": "E1", "repair_hint": "h",
    "can_copy_device_id": false})");

// Filled by position, so the values follow the member order of the struct. Two neighbouring
// strings in the wrong order would still compile and only show as a failing row.
SyncthingStatus statusRecord()
{
    return {QStringLiteral("connected"), QStringLiteral("http://h:8384"), QStringLiteral("DEV-1"), QStringLiteral("v1.27"),
            true, QStringLiteral("e"), QStringLiteral("E1"), QStringLiteral("h"), false};
}

const QJsonObject groupSample = object(R"({"id": "g1", "name": "Team", "creator_id": "u0"})");
const QJsonObject projectSample = object(R"({"id": "p1", "group_id": "g1", "name": "Docs",
    "root_shared_folder_id": "sf1", "status": "active"})");
// "status" and "last_status" carry different words, which tells the two fields apart. "last_error"
// is empty yet still a required key: empty and absent are different cases here.
const QJsonObject folderSample = object(R"({"id": "sf1", "name": "Docs", "group_id": "g1", "local_path": "/s/docs",
    "syncthing_folder_id": "st-1", "status": "ok", "project_id": "p1", "last_status": "idle",
    "last_completion": 99.5, "last_error": ""})");
const QJsonObject memberSample = object(R"({"group_id": "g1", "user_id": "u1", "syncthing_device_id": "DEV-1",
    "display_name": "Pel", "status": "online"})");

SyncDeviceInfo memberRecord()
{
    return {QStringLiteral("g1"), QStringLiteral("u1"), QStringLiteral("DEV-1"), QStringLiteral("Pel"),
            QStringLiteral("online")};
}

// Nests the single samples instead of repeating their text, so a part is written down once and
// serves both its own presence rows and this object. Each call builds a fresh object that a row
// may change without touching the others.
QJsonObject bindingSample()
{
    QJsonObject binding = object(R"({"group_id": "g1", "configured": true, "status": "syncing", "completion": 42.5,
        "error": "", "local_path_exists": true})");
    binding.insert(QStringLiteral("group"), groupSample);
    binding.insert(QStringLiteral("project"), projectSample);
    binding.insert(QStringLiteral("shared_folder"), folderSample);
    binding.insert(QStringLiteral("devices"), QJsonArray{memberSample});
    return binding;
}

// The completion of 42.5 differs from the folder's last completion of 99.5, so reading the wrong
// one of the two is caught. Group, project and folder are optional members, which the partless row
// resets.
SyncOverview bindingRecord()
{
    return {QStringLiteral("g1"),
            GroupInfo{QStringLiteral("g1"), QStringLiteral("Team"), QStringLiteral("u0")},
            ProjectInfo{QStringLiteral("p1"), QStringLiteral("g1"), QStringLiteral("Docs"), QStringLiteral("sf1"),
                        QStringLiteral("active")},
            SharedFolderInfo{QStringLiteral("sf1"), QStringLiteral("Docs"), QStringLiteral("g1"),
                             QStringLiteral("/s/docs"), QStringLiteral("st-1"), QStringLiteral("ok"),
                             QStringLiteral("p1"), QStringLiteral("idle"), 99.5, QString()},
            {memberRecord()},
            true,
            QStringLiteral("syncing"),
            42.5,
            QString(),
            true};
}

// Ten files against two runs: unequal counts reveal a mix-up of the two fields.
const QJsonObject indexClearSample = object(R"({"group_id": "g1", "project_id": "p1", "deleted_files": 10,
    "deleted_runs": 2, "real_files_deleted": false, "scope": "index"})");
// The four counts 3, 30, 31 and 0 are all different for the same reason, and the 0 shows that a
// zero count is a valid value and not a missing one.
const QJsonObject libraryClearSample = object(R"({"group_id": "g1", "project_id": "p1", "deleted_sources": 3,
    "deleted_chunks": 30, "deleted_fts": 31, "deleted_embeddings": 0, "real_files_deleted": false, "scope": "library"})");
const QJsonObject bindingDeleteSample = object(R"({"group_id": "g1", "project_ids": ["p1"], "shared_folder_ids": ["sf1"],
    "deleted_projects": 1, "deleted_shared_folders": 1, "deleted_sync_devices": 2, "group_metadata_updated": true,
    "real_files_deleted": false, "messages_deleted": 0, "file_attachments_deleted": 4, "scope": "binding"})");

// The three clean-up reports go in as nested objects under their own keys. The outer object has
// its own "real_files_deleted", "messages_deleted" and "scope", separate from the keys of the same
// name inside the reports; the outer scope is "local", the nested ones "index", "library" and
// "binding".
QJsonObject unbindSample()
{
    QJsonObject result = object(R"({"group_id": "g1", "project_id": "p1", "local_path": "/s/docs",
        "local_path_exists": true, "previous_syncthing_folder_id": "st-1", "syncthing_folder_removed": true,
        "local_only": true, "restart_required": false, "restart_check_error": "", "real_files_deleted": false,
        "group_deleted": false, "messages_deleted": 0, "scope": "local"})");
    result.insert(QStringLiteral("project_index"), indexClearSample);
    result.insert(QStringLiteral("ai_document_library"), libraryClearSample);
    result.insert(QStringLiteral("binding"), bindingDeleteSample);
    return result;
}

// Member order rules here, not key order: the three nested results come before the last four
// members, although the sample inserts them after all the plain keys. JSON objects are read by
// key, so that difference has no effect on decoding.
SyncUnbindResult unbindRecord()
{
    return {QStringLiteral("g1"),
            QStringLiteral("p1"),
            QStringLiteral("/s/docs"),
            true,
            QStringLiteral("st-1"),
            true,
            true,
            false,
            QString(),
            ProjectIndexClearResult{QStringLiteral("g1"), QStringLiteral("p1"), 10, 2, false, QStringLiteral("index")},
            AILibraryClearResult{QStringLiteral("g1"), QStringLiteral("p1"), 3, 30, 31, 0, false, QStringLiteral("library")},
            SyncBindingDeleteResult{QStringLiteral("g1"), {QStringLiteral("p1")}, {QStringLiteral("sf1")}, 1, 1, 2, true,
                                    false, 0, 4, QStringLiteral("binding")},
            false,
            false,
            0,
            QStringLiteral("local")};
}

// Leaves everything but the state at the struct's defaults, which makes it the expected result for
// a reply that carries nothing else.
SyncthingStatus stateOnly(const QString &state)
{
    SyncthingStatus status;
    status.state = state;
    return status;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them as tests. A slot ending in
// _data is not a test itself: it runs before its namesake, which then runs once for each row.
class TestSyncModels final : public QObject
{
    Q_OBJECT

private slots:
    // A row holds a decoder, the bytes to decode and the expected outcome, either a record or a
    // kind of failure. Failure::Missing stands for an absent required key, Failure::Format for a
    // value of the wrong type.
    void decodes_data()
    {
        addDecodeColumns();
        // Storing the template instances as one Decoder type lets a single table column serve four
        // different models.
        const Decoder settings = &decodeAs<SyncthingSettings>;
        const Decoder status = &decodeAs<SyncthingStatus>;
        const Decoder binding = &decodeAs<SyncOverview>;
        const Decoder unbind = &decodeAs<SyncUnbindResult>;

        QTest::newRow("settings") << settings << bytes(settingsSample)
                                  << decoded(SyncthingSettings{QStringLiteral("http://127.0.0.1:8384"),
                                                               QStringLiteral("k3y"), 2.5});
        // A JSON number without a fraction is accepted for a floating-point field: 2 becomes 2.0.
        // The row after it shows that the text "2" is not converted.
        QTest::newRow("integer time-out") << settings << bytes(with(settingsSample, "timeout_seconds", 2))
                                          << decoded(SyncthingSettings{QStringLiteral("http://127.0.0.1:8384"),
                                                                       QStringLiteral("k3y"), 2.0});
        QTest::newRow("time-out as text") << settings << bytes(with(settingsSample, "timeout_seconds", "2"))
                                          << failed(Failure::Format);

        QTest::newRow("status, every field") << status << bytes(statusSample) << decoded(statusRecord());
        QTest::newRow("status of only a state") << status << QByteArray(R"({"state": "not_running"})")
                                                << decoded(stateOnly(QStringLiteral("not_running")));
        // Null in an optional field counts as absent, so the default stays in place and decoding
        // succeeds.
        QTest::newRow("installed null") << status << QByteArray(R"({"state": "x", "installed": null})")
                                        << decoded(stateOnly(QStringLiteral("x")));
        // An optional field is still strict about its type: a number is not taken for a boolean,
        // and the whole status fails instead of falling back to the default.
        QTest::newRow("installed 1 is not true") << status << bytes(with(statusSample, "installed", 1))
                                                 << failed(Failure::Format);

        QTest::newRow("binding, every part") << binding << bytes(bindingSample()) << decoded(bindingRecord());
        // Null parts must leave the optionals empty, not filled with blank structs; all the other
        // fields keep their values.
        SyncOverview partless = bindingRecord();
        partless.group.reset();
        partless.project.reset();
        partless.sharedFolder.reset();
        QJsonObject nullParts = bindingSample();
        for (const char *key : {"group", "project", "shared_folder"})
            nullParts.insert(QLatin1String(key), QJsonValue::Null);
        QTest::newRow("binding with null parts") << binding << bytes(nullParts) << decoded(partless);
        // An empty device list is valid, while the key itself is required, as the presence rows
        // for the binding demand.
        SyncOverview alone = bindingRecord();
        alone.devices.clear();
        QTest::newRow("binding with no devices") << binding << bytes(with(bindingSample(), "devices", QJsonArray()))
                                                 << decoded(alone);
        // Optional applies to the part as a whole. Once the project is there it must be complete,
        // and its failure passes up to the binding instead of turning into an empty part.
        QTest::newRow("project without its root folder fails the binding")
            << binding << bytes(with(bindingSample(), "project", without(projectSample, "root_shared_folder_id")))
            << failed(Failure::Missing);
        // The first device is complete and the second lacks its status. The list is not thinned to
        // the good entries: one bad element fails everything.
        QTest::newRow("one incomplete device fails the binding")
            << binding << bytes(with(bindingSample(), "devices", QJsonArray{memberSample, without(memberSample, "status")}))
            << failed(Failure::Missing);
        QTest::newRow("completion as text") << binding << bytes(with(bindingSample(), "completion", "42"))
                                            << failed(Failure::Format);
        QTest::newRow("group as a list") << binding << bytes(with(bindingSample(), "group", QJsonArray{groupSample}))
                                         << failed(Failure::Format);

        QTest::newRow("unbind, every part") << unbind << bytes(unbindSample()) << decoded(unbindRecord());
        // Here the three keys are absent altogether, where the binding row above used null for its
        // parts.
        SyncUnbindResult bare = unbindRecord();
        bare.projectIndex.reset();
        bare.aiDocumentLibrary.reset();
        bare.binding.reset();
        QTest::newRow("unbind without clean-up parts")
            << unbind << bytes(without(without(without(unbindSample(), "project_index"), "ai_document_library"), "binding"))
            << decoded(bare);
        QTest::newRow("binding deletion without attachments fails the unbind")
            << unbind << bytes(with(unbindSample(), "binding", without(bindingDeleteSample, "file_attachments_deleted")))
            << failed(Failure::Missing);
        // Counts must be whole numbers: 3.5 is neither rounded nor truncated. The row below sets
        // the other side of the rule, where 3.0 has no fraction and decodes to 3.
        QTest::newRow("deleted count 3.5 fails the unbind")
            << unbind << bytes(with(unbindSample(), "project_index", with(indexClearSample, "deleted_files", 3.5)))
            << failed(Failure::Format);
        SyncUnbindResult wholeCount = unbindRecord();
        wholeCount.messagesDeleted = 3;
        QTest::newRow("messages deleted 3.0") << unbind << bytes(with(unbindSample(), "messages_deleted", 3.0))
                                              << decoded(wholeCount);
    }
    void decodes() { verifyDecode(); }

    // The last argument of a row group names the keys that may be absent, so {} declares each key
    // of the sample required. A new optional field has to be added to its list here.
    void requiresExactlyTheRequiredKeys_data()
    {
        addPresenceColumns();
        addPresenceRows("settings", &decodeAs<SyncthingSettings>, settingsSample, {});
        // Derived from the sample, so a key later added to statusSample counts as optional without
        // a change here.
        QStringList statusOptional = statusSample.keys();
        statusOptional.removeAll(QStringLiteral("state"));
        addPresenceRows("status", &decodeAs<SyncthingStatus>, statusSample, statusOptional);
        addPresenceRows("group", &decodeAs<GroupInfo>, groupSample, {"creator_id"});
        addPresenceRows("project", &decodeAs<ProjectInfo>, projectSample, {});
        addPresenceRows("folder", &decodeAs<SharedFolderInfo>, folderSample, {});
        addPresenceRows("member", &decodeAs<SyncDeviceInfo>, memberSample, {});
        addPresenceRows("binding", &decodeAs<SyncOverview>, bindingSample(), {"group", "project", "shared_folder"});
        addPresenceRows("index clean-up", &decodeAs<ProjectIndexClearResult>, indexClearSample, {});
        addPresenceRows("library clean-up", &decodeAs<AILibraryClearResult>, libraryClearSample, {});
        addPresenceRows("binding deletion", &decodeAs<SyncBindingDeleteResult>, bindingDeleteSample, {});
        addPresenceRows("unbind", &decodeAs<SyncUnbindResult>, unbindSample(),
                        {"project_index", "ai_document_library", "binding"});
    }
    void requiresExactlyTheRequiredKeys() { verifyPresence(); }

    // Known codes map to a fixed label and two of them share one. The match is exact, so another
    // letter case, a trailing blank or an unknown code comes back unchanged.
    void labelsTheSyncthingState_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("label");
        // Qt Test converts narrow literals to QString as UTF-8, so this source has to stay UTF-8
        // encoded for the Chinese labels to match.
        QTest::newRow("connected") << "connected" << "已连接";
        QTest::newRow("api_unconfigured") << "api_unconfigured" << "API 未配置";
        QTest::newRow("api_key_error") << "api_key_error" << "API Key 错误";
        QTest::newRow("csrf_error") << "csrf_error" << "HTTP 403 / CSRF 错误";
        QTest::newRow("not_running") << "not_running" << "Syncthing 未启动";
        QTest::newRow("connection_failed") << "connection_failed" << "连接失败";
        QTest::newRow("installed_not_running") << "installed_not_running" << "Syncthing 未启动";
        QTest::newRow("not_installed") << "not_installed" << "未安装";
        QTest::newRow("letter case counts") << "Connected" << "Connected";
        QTest::newRow("trailing blank counts") << "connected " << "connected ";
        QTest::newRow("unknown code passes") << "paused" << "paused";
        QTest::newRow("empty") << "" << "";
    }
    void labelsTheSyncthingState()
    {
        QFETCH(QString, state);
        QFETCH(QString, label);
        QCOMPARE(stateOnly(state).label(), label);
    }

    // The ids are computed while the table is built; the test slot only compares the finished
    // strings.
    void identities_data()
    {
        QTest::addColumn<QString>("identity");
        QTest::addColumn<QString>("expected");
        QTest::newRow("binding by group") << bindingRecord().id() << "g1";
        QTest::newRow("member by group, user and device") << memberRecord().id() << "g1-u1-DEV-1";
        SyncDeviceInfo anonymous = memberRecord();
        anonymous.userId.clear();
        // An empty user keeps its place between the hyphens: "g1", "" and "DEV-1" give
        // "g1--DEV-1".
        QTest::newRow("member without user") << anonymous.id() << "g1--DEV-1";
        // The display name is not part of the id, so renaming a member keeps its identity.
        SyncDeviceInfo renamed = memberRecord();
        renamed.displayName = QStringLiteral("Other");
        QTest::newRow("members alike in the three parts") << renamed.id() << memberRecord().id();
    }
    void identities()
    {
        QFETCH(QString, identity);
        QFETCH(QString, expected);
        QCOMPARE(identity, expected);
    }

    void defaultSettings()
    {
        // The inner parentheses are needed: the preprocessor would otherwise split the braced list
        // at its commas and hand QCOMPARE too many arguments.
        QCOMPARE(SyncthingSettings::makeDefault(),
                 (SyncthingSettings{QStringLiteral("http://127.0.0.1:8384"), QString(), 2.0}));
    }
};

// Runs without a GUI application, so the tests need no display.
QTEST_GUILESS_MAIN(TestSyncModels)
#include "TestSyncModels.moc"
