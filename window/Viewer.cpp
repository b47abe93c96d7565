/*
 * Looks for an executable named open and runs it on one file, blocking the caller until that
 * process exits. RunViewer hands the process and its output pipes to a Child, which empties them
 * while it waits. Pipes still open afterwards go to the GLib main loop, where DiscardOutput reads
 * them until they end.
 */
#include "Viewer.h"

#include <glib-unix.h>
#include <glib.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Directories can pass the X_OK check too, hence the test for a regular file.
bool IsExecutableFile(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(path.c_str(), X_OK) == 0;
}

std::string DefaultSearchPath()
{
    const std::size_t length = confstr(_CS_PATH, nullptr, 0);
    if (length == 0)
        return "/bin:/usr/bin";
    std::string path(length, '\0');
    confstr(_CS_PATH, path.data(), length);
    // confstr counts the terminating null byte, which must not end up in the last directory name.
    path.resize(length - 1);
    return path;
}

gboolean DiscardOutput(gint fd, GIOCondition, gpointer)
{
    std::array<char, 4096> buffer;
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n > 0 || (n < 0 && (errno == EINTR || errno == EAGAIN)))
        return G_SOURCE_CONTINUE;
    close(fd);
    return G_SOURCE_REMOVE;
}

// The child and the read ends of its two pipes; whatever is still open when
// this goes away is handed on so the child never blocks on a full pipe.
class Child {
public:
    Child(GPid pid, int out, int err) : pid_(pid), fds_{out, err} {}
    ~Child()
    {
        if (!reaped_)
            Wait();
        for (int& fd : fds_)
            if (fd >= 0) {
                // These reads happen on the main loop, so they must not block; DiscardOutput
                // treats EAGAIN as a reason to keep watching.
                fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
                g_unix_fd_add(fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), DiscardOutput, nullptr);
            }
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Drains both pipes until the child has exited. The pipes may stay open
    // longer than the child (a launcher's viewer inherits them), so the exit
    // is watched on its own, through a pidfd where the kernel has them.
    void Wait()
    {
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        while (!reaped_) {
            std::array<pollfd, 3> watched{};
            nfds_t count = 0;
            for (int fd : fds_)
                if (fd >= 0)
                    watched[count++] = pollfd{fd, POLLIN, 0};
            if (pidfd >= 0)
                watched[count++] = pollfd{pidfd, POLLIN, 0};
            // A pidfd becomes readable when the child exits, so poll can sleep without limit;
            // without one it wakes every 20 ms to let Reap check.
            const int timeout_ms = pidfd >= 0 ? -1 : 20;
            if (poll(watched.data(), count, timeout_ms) < 0 && errno != EINTR)
                break;
            for (nfds_t i = 0; i < count; ++i)
                if (watched[i].fd != pidfd && watched[i].revents != 0)
                    Drain(watched[i].fd);
            Reap(WNOHANG);
        }
        if (pidfd >= 0)
            close(pidfd);
        // Reached with the child unreaped only after poll failed; this call then blocks until
        // exit, with the pipes no longer drained.
        if (!reaped_)
            Reap(0);
    }

private:
    void Drain(int fd)
    {
        std::array<char, 65536> buffer;
        const ssize_t n = read(fd, buffer.data(), buffer.size());
        if (n > 0 || (n < 0 && errno == EINTR))
            return;
        // End of file or a read error closes the pipe; -1 keeps Wait and the destructor from using
        // the descriptor again.
        for (int& own : fds_)
            if (own == fd) {
                close(own);
                own = -1;
            }
    }

    void Reap(int options)
    {
        int status = 0;
        pid_t result;
        do
            result = waitpid(pid_, &status, options);
        while (result < 0 && errno == EINTR);
        // ECHILD means there is no such child left to collect; counting it as reaped lets Wait
        // finish.
        if (result == pid_ || (result < 0 && errno == ECHILD))
            reaped_ = true;
    }

    GPid pid_;
    std::array<int, 2> fds_;
    bool reaped_ = false;
};

} // namespace

std::string FindViewer(const char* path_env, const std::string& private_dir)
{
    const std::string search = path_env != nullptr ? std::string(path_env) : DefaultSearchPath();
    std::size_t start = 0;
    // For "/usr/bin:/bin" (13 characters) start goes 0, 9, 14, and 14 ends the search.
    while (start <= search.size()) {
        std::size_t end = search.find(':', start);
        if (end == std::string::npos)
            end = search.size();
        const std::string dir = search.substr(start, end - start);
        start = end + 1;
        // Skipping empty and relative entries keeps the result independent of the current
        // directory.
        if (dir.empty() || dir.front() != '/')
            continue;
        const std::string candidate = dir.back() == '/' ? dir + "open" : dir + "/open";
        if (IsExecutableFile(candidate))
            return candidate;
    }
    if (!private_dir.empty()) {
        const std::string candidate = private_dir + "/open";
        if (IsExecutableFile(candidate))
            return candidate;
    }
    return {};
}

bool RunViewer(const std::string& viewer, const std::string& file)
{
    // The path is passed as one argument without a shell, so spaces and special characters in it
    // need no quoting.
    gchar* argv[] = {const_cast<gchar*>(viewer.c_str()), const_cast<gchar*>(file.c_str()), nullptr};
    GPid pid = 0;
    gint out = -1;
    gint err = -1;
    GError* error = nullptr;
    // No stdin pointer: GLib connects the child's standard input to /dev/null.
    const gboolean started = g_spawn_async_with_pipes(
        nullptr, argv, nullptr, static_cast<GSpawnFlags>(G_SPAWN_DO_NOT_REAP_CHILD | G_SPAWN_CLOEXEC_PIPES), nullptr,
        nullptr, &pid, nullptr, &out, &err, &error);
    if (!started) {
        g_clear_error(&error);
        return false;
    }
    Child child(pid, out, err);
    child.Wait();
    // True means the viewer was started; its exit status is not looked at.
    return true;
}
