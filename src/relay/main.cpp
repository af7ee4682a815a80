// The chat client's output relay: copies the client's two output streams into the launch's
// log file and on to the workbench, for as long as the client writes. It is a small program
// of its own, without Qt, so that it starts at once and holds nothing of the workbench; its
// ends are at the places RelayEnds names. It leaves the workbench's process at once, so that
// no one waits for it, and ends when both of the client's streams have closed, which it
// says on its life end before it goes.
#include "RelayEnds.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace {

using namespace RelayEnds;

struct Stream
{
    int source;
    int onward; // -1 once nothing more is passed on
};

void closeEnd(int &descriptor)
{
    if (descriptor >= 0)
        ::close(std::exchange(descriptor, -1));
}

bool writeAll(int descriptor, const char *data, ssize_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(descriptor, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

constexpr std::size_t bufferSize = 64 * 1024;

// One read of at most limit bytes of the stream, into the log file and on; the bytes read,
// 0 when nothing was waiting. At the stream's end both of its ends are closed.
ssize_t copyOnce(Stream &stream, std::size_t limit = bufferSize)
{
    static char buffer[bufferSize];
    ssize_t size;
    do
        size = ::read(stream.source, buffer, std::min(limit, bufferSize));
    while (size < 0 && errno == EINTR);
    if (size < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        return 0;
    if (size <= 0) {
        closeEnd(stream.source);
        closeEnd(stream.onward);
        return 0;
    }
    writeAll(logFile, buffer, size); // a failed write only leaves a gap in the file
    // Once the workbench has gone, its end is closed: the rest goes to the file only.
    if (stream.onward >= 0 && !writeAll(stream.onward, buffer, size))
        closeEnd(stream.onward);
    return size;
}

// Passes on what the stream holds now, and no more: a process the client left behind that
// writes without pause cannot hold back the end.
void copyWaiting(Stream &stream)
{
    int waiting = 0;
    if (stream.source < 0 || ::ioctl(stream.source, FIONREAD, &waiting) != 0)
        return;
    for (std::size_t left = std::size_t(std::max(waiting, 0)); left > 0 && stream.source >= 0;) {
        const ssize_t copied = copyOnce(stream, left);
        if (copied <= 0)
            break;
        left -= std::size_t(copied);
    }
}

// True once both of the client's streams have closed; false when the relay cannot go on.
bool relay()
{
    std::array<Stream, 2> streams{{{clientOutput, outputOnward}, {clientError, errorOnward}}};
    int ended = clientEnded;
    while (streams[0].source >= 0 || streams[1].source >= 0) {
        std::array<pollfd, 3> watched{};
        std::array<Stream *, 3> watchedStream{};
        nfds_t count = 0;
        for (Stream &stream : streams)
            if (stream.source >= 0) {
                watchedStream[count] = &stream;
                watched[count++] = {stream.source, POLLIN, 0};
            }
        if (ended >= 0)
            watched[count++] = {ended, POLLIN, 0};
        if (::poll(watched.data(), count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        for (nfds_t i = 0; i < count; ++i)
            if (watched[i].revents != 0 && watchedStream[i])
                copyOnce(*watchedStream[i]);
        if (ended >= 0 && watched[count - 1].revents != 0) {
            // The client has ended, so all it wrote is waiting in its streams: that much is
            // passed on, then the passed-on streams end, and the workbench records the end.
            // A process the client left behind may write on, into the log file only.
            for (Stream &stream : streams) {
                copyWaiting(stream);
                closeEnd(stream.onward);
            }
            closeEnd(ended);
        }
    }
    return true;
}

} // namespace

int main()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr); // a closed onward end is an error to handle, not death
    ::sigaction(SIGHUP, &ignore, nullptr);
    // Past the file-size limit a write fails with EFBIG and leaves a gap in the file, as on a
    // full disk, instead of ending the relay and with it the client's streams.
    ::sigaction(SIGXFSZ, &ignore, nullptr);
    const pid_t relayProcess = ::fork();
    if (relayProcess > 0)
        ::_exit(0);
    // Where no second process can be had, this first one relays, and the workbench waits
    // aside for it.
    if (relayProcess == 0)
        ::setsid(); // out of the terminal's reach: the relay ends when its streams do
    if (::chdir("/") != 0) {
        // the folder it was started in stays in use; nothing depends on that
    }
    // Read without waiting, so that what is waiting can be read out to its last byte.
    for (int source : {clientOutput, clientError})
        ::fcntl(source, F_SETFL, ::fcntl(source, F_GETFL) | O_NONBLOCK);
    // The workbench takes an end without this byte for a relay that did not start, and one
    // without the second for a relay that was ended while its client may still write.
    const char running = 1;
    writeAll(life, &running, 1);
    if (relay()) {
        const char ended = 2;
        writeAll(life, &ended, 1);
    }
    return 0;
}
