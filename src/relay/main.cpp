// The chat client's output relay: copies the client's two output streams into the launch's
// log file and on to the workbench, for as long as the client writes. It is a small program
// of its own, without Qt, so that it starts at once and holds nothing of the workbench; its
// ends are at the places RelayEnds names. It leaves the workbench's process at once, so that
// no one waits for it, and ends when both of the client's streams have closed.
#include "RelayEnds.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <poll.h>
#include <unistd.h>
#include <utility>

namespace {

using namespace RelayEnds;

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

void relay()
{
    std::array<int, 2> sources{clientOutput, clientError};
    std::array<int, 2> onward{outputOnward, errorOnward};
    static char buffer[64 * 1024];
    while (sources[0] >= 0 || sources[1] >= 0) {
        std::array<pollfd, 2> watched{};
        nfds_t count = 0;
        for (int source : sources)
            if (source >= 0)
                watched[count++] = {source, POLLIN, 0};
        if (::poll(watched.data(), count, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        for (nfds_t i = 0; i < count; ++i) {
            if (watched[i].revents == 0)
                continue;
            const std::size_t stream = watched[i].fd == sources[0] ? 0 : 1;
            const ssize_t size = ::read(sources[stream], buffer, sizeof buffer);
            if (size < 0 && errno == EINTR)
                continue;
            if (size <= 0) {
                ::close(std::exchange(sources[stream], -1));
                if (onward[stream] >= 0)
                    ::close(std::exchange(onward[stream], -1));
                continue;
            }
            writeAll(logFile, buffer, size); // a failed write only leaves a gap in the file
            // Once the workbench has gone, its end is closed: the rest goes to the file only.
            if (onward[stream] >= 0 && !writeAll(onward[stream], buffer, size))
                ::close(std::exchange(onward[stream], -1));
        }
    }
}

} // namespace

int main()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, nullptr); // a closed onward end is an error to handle, not death
    ::sigaction(SIGHUP, &ignore, nullptr);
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
    ::close(ready);
    relay();
    return 0;
}
