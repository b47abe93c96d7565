#include "Basisnamenliste.h"

#include "KeyOrder.h"
#include "Parallel.h"
#include "Tuning.h"

#include <algorithm>
#include <cstring>
#include <numeric>

namespace {

bool Ist_Ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// An ASCII name's caseless form is its lower case; GLib is asked only for
// the others.
bool Caseless(std::string_view name, std::string& form)
{
    if (!tuning::kCaselessAsciiSkip || !Ist_Ascii(name))
        return CaselessForm(name, form);
    form.assign(name);
    for (char& c : form)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return true;
}

} // namespace

bool Basisname(std::string_view pfad, std::string_view& basisname)
{
    // An empty view may point nowhere, which memrchr must not be given.
    if (pfad.empty())
        return false;
    const void* slash = memrchr(pfad.data(), '/', pfad.size());
    const char* datei = slash == nullptr ? pfad.data() : static_cast<const char*>(slash) + 1;
    const void* punkt = std::memchr(datei, '.', static_cast<std::size_t>(pfad.data() + pfad.size() - datei));
    if (punkt == nullptr)
        return false;
    basisname = std::string_view(datei, static_cast<std::size_t>(static_cast<const char*>(punkt) - datei));
    return true;
}

void Basisnamenliste::Clear()
{
    quelle_ = nullptr;
    anfang_.clear();
    hash_.clear();
    tafel_ = PositionTable();
    unicode_namen_.Clear();
    unicode_tafel_ = PositionTable();
    unicode_gebaut_ = false;
    gefaltet_.Clear();
    gefaltet_tafel_ = PositionTable();
    gefaltet_bis_ = Faltung::Keine;
    gefaltet_ascii_ = false;
    ordnung_.clear();
}

void Basisnamenliste::Aufbauen(const StringList& pfade, const NameKeyMaker& schluessel,
                               std::vector<std::uint32_t>* eintrag_von_datei)
{
    Clear();
    key_maker_ = schluessel;
    quelle_ = &pfade;
    tafel_ = PositionTable(pfade.Count());
    if (eintrag_von_datei != nullptr)
        eintrag_von_datei->assign(pfade.Count(), Kein_Eintrag);

    // hash_ holds one hash per path first and is compacted to one per name
    // as the names are entered: a name's entry never exceeds its path's.
    Streuwerte_Bilden(pfade);
    for (std::size_t i = 0; i < pfade.Count(); ++i) {
        std::string_view name;
        if (!Basisname(pfade[i], name))
            continue;
        const std::uint64_t hash = hash_[i];
        const auto neu = static_cast<std::uint32_t>(anfang_.size());
        const std::uint32_t e = tafel_.FindOrAdd(hash, neu, [&](std::uint32_t p) { return Gleich(Name(p), name); });
        if (e == neu) {
            anfang_.push_back(static_cast<std::uint64_t>(name.data() - pfade.Text()));
            hash_[e] = hash;
        }
        if (eintrag_von_datei != nullptr)
            (*eintrag_von_datei)[i] = e;
    }
    hash_.truncate(anfang_.size());
}

void Basisnamenliste::Liste_Behalten(StringList& liste)
{
    if (quelle_ != &liste)
        return;
    std::swap(behalten_, liste);
    quelle_ = &behalten_;
}

// A name ends at the first period after its beginning, which lies in the
// same path.
std::string_view Basisnamenliste::Name(std::uint32_t eintrag) const
{
    const char* anfang = quelle_->Text() + anfang_[eintrag];
    const std::size_t rest = quelle_->TextBytes() - anfang_[eintrag];
    const auto* punkt = static_cast<const char*>(std::memchr(anfang, '.', rest));
    return std::string_view(anfang, static_cast<std::size_t>(punkt - anfang));
}

void Basisnamenliste::Streuwerte_Bilden(const StringList& pfade)
{
    hash_.assign(pfade.Count(), 0);
    ParallelFor(tuning::kThreads, pfade.Count(), 8192, [&](std::size_t, std::size_t anfang, std::size_t ende) {
        std::string key;
        for (std::size_t i = anfang; i < ende; ++i) {
            std::string_view name;
            if (Basisname(pfade[i], name))
                hash_[i] = HashBytes(key_maker_.Key(name, key));
        }
    });
}

void Basisnamenliste::Zuordnen(const StringList& pfade, std::vector<std::uint32_t>& eintrag_von_datei) const
{
    eintrag_von_datei.assign(pfade.Count(), Kein_Eintrag);
    for (std::size_t i = 0; i < pfade.Count(); ++i) {
        std::string_view name;
        if (Basisname(pfade[i], name))
            eintrag_von_datei[i] = Finden(name);
    }
}

// Thread-safe: the lookups of a large side run on several threads.
bool Basisnamenliste::Gleich(std::string_view a, std::string_view b) const
{
    thread_local std::string puffer_a, puffer_b;
    if (tuning::kCheapEqualityFirst) {
        if (a == b)
            return true;
        key_maker_.UpperCase(a, puffer_a);
        key_maker_.UpperCase(b, puffer_b);
        if (puffer_a == puffer_b)
            return true;
        if (key_maker_.IdentityCollation())
            return false;
    }
    key_maker_.Key(a, puffer_a);
    key_maker_.Key(b, puffer_b);
    return puffer_a == puffer_b;
}

std::uint32_t Basisnamenliste::Finden(std::string_view name) const
{
    std::string key;
    const std::string_view k = key_maker_.Key(name, key);
    return tafel_.Find(HashBytes(k), [&](std::uint32_t p) { return Gleich(Name(p), name); });
}

bool Basisnamenliste::Unicode_Partner(std::string_view name) const
{
    if (!unicode_gebaut_) {
        unicode_tafel_ = PositionTable(Count());
        std::string gross;
        for (std::size_t e = 0; e < Count(); ++e) {
            UnicodeUpperCase(Name(e), gross);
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

// A caseless form is only made where a name or its partner holds a byte
// above 0x7F: two ASCII names are the same to a reader exactly when their
// upper cases are, which pairs them already. An ASCII name folds to ASCII,
// so it can only meet a non-ASCII name whose form is ASCII too (ß to ss);
// where the table holds none, it is not even folded. A non-ASCII name can
// fold to ASCII (a ligature, the Kelvin sign); only then are the ASCII names
// folded too.
bool Basisnamenliste::Gleich_Geschrieben(std::string_view name) const
{
    const bool ascii = Ist_Ascii(name);
    if (tuning::kCaselessAsciiSkip && ascii) {
        Faltung_Aufbauen(Faltung::Nicht_Ascii);
        if (!gefaltet_ascii_)
            return false;
    }
    if (!Caseless(name, form_))
        return false;
    const bool alle = !tuning::kCaselessAsciiSkip || (!ascii && Ist_Ascii(form_));
    Faltung_Aufbauen(alle ? Faltung::Alle : Faltung::Nicht_Ascii);
    return gefaltet_tafel_.Find(HashBytes(form_), [&](std::uint32_t p) { return gefaltet_[p] == form_; }) !=
           PositionTable::npos;
}

// Many names at once, as Gleich_Geschrieben asks for one: first the form of
// each name and what it asks of the table, then the table as far as the
// names ask, then the lookups; forms and lookups on several threads for
// many names. The answers are those of asking name by name: a table made
// further than one name asks holds only forms of ASCII names beyond it,
// which no ASCII name left here can meet (see above) and no other form can
// be.
std::vector<char> Basisnamenliste::Gleich_Geschrieben(const Basisnamenliste& von,
                                                      const std::vector<std::uint32_t>& eintraege) const
{
    enum : unsigned char { Form = 1, Ascii = 2, Alle = 4 };
    constexpr std::size_t Mindestens = 4096;
    const std::size_t n = eintraege.size();
    std::vector<unsigned char> frage(n, 0);
    std::vector<StringList> formen(ParallelPieces(tuning::kThreads, n, Mindestens));
    ParallelFor(tuning::kThreads, n, Mindestens, [&](std::size_t teil, std::size_t anfang, std::size_t ende) {
        std::string form;
        for (std::size_t i = anfang; i < ende; ++i) {
            const std::string_view name = von.Name(eintraege[i]);
            // An ASCII name's form is its lower case, made below only when
            // the table holds an ASCII form at all.
            if (tuning::kCaselessAsciiSkip && Ist_Ascii(name)) {
                frage[i] = Form | Ascii;
                continue;
            }
            if (!Caseless(name, form))
                continue;
            const bool alle = !tuning::kCaselessAsciiSkip || Ist_Ascii(form);
            frage[i] = static_cast<unsigned char>(Form | (alle ? Alle : 0));
            formen[teil].Add(form);
        }
    });
    Faltung bis = Faltung::Keine;
    for (const unsigned char f : frage)
        if ((f & Form) != 0)
            bis = std::max(bis, (f & Alle) != 0 ? Faltung::Alle : Faltung::Nicht_Ascii);
    std::vector<char> treffer(n, 0);
    if (bis == Faltung::Keine)
        return treffer;
    Faltung_Aufbauen(bis);
    ParallelFor(tuning::kThreads, n, Mindestens, [&](std::size_t teil, std::size_t anfang, std::size_t ende) {
        std::size_t naechste = 0;
        std::string ascii_form;
        for (std::size_t i = anfang; i < ende; ++i) {
            std::string_view form;
            if ((frage[i] & Ascii) != 0) {
                if (!gefaltet_ascii_)
                    continue;
                Caseless(von.Name(eintraege[i]), ascii_form);
                form = ascii_form;
            } else if ((frage[i] & Form) != 0) {
                form = formen[teil][naechste++];
            } else {
                continue;
            }
            treffer[i] = gefaltet_tafel_.Find(HashBytes(form), [&](std::uint32_t p) { return gefaltet_[p] == form; }) !=
                         PositionTable::npos;
        }
    });
    return treffer;
}

// The forms first, then a table just large enough for them: mostly a few
// names of a side hold a byte above 0x7F, and a table sized for all of them
// would cost its pages and its cache misses for nothing. GLib's forms take
// most of the time; for many names they are made on several threads.
void Basisnamenliste::Faltung_Aufbauen(Faltung bis) const
{
    if (gefaltet_bis_ >= bis)
        return;
    constexpr std::size_t Mindestens = 4096;
    std::vector<StringList> formen(ParallelPieces(tuning::kThreads, Count(), Mindestens));
    ParallelFor(tuning::kThreads, Count(), Mindestens, [&](std::size_t teil, std::size_t anfang, std::size_t ende) {
        std::string form;
        for (std::size_t e = anfang; e < ende; ++e) {
            const std::string_view name = Name(static_cast<std::uint32_t>(e));
            if ((bis == Faltung::Alle || !Ist_Ascii(name)) && Caseless(name, form))
                formen[teil].Add(form);
        }
    });
    std::size_t zahl = 0;
    for (const StringList& teil : formen)
        zahl += teil.Count();
    gefaltet_.Clear();
    gefaltet_tafel_ = PositionTable(zahl);
    gefaltet_ascii_ = false;
    for (const StringList& teil : formen)
        for (std::size_t i = 0; i < teil.Count(); ++i) {
            const std::string_view f = teil[i];
            const auto position = static_cast<std::uint32_t>(gefaltet_.Count());
            if (gefaltet_tafel_.FindOrAdd(HashBytes(f), position,
                                          [&](std::uint32_t p) { return gefaltet_[p] == f; }) == position) {
                gefaltet_.Add(f);
                gefaltet_ascii_ = gefaltet_ascii_ || Ist_Ascii(f);
            }
        }
    gefaltet_bis_ = bis;
}

bool Basisnamenliste::Unicode_Regel_Noetig() const
{
    return !tuning::kUnicodeUpperSkip || key_maker_.UpperCaseMayDiffer();
}

bool Basisnamenliste::Hat_Partner(std::string_view name) const
{
    return Finden(name) != Kein_Eintrag || (Unicode_Regel_Noetig() && Unicode_Partner(name)) ||
           Gleich_Geschrieben(name);
}

// The partner rules beyond equal keys, each only while a name is left for it
// to rescue. Upper-casing as Unicode does costs a table of the partner's
// names, so it runs only for a locale whose upper case can differ.
void Basisnamenliste::Weitere_Partner_Entfernen(std::vector<std::uint32_t>& eintraege,
                                                const Basisnamenliste& partner) const
{
    if (!eintraege.empty() && Unicode_Regel_Noetig())
        std::erase_if(eintraege, [&](std::uint32_t e) { return partner.Unicode_Partner(Name(e)); });
    if (eintraege.empty())
        return;
    const std::vector<char> treffer = partner.Gleich_Geschrieben(*this, eintraege);
    std::size_t geblieben = 0;
    for (std::size_t i = 0; i < eintraege.size(); ++i)
        if (treffer[i] == 0)
            eintraege[geblieben++] = eintraege[i];
    eintraege.resize(geblieben);
}

bool Basisnamenliste::Gleicher_Schluessel(std::uint32_t e, const Basisnamenliste& partner) const
{
    const auto gleich = [&](std::uint32_t p) { return Gleich(Name(e), partner.Name(p)); };
    return partner.tafel_.Find(hash_[e], gleich) != PositionTable::npos;
}

// Each lookup waits for a slot of the partner's table and then for its name,
// both far apart in memory: a large side looks up on several threads, each
// its part of the names, which are put together in their order.
std::vector<std::uint32_t> Basisnamenliste::Fehlende(const Basisnamenliste& partner, const Basisnamenliste* auch) const
{
    constexpr std::size_t Mindestens = 16384;
    std::vector<BigArray<std::uint32_t>> teile(ParallelPieces(tuning::kThreads, Count(), Mindestens));
    ParallelFor(tuning::kThreads, Count(), Mindestens, [&](std::size_t teil, std::size_t anfang, std::size_t ende) {
        for (std::size_t e = anfang; e < ende; ++e)
            if (!Gleicher_Schluessel(static_cast<std::uint32_t>(e), partner))
                teile[teil].push_back(static_cast<std::uint32_t>(e));
    });
    std::size_t zahl = 0;
    for (const BigArray<std::uint32_t>& teil : teile)
        zahl += teil.size();
    std::vector<std::uint32_t> fehlend;
    fehlend.reserve(zahl);
    for (const BigArray<std::uint32_t>& teil : teile)
        fehlend.insert(fehlend.end(), teil.begin(), teil.end());
    Weitere_Partner_Entfernen(fehlend, partner);
    if (auch != nullptr && !fehlend.empty()) {
        std::erase_if(fehlend, [&](std::uint32_t e) { return Gleicher_Schluessel(e, *auch); });
        Weitere_Partner_Entfernen(fehlend, *auch);
    }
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
    return Name(ordnung_[index]);
}

void Basisnamenliste::Ordnen(std::vector<std::uint32_t>& eintraege) const
{
    // Where the locale collates by bytes, the key is the upper-cased name
    // and key order is strcoll's order.
    const NameOfEntry name = [this](std::uint32_t e) { return Name(e); };
    if (key_maker_.IdentityCollation()) {
        SortByKeys(key_maker_, name, eintraege);
    } else if (tuning::kInsertionOrderCheck) {
        SortByKeys(key_maker_, name, eintraege);
        Nach_Strcoll_Ordnen(eintraege);
    } else {
        std::stable_sort(eintraege.begin(), eintraege.end(),
                         [&](std::uint32_t a, std::uint32_t b) { return Vor(a, b); });
    }
}

// Equal keys find equal names reliably, but glibc's strxfrm and strcoll
// disagree on the order of some texts ("2-A" and "-2A", "1 Ä" and "1Ä"), and
// the list is in strcoll's order. Key order is nearly that order, so an
// insertion sort settles it with about one strcoll per name; should it need
// many moves, a full sort takes over. Upper-casing again for every
// comparison costs little beside strcoll and keeps no copies.
bool Basisnamenliste::Vor(std::uint32_t a, std::uint32_t b) const
{
    thread_local std::string puffer_a, puffer_b;
    key_maker_.UpperCase(Name(a), puffer_a);
    key_maker_.UpperCase(Name(b), puffer_b);
    return std::strcoll(puffer_a.c_str(), puffer_b.c_str()) < 0;
}

void Basisnamenliste::Nach_Strcoll_Ordnen(std::vector<std::uint32_t>& eintraege) const
{
    const auto vor = [&](std::uint32_t a, std::uint32_t b) { return Vor(a, b); };
    // Whether each name is in order with the one before it, as the two stand
    // now: on several threads for a large list, and most of the pairs need
    // no more than that. A step below takes such an answer only while
    // neither name has moved.
    std::vector<char> geordnet(eintraege.size(), 0);
    constexpr std::size_t Mindestens = 8192;
    if (ParallelPieces(tuning::kThreads, eintraege.size(), Mindestens) > 1)
        ParallelFor(tuning::kThreads, eintraege.size(), Mindestens, [&](std::size_t, std::size_t anfang, std::size_t ende) {
            for (std::size_t i = std::max<std::size_t>(anfang, 1); i < ende; ++i)
                geordnet[i] = !vor(eintraege[i], eintraege[i - 1]);
        });
    // Each name is compared with the one before it, whose upper-case form is
    // kept from the step before: when a name moves left, the one that ends
    // up before the next is the one that stood there.
    std::string vorher, jetzt;
    bool vorher_gemacht = false;
    bool unbewegt = true;   // eintraege[i - 1] is the name that stood there
    std::size_t zuege = 0;
    for (std::size_t i = 1; i < eintraege.size() && zuege <= 4 * eintraege.size(); ++i) {
        if (unbewegt && geordnet[i]) {
            vorher_gemacht = false;
            continue;
        }
        if (!vorher_gemacht)
            key_maker_.UpperCase(Name(eintraege[i - 1]), vorher);
        key_maker_.UpperCase(Name(eintraege[i]), jetzt);
        if (std::strcoll(jetzt.c_str(), vorher.c_str()) >= 0) {
            vorher.swap(jetzt);
            vorher_gemacht = true;
            unbewegt = true;
            continue;
        }
        std::size_t j = i;
        do {
            std::swap(eintraege[j], eintraege[j - 1]);
            --j;
            ++zuege;
        } while (j > 0 && vor(eintraege[j], eintraege[j - 1]));
        vorher_gemacht = true;
        unbewegt = false;
    }
    if (zuege > 4 * eintraege.size())
        std::stable_sort(eintraege.begin(), eintraege.end(), vor);
}
