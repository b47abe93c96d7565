#include "Basisnamenliste.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

namespace {

// How many slots are asked for ahead of their use.
constexpr std::size_t Gruppe = 16;

} // namespace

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
    hash_.clear();
    tafel_ = PositionTable();
    eintrag_von_datei_.clear();
    unicode_namen_.Clear();
    unicode_tafel_ = PositionTable();
    unicode_gebaut_ = false;
    ordnung_.clear();
}

void Basisnamenliste::Aufbauen(const StringList& pfade, const NameKeyMaker& schluessel)
{
    Clear();
    schluessel_ = schluessel;
    tafel_ = PositionTable(pfade.Count());
    // Names are parts of the paths, so this is room enough, and room that is
    // never written costs no memory.
    namen_.Reserve(pfade.Count(), pfade.TextBytes());
    hash_.reserve(pfade.Count());
    eintrag_von_datei_.assign(pfade.Count(), Kein_Eintrag);

    // In groups: the keys of a group are made and its slots asked for, then
    // its names entered while those slots arrive.
    struct Offen {
        std::size_t datei;
        std::string_view name;
        std::string key_puffer;
        std::string_view key;
        std::uint64_t hash;
    };
    std::array<Offen, Gruppe> offen;
    std::string vorhanden_key;
    for (std::size_t anfang = 0; anfang < pfade.Count(); anfang += Gruppe) {
        std::size_t n = 0;
        for (std::size_t i = anfang; i < std::min(pfade.Count(), anfang + Gruppe); ++i) {
            Offen& o = offen[n];
            if (!Basisname(pfade[i], o.name))
                continue;
            o.datei = i;
            o.key = schluessel_.Key(o.name, o.key_puffer);
            o.hash = HashBytes(o.key);
            tafel_.Prefetch(o.hash);
            ++n;
        }
        for (std::size_t j = 0; j < n; ++j) {
            const Offen& o = offen[j];
            const auto neu = static_cast<std::uint32_t>(namen_.Count());
            const std::uint32_t e = tafel_.FindOrAdd(o.hash, neu, [&](std::uint32_t p) {
                return namen_[p] == o.name || schluessel_.Key(namen_[p], vorhanden_key) == o.key;
            });
            if (e == neu) {
                namen_.Add(o.name);
                hash_.push_back(o.hash);
            }
            eintrag_von_datei_[o.datei] = e;
        }
    }
}

void Basisnamenliste::Zuordnen(const StringList& pfade)
{
    eintrag_von_datei_.assign(pfade.Count(), Kein_Eintrag);
    for (std::size_t i = 0; i < pfade.Count(); ++i) {
        std::string_view name;
        if (Basisname(pfade[i], name))
            eintrag_von_datei_[i] = Finden(name);
    }
}

bool Basisnamenliste::Gleich(std::string_view a, std::string_view b) const
{
    if (a == b)
        return true;
    schluessel_.UpperCase(a, puffer_a_);
    schluessel_.UpperCase(b, puffer_b_);
    if (puffer_a_ == puffer_b_)
        return true;
    if (schluessel_.IdentityCollation())
        return false;
    schluessel_.Key(a, puffer_a_);
    schluessel_.Key(b, puffer_b_);
    return puffer_a_ == puffer_b_;
}

std::uint32_t Basisnamenliste::Finden(std::string_view name) const
{
    std::string key;
    const std::string_view k = schluessel_.Key(name, key);
    return tafel_.Find(HashBytes(k), [&](std::uint32_t p) { return Gleich(namen_[p], name); });
}

bool Basisnamenliste::Unicode_Partner(std::string_view name) const
{
    if (!unicode_gebaut_) {
        unicode_tafel_ = PositionTable(Count());
        std::string gross;
        for (std::size_t e = 0; e < Count(); ++e) {
            UnicodeUpperCase(namen_[e], gross);
            unicode_namen_.Add(gross);
            unicode_tafel_.FindOrAdd(HashBytes(gross), static_cast<std::uint32_t>(e),
                                     [&](std::uint32_t p) { return unicode_namen_[p] == gross; });
        }
        unicode_gebaut_ = true;
    }
    std::string gross;
    UnicodeUpperCase(name, gross);
    return unicode_tafel_.Find(HashBytes(gross), [&](std::uint32_t p) { return unicode_namen_[p] == gross; }) !=
           PositionTable::npos;
}

bool Basisnamenliste::Hat_Partner(std::string_view name) const
{
    return Finden(name) != Kein_Eintrag || (schluessel_.UpperCaseMayDiffer() && Unicode_Partner(name));
}

std::vector<std::uint32_t> Basisnamenliste::Fehlende(const Basisnamenliste& partner) const
{
    std::vector<std::uint32_t> fehlend;
    for (std::size_t e = 0; e < std::min(Count(), Gruppe); ++e)
        partner.tafel_.Prefetch(hash_[e]);
    for (std::size_t e = 0; e < Count(); ++e) {
        // The slot one group ahead is asked for while this one is looked at.
        if (e + Gruppe < Count())
            partner.tafel_.Prefetch(hash_[e + Gruppe]);
        const auto gleich = [&](std::uint32_t p) { return Gleich(namen_[e], partner.namen_[p]); };
        if (partner.tafel_.Find(hash_[e], gleich) == PositionTable::npos)
            fehlend.push_back(static_cast<std::uint32_t>(e));
    }
    // The second partner test costs a table of the partner's names, so it
    // is made only for a locale whose upper case can differ from Unicode's,
    // and only when a name is left for it to rescue.
    if (!fehlend.empty() && schluessel_.UpperCaseMayDiffer())
        std::erase_if(fehlend, [&](std::uint32_t e) { return partner.Unicode_Partner(namen_[e]); });
    Ordnen(fehlend);
    return fehlend;
}

std::string_view Basisnamenliste::operator[](std::size_t index) const
{
    if (ordnung_.size() != Count()) {
        ordnung_.resize(Count());
        std::iota(ordnung_.begin(), ordnung_.end(), 0u);
        Ordnen(ordnung_);
    }
    return namen_[ordnung_[index]];
}

void Basisnamenliste::Ordnen(std::vector<std::uint32_t>& eintraege) const
{
    Nach_Schluesseln_Ordnen(eintraege);
    // Where the locale collates by bytes, the key is the upper-cased name
    // and key order is strcoll's order.
    if (!schluessel_.IdentityCollation())
        Nach_Strcoll_Ordnen(eintraege);
}

void Basisnamenliste::Nach_Schluesseln_Ordnen(std::vector<std::uint32_t>& eintraege) const
{
    if (eintraege.size() < 2)
        return;
    StringList keys;
    std::string key;
    for (const std::uint32_t e : eintraege)
        keys.Add(schluessel_.Key(namen_[e], key));
    std::vector<std::uint32_t> reihe(eintraege.size());
    std::iota(reihe.begin(), reihe.end(), 0u);
    // The names are unique by key, so no two keys are equal.
    std::sort(reihe.begin(), reihe.end(),
              [&](std::uint32_t a, std::uint32_t b) { return CompareKeys(keys[a], keys[b]) < 0; });
    for (std::uint32_t& r : reihe)
        r = eintraege[r];
    eintraege.swap(reihe);
}

// Equal keys find equal names reliably, but glibc's strxfrm and strcoll
// disagree on the order of some texts ("2-A" and "-2A", "1 Ä" and "1Ä"), and
// the list is in strcoll's order. Key order is nearly that order, so an
// insertion sort settles it with about one strcoll per name; should it need
// many moves, a full sort takes over. Upper-casing again for every
// comparison costs little beside strcoll and keeps no copies.
void Basisnamenliste::Nach_Strcoll_Ordnen(std::vector<std::uint32_t>& eintraege) const
{
    auto vor = [&](std::uint32_t a, std::uint32_t b) {
        schluessel_.UpperCase(namen_[a], puffer_a_);
        schluessel_.UpperCase(namen_[b], puffer_b_);
        return std::strcoll(puffer_a_.c_str(), puffer_b_.c_str()) < 0;
    };
    std::size_t zuege = 0;
    for (std::size_t i = 1; i < eintraege.size() && zuege <= 4 * eintraege.size(); ++i)
        for (std::size_t j = i; j > 0 && vor(eintraege[j], eintraege[j - 1]); --j, ++zuege)
            std::swap(eintraege[j], eintraege[j - 1]);
    if (zuege > 4 * eintraege.size())
        std::stable_sort(eintraege.begin(), eintraege.end(), vor);
}
