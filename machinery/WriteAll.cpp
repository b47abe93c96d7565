/*
 * Repeats write() from the first byte not yet taken until none remain.
 */
#include "WriteAll.h"

#include <cerrno>
#include <cstddef>
#include <unistd.h>

bool WriteAll(int fd, std::string_view bytes)
{
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero also counts as failure: retrying without progress could loop forever.
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}
