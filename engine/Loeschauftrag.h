#pragma once

#include "Dateiseite.h"
#include "Gelistetes_Verzeichnis.h"
#include "ListDirectory.h"
#include "Pfadliste.h"
#include "Seite.h"
#include "StringList.h"
#include "Systemdienste.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <stop_token>
#include <thread>
#include <vector>

// Removes the entry `name` of the open directory `verzeichnis` itself, never
// a link's target; true on success. The one place where a file leaves.
bool Datei_Entfernen(int verzeichnis, const std::string& name);

struct Loeschergebnis {
    std::int32_t entfernt = 0;
    std::int32_t fehler = 0;
};

// When the identities of a delete list's files are taken. Either way they
// are taken right as the list is made, in the directory it was made from:
// a card swapped a minute later must not lend its files' identities.
enum class Kennungsnahme {
    // Before the list is armed.
    Sofort,
    // On a worker thread of the list's own, so that the user does not wait
    // for a look at every listed file before the button is armed. Whatever
    // compares or removes files waits for it first; a newer list, and the
    // end of the window, stop it and throw its result away. Where no thread
    // can be started, as Sofort.
    Nebenher,
    // Never: a list that can delete nothing, for the dry run.
    Keine,
};

// For tests: behave as a system where no thread can be started.
void Threads_Verweigern(bool verweigern);
// For tests: what a worker does before it looks at the first file, so that
// a test can change the world while identities are pending. It should
// return when `halt` asks it to stop. Empty: nothing.
void Vor_Den_Kennungen(std::function<void(std::stop_token halt)> warten);

// The files a delete list names, as the user was shown them: the directory
// they were listed from (its path and which directory it was) and each file
// by name with what it was then (device, inode, size, modification and
// change time). Deleting happens in that directory, to those files, or not
// at all.
class Loeschauftrag {
public:
    explicit Loeschauftrag(Kennungsnahme nahme = Kennungsnahme::Sofort) : nahme_(nahme) {}
    // Takes over the list once its identities are complete.
    Loeschauftrag(Loeschauftrag&& other);
    Loeschauftrag& operator=(Loeschauftrag&&) = delete;
    ~Loeschauftrag();

    // The files of `seite` at the given indices, in that order, each looked
    // at now relative to the side's directory, which must still be the one
    // the side listed.
    void Bilden(const Dateiseite& seite, const std::vector<std::uint32_t>& dateien);
    void Verwerfen();
    // Returns once every listed file's identity is taken (or the list takes
    // none). Everything that reads them calls it first.
    void Kennungen_Abwarten() const;

    std::size_t Count() const { return namen_.Count(); }
    // The same, as the window counts.
    const std::int32_t& Zahl() const { return zahl_; }
    Seite Welche_Seite() const { return seite_; }
    const DirectoryIdentity& Kennung() const { return verzeichnis_.kennung; }
    Pfadliste Pfade() const { return Pfadliste(verzeichnis_.praefix, namen_); }

    // Whether `neu`, built later for the same side, is not what is left of
    // this list: another directory at the path, or a name both lists hold
    // that is another file now.
    bool Ersetzt_Durch(const Loeschauftrag& neu) const;

    // Removes the listed files through `dienste.Entfernen`, each
    // only while its base name has no partner (asked right before) and its
    // entry is still the file that was listed. Everything else counts as an
    // error. Where the services prepare a pass, they get beforehand the
    // names still without a partner, so a picture whose partner is back is
    // never prepared for.
    Loeschergebnis Ausfuehren(const std::function<bool(std::string_view)>& hat_partner,
                              const Systemdienste& dienste) const;

private:
    void Kennungen_Anhalten();
    bool Verwaist(std::size_t i, const std::function<bool(std::string_view)>& hat_partner, std::string& name) const;

    Seite seite_ = Seite::RAW;
    // Its own value, taken when the list was built: the poll compares it
    // with what the side lists now.
    Gelistetes_Verzeichnis verzeichnis_;
    StringList namen_;
    std::int32_t zahl_ = 0;
    Kennungsnahme nahme_;
    // The worker reads the directory, its identity and the names above,
    // which nothing changes or moves while it runs: building anew,
    // discarding, moving and destroying the list join it first. It writes
    // only `ergebnis_`, which becomes `dateien_` once it is joined.
    mutable std::jthread arbeiter_;
    mutable std::vector<FileIdentity> ergebnis_;
    mutable std::vector<FileIdentity> dateien_;
};
