/*
 * Gives a test its own temporary directory, fills it with files, directories, links and FIFOs, and
 * removes it at the end. Paths are relative to that root and pass through one function that makes
 * them absolute; failed setup steps throw with the path named. A single recursive walk serves both
 * cleanup and snapshots, and two snapshots taken around an action can be compared to see which
 * entries came, went or changed.
 */
#include "Sandbox.h"

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

void Fehler(const std::string& was, const std::string& pfad)
{
    throw std::runtime_error(was + " failed for " + pfad);
}

// The one walk below a path, parents before their entries. With
// `zugang_geben` every directory is first opened up for its owner, so a
// test that locked one cannot keep the sandbox from going.
void Durchlaufen(const std::string& pfad, const std::string& relativ, bool zugang_geben,
                 const std::function<void(const std::string& relativ, const struct stat&)>& besuch)
{
    // lstat describes a link itself, so the walk reports links but never descends through them,
    // and a loop cannot trap it.
    struct stat st;
    if (lstat(pfad.c_str(), &st) != 0)
        return;
    // The visitor sees the mode as it was before the chmod below. The root has an empty relative
    // path and is not reported.
    if (besuch && !relativ.empty())
        besuch(relativ, st);
    if (!S_ISDIR(st.st_mode))
        return;
    if (zugang_geben)
        chmod(pfad.c_str(), 0700);
    DIR* d = opendir(pfad.c_str());
    if (d == nullptr)
        return;
    // The names are collected and the directory closed before descending, so deep trees do not
    // hold one open handle per level.
    std::vector<std::string> namen;
    while (const dirent* e = readdir(d)) {
        const std::string n = e->d_name;
        if (n != "." && n != "..")
            namen.push_back(n);
    }
    closedir(d);
    for (const std::string& n : namen)
        Durchlaufen(pfad + "/" + n, relativ.empty() ? n : relativ + "/" + n, zugang_geben, besuch);
}

} // namespace

Sandbox::Sandbox()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string vorlage = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/rjl-test-XXXXXX";
    // mkdtemp replaces the X characters in place, so afterwards the string holds the real
    // directory name.
    if (mkdtemp(vorlage.data()) == nullptr)
        Fehler("mkdtemp", vorlage);
    wurzel_ = vorlage;
}

Sandbox::~Sandbox()
{
    // Opens locked directories first, since their entries could not be listed or removed
    // otherwise. The error_code overload then keeps a failed removal from throwing out of the
    // destructor.
    Durchlaufen(wurzel_, "", true, nullptr);
    std::error_code egal;
    std::filesystem::remove_all(wurzel_, egal);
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
    // Makes each parent in turn: for "a/b/c" first "a", then "a/b". Results are ignored because a
    // parent may already exist; one that is really lacking makes the step for the entry itself
    // fail.
    for (std::size_t i = e.pfad.find('/'); i != std::string::npos; i = e.pfad.find('/', i + 1))
        mkdir(Pfad(e.pfad.substr(0, i)).c_str(), 0755);
    const std::string p = Pfad(e.pfad);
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
    // An existing file is emptied and rewritten, but a link as the last component is refused, so
    // nothing is written through it.
    const int fd = open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        Fehler("open", p);
    const ssize_t n = write(fd, inhalt.data(), inhalt.size());
    // Closed before the check, so the exception cannot leak the descriptor.
    close(fd);
    if (n != static_cast<ssize_t>(inhalt.size()))
        Fehler("write", p);
}

void Sandbox::Programm(const std::string& relativ, const std::string& inhalt)
{
    // This first step creates the parent directories, which writing the content alone would not
    // do.
    Anlegen(::Datei(relativ));
    Datei(relativ, inhalt);
    // Set separately because the mode given to open applies only to new files and is cut by the
    // umask.
    Rechte(relativ, 0755);
}

void Sandbox::Rechte(const std::string& relativ, mode_t modus)
{
    if (chmod(Pfad(relativ).c_str(), modus) != 0)
        Fehler("chmod", Pfad(relativ));
}

bool Sandbox::Existiert(const std::string& relativ) const
{
    struct stat st;
    // A dangling link counts as existing, since the link itself is examined.
    return lstat(Pfad(relativ).c_str(), &st) == 0;
}

Sandbox::Bestand Sandbox::Bestand_Aufnehmen() const
{
    Bestand bestand;
    Durchlaufen(wurzel_, "", false, [&](const std::string& relativ, const struct stat& st) {
        Stand& s = bestand[relativ];
        s.modus = st.st_mode;
        // The inode tells a file replaced by another of equal size and mode from one left alone.
        s.inode = st.st_ino;
        // A directory's size changes with its entries; what matters is below it.
        s.groesse = S_ISDIR(st.st_mode) ? 0 : st.st_size;
        if (S_ISLNK(st.st_mode)) {
            std::vector<char> puffer(static_cast<std::size_t>(st.st_size) + 1);
            const ssize_t n = readlink(Pfad(relativ).c_str(), puffer.data(), puffer.size());
            // readlink adds no terminating zero, so the length comes from its result.
            if (n >= 0)
                s.ziel.assign(puffer.data(), static_cast<std::size_t>(n));
        }
    });
    return bestand;
}

// A renamed entry appears twice, its old path as gone and its new path as new.
Unterschied Unterschied_Zwischen(const Sandbox::Bestand& vorher, const Sandbox::Bestand& nachher)
{
    Unterschied u;
    for (const auto& [pfad, stand] : vorher) {
        const auto it = nachher.find(pfad);
        if (it == nachher.end())
            u.weg.insert(pfad);
        else if (!(it->second == stand))
            u.geaendert.insert(pfad);
    }
    for (const auto& [pfad, stand] : nachher)
        if (!vorher.contains(pfad))
            u.neu.insert(pfad);
    return u;
}

std::string Printable(const std::string& bytes)
{
    std::string out;
    for (const char c : bytes) {
        // Without the cast, bytes from 0x80 up could be negative where char is signed. A newline
        // becomes \x0a, while a backslash passes unchanged.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b > 0x7e) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", b);
            out += hex;
        } else {
            out.push_back(c);
        }
    }
    return out;
}
