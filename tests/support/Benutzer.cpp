/*
 * Drops root rights for good, either in the calling process or in a forked child whose exit status
 * carries the callback's result back.
 */
#include "Benutzer.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

std::string Rootrechte_Abgeben()
{
    if (geteuid() != 0)
        return {};
    const passwd* nobody = getpwnam("nobody");
    const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
    const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
    // The user ID goes last: once it is changed, the process may no longer alter its groups.
    if (setgroups(0, nullptr) != 0 || setresgid(gid, gid, gid) != 0 || setresuid(uid, uid, uid) != 0)
        return std::string("giving up root rights: ") + std::strerror(errno);
    // Changing the user makes the process non-dumpable, which would keep
    // LeakSanitizer from inspecting it in the sanitizer build.
    prctl(PR_SET_DUMPABLE, 1);
    return {};
}

int Als_Benutzer(const std::function<int()>& fn)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (!Rootrechte_Abgeben().empty())
            _exit(250);
        // _exit skips the exit handlers and stdio buffers inherited from the parent, which would
        // otherwise run or be written twice.
        _exit(fn());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
