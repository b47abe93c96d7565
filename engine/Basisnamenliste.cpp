#include "Basisnamenliste.h"

#include <algorithm>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

bool Basisname(std::string_view pfad, std::string_view& basisname)
{
    const std::size_t slash = pfad.rfind('/');
    const std::string_view datei = slash == std::string_view::npos ? pfad : pfad.substr(slash + 1);
    const std::size_t punkt = datei.find('.');
    if (punkt == std::string_view::npos)
        return false;
    basisname = datei.substr(0, punkt);
    return true;
}

void Basisnamenliste::Clear()
{
    namen_.Clear();
    schluessel_.Clear();
    nach_schluessel_.clear();
}

void Basisnamenliste::Aufbauen(const StringList& pfade, const NameKeyMaker& schluessel_bilden)
{
    Clear();

    // Keys first, in file-list order; then a stable sort so that among equal
    // names the first in file-list order comes first and is the one kept.
    StringList schluessel;
    std::vector<std::uint32_t> pfad_index;
    pfad_index.reserve(pfade.Count());
    std::string key;
    for (std::size_t i = 0; i < pfade.Count(); ++i) {
        std::string_view name;
        if (!Basisname(pfade[i], name))
            continue;
        schluessel_bilden.Key(name, key);
        schluessel.Add(key);
        pfad_index.push_back(static_cast<std::uint32_t>(i));
    }

    std::vector<std::uint32_t> ordnung(pfad_index.size());
    for (std::size_t k = 0; k < ordnung.size(); ++k)
        ordnung[k] = static_cast<std::uint32_t>(k);
    std::stable_sort(ordnung.begin(), ordnung.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return CompareKeys(schluessel[a], schluessel[b]) < 0; });

    std::vector<std::uint32_t> behalten;
    behalten.reserve(ordnung.size());
    for (std::size_t k = 0; k < ordnung.size(); ++k)
        if (k == 0 || CompareKeys(schluessel[ordnung[k - 1]], schluessel[ordnung[k]]) != 0)
            behalten.push_back(ordnung[k]);

    // Equal keys find equal names reliably, but glibc's strxfrm and strcoll
    // disagree on the order of some texts ("2-A" and "-2A", "1 Ä" and "1Ä"),
    // and the list is in strcoll's order. Key order is nearly that order, so
    // an insertion sort on the upper-cased names settles it with about one
    // strcoll per name; should it need many moves, a full sort takes over.
    std::vector<std::string> gross(behalten.size());
    for (std::size_t k = 0; k < behalten.size(); ++k) {
        std::string_view name;
        Basisname(pfade[pfad_index[behalten[k]]], name);
        schluessel_bilden.UpperCase(name, gross[k]);
    }
    auto vor = [&](std::uint32_t a, std::uint32_t b) { return std::strcoll(gross[a].c_str(), gross[b].c_str()) < 0; };
    std::vector<std::uint32_t> reihe(behalten.size());
    for (std::size_t k = 0; k < reihe.size(); ++k)
        reihe[k] = static_cast<std::uint32_t>(k);
    std::size_t zuege = 0;
    for (std::size_t i = 1; i < reihe.size() && zuege <= 4 * reihe.size(); ++i)
        for (std::size_t j = i; j > 0 && vor(reihe[j], reihe[j - 1]); --j, ++zuege)
            std::swap(reihe[j], reihe[j - 1]);
    if (zuege > 4 * reihe.size())
        std::stable_sort(reihe.begin(), reihe.end(), vor);

    // Lookups go by key order, which stays consistent with key equality.
    nach_schluessel_.assign(reihe.size(), 0);
    for (std::size_t k = 0; k < reihe.size(); ++k) {
        const std::uint32_t e = behalten[reihe[k]];
        std::string_view name;
        Basisname(pfade[pfad_index[e]], name);
        namen_.Add(name);
        schluessel_.Add(schluessel[e]);
        nach_schluessel_[reihe[k]] = static_cast<std::uint32_t>(k);
    }
}

bool Basisnamenliste::Enthaelt(std::string_view schluessel) const
{
    std::size_t lo = 0;
    std::size_t hi = nach_schluessel_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = CompareKeys(schluessel_[nach_schluessel_[mid]], schluessel);
        if (c == 0)
            return true;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}
