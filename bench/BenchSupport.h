#pragma once

// Helpers the benchmarks share, so that they measure alike: the size arguments, medians,
// processor time, the event loop's longest gap and a large reply.

#include <QByteArray>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include <time.h>

namespace BenchSupport {

// The sizes to run: the smoke sizes with "--smoke", the one size given as a number, or
// the full sizes; nothing (after a usage line) for anything else.
inline std::optional<std::vector<int>> sizesFrom(const QStringList &arguments, std::vector<int> smokeSizes,
                                                 std::vector<int> fullSizes, const char *usage)
{
    if (arguments.contains(QStringLiteral("--smoke")))
        return smokeSizes;
    if (arguments.isEmpty())
        return fullSizes;
    bool isNumber = false;
    const int size = arguments.first().toInt(&isNumber);
    if (arguments.size() != 1 || !isNumber || size < 1) {
        std::fprintf(stderr, "usage: %s\n", usage);
        return std::nullopt;
    }
    return std::vector<int>{size};
}

inline double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Processor time of this thread in nanoseconds. Unlike wall time it leaves out the time
// other processes of a busy machine take.
inline qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Processor time of one run of work on this thread, in milliseconds.
template <typename Work>
double cpuMilliseconds(Work work)
{
    const qint64 start = threadCpuNs();
    work();
    return double(threadCpuNs() - start) / 1e6;
}

// The longest the event loop goes without a turn: a 1 ms precise timer ticks from
// construction on, and the longest stretch between two ticks, or between the last tick
// and the call of longestMs, is the longest the loop was held.
class EventLoopGap final
{
public:
    EventLoopGap()
    {
        m_ticker.setTimerType(Qt::PreciseTimer);
        m_ticker.setInterval(1);
        QObject::connect(&m_ticker, &QTimer::timeout, &m_ticker, [this] { note(); });
        m_sinceTick.start();
        m_ticker.start();
    }

    double longestMs()
    {
        note();
        return double(m_longestNs) / 1e6;
    }

private:
    void note()
    {
        m_longestNs = std::max(m_longestNs, m_sinceTick.nsecsElapsed());
        m_sinceTick.start();
    }

    QTimer m_ticker;
    QElapsedTimer m_sinceTick;
    qint64 m_longestNs = 0;
};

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

} // namespace BenchSupport
