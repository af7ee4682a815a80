#pragma once

// A large reply for the benchmarks, shared so that they measure the same bytes.

#include <QByteArray>

// One reply of the index search command with rows as the control program writes them:
// snake-case keys, integer nanoseconds near today's, fractional time stamps.
inline QByteArray searchReply(int rows)
{
    QByteArray reply;
    reply.reserve(qsizetype(rows) * 560 + 64);
    reply += R"({"ok":true,"results":[)";
    for (int i = 0; i < rows; ++i) {
        const QByteArray n = QByteArray::number(i);
        const QByteArray project = QByteArray::number(i % 17);
        const QByteArray name = "n" + n + (i % 3 == 0 ? ".md" : ".py");
        const QByteArray relative = "s" + QByteArray::number(i % 97) + "/" + name;
        const QByteArray root = "/Users/lin/p" + project;
        const QByteArray digest = QByteArray::number(qulonglong(i) * 2654435761ULL, 16).rightJustified(64, 'a');
        if (i > 0)
            reply += ",";
        reply += R"({"id":"f)" + n + R"(","project_id":"p)" + project + R"(","group_id":"g)"
                 + project + R"(","shared_folder_id":"d)" + project + R"(","project_name":"项目 )" + project
                 + R"(","group_name":"Team )" + project + R"(","root_path":")" + root
                 + R"(","relative_path":")" + relative + R"(","absolute_path":")" + root + "/" + relative
                 + R"(","file_name":")" + name + R"(","extension":")" + (i % 3 == 0 ? "md" : "py")
                 + R"(","size":)" + QByteArray::number(1024 + i * 7) + R"(,"mtime":)"
                 + QByteArray::number(1712345678.25 + i, 'f', 2) + R"(,"mtime_ns":)"
                 + QByteArray::number(Q_INT64_C(1712345678250000000) + qint64(i) * 1000003) + R"(,"sha256":")"
                 + digest + R"(","mime_type":"text/plain","file_kind":"text","exists":)"
                 + (i % 11 == 0 ? "false" : "true") + R"(,"hash_status":"hashed","indexed_at":)"
                 + QByteArray::number(1712345000.5 + i, 'f', 1) + R"(,"updated_at":)"
                 + QByteArray::number(1712345600 + i) + "}";
    }
    reply += "]}\n";
    return reply;
}
