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

    std::size_t Count() const { return namen_.Count(); }
    std::string_view operator[](std::size_t index) const { return namen_[index]; }
    std::string_view Schluessel(std::size_t index) const { return schluessel_[index]; }

    // Binary search by comparison key.
    bool Enthaelt(std::string_view schluessel) const;

private:
    StringList namen_;
    StringList schluessel_;
    // Positions of namen_ in key order, for the binary search.
    std::vector<std::uint32_t> nach_schluessel_;
};
