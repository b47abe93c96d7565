#include "Basisnamenliste.h"

#include <algorithm>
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

    for (std::size_t k = 0; k < ordnung.size(); ++k) {
        const std::uint32_t e = ordnung[k];
        if (k > 0 && CompareKeys(schluessel[ordnung[k - 1]], schluessel[e]) == 0)
            continue;
        std::string_view name;
        Basisname(pfade[pfad_index[e]], name);
        namen_.Add(name);
        schluessel_.Add(schluessel[e]);
    }
}

bool Basisnamenliste::Enthaelt(std::string_view schluessel) const
{
    std::size_t lo = 0;
    std::size_t hi = schluessel_.Count();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = CompareKeys(schluessel_[mid], schluessel);
        if (c == 0)
            return true;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}
