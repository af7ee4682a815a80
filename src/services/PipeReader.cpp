/*
 * Reads a pipe in chunks on the event loop. The notifier switches itself off before it signals,
 * and a read that drains the pipe switches it on again, so the owner must keep reading while
 * hasMore is true.
 */
#include "PipeReader.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

PipeReader::PipeReader(FileDescriptor pipe, QObject *parent)
    : QObject(parent)
    , m_pipe(std::move(pipe))
    , m_notifier(m_pipe.get(), QSocketNotifier::Read)
{
    ::fcntl(m_pipe.get(), F_SETFL, ::fcntl(m_pipe.get(), F_GETFL) | O_NONBLOCK);
    connect(&m_notifier, &QSocketNotifier::activated, this, [this] {
        m_notifier.setEnabled(false);
        Q_EMIT readyRead();
    });
}

QByteArrayView PipeReader::read(qsizetype maxBytes)
{
    m_hasMore = false;
    if (!m_pipe.isOpen())
        return {};
    if (m_buffer.size() < maxBytes)
        m_buffer.resize(maxBytes);
    ssize_t size;
    do
        size = ::read(m_pipe.get(), m_buffer.data(), size_t(maxBytes));
    while (size < 0 && errno == EINTR);
    if (size == 0 || (size < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
        m_notifier.setEnabled(false);
        m_pipe.reset();
        return {};
    }
    // A chunk filled exactly counts as more even when nothing is left; the next read then meets
    // EAGAIN, returns empty and rearms the notifier.
    m_hasMore = size == maxBytes;
    if (!m_hasMore)
        m_notifier.setEnabled(true);
    return QByteArrayView(m_buffer.constData(), std::max<ssize_t>(size, 0));
}
