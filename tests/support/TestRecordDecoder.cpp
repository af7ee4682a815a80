#include "support/JsonKeyConversion.h"
#include "support/NumberText.h"
#include "support/RecordDecoder.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

struct Inner
{
    QString name;
    std::optional<qint64> size;

    bool operator==(const Inner &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("name", &Inner::name), field("size", &Inner::size)};
    }
};

struct Sample
{
    QString text;
    bool flag = false;
    qint64 count = 0;
    double ratio = 0;
    QList<Inner> items;
    std::optional<Inner> inner;
    QMap<QString, qint64> counts;
    std::optional<QString> note;

    bool operator==(const Sample &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{field("text", &Sample::text),     field("flag", &Sample::flag),
                          field("count", &Sample::count),   field("ratio", &Sample::ratio),
                          field("items", &Sample::items),   field("inner", &Sample::inner),
                          field("counts", &Sample::counts), field("note", &Sample::note)};
    }
};

struct Tolerant
{
    QString mode = QStringLiteral("automatic");
    bool enabled = true;

    bool operator==(const Tolerant &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        return std::tuple{fieldOr("mode", &Tolerant::mode), fieldOr("enabled", &Tolerant::enabled)};
    }
};

enum class Outcome { Decoded, Missing, Format };

template <typename Decode>
Outcome outcomeOf(Decode decode, Sample *decoded = nullptr)
{
    try {
        const Sample sample = decode();
        if (decoded)
            *decoded = sample;
        return Outcome::Decoded;
    } catch (const DecodingError &error) {
        return error.kind() == DecodingError::Kind::DataMissing ? Outcome::Missing : Outcome::Format;
    }
}

Outcome outcomeOf(const QByteArray &json, Sample *decoded = nullptr)
{
    return outcomeOf([&] { return RecordDecoding::decodeRecord<Sample>(json); }, decoded);
}

const QByteArray minimal = R"("text":"t","flag":true,"count":1,"ratio":0.5,"items":[],"counts":{})";

} // namespace

Q_DECLARE_METATYPE(Outcome)

class TestRecordDecoder : public QObject
{
    Q_OBJECT

private slots:
    void convertsSnakeCaseKeys_data()
    {
        QTest::addColumn<QString>("wire");
        QTest::addColumn<QString>("field");
        QTest::newRow("two words") << "data_dir" << "dataDir";
        QTest::newRow("three words") << "direct_encrypted_v2" << "directEncryptedV2";
        QTest::newRow("no underscore") << "sha256" << "sha256";
        QTest::newRow("camel case passes") << "launchTicket" << "launchTicket";
        QTest::newRow("capitalised words") << "Display_Name" << "displayName";
        QTest::newRow("upper case words") << "BASE_URL" << "baseUrl";
        QTest::newRow("mixed piece lower-cased") << "user_publicKey" << "userPublickey";
        QTest::newRow("outer underscores kept") << "_display_name_" << "_displayName_";
        QTest::newRow("double underscore is one") << "mtime__ns" << "mtimeNs";
        QTest::newRow("leading underscores, one word") << "__private" << "__private";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("underscores only") << "___" << "___";
        QTest::newRow("digits stay") << "v2_key" << "v2Key";
        QTest::newRow("non-ASCII") << "größe_änderung" << "größeÄnderung";
    }
    void convertsSnakeCaseKeys()
    {
        QFETCH(QString, wire);
        QFETCH(QString, field);
        QCOMPARE(JsonKeyConversion::fromSnakeCase(wire), field);
    }

    void appliesValueRules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<Outcome>("outcome");
        QTest::newRow("minimal") << "{" + minimal + "}" << Outcome::Decoded;
        QTest::newRow("required absent") << QByteArray(R"({"flag":true,"count":1,"ratio":1,"items":[],"counts":{}})")
                                         << Outcome::Missing;
        QTest::newRow("required null") << QByteArray(R"({"text":null,"flag":true,"count":1,"ratio":1,"items":[],"counts":{}})")
                                       << Outcome::Missing;
        QTest::newRow("number as text") << QByteArray(R"({"text":1,"flag":true,"count":1,"ratio":1,"items":[],"counts":{}})")
                                        << Outcome::Format;
        QTest::newRow("1 is not true") << QByteArray(R"({"text":"t","flag":1,"count":1,"ratio":1,"items":[],"counts":{}})")
                                       << Outcome::Format;
        QTest::newRow("string true is not true")
            << QByteArray(R"({"text":"t","flag":"true","count":1,"ratio":1,"items":[],"counts":{}})") << Outcome::Format;
        QTest::newRow("1.0 is an integer") << QByteArray(R"({"text":"t","flag":true,"count":1.0,"ratio":1,"items":[],"counts":{}})")
                                           << Outcome::Decoded;
        QTest::newRow("1.5 is not") << QByteArray(R"({"text":"t","flag":true,"count":1.5,"ratio":1,"items":[],"counts":{}})")
                                    << Outcome::Format;
        QTest::newRow("beyond 64 bits") << QByteArray(R"({"text":"t","flag":true,"count":1e19,"ratio":1,"items":[],"counts":{}})")
                                        << Outcome::Format;
        QTest::newRow("integer as double field")
            << QByteArray(R"({"text":"t","flag":true,"count":1,"ratio":3,"items":[],"counts":{}})") << Outcome::Decoded;
        QTest::newRow("one bad element fails the list")
            << QByteArray(R"({"text":"t","flag":true,"count":1,"ratio":1,"items":[{"name":"a"},{"size":2}],"counts":{}})")
            << Outcome::Missing;
        QTest::newRow("null element") << QByteArray(R"({"text":"t","flag":true,"count":1,"ratio":1,"items":[null],"counts":{}})")
                                      << Outcome::Missing;
        QTest::newRow("nested present but incomplete") << "{" + minimal + R"(,"inner":{"size":1}})" << Outcome::Missing;
        QTest::newRow("optional wrong type") << "{" + minimal + R"(,"note":5})" << Outcome::Format;
        QTest::newRow("map value not integer") << QByteArray(R"({"text":"t","flag":true,"count":1,"ratio":1,"items":[],"counts":{"a":"b"}})")
                                               << Outcome::Format;
        QTest::newRow("array is not an object") << QByteArray("[1]") << Outcome::Format;
        QTest::newRow("text after the object") << "{" + minimal + "} x" << Outcome::Format;
        QTest::newRow("line before the object") << "log line\n{" + minimal + "}" << Outcome::Format;
        QTest::newRow("white space around") << " \n{" + minimal + "}\n" << Outcome::Decoded;
        QTest::newRow("empty") << QByteArray() << Outcome::Format;
    }
    void appliesValueRules()
    {
        QFETCH(QByteArray, json);
        QFETCH(Outcome, outcome);
        QCOMPARE(outcomeOf(json), outcome);
    }

    void keepsValuesExact()
    {
        Sample sample;
        const QByteArray json = R"({"text":"t","flag":false,"count":1712345678123456789,"ratio":0.1,)"
                                R"("items":[{"name":"a","size":null},{"name":"b","size":9007199254740993}],)"
                                R"("inner":null,"counts":{"deleted_local":2,"Mixed_Case":3},"note":null,"extra":1})";
        QCOMPARE(outcomeOf(json, &sample), Outcome::Decoded);
        QCOMPARE(sample.count, Q_INT64_C(1712345678123456789));
        QCOMPARE(sample.items.size(), 2);
        QCOMPARE(sample.items[0].size, std::nullopt);
        QCOMPARE(sample.items[1].size, std::optional<qint64>(Q_INT64_C(9007199254740993)));
        QCOMPARE(sample.inner, std::nullopt);
        QCOMPARE(sample.note, std::nullopt);
        const QMap<QString, qint64> counts{{QStringLiteral("deleted_local"), 2}, {QStringLiteral("Mixed_Case"), 3}};
        QCOMPARE(sample.counts, counts);
    }

    // A parsed object of the decoder's own is taken apart as it is read; one that is still
    // held elsewhere is left as it was, and both ways decode alike.
    void takesApartOnlyWhatItOwns_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("lists, records and maps")
            << QByteArray(R"({"text":"t","flag":false,"count":7,"ratio":0.1,"items":[{"name":"a","size":null},)"
                          R"({"name":"b","size":2}],"inner":{"name":"i"},"counts":{"deleted_local":2},"note":"n"})");
        QTest::newRow("bad element late in the list")
            << QByteArray(R"({"text":"t","flag":true,"count":1,"ratio":1,"items":[{"name":"a"},{"name":"b"},)"
                          R"({"name":5}],"counts":{}})");
        QTest::newRow("incomplete nested record") << "{" + minimal + R"(,"inner":{"size":1}})";
    }
    void takesApartOnlyWhatItOwns()
    {
        QFETCH(QByteArray, json);
        const QJsonObject held = QJsonDocument::fromJson(json).object();
        QJsonObject handedOver = held;
        Sample fromHeld;
        Sample fromHandedOver;
        const Outcome heldOutcome = outcomeOf([&] { return RecordDecoding::decodeRecord<Sample>(held); }, &fromHeld);
        const Outcome handedOverOutcome = outcomeOf(
            [&] { return RecordDecoding::decodeRecord<Sample>(std::move(handedOver)); }, &fromHandedOver);
        QCOMPARE(handedOverOutcome, heldOutcome);
        QCOMPARE(fromHandedOver, fromHeld);
        QCOMPARE(held, QJsonDocument::fromJson(json).object());

        Sample fromBytes;
        QCOMPARE(outcomeOf(json, &fromBytes), heldOutcome);
        QCOMPARE(fromBytes, fromHeld);
    }

    void matchesSnakeAndCamelKeys()
    {
        const auto inner = RecordDecoding::decodeRecord<Inner>(QByteArray(R"({"name":"x","si_ze":4})"));
        QCOMPARE(inner, (Inner{QStringLiteral("x"), std::nullopt})); // si_ze converts to siZe
        const auto verbatim = RecordDecoding::decodeRecord<Tolerant>(QByteArray(R"({"mo_de":"manual"})"),
                                                                    RecordDecoding::KeyStyle::Verbatim);
        QCOMPARE(verbatim, Tolerant{});
    }

    void tolerantRecordsKeepTheBase()
    {
        using RecordDecoding::decodeRecord;
        const Tolerant base{QStringLiteral("manual"), false};
        QCOMPARE(decodeRecord<Tolerant>(QByteArray("{}"), RecordDecoding::KeyStyle::SnakeCase, base), base);
        QCOMPARE(decodeRecord<Tolerant>(QByteArray(R"({"mode":null,"enabled":true})"),
                                        RecordDecoding::KeyStyle::SnakeCase, base),
                 (Tolerant{QStringLiteral("manual"), true}));
        QVERIFY_THROWS_EXCEPTION(DecodingError, decodeRecord<Tolerant>(QByteArray(R"({"mode":3})")));
    }

    void writesShortestDecimals_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 2.0 << "2.0";
        QTest::newRow("fraction") << 0.1 << "0.1";
        QTest::newRow("time stamp") << 1712345678.25 << "1712345678.25";
        QTest::newRow("large whole") << 1e20 << "100000000000000000000.0";
        QTest::newRow("negative") << -1.5 << "-1.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative zero") << -0.0 << "-0.0";
        QTest::newRow("small fraction") << 2.5e-5 << "0.000025";
        // Beyond exact integers the shortest digits are padded with zeros, not every digit of
        // the binary value written out.
        QTest::newRow("beyond exact integers") << 1e23 << "100000000000000000000000.0";
    }
    void writesShortestDecimals()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(NumberText::decimal(value), text);
        QCOMPARE(text.toDouble(), value);
    }
};

QTEST_GUILESS_MAIN(TestRecordDecoder)
#include "TestRecordDecoder.moc"
