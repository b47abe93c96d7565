#pragma once

#include <initializer_list>
#include <string>
#include <sys/types.h>
#include <vector>

// A temporary directory tree for one test, removed in the destructor even
// when an assertion failed halfway (permissions are restored first).
class Sandbox {
public:
    enum class Art { Datei, Verzeichnis, Link, Fifo };

    struct Eintrag {
        std::string pfad;    // relative to the sandbox root
        Art art = Art::Datei;
        std::string ziel;    // link target, taken literally
    };

    Sandbox();
    ~Sandbox();
    Sandbox(const Sandbox&) = delete;
    Sandbox& operator=(const Sandbox&) = delete;

    const std::string& Wurzel() const { return wurzel_; }
    std::string Pfad(const std::string& relativ) const;

    void Anlegen(std::initializer_list<Eintrag> eintraege);
    void Anlegen(const Eintrag& eintrag);
    void Datei(const std::string& relativ, const std::string& inhalt = "x");
    void Rechte(const std::string& relativ, mode_t modus);
    bool Existiert(const std::string& relativ) const;   // without following links

    // Every path under the root, sorted, with a type mark: a snapshot to
    // compare before and after an operation.
    std::vector<std::string> Bestand() const;

private:
    std::string wurzel_;
};

inline Sandbox::Eintrag Datei(std::string pfad) { return {std::move(pfad), Sandbox::Art::Datei, {}}; }
inline Sandbox::Eintrag Verz(std::string pfad) { return {std::move(pfad), Sandbox::Art::Verzeichnis, {}}; }
inline Sandbox::Eintrag Link(std::string pfad, std::string ziel) { return {std::move(pfad), Sandbox::Art::Link, std::move(ziel)}; }
inline Sandbox::Eintrag Fifo(std::string pfad) { return {std::move(pfad), Sandbox::Art::Fifo, {}}; }

// True when permission bits do not stop this process (running as root).
bool Rechte_Wirkungslos();
