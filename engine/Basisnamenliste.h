#pragma once

#include "NameKey.h"
#include "StringList.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The file name of a path up to its first period; empty for a hidden file
// such as ".x.jpg". Returns false when the file name has no period at all.
bool Basisname(std::string_view pfad, std::string_view& basisname);

// Base names of one side, sorted by the locale-aware, case-insensitive name
// comparison and holding every name only once: of names that compare equal
// the first one in file-list order is kept.
//
// Pairing two sides needs only equality, so the names are kept in a hash
// table by comparison key and the sorted order is made only when someone
// asks for it; the names missing on the other side, usually a small part,
// are sorted on their own. Two lists that are compared with each other must
// be built under the same locale.
class Basisnamenliste {
public:
    void Clear();
    void Aufbauen(const StringList& pfade, const NameKeyMaker& schluessel);

    std::size_t Count() const { return namen_.Count(); }
    // The index-th name in sorted order.
    std::string_view operator[](std::size_t index) const;

    // Whether a name with this comparison key is in the list.
    bool Enthaelt(std::string_view schluessel) const;

    // Appends the names of this list that have no equal in `partner`, in
    // this list's sorted order.
    void Fehlende(const Basisnamenliste& partner, StringList& ziel);

    // The files of `dateien` whose base name is, byte for byte, one of
    // `kandidaten`, grouped by candidate in candidate order and in file
    // order within a group; empty candidates match nothing. Answers only
    // when `dateien` is the list this was built from and `kandidaten` holds
    // exactly what the last Fehlende gave, and then without a single lookup
    // by name; returns false otherwise, leaving `ziel` alone.
    bool Dateien_Der_Fehlenden(const StringList& dateien, const StringList& kandidaten, StringList& ziel) const;

private:
    // The hash of each path's name key, by path, in hash_.
    void Hashes_Bilden(const StringList& pfade, const NameKeyMaker& schluessel);
    // Whether two names compare equal, computing their keys only when
    // neither their bytes nor their upper-cased forms settle it.
    bool Gleich(std::string_view a, std::string_view b) const;
    // Appends the positions in [von, bis) of names without an equal in
    // `partner`, in ascending order.
    void Fehlende_Suchen(const Basisnamenliste& partner, std::size_t von, std::size_t bis,
                         std::vector<std::uint32_t>& fehlend) const;
    // Whether a name stored under `hash` satisfies `passt`.
    template <class Passt>
    bool Finden(std::uint64_t hash, Passt passt) const;
    // Whether the e-th name has an equal in `partner`.
    bool Gefunden_In(const Basisnamenliste& partner, std::size_t e) const;
    // Sorts positions in namen_ into list order.
    void Ordnen(std::vector<std::uint32_t>& positionen) const;
    std::size_t Erster_Platz(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & maske_; }

    NameKeyMaker schluessel_;
    // The kept names in file-list order, and the hash of each one's key.
    StringList namen_;
    std::vector<std::uint64_t, BigBufferAllocator<std::uint64_t>> hash_;
    // Open addressing over namen_: upper half the upper half of the key's
    // hash, lower half the position in namen_ + 1; 0 is an empty slot.
    ZeroedBuffer<std::uint64_t> tafel_;
    std::size_t maske_ = 0;
    // What the list was built from: for each path its position in namen_,
    // or Keine for a path without a period.
    static constexpr std::uint32_t Keine = 0xFFFFFFFF;
    StringList::Version quelle_;
    std::vector<std::uint32_t, BigBufferAllocator<std::uint32_t>> eintrag_von_datei_;
    // The last Fehlende: positions in namen_ in sorted order, and the list
    // it filled, when that was empty before.
    std::vector<std::uint32_t> fehlend_;
    StringList::Version fehlende_ziel_;
    bool fehlende_gemerkt_ = false;
    // Positions in namen_ in sorted order, made on first use.
    mutable std::vector<std::uint32_t> ordnung_;
};
