/*
 * Builds and inspects a throwaway directory tree on the real file system. The constructor makes a
 * unique root and every relative path is joined to it, so the root string is the only state the
 * methods share. Setup calls throw when the system refuses them, which stops a test from running
 * on a half-built tree. Removal ignores errors instead, since it runs in the destructor.
 */
#include "Sandbox.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void Fehler(const std::string& was, const std::string& pfad)
{
    throw std::runtime_error(was + " failed for " + pfad);
}

void Entfernen_Rekursiv(const std::string& pfad)
{
    struct stat st;
    // lstat keeps a symbolic link from being followed: the link itself is unlinked and its target
    // stays untouched.
    if (lstat(pfad.c_str(), &st) != 0)
        return;
    if (S_ISDIR(st.st_mode)) {
        // A test may have taken away the permissions; without read, write and search rights the
        // entries could be neither listed nor removed.
        chmod(pfad.c_str(), 0700);
        if (DIR* d = opendir(pfad.c_str())) {
            // Names are gathered and the handle closed before descending, so deletions don't
            // disturb a running readdir and deep trees don't hold one descriptor per level.
            std::vector<std::string> namen;
            while (const dirent* e = readdir(d)) {
                const std::string n = e->d_name;
                if (n != "." && n != "..")
                    namen.push_back(n);
            }
            closedir(d);
            for (const auto& n : namen)
                Entfernen_Rekursiv(pfad + "/" + n);
        }
        rmdir(pfad.c_str());
    } else {
        unlink(pfad.c_str());
    }
}

// Directories end in "/", links in "@"; a FIFO looks like a regular file. A directory that can't
// be opened is still listed, but without its contents.
void Bestand_Sammeln(const std::string& wurzel, const std::string& relativ, std::vector<std::string>& out)
{
    const std::string pfad = relativ.empty() ? wurzel : wurzel + "/" + relativ;
    DIR* d = opendir(pfad.c_str());
    if (d == nullptr)
        return;
    std::vector<std::string> namen;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            namen.push_back(n);
    }
    closedir(d);
    for (const auto& n : namen) {
        const std::string r = relativ.empty() ? n : relativ + "/" + n;
        struct stat st;
        if (lstat((wurzel + "/" + r).c_str(), &st) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            out.push_back(r + "/");
            Bestand_Sammeln(wurzel, r, out);
        } else if (S_ISLNK(st.st_mode)) {
            out.push_back(r + "@");
        } else {
            out.push_back(r);
        }
    }
}

} // namespace

Sandbox::Sandbox()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string vorlage = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/rjl-test-XXXXXX";
    // mkdtemp replaces the X's in the buffer itself, so the string then holds the real path.
    if (mkdtemp(vorlage.data()) == nullptr)
        Fehler("mkdtemp", vorlage);
    wurzel_ = vorlage;
}

Sandbox::~Sandbox()
{
    Entfernen_Rekursiv(wurzel_);
}

std::string Sandbox::Pfad(const std::string& relativ) const
{
    return relativ.empty() ? wurzel_ : wurzel_ + "/" + relativ;
}

void Sandbox::Anlegen(std::initializer_list<Eintrag> eintraege)
{
    for (const auto& e : eintraege)
        Anlegen(e);
}

void Sandbox::Anlegen(const Eintrag& e)
{
    // Parent directories are made on demand so tables stay short.
    for (std::size_t i = e.pfad.find('/'); i != std::string::npos; i = e.pfad.find('/', i + 1))
        mkdir(Pfad(e.pfad.substr(0, i)).c_str(), 0755);
    const std::string p = Pfad(e.pfad);
    // Files may be overwritten, but the other kinds throw if the path exists: "a/b" followed by
    // directory "a" fails.
    switch (e.art) {
    case Art::Datei:
        Datei(e.pfad);
        break;
    case Art::Verzeichnis:
        if (mkdir(p.c_str(), 0755) != 0)
            Fehler("mkdir", p);
        break;
    case Art::Link:
        if (symlink(e.ziel.c_str(), p.c_str()) != 0)
            Fehler("symlink", p);
        break;
    case Art::Fifo:
        if (mkfifo(p.c_str(), 0644) != 0)
            Fehler("mkfifo", p);
        break;
    }
}

void Sandbox::Datei(const std::string& relativ, const std::string& inhalt)
{
    const std::string p = Pfad(relativ);
    // O_NOFOLLOW makes a link as the last component an error instead of writing to its target.
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    if (fd < 0)
        Fehler("open", p);
    const ssize_t n = write(fd, inhalt.data(), inhalt.size());
    close(fd);
    // Checked after close, so throwing leaks no descriptor.
    if (n != static_cast<ssize_t>(inhalt.size()))
        Fehler("write", p);
}

void Sandbox::Rechte(const std::string& relativ, mode_t modus)
{
    if (chmod(Pfad(relativ).c_str(), modus) != 0)
        Fehler("chmod", Pfad(relativ));
}

bool Sandbox::Existiert(const std::string& relativ) const
{
    struct stat st;
    return lstat(Pfad(relativ).c_str(), &st) == 0;
}

std::vector<std::string> Sandbox::Bestand() const
{
    std::vector<std::string> out;
    Bestand_Sammeln(wurzel_, "", out);
    // readdir promises no order; sorting makes two snapshots comparable.
    std::sort(out.begin(), out.end());
    return out;
}

bool Rechte_Wirkungslos()
{
    return geteuid() == 0;
}
