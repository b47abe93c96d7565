/*
 * Collects bytes unchanged, from a path through a binary stream or from a descriptor in chunks.
 */
#include "FileContents.h"

#include <cerrno>
#include <fstream>
#include <iterator>
#include <unistd.h>

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string ReadAll(int fd)
{
    std::string text;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // End of input and errors other than EINTR both return what has arrived so far.
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}
