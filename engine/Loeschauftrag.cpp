#include "Loeschauftrag.h"

#include "Basisnamenliste.h"
#include "ListingReuse.h"
#include "Parallel.h"
#include "Tuning.h"

#include <atomic>
#include <ctime>
#include <mutex>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

namespace {

std::atomic<bool> threads_verweigert{false};
std::mutex vor_den_kennungen_sperre;
std::function<void(std::stop_token)> vor_den_kennungen;

// On a file system whose times nobody but this kernel stamps. FAT and exFAT
// keep coarse times in local time, FUSE and network file systems take them
// from a daemon or a server with a clock of its own, and a camera with a
// wrong clock writes times in the future.
bool Eigene_Aenderungszeiten(int verzeichnis)
{
    struct statfs fs;
    return fstatfs(verzeichnis, &fs) == 0 && KernelStampsEveryChange(static_cast<std::int64_t>(fs.f_type));
}

// Each listed file as it is now, relative to the directory that was listed
// and only while it is still that directory; a file that cannot be examined
// keeps an invalid identity and is never removed. Stopped early, the rest
// stay invalid too.
//
// The identities are taken after the directory was read, on a worker even
// after the button is armed: a file whose change time is after the moment
// the listing began was changed since (restored with cp -p, another file
// renamed onto a listed name) and is not the one listed. The kernel's file
// times come from a clock that lags up to one tick behind, so a change
// within that tick after the listing began cannot be told by its time; one
// before it is never taken for a change after it. Where the kernel does not
// stamp the times itself, nothing can be told by them.
void Kennungen_Nehmen(const Gelistetes_Verzeichnis& gelistet, const StringList& namen, std::size_t von,
                      std::size_t bis, std::vector<FileIdentity>& ziel, std::stop_token halt = {})
{
    const FileDescriptor verzeichnis = gelistet.Pruefend_Oeffnen();
    if (verzeichnis.Get() < 0)
        return;
    const timespec* seit = Eigene_Aenderungszeiten(verzeichnis.Get()) ? &gelistet.gelesen_ab : nullptr;
    std::string name;
    for (std::size_t i = von; i < bis; ++i) {
        if ((i - von) % 1024 == 0 && halt.stop_requested())
            return;
        name.assign(namen[i]);
        const FileIdentity datei = EntryIdentity(verzeichnis.Get(), name.c_str());
        if (seit != nullptr && (datei.ctime_sec > seit->tv_sec ||
                                (datei.ctime_sec == seit->tv_sec && datei.ctime_nsec > seit->tv_nsec)))
            continue;
        ziel[i] = datei;
    }
}

// On the worker: a long list in pieces, each on a thread of its own where
// there are processors for them, so that the identities are complete about
// when the evaluation without them would be.
void Nebenher_Nehmen(const Gelistetes_Verzeichnis& gelistet, const StringList& namen, std::vector<FileIdentity>& ziel,
                     std::stop_token halt)
{
    constexpr std::size_t Kleinstes_Stueck = 2048;
    ParallelFor(tuning::kIdentityThreads, namen.Count(), Kleinstes_Stueck,
                [&](std::size_t, std::size_t von, std::size_t bis) {
                    Kennungen_Nehmen(gelistet, namen, von, bis, ziel, halt);
                });
}

} // namespace

void Threads_Verweigern(bool verweigern)
{
    threads_verweigert = verweigern;
}

void Vor_Den_Kennungen(std::function<void(std::stop_token)> warten)
{
    const std::lock_guard sperre(vor_den_kennungen_sperre);
    vor_den_kennungen = std::move(warten);
}

bool Datei_Entfernen(int verzeichnis, const std::string& name)
{
    // unlinkat never follows a symbolic link: the link goes, its target stays.
    return unlinkat(verzeichnis, name.c_str(), 0) == 0;
}

Loeschauftrag::Loeschauftrag(Loeschauftrag&& other) : nahme_(other.nahme_)
{
    other.Kennungen_Abwarten();
    seite_ = other.seite_;
    verzeichnis_ = std::move(other.verzeichnis_);
    namen_ = std::move(other.namen_);
    zahl_ = other.zahl_;
    dateien_ = std::move(other.dateien_);
    other.Verwerfen();
}

Loeschauftrag::~Loeschauftrag()
{
    Kennungen_Anhalten();
}

void Loeschauftrag::Bilden(const Dateiseite& seite, const std::vector<std::uint32_t>& dateien)
{
    Kennungen_Anhalten();
    seite_ = seite.Welche_Seite();
    verzeichnis_ = seite.Gelistet();
    namen_.Clear();
    namen_.AddSelected(seite.Dateien(), dateien);
    zahl_ = static_cast<std::int32_t>(namen_.Count());
    // A file that cannot be examined gets no identity and is never removed.
    dateien_.clear();
    if (!namen_.Empty() && nahme_ == Kennungsnahme::Nebenher && !threads_verweigert) {
        ergebnis_.assign(namen_.Count(), FileIdentity{});
        try {
            arbeiter_ = std::jthread([this](std::stop_token halt) {
                std::function<void(std::stop_token)> warten;
                {
                    const std::lock_guard sperre(vor_den_kennungen_sperre);
                    warten = vor_den_kennungen;
                }
                if (warten)
                    warten(halt);
                Nebenher_Nehmen(verzeichnis_, namen_, ergebnis_, halt);
            });
            return;
        } catch (const std::system_error&) {
            // No thread (a process limit, a sandbox): taken right here.
            ergebnis_.clear();
        }
    }
    dateien_.assign(namen_.Count(), FileIdentity{});
    if (nahme_ != Kennungsnahme::Keine)
        Kennungen_Nehmen(verzeichnis_, namen_, 0, namen_.Count(), dateien_);
}

void Loeschauftrag::Kennungen_Abwarten() const
{
    if (!arbeiter_.joinable())
        return;
    arbeiter_.join();
    dateien_.swap(ergebnis_);
    ergebnis_.clear();
}

// A result nobody will read: the worker is told to stop and joined, so the
// names it reads can change.
void Loeschauftrag::Kennungen_Anhalten()
{
    if (!arbeiter_.joinable())
        return;
    arbeiter_.request_stop();
    arbeiter_.join();
    ergebnis_.clear();
}

void Loeschauftrag::Verwerfen()
{
    Kennungen_Anhalten();
    verzeichnis_ = Gelistetes_Verzeichnis{};
    namen_.Clear();
    zahl_ = 0;
    dateien_.clear();
}

bool Loeschauftrag::Ersetzt_Durch(const Loeschauftrag& neu) const
{
    Kennungen_Abwarten();
    neu.Kennungen_Abwarten();
    if (neu.verzeichnis_.kennung.valid && !verzeichnis_.kennung.SameAs(neu.verzeichnis_.kennung))
        return true;
    if (neu.namen_.Empty() || neu.verzeichnis_.pfad != verzeichnis_.pfad)
        return false;
    std::unordered_map<std::string_view, std::size_t> alt;
    alt.reserve(namen_.Count());
    for (std::size_t i = 0; i < namen_.Count(); ++i)
        alt.emplace(namen_[i], i);
    for (std::size_t i = 0; i < neu.namen_.Count(); ++i) {
        const auto gefunden = alt.find(neu.namen_[i]);
        if (gefunden != alt.end() && !dateien_[gefunden->second].SameAs(neu.dateien_[i]))
            return true;
    }
    return false;
}

// Whether the file's base name has no partner now; `name` is set to the
// file's name whatever the answer.
bool Loeschauftrag::Verwaist(std::size_t i, const std::function<bool(std::string_view)>& hat_partner,
                             std::string& name) const
{
    name.assign(namen_[i]);
    std::string_view basisname;
    return Basisname(name, basisname) && !hat_partner(basisname);
}

Loeschergebnis Loeschauftrag::Ausfuehren(const std::function<bool(std::string_view)>& hat_partner,
                                         const Systemdienste& dienste) const
{
    Kennungen_Abwarten();
    Loeschergebnis ergebnis;
    const FileDescriptor verzeichnis = verzeichnis_.Pruefend_Oeffnen();
    const std::size_t zahl = Count();
    std::string name;
    const bool vorbereitet = verzeichnis.Get() >= 0 && dienste.Vorbereiten;
    if (vorbereitet) {
        std::vector<std::string> namen;
        for (std::size_t i = 0; i < zahl; ++i)
            if (Verwaist(i, hat_partner, name))
                namen.push_back(name);
        dienste.Vorbereiten(verzeichnis.Get(), namen);
    }
    // Asked again right before each file, as preparing a pass takes a
    // while: a partner may be back, or the file replaced, by then.
    for (std::size_t i = 0; i < zahl; ++i) {
        if (verzeichnis.Get() < 0 || !Verwaist(i, hat_partner, name)) {
            ++ergebnis.fehler;
            continue;
        }
        // Only the file that was listed: the same name on another card in
        // the same reader, another file renamed onto it, or one restored
        // under it with the listed size and times, stays.
        if (!EntryIdentity(verzeichnis.Get(), name.c_str()).SameAs(dateien_[i])) {
            ++ergebnis.fehler;
            continue;
        }
        if (dienste.Entfernen(verzeichnis.Get(), name))
            ++ergebnis.entfernt;
        else
            ++ergebnis.fehler;
    }
    if (vorbereitet && dienste.Abschliessen)
        dienste.Abschliessen();
    return ergebnis;
}
