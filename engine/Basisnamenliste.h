#pragma once

#include "NameKey.h"
#include "StringList.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The file name of a path up to its first period; empty for a hidden file
// such as ".x.jpg". Returns false when the file name has no period at all.
bool Basisname(std::string_view pfad, std::string_view& basisname);

// Base names of one side, sorted by the locale-aware, case-insensitive name
// comparison and holding every name only once: of names that compare equal
// the first one in file-list order is kept.
class Basisnamenliste {
public:
    void Clear();
    void Aufbauen(const StringList& pfade, const NameKeyMaker& schluessel);

    std::size_t Count() const { return eintrag_.size(); }
    std::string_view operator[](std::size_t index) const { return namen_[eintrag_[index]]; }
    std::string_view Schluessel(std::size_t index) const
    {
        const std::uint32_t e = eintrag_[index];
        return schluessel_ist_name_[e] ? namen_[e] : schluessel_[e];
    }

    // The position in this list of the entry that comes k-th in key order.
    // Key order equals list order except under locales whose strxfrm orders
    // some texts unlike strcoll.
    std::size_t Nach_Schluessel(std::size_t k) const { return nach_schluessel_.empty() ? k : nach_schluessel_[k]; }

    // Binary search by comparison key.
    bool Enthaelt(std::string_view schluessel) const;

private:
    // Names and keys stay in file-list order, where they were made, so that
    // a million of them are written once, front to back, and never copied;
    // eintrag_ lists the kept ones in list order.
    StringList namen_;
    StringList schluessel_;
    // Where the locale collates by bytes, the key of a name already in
    // upper case is the name itself and is not stored a second time.
    std::vector<bool> schluessel_ist_name_;
    std::vector<std::uint32_t, BigBufferAllocator<std::uint32_t>> eintrag_;
    // Positions in the list in key order, for the binary search; empty when
    // the two orders are the same.
    std::vector<std::uint32_t, BigBufferAllocator<std::uint32_t>> nach_schluessel_;
};
