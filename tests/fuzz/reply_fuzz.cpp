// Feeds arbitrary bytes to the reply decoders: they may refuse, never crash.
#include "services/ReplyEnvelope.h"
#include "support/UserFacingError.h"

#include <QByteArray>
#include <QList>
#include <QMap>

#include <cstddef>
#include <cstdint>

namespace {

// Mixes text, integer, floating-point, boolean, optional and map members, so one "rows" payload
// can reach the decoding of each kind.
struct Row
{
    QString path;
    qint64 size = 0;
    double modified = 0;
    bool indexed = false;
    std::optional<QString> note;
    QMap<QString, qint64> counts;

    bool operator==(const Row &) const = default;
    static constexpr auto fields()
    {
        using namespace RecordDecoding;
        // Keys may differ from member names: modified is read from "modifiedAt".
        return std::tuple{field("path", &Row::path),         field("size", &Row::size),
                          field("modifiedAt", &Row::modified), field("indexed", &Row::indexed),
                          field("note", &Row::note),         field("counts", &Row::counts)};
    }
};

using RowsEnvelope = PayloadEnvelope<QList<Row>, "rows">;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Copies the input with its explicit length, so embedded zero bytes do not cut it short.
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    (void)ReplyDecoder::decodeBase(bytes);
    // Only a UserFacingError counts as refusal here; another exception type, or any thrown by
    // decodeBase above, escapes and ends the run.
    try {
        (void)ReplyDecoder::decode<RowsEnvelope>(bytes);
    } catch (const UserFacingError &) {
    }
    return 0;
}
