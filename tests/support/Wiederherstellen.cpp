/*
 * Swaps a file's content but carries its old times over: lstat must come first, because unlinking
 * or truncating would lose them.
 */
#include "Wiederherstellen.h"

#include "WriteAll.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <unistd.h>

namespace {

void Fehler(const std::string& was, const std::string& pfad)
{
    throw std::runtime_error(was + " failed for " + pfad + ": " + std::strerror(errno));
}

} // namespace

struct stat Wiederherstellen(const std::string& pfad, const std::string& inhalt, Zurueckspielen art)
{
    struct stat vorher {};
    if (lstat(pfad.c_str(), &vorher) != 0)
        Fehler("lstat", pfad);
    const bool neu = art == Zurueckspielen::Neu_Anlegen;
    if (neu && unlink(pfad.c_str()) != 0)
        Fehler("unlink", pfad);
    // O_EXCL fails if the name is taken again, while O_NOFOLLOW refuses a symbolic link. The mode
    // counts only for a new file and is narrowed by the umask.
    const int fd = open(pfad.c_str(), O_WRONLY | O_CLOEXEC | (neu ? O_CREAT | O_EXCL : O_TRUNC | O_NOFOLLOW),
                        vorher.st_mode & 07777);
    if (fd < 0)
        Fehler("open", pfad);
    const bool ganz = WriteAll(fd, inhalt);
    // Times are set last, as the tools do: a write after them would move
    // the modification time again.
    const timespec zeiten[2] = {vorher.st_atim, vorher.st_mtim};
    const bool gestempelt = ganz && futimens(fd, zeiten) == 0;
    // close stands first so the descriptor is released even after a failed write.
    if (close(fd) != 0 || !ganz || !gestempelt)
        Fehler("writing and stamping", pfad);
    return vorher;
}
