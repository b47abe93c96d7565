#pragma once

#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <sys/types.h>

// A temporary directory tree for one test under $TMPDIR (or /tmp), built
// from a compact table and removed in the destructor even when an assertion
// failed halfway and even when the test took permissions away inside.
class Sandbox {
public:
    enum class Art { Datei, Verzeichnis, Link, Fifo };

    struct Eintrag {
        std::string pfad;    // relative to the sandbox root
        Art art = Art::Datei;
        std::string ziel;    // link target, taken literally
    };

    // One entry as lstat sees it. Links are recorded as links, never
    // followed, so a test sees whether a link or its target went.
    struct Stand {
        mode_t modus = 0;
        ino_t inode = 0;
        off_t groesse = 0;
        std::string ziel;

        bool operator==(const Stand&) const = default;
    };
    // Every entry below the root, keyed by its path relative to the root.
    // Directories that cannot be opened are recorded but not entered.
    using Bestand = std::map<std::string, Stand>;

    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& Wurzel() const { return wurzel_; }
    std::string Pfad(const std::string& relativ) const;

    // Parent directories are made on demand, so tables stay short.
    void Anlegen(std::initializer_list<Eintrag> eintraege);
    void Anlegen(const Eintrag& eintrag);
    // Creates or overwrites a regular file; never writes through a link.
    void Datei(const std::string& relativ, const std::string& inhalt = "x");
    // Creates or overwrites an executable file, its directories on demand.
    void Programm(const std::string& relativ, const std::string& inhalt);
    void Rechte(const std::string& relativ, mode_t modus);
    bool Existiert(const std::string& relativ) const;   // without following links

    Bestand Bestand_Aufnehmen() const;

private:
    std::string wurzel_;
};

inline Sandbox::Eintrag Datei(std::string pfad) { return {std::move(pfad), Sandbox::Art::Datei, {}}; }
inline Sandbox::Eintrag Verz(std::string pfad) { return {std::move(pfad), Sandbox::Art::Verzeichnis, {}}; }
inline Sandbox::Eintrag Link(std::string pfad, std::string ziel) { return {std::move(pfad), Sandbox::Art::Link, std::move(ziel)}; }
inline Sandbox::Eintrag Fifo(std::string pfad) { return {std::move(pfad), Sandbox::Art::Fifo, {}}; }

// Paths whose entry vanished, appeared or changed between two snapshots.
struct Unterschied {
    std::set<std::string> weg;
    std::set<std::string> neu;
    std::set<std::string> geaendert;
};
Unterschied Unterschied_Zwischen(const Sandbox::Bestand& vorher, const Sandbox::Bestand& nachher);

// A byte path fit for a failure message: control bytes and bytes above 0x7e
// as \xNN.
std::string Printable(const std::string& bytes);
