#pragma once

#include <functional>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs `fn` in a child process with the rights of an ordinary user, so that
// permission bits take effect even when the tests run as root. Returns the
// child's exit status (fn's result, 0..255), or -1 when it did not exit.
inline int Als_Benutzer(const std::function<int()>& fn)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0) {
            const gid_t nogroup = 65534;
            if (setgroups(0, nullptr) != 0 || setresgid(nogroup, nogroup, nogroup) != 0 ||
                setresuid(65534, 65534, 65534) != 0)
                _exit(250);
        }
        _exit(fn());
    }
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}
