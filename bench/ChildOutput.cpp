/*
 * Starts a child process, gathers its output and measures its time and memory. RunChild forks,
 * reads the pipe when one is wanted, then waits; OutputOfThisProgram uses it to run the
 * benchmark's own executable and turns a failed run into no value. BesideThisProgram only computes
 * a path.
 */
#include "ChildOutput.h"

#include "Timing.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

ChildRun RunChild(const std::vector<std::string>& args, const ChildOptions& options)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ChildRun run;
    int fds[2] = {-1, -1};
    if (options.capture && pipe(fds) != 0)
        return run;
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int out = options.capture ? fds[1] : open("/dev/null", O_WRONLY | O_CLOEXEC);
        dup2(out, STDOUT_FILENO);
        if (options.capture) {
            close(fds[0]);
            close(fds[1]);
        }
        if (!options.locale.empty())
            setenv("LC_ALL", options.locale.c_str(), 1);
        if (options.without_display)
            unsetenv("DISPLAY");
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips flushing stdio buffers copied from the
        // parent, and 127 leaves ok false.
        _exit(127);
    }
    if (options.capture) {
        // With the parent's write end open, read would never see end of file. Draining before
        // wait4 keeps a child that overfills the pipe from blocking forever.
        close(fds[1]);
        char buf[65536];
        ssize_t got;
        while (pid > 0 && (got = read(fds[0], buf, sizeof buf)) > 0)
            run.output.append(buf, static_cast<std::size_t>(got));
        close(fds[0]);
    }
    if (pid < 0)
        return run;
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = Seconds(start, Clock::now());
    run.peak_kib = usage.ru_maxrss;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

std::optional<std::string> OutputOfThisProgram(const std::vector<std::string>& args)
{
    std::vector<std::string> argv{"/proc/self/exe"};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildRun run = RunChild(argv, ChildOptions{"", true, false});
    if (!run.ok)
        return std::nullopt;
    return std::move(run.output);
}

std::string BesideThisProgram(const std::string& name)
{
    char self[PATH_MAX];
    // readlink adds no terminator, so n gives the length. "/b/rjl_bench" yields "/b/" plus name; a
    // failed call yields "./" plus name.
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string path(self, n > 0 ? static_cast<std::size_t>(n) : 0);
    const std::size_t slash = path.find_last_of('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + name;
}
