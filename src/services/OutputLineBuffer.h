#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstring>

// Cuts one output stream into complete lines on its bytes, so a character split between
// two reads is joined before anything decodes it. The unfinished last line waits for the
// next chunk; once it has ended, its memory goes back, however long it grew.
class OutputLineBuffer final
{
public:
    // Calls onLine(QByteArrayView) for every complete line of the chunk, without its line feed.
    template <typename OnLine>
    void append(QByteArrayView chunk, OnLine &&onLine)
    {
        const char *const data = chunk.data();
        const qsizetype size = chunk.size();
        qsizetype start = 0;
        while (start < size) {
            const void *feed = std::memchr(data + start, '\n', size_t(size - start));
            if (!feed)
                break;
            const qsizetype end = static_cast<const char *>(feed) - data;
            const QByteArrayView piece(data + start, end - start);
            if (m_pending.isEmpty()) {
                onLine(piece);
            } else {
                m_pending.append(piece);
                onLine(QByteArrayView(m_pending));
                m_pending.clear();
            }
            start = end + 1;
        }
        if (start < size)
            m_pending.append(data + start, size - start);
    }

    // The unfinished last line.
    QByteArrayView pending() const { return m_pending; }
    // What the unfinished line holds allocated; nothing when there is none.
    qsizetype capacity() const { return m_pending.capacity(); }

    // Forgets the unfinished line and gives its memory back.
    void clear() { m_pending.clear(); }

private:
    QByteArray m_pending;
};
