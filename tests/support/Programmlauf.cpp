/*
 * Starts a child with two pipes as its output and error streams, collects both until they end,
 * then reaps the child and turns its wait status into one number. Failures before the child exists
 * return the result with its default status. Arguments and environment are laid out before the
 * fork, so the child only redirects, executes or exits.
 */
#include "Programmlauf.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

Programmlauf Programm_Ausfuehren(const std::vector<std::string>& befehl, const std::vector<std::string>& ohne)
{
    Programmlauf lauf;
    int aus[2], fehler[2];
    if (befehl.empty() || pipe2(aus, O_CLOEXEC) != 0)
        return lauf;
    if (pipe2(fehler, O_CLOEXEC) != 0) {
        close(aus[0]);
        close(aus[1]);
        return lauf;
    }
    std::vector<std::string> umgebung;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string eintrag = *e;
        bool weg = false;
        // The "=" is part of the comparison, so leaving out HOME drops "HOME=/x" but keeps
        // "HOMEPAGE=1".
        for (const std::string& name : ohne)
            weg = weg || eintrag.compare(0, name.size() + 1, name + "=") == 0;
        if (!weg)
            umgebung.push_back(eintrag);
    }
    std::vector<char*> argv, envp;
    for (const std::string& a : befehl)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const std::string& e : umgebung)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const pid_t kind = fork();
    if (kind == 0) {
        // The copies made by dup2 lose the close-on-exec flag, while the four pipe ends themselves
        // vanish at execve.
        dup2(aus[1], STDOUT_FILENO);
        dup2(fehler[1], STDERR_FILENO);
        // No PATH search happens here, so the program must be given as a path. If execve fails,
        // the child ends with 127.
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    // The parent must give up its write ends, or the reads below would never see the end of the
    // streams.
    close(aus[1]);
    close(fehler[1]);
    if (kind < 0) {
        close(aus[0]);
        close(fehler[0]);
        return lauf;
    }
    // Both pipes are drained together, so a child that fills one of them
    // never waits for us while we wait for the other.
    pollfd offen[2] = {{aus[0], POLLIN, 0}, {fehler[0], POLLIN, 0}};
    std::string* ziel[2] = {&lauf.ausgabe, &lauf.fehler};
    int noch = 2;
    while (noch > 0) {
        if (poll(offen, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (offen[i].fd < 0 || offen[i].revents == 0)
                continue;
            char puffer[4096];
            const ssize_t n = read(offen[i].fd, puffer, sizeof puffer);
            if (n > 0) {
                ziel[i]->append(puffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(offen[i].fd);
                // poll skips negative descriptors and reports no events for them, so a finished
                // stream stays in the array unnoticed.
                offen[i].fd = -1;
                --noch;
            }
        }
    }
    for (const pollfd& p : offen)
        if (p.fd >= 0)
            close(p.fd);
    int status = 0;
    while (waitpid(kind, &status, 0) < 0 && errno == EINTR) {
    }
    // An exit with 3 gives 3; a death by signal 9 gives 137.
    lauf.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return lauf;
}
