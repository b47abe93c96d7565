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

namespace {

// Up to eight key bytes as one big-endian number, zero-padded. Keys hold no
// NUL byte, so comparing these numbers orders as comparing the bytes does,
// and a shorter key compares as the prefix it is.
std::uint64_t Acht_Bytes(std::string_view key, std::size_t von)
{
    std::uint64_t v = 0;
    for (std::size_t i = von; i < von + 8; ++i)
        v = (v << 8) | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
    return v;
}

constexpr std::size_t Kopflaenge = 24;

// One name to sort: its key's first bytes inline, so that most comparisons
// of a million names never reach the keys themselves, and its position in
// file-list order.
struct Satz {
    std::uint64_t kopf[3];
    std::uint32_t index;
};

} // namespace

void Basisnamenliste::Clear()
{
    namen_.Clear();
    schluessel_.Clear();
    schluessel_ist_name_.clear();
    eintrag_.clear();
    nach_schluessel_.clear();
}

void Basisnamenliste::Aufbauen(const StringList& pfade, const NameKeyMaker& schluessel_bilden)
{
    Clear();

    std::vector<Satz, BigBufferAllocator<Satz>> saetze;
    saetze.reserve(pfade.Count());
    schluessel_ist_name_.reserve(pfade.Count());
    std::string key;
    for (std::size_t i = 0; i < pfade.Count(); ++i) {
        std::string_view name;
        if (!Basisname(pfade[i], name))
            continue;
        schluessel_bilden.Key(name, key);
        saetze.push_back({{Acht_Bytes(key, 0), Acht_Bytes(key, 8), Acht_Bytes(key, 16)},
                          static_cast<std::uint32_t>(namen_.Count())});
        namen_.Add(name);
        const bool ist_name = key == name;
        schluessel_ist_name_.push_back(ist_name);
        schluessel_.Add(ist_name ? std::string_view() : std::string_view(key));
    }

    // By key, and among equal keys by file-list order, so that the first
    // name in file-list order is the one kept.
    auto rest = [&](const Satz& s) {
        const std::string_view k = schluessel_ist_name_[s.index] ? namen_[s.index] : schluessel_[s.index];
        return k.substr(std::min(Kopflaenge, k.size()));
    };
    auto schluessel_vergleich = [&](const Satz& a, const Satz& b) {
        for (int w = 0; w < 3; ++w)
            if (a.kopf[w] != b.kopf[w])
                return a.kopf[w] < b.kopf[w] ? -1 : 1;
        return CompareKeys(rest(a), rest(b));
    };
    std::sort(saetze.begin(), saetze.end(), [&](const Satz& a, const Satz& b) {
        const int c = schluessel_vergleich(a, b);
        return c != 0 ? c < 0 : a.index < b.index;
    });
    eintrag_.reserve(saetze.size());
    for (std::size_t k = 0; k < saetze.size(); ++k)
        if (k == 0 || schluessel_vergleich(saetze[k - 1], saetze[k]) != 0)
            eintrag_.push_back(saetze[k].index);
    decltype(saetze)().swap(saetze);

    if (schluessel_bilden.IdentityCollation())
        return;

    // Equal keys find equal names reliably, but glibc's strxfrm and strcoll
    // disagree on the order of some texts ("2-A" and "-2A", "1 Ä" and "1Ä"),
    // and the list is in strcoll's order. Key order is nearly that order, so
    // an insertion sort on the upper-cased names settles it with about one
    // strcoll per name; should it need many moves, a full sort takes over.
    // Where the locale collates by bytes, the key is the upper-cased name
    // and the two orders are one.
    StringList gross;
    std::string text;
    for (const std::uint32_t e : eintrag_) {
        schluessel_bilden.UpperCase(namen_[e], text);
        text.push_back('\0');
        gross.Add(text);
    }
    auto vor = [&](std::uint32_t a, std::uint32_t b) { return std::strcoll(gross[a].data(), gross[b].data()) < 0; };
    std::vector<std::uint32_t> reihe(eintrag_.size());
    for (std::size_t k = 0; k < reihe.size(); ++k)
        reihe[k] = static_cast<std::uint32_t>(k);
    std::size_t zuege = 0;
    for (std::size_t i = 1; i < reihe.size() && zuege <= 4 * reihe.size(); ++i)
        for (std::size_t j = i; j > 0 && vor(reihe[j], reihe[j - 1]); --j, ++zuege)
            std::swap(reihe[j], reihe[j - 1]);
    if (zuege > 4 * reihe.size())
        std::stable_sort(reihe.begin(), reihe.end(), vor);

    // Lookups go by key order, which stays consistent with key equality.
    decltype(eintrag_) nach_strcoll(reihe.size());
    nach_schluessel_.assign(reihe.size(), 0);
    for (std::size_t k = 0; k < reihe.size(); ++k) {
        nach_strcoll[k] = eintrag_[reihe[k]];
        nach_schluessel_[reihe[k]] = static_cast<std::uint32_t>(k);
    }
    eintrag_.swap(nach_strcoll);
}

bool Basisnamenliste::Enthaelt(std::string_view schluessel) const
{
    std::size_t lo = 0;
    std::size_t hi = Count();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int c = CompareKeys(Schluessel(Nach_Schluessel(mid)), schluessel);
        if (c == 0)
            return true;
        if (c < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return false;
}
