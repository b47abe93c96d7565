#include "Basisnamenliste.h"

#include "GroupStably.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <string>
#include <thread>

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

// Keys are short, and a million of them are hashed per evaluation; this
// reads them eight bytes at a time and mixes every bit into the result.
std::uint64_t Hash(std::string_view schluessel)
{
    constexpr std::uint64_t m = 0x9E3779B97F4A7C15ULL;
    std::uint64_t h = schluessel.size() * m;
    std::size_t i = 0;
    for (; i + 8 <= schluessel.size(); i += 8) {
        std::uint64_t w;
        std::memcpy(&w, schluessel.data() + i, 8);
        h = (h ^ w) * m;
        h ^= h >> 29;
    }
    if (i < schluessel.size()) {
        std::uint64_t w = 0;
        std::memcpy(&w, schluessel.data() + i, schluessel.size() - i);
        h = (h ^ w) * m;
    }
    // The final mix of MurmurHash3.
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDULL;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ULL;
    h ^= h >> 33;
    return h;
}

constexpr std::uint64_t Obere_Haelfte = 0xFFFFFFFF00000000ULL;

// A million names spread over a table of tens of megabytes: nearly every
// first look at a slot misses the caches. Names are handled in groups whose
// slots are requested together, so that the misses overlap.
constexpr std::size_t Gruppe = 16;

// Up to eight key bytes as one big-endian number, zero-padded. Keys hold no
// NUL byte, so comparing these numbers orders as comparing the bytes does,
// and a shorter key compares as the prefix it is.
std::uint64_t Acht_Bytes(std::string_view key, std::size_t von)
{
    unsigned char b[8] = {};
    if (von < key.size())
        std::memcpy(b, key.data() + von, std::min<std::size_t>(8, key.size() - von));
    std::uint64_t v = 0;
    for (const unsigned char c : b)
        v = (v << 8) | c;
    return v;
}

// One name to sort: its key's first bytes inline, so that most comparisons
// never reach the keys themselves, and where it stands among those sorted.
struct Satz {
    std::uint64_t kopf[3];
    std::uint32_t index;
};

// From this many names on, the second half of a pass over them runs on a
// second processor while this thread does the first: under a collating
// locale a name's key costs more than reading its directory entry.
constexpr std::size_t Ab_Zwei_Threads = 1 << 16;

// arbeit(von, bis, haelfte) over [0, n), in two halves at once when n is
// large; an exception of either half reaches the caller after both ended.
template <class Arbeit>
void In_Zwei_Haelften(std::size_t n, Arbeit arbeit)
{
    if (n < Ab_Zwei_Threads) {
        arbeit(std::size_t{0}, n, 0);
        return;
    }
    const std::size_t mitte = n / 2;
    std::exception_ptr fehler;
    std::thread zweiter([&] {
        try {
            arbeit(mitte, n, 1);
        } catch (...) {
            fehler = std::current_exception();
        }
    });
    try {
        arbeit(std::size_t{0}, mitte, 0);
    } catch (...) {
        zweiter.join();
        throw;
    }
    zweiter.join();
    if (fehler)
        std::rethrow_exception(fehler);
}

} // namespace

void Basisnamenliste::Clear()
{
    namen_.Clear();
    hash_.clear();
    tafel_ = ZeroedBuffer<std::uint64_t>();
    maske_ = 0;
    quelle_ = {};
    eintrag_von_datei_.clear();
    fehlend_.clear();
    fehlende_gemerkt_ = false;
    ordnung_.clear();
}

void Basisnamenliste::Hashes_Bilden(const StringList& pfade, const NameKeyMaker& schluessel_bilden)
{
    hash_.assign(pfade.Count(), 0);
    In_Zwei_Haelften(pfade.Count(), [&](std::size_t von, std::size_t bis, int) {
        std::string key;
        for (std::size_t i = von; i < bis; ++i) {
            std::string_view name;
            if (Basisname(pfade[i], name))
                hash_[i] = Hash(schluessel_bilden.KeyView(name, key));
        }
    });
}

void Basisnamenliste::Aufbauen(const StringList& pfade, const NameKeyMaker& schluessel_bilden)
{
    Clear();
    schluessel_ = schluessel_bilden;

    std::size_t groesse = 16;
    while (groesse < 2 * pfade.Count())
        groesse *= 2;
    tafel_ = ZeroedBuffer<std::uint64_t>(groesse);
    maske_ = groesse - 1;
    // Names are parts of the paths, so this is room enough, and room that is
    // never written costs no memory.
    namen_.Reserve(pfade.Count(), pfade.TextBytes());
    quelle_ = pfade.CurrentVersion();
    eintrag_von_datei_.assign(pfade.Count(), Keine);

    // First the hash of every path's key, in hash_ by path; then the names
    // are entered in list order, and hash_ is compacted to one per name as
    // it goes (a name's position never exceeds its path's).
    Hashes_Bilden(pfade, schluessel_bilden);

    struct Offen {
        std::string_view name;
        std::uint64_t hash;
        std::size_t datei;
    };
    Offen offen[Gruppe];
    std::string key_a, key_b;
    for (std::size_t anfang = 0; anfang < pfade.Count(); anfang += Gruppe) {
        const std::size_t ende = std::min(pfade.Count(), anfang + Gruppe);
        std::size_t n = 0;
        for (std::size_t i = anfang; i < ende; ++i) {
            std::string_view name;
            if (!Basisname(pfade[i], name))
                continue;
            __builtin_prefetch(&tafel_[Erster_Platz(hash_[i])]);
            offen[n++] = {name, hash_[i], i};
        }
        for (std::size_t k = 0; k < n; ++k) {
            const Offen& o = offen[k];
            const std::uint64_t marke = o.hash & Obere_Haelfte;
            for (std::size_t s = Erster_Platz(o.hash);; s = (s + 1) & maske_) {
                const std::uint64_t platz = tafel_[s];
                if (platz == 0) {
                    const std::size_t e = namen_.Count();
                    eintrag_von_datei_[o.datei] = static_cast<std::uint32_t>(e);
                    tafel_[s] = marke | (e + 1);
                    namen_.Add(o.name);
                    hash_[e] = o.hash;
                    break;
                }
                if ((platz & Obere_Haelfte) != marke)
                    continue;
                // An equal name stays with its first entry in list order.
                const std::uint32_t e = static_cast<std::uint32_t>((platz & ~Obere_Haelfte) - 1);
                const std::string_view vorhanden = namen_[e];
                if (vorhanden == o.name || schluessel_bilden.KeyView(vorhanden, key_a) ==
                                               schluessel_bilden.KeyView(o.name, key_b)) {
                    eintrag_von_datei_[o.datei] = e;
                    break;
                }
            }
        }
    }
    hash_.resize(namen_.Count());
}

bool Basisnamenliste::Gleich(std::string_view a, std::string_view b) const
{
    if (a == b)
        return true;
    thread_local std::string gross_a, gross_b;
    schluessel_.UpperCase(a, gross_a);
    schluessel_.UpperCase(b, gross_b);
    if (gross_a == gross_b)
        return true;
    if (schluessel_.IdentityCollation())
        return false;
    schluessel_.Key(a, gross_a);
    schluessel_.Key(b, gross_b);
    return gross_a == gross_b;
}

template <class Passt>
bool Basisnamenliste::Finden(std::uint64_t hash, Passt passt) const
{
    if (tafel_.empty())
        return false;
    const std::uint64_t marke = hash & Obere_Haelfte;
    for (std::size_t s = Erster_Platz(hash);; s = (s + 1) & maske_) {
        const std::uint64_t platz = tafel_[s];
        if (platz == 0)
            return false;
        if ((platz & Obere_Haelfte) == marke && passt(namen_[(platz & ~Obere_Haelfte) - 1]))
            return true;
    }
}

bool Basisnamenliste::Enthaelt(std::string_view schluessel) const
{
    thread_local std::string key;
    return Finden(Hash(schluessel),
                  [&](std::string_view name) { return schluessel_.KeyView(name, key) == schluessel; });
}

bool Basisnamenliste::Gefunden_In(const Basisnamenliste& partner, std::size_t e) const
{
    return partner.Finden(hash_[e], [&](std::string_view name) { return Gleich(namen_[e], name); });
}

void Basisnamenliste::Fehlende_Suchen(const Basisnamenliste& partner, std::size_t von, std::size_t bis,
                                      std::vector<std::uint32_t>& fehlend) const
{
    if (partner.tafel_.empty()) {
        for (std::size_t e = von; e < bis; ++e)
            fehlend.push_back(static_cast<std::uint32_t>(e));
        return;
    }
    // In groups, each step asking for the memory the next one reads: the
    // slots of the next group, then the partner's name where a slot seems to
    // hold it. The name is compared in full before a name counts as found.
    auto slots_anfordern = [&](std::size_t anfang) {
        for (std::size_t e = anfang; e < std::min(bis, anfang + Gruppe); ++e)
            __builtin_prefetch(&partner.tafel_[partner.Erster_Platz(hash_[e])]);
    };
    slots_anfordern(von);
    std::uint32_t vermutet[Gruppe];
    for (std::size_t anfang = von; anfang < bis; anfang += Gruppe) {
        const std::size_t ende = std::min(bis, anfang + Gruppe);
        slots_anfordern(anfang + Gruppe);
        for (std::size_t e = anfang; e < ende; ++e) {
            const std::uint64_t platz = partner.tafel_[partner.Erster_Platz(hash_[e])];
            const bool passt = platz != 0 && (platz & Obere_Haelfte) == (hash_[e] & Obere_Haelfte);
            vermutet[e - anfang] = passt ? static_cast<std::uint32_t>((platz & ~Obere_Haelfte) - 1) : Keine;
            if (passt)
                partner.namen_.PrefetchPlace(vermutet[e - anfang]);
        }
        for (std::size_t e = anfang; e < ende; ++e)
            if (vermutet[e - anfang] != Keine)
                partner.namen_.PrefetchText(vermutet[e - anfang]);
        for (std::size_t e = anfang; e < ende; ++e) {
            const std::uint32_t p = vermutet[e - anfang];
            const bool gefunden = (p != Keine && Gleich(namen_[e], partner.namen_[p])) || Gefunden_In(partner, e);
            if (!gefunden)
                fehlend.push_back(static_cast<std::uint32_t>(e));
        }
    }
}

void Basisnamenliste::Fehlende(const Basisnamenliste& partner, StringList& ziel)
{
    const bool ziel_war_leer = ziel.Empty();
    std::vector<std::uint32_t> haelften[2];
    In_Zwei_Haelften(Count(), [&](std::size_t von, std::size_t bis, int haelfte) {
        Fehlende_Suchen(partner, von, bis, haelften[haelfte]);
    });
    std::vector<std::uint32_t> fehlend;
    fehlend.swap(haelften[0]);
    fehlend.insert(fehlend.end(), haelften[1].begin(), haelften[1].end());
    Ordnen(fehlend);
    ziel.AddSelected(namen_, fehlend);
    fehlend_.swap(fehlend);
    fehlende_ziel_ = ziel.CurrentVersion();
    fehlende_gemerkt_ = ziel_war_leer;
}

bool Basisnamenliste::Dateien_Der_Fehlenden(const StringList& dateien, const StringList& kandidaten,
                                            StringList& ziel) const
{
    if (!fehlende_gemerkt_ || !(dateien.CurrentVersion() == quelle_) ||
        !(kandidaten.CurrentVersion() == fehlende_ziel_))
        return false;

    // The lookup tables go before the paths are copied.
    Grouped gruppen;
    std::size_t bytes = 0;
    {
        std::vector<std::uint32_t> gruppe_von(Count(), Keine);
        for (std::size_t k = 0; k < fehlend_.size(); ++k)
            if (!namen_[fehlend_[k]].empty())
                gruppe_von[fehlend_[k]] = static_cast<std::uint32_t>(k);

        // A file belongs to a group when its name is the group's name byte for
        // byte; a name that only compares equal, such as another letter case,
        // shares the entry but not the group.
        std::vector<std::pair<std::uint32_t, std::uint32_t>> treffer;
        for (std::size_t i = 0; i < dateien.Count(); ++i) {
            const std::uint32_t e = eintrag_von_datei_[i];
            if (e == Keine || gruppe_von[e] == Keine)
                continue;
            const std::string_view pfad = dateien[i];
            std::string_view name;
            if (!Basisname(pfad, name) || name != namen_[e])
                continue;
            treffer.emplace_back(gruppe_von[e], static_cast<std::uint32_t>(i));
            bytes += pfad.size();
        }
        gruppen = GroupStably(treffer, fehlend_.size());
    }
    ziel.Reserve(ziel.Count() + gruppen.items.size(), ziel.TextBytes() + bytes);
    ziel.AddSelected(dateien, gruppen.items);
    return true;
}

std::string_view Basisnamenliste::operator[](std::size_t index) const
{
    if (ordnung_.size() != Count()) {
        ordnung_.resize(Count());
        for (std::size_t e = 0; e < ordnung_.size(); ++e)
            ordnung_[e] = static_cast<std::uint32_t>(e);
        Ordnen(ordnung_);
    }
    return namen_[ordnung_[index]];
}

void Basisnamenliste::Ordnen(std::vector<std::uint32_t>& positionen) const
{
    if (positionen.size() < 2)
        return;
    std::vector<std::uint32_t> reihe(positionen.size());
    {
        std::vector<Satz, BigBufferAllocator<Satz>> saetze(positionen.size());
        In_Zwei_Haelften(positionen.size(), [&](std::size_t von, std::size_t bis, int) {
            std::string key;
            for (std::size_t k = von; k < bis; ++k) {
                const std::string_view sk = schluessel_.KeyView(namen_[positionen[k]], key);
                saetze[k] = {{Acht_Bytes(sk, 0), Acht_Bytes(sk, 8), Acht_Bytes(sk, 16)}, static_cast<std::uint32_t>(k)};
            }
        });
        std::string key;
        auto kopf_gleich = [](const Satz& a, const Satz& b) {
            return a.kopf[0] == b.kopf[0] && a.kopf[1] == b.kopf[1] && a.kopf[2] == b.kopf[2];
        };
        std::sort(saetze.begin(), saetze.end(), [](const Satz& a, const Satz& b) {
            for (int w = 0; w < 3; ++w)
                if (a.kopf[w] != b.kopf[w])
                    return a.kopf[w] < b.kopf[w];
            return false;
        });
        // Names whose keys begin alike are ordered by their whole keys, made
        // again for them alone: keys of a collating locale run to several
        // times the name's length, and most names differ early.
        StringList ganz;
        for (std::size_t von = 0; von < saetze.size();) {
            std::size_t bis = von + 1;
            while (bis < saetze.size() && kopf_gleich(saetze[von], saetze[bis]))
                ++bis;
            if (bis - von > 1) {
                ganz.Clear();
                for (std::size_t k = von; k < bis; ++k) {
                    ganz.Add(schluessel_.KeyView(namen_[positionen[saetze[k].index]], key));
                }
                std::vector<std::uint32_t> lauf(bis - von);
                for (std::size_t k = 0; k < lauf.size(); ++k)
                    lauf[k] = static_cast<std::uint32_t>(k);
                // The names are unique by key, so no two keys are equal.
                std::sort(lauf.begin(), lauf.end(),
                          [&](std::uint32_t a, std::uint32_t b) { return CompareKeys(ganz[a], ganz[b]) < 0; });
                std::vector<std::uint32_t> indizes(lauf.size());
                for (std::size_t k = 0; k < lauf.size(); ++k)
                    indizes[k] = saetze[von + lauf[k]].index;
                for (std::size_t k = 0; k < lauf.size(); ++k)
                    saetze[von + k].index = indizes[k];
            }
            von = bis;
        }
        for (std::size_t k = 0; k < saetze.size(); ++k)
            reihe[k] = positionen[saetze[k].index];
    }
    if (schluessel_.IdentityCollation()) {
        // Where the locale collates by bytes, the key is the upper-cased
        // name and key order is strcoll's order.
        positionen.swap(reihe);
        return;
    }

    // Equal keys find equal names reliably, but glibc's strxfrm and strcoll
    // disagree on the order of some texts ("2-A" and "-2A", "1 Ä" and "1Ä"),
    // and the list is in strcoll's order. Key order is nearly that order, so
    // an insertion sort settles it with about one strcoll per name; should
    // it need many moves, a full sort takes over. Upper-casing again for
    // every comparison costs little beside strcoll and keeps no copies.
    std::string gross_a, gross_b;
    auto vor = [&](std::uint32_t a, std::uint32_t b) {
        schluessel_.UpperCase(namen_[a], gross_a);
        schluessel_.UpperCase(namen_[b], gross_b);
        return std::strcoll(gross_a.c_str(), gross_b.c_str()) < 0;
    };
    std::size_t zuege = 0;
    for (std::size_t i = 1; i < reihe.size() && zuege <= 4 * reihe.size(); ++i)
        for (std::size_t j = i; j > 0 && vor(reihe[j], reihe[j - 1]); --j, ++zuege)
            std::swap(reihe[j], reihe[j - 1]);
    if (zuege > 4 * reihe.size())
        std::stable_sort(reihe.begin(), reihe.end(), vor);
    positionen.swap(reihe);
}
