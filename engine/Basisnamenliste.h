#pragma once

#include "NameKey.h"
#include "PositionTable.h"
#include "StringList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file name of a path up to its first period; empty for a hidden file
// such as ".x.jpg". Returns false when the file name has no period at all.
bool Basisname(std::string_view pfad, std::string_view& basisname);

// The base names of one side's files, each name once: of names that compare
// equal (upper-cased under the locale, then collated) the first in file-list
// order is kept. Pairing two sides needs only equality, so the names sit in a
// hash table by comparison key, in the order they were kept; the sorted
// order is made only where it is shown: for the names that lack a partner,
// and for the whole list when someone indexes it. Two lists compared with
// each other must be built under the same locale.
//
// A name is read where it lies, in the list of paths it was built from: a
// million names copied would cost their bytes and their pages once more.
// That list must therefore stay as it is while the names are in use, or be
// handed over to them (Liste_Behalten) before it changes.
class Basisnamenliste {
public:
    static constexpr std::uint32_t Kein_Eintrag = PositionTable::npos;

    Basisnamenliste() = default;
    Basisnamenliste(const Basisnamenliste&) = delete;
    Basisnamenliste& operator=(const Basisnamenliste&) = delete;

    void Clear();
    // When `eintrag_von_datei` is given, it receives the entry each path
    // belongs to, or Kein_Eintrag for a path without a period. The names are
    // views into `pfade`.
    void Aufbauen(const StringList& pfade, const NameKeyMaker& schluessel,
                  std::vector<std::uint32_t>* eintrag_von_datei = nullptr);
    // For a list about to be filled anew: when the names are views into
    // `liste`, they take its entries over and leave it the entries of a list
    // handed over earlier (or none), to be cleared and filled in their place.
    void Liste_Behalten(StringList& liste);
    // The entry of every path of `pfade`, without adding names (Kein_Eintrag
    // for a name that is not here): for a list read again after the names
    // were built.
    void Zuordnen(const StringList& pfade, std::vector<std::uint32_t>& eintrag_von_datei) const;

    std::size_t Count() const { return anfang_.size(); }
    // The index-th name in sorted order.
    std::string_view operator[](std::size_t index) const;
    // A name by its entry, the place it was kept at.
    std::string_view Name(std::uint32_t eintrag) const;
    // The entry of the name that compares equal to `name`, or Kein_Eintrag.
    std::uint32_t Finden(std::string_view name) const;
    // Whether `name` has a partner among these names: one that compares
    // equal, one whose Unicode upper-case form is the same, or one that is
    // the same text to a reader (canonical caseless match).
    bool Hat_Partner(std::string_view name) const;
    // The entries of the names that have a partner neither in `partner` nor,
    // when given, in `auch`, in sorted order.
    std::vector<std::uint32_t> Fehlende(const Basisnamenliste& partner, const Basisnamenliste* auch = nullptr) const;

private:
    // How far the table of caseless forms has been made.
    enum class Faltung : std::uint8_t { Keine, Nicht_Ascii, Alle };

    // Fills hash_ by path: the hash of the key of each path's name.
    void Streuwerte_Bilden(const StringList& pfade);
    // Whether two names compare equal, computing their keys only when
    // neither their bytes nor their upper-cased forms settle it.
    bool Gleich(std::string_view a, std::string_view b) const;
    // Whether entry e's name compares equal to one of `partner`'s.
    bool Gleicher_Schluessel(std::uint32_t e, const Basisnamenliste& partner) const;
    bool Unicode_Partner(std::string_view name) const;
    // Whether the Unicode upper-case rule can pair a name that equal keys
    // did not.
    bool Unicode_Regel_Noetig() const;
    bool Gleich_Geschrieben(std::string_view name) const;
    // For each entry of `von`, whether Gleich_Geschrieben holds for its name.
    std::vector<char> Gleich_Geschrieben(const Basisnamenliste& von, const std::vector<std::uint32_t>& eintraege) const;
    void Faltung_Aufbauen(Faltung bis) const;
    void Weitere_Partner_Entfernen(std::vector<std::uint32_t>& eintraege, const Basisnamenliste& partner) const;
    void Ordnen(std::vector<std::uint32_t>& eintraege) const;
    void Nach_Strcoll_Ordnen(std::vector<std::uint32_t>& eintraege) const;
    // Whether entry a's name comes before entry b's under strcoll.
    bool Vor(std::uint32_t a, std::uint32_t b) const;

    NameKeyMaker key_maker_;
    // The paths the names lie in: those handed to Aufbauen, or behalten_.
    const StringList* quelle_ = nullptr;
    StringList behalten_;
    // By entry: where its name begins in the text of quelle_, in the first
    // path of that name.
    BigArray<std::uint64_t> anfang_;
    BigArray<std::uint64_t> hash_;   // of each name's key, by entry
    PositionTable tafel_;
    // The names upper-cased as C.UTF-8 does, by entry, and their table:
    // made on first need, only when the locale can upper-case differently.
    mutable StringList unicode_namen_;
    mutable PositionTable unicode_tafel_;
    mutable bool unicode_gebaut_ = false;
    // The names' caseless forms and their table, made on first need: first
    // only of the names that hold a byte above 0x7F (an ASCII name's form is
    // its lower case, which the rules above already pair), then of all; and
    // whether any form is ASCII.
    mutable StringList gefaltet_;
    mutable PositionTable gefaltet_tafel_;
    mutable Faltung gefaltet_bis_ = Faltung::Keine;
    mutable bool gefaltet_ascii_ = false;
    mutable std::string form_;
    // Entries in sorted order, made on first use.
    mutable std::vector<std::uint32_t> ordnung_;
};
