#pragma once

#include "Dateiseite.h"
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
#include <vector>

// Removes the entry `name` of the open directory `verzeichnis` itself, never
// a link's target; true on success. The one place where a file leaves.
bool Datei_Entfernen(int verzeichnis, const std::string& name);

struct Loeschergebnis {
    std::int32_t entfernt = 0;
    std::int32_t fehler = 0;
};

// The files a delete list names, as the user was shown them: the directory
// they were listed from (its path and which directory it was) and each file
// by name with what it was then (device, inode, size, modification and
// change time). Deleting happens in that directory, to those files, or not
// at all.
class Loeschauftrag {
public:
    // The files of `seite` at the given indices, in that order, each looked
    // at now relative to the side's directory, which must still be the one
    // the side listed.
    void Bilden(const Dateiseite& seite, const std::vector<std::uint32_t>& dateien);
    void Verwerfen();

    std::size_t Count() const { return namen_.Count(); }
    Seite Art() const { return art_; }
    const DirectoryIdentity& Kennung() const { return kennung_; }
    Pfadliste Pfade() const { return Pfadliste(praefix_, namen_); }

    // Whether `neu`, built later for the same side, is not what is left of
    // this list: another directory at the path, or a name both lists hold
    // that is another file now.
    bool Ersetzt_Durch(const Loeschauftrag& neu) const;

    // Removes the first `anzahl` files through `dienste.Entfernen`, each
    // only while its base name has no partner (asked right before) and its
    // entry is still the file that was listed. Everything else counts as an
    // error. Where the services prepare a pass, they get beforehand the
    // names still without a partner, so a picture whose partner is back is
    // never prepared for.
    Loeschergebnis Ausfuehren(std::size_t anzahl, const std::function<bool(std::string_view)>& hat_partner,
                              const Systemdienste& dienste) const;

private:
    bool Verwaist(std::size_t i, const std::function<bool(std::string_view)>& hat_partner, std::string& name) const;

    Seite art_ = Seite::RAW;
    std::string verzeichnis_;
    std::string praefix_ = "/";
    DirectoryIdentity kennung_;
    StringList namen_;
    std::vector<FileIdentity> dateien_;
};
