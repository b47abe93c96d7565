/*
 * Forks a child that re-executes the running binary with its standard output on a pipe; the parent
 * drains the pipe to its end, then judges the exit status.
 */
#include "ChildOutput.h"

#include <sys/wait.h>
#include <unistd.h>

std::optional<std::string> OutputOfThisProgram(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    static char name[] = "rjl_bench";
    argv.push_back(name);
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execv("/proc/self/exe", argv.data());
        // Reached only if execv failed; _exit skips flushing stdio buffers inherited from the
        // parent, and 127 turns into nullopt there.
        _exit(127);
    }
    // As long as the parent held this write end, read would never report end of file.
    close(fds[1]);
    std::string text;
    char buf[256];
    ssize_t got;
    while ((got = read(fds[0], buf, sizeof buf)) > 0)
        text.append(buf, static_cast<std::size_t>(got));
    close(fds[0]);
    int status = 0;
    // Waiting before the pipe is drained could deadlock, with the child blocked on a full pipe.
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return text;
}
