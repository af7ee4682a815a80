#pragma once

#include "support/FileDescriptor.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QObject>
#include <QSocketNotifier>

// The read end of a pipe on the event loop, read in bounded chunks without blocking. It
// signals once when bytes or the end arrive and then waits until a read has taken all
// that was there, so a reader that takes one chunk a turn is not woken again meanwhile.
class PipeReader final : public QObject
{
    Q_OBJECT

public:
    explicit PipeReader(FileDescriptor pipe, QObject *parent = nullptr);

    // At most maxBytes of what is waiting now, empty when nothing is; valid until the next read.
    QByteArrayView read(qsizetype maxBytes);
    // The last read filled its chunk: more may be waiting.
    bool hasMore() const { return m_hasMore; }
    // The writing end is closed and everything was read.
    bool atEnd() const { return !m_pipe.isOpen(); }

Q_SIGNALS:
    void readyRead();

private:
    FileDescriptor m_pipe;
    QSocketNotifier m_notifier;
    QByteArray m_buffer; // one for every read, so a stream of chunks allocates nothing
    bool m_hasMore = false;
};
