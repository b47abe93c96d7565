#include "Loeschauftrag.h"

#include "Basisnamenliste.h"
#include "Tuning.h"

#include <algorithm>
#include <atomic>
#include <ctime>
#include <fcntl.h>
#include <linux/magic.h>
#include <mutex>
#include <sys/vfs.h>
#include <system_error>
#include <unistd.h>
#include <unordered_map>

namespace {

// The directory a delete list was made from, opened again and only when it
// is still that directory. A link put in its place is not followed. Held
// only while the files are looked at or removed: a card must stay
// ejectable while the window merely shows a list.
class Geprueftes_Verzeichnis {
public:
    Geprueftes_Verzeichnis(const std::string& pfad, const DirectoryIdentity& kennung)
    {
        if (pfad.empty() || !kennung.valid || pfad.find('\0') != std::string::npos)
            return;
        fd_ = open(pfad.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ >= 0 && !IdentityOf(fd_).SameAs(kennung)) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Geprueftes_Verzeichnis()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Geprueftes_Verzeichnis(const Geprueftes_Verzeichnis&) = delete;
    Geprueftes_Verzeichnis& operator=(const Geprueftes_Verzeichnis&) = delete;

    int Fd() const { return fd_; }

private:
    int fd_ = -1;
};

std::atomic<bool> threads_verweigert{false};
std::mutex vor_den_kennungen_sperre;
std::function<void(std::stop_token)> vor_den_kennungen;

// Whether the kernel stamps every change of a file on this file system with
// its own clock, at nanosecond resolution: the local disk file systems and
// tmpfs. FAT and exFAT keep coarse times in local time, FUSE and network
// file systems take them from a daemon or a server with a clock of its own,
// and a camera with a wrong clock writes times in the future.
bool Eigene_Aenderungszeiten(int verzeichnis)
{
    struct statfs fs;
    if (fstatfs(verzeichnis, &fs) != 0)
        return false;
    switch (fs.f_type) {
    case EXT4_SUPER_MAGIC: // ext2, ext3 and ext4 share it
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
        return true;
    default:
        return false;
    }
}

// Each listed file as it is now, relative to the directory that was listed
// and only while it is still that directory; a file that cannot be examined
// keeps an invalid identity and is never removed. Stopped early, the rest
// stay invalid too.
//
// With `seit` set, the list was made at that moment and the identities are
// taken later, on a worker: a file whose change time is after it was
// changed after the list was made (restored with cp -p, another file
// renamed onto a listed name) and is not the listed one. The kernel's file
// times come from a clock that lags up to one tick behind, so a change
// within that tick after `seit` cannot be told by its time; one before it
// is never taken for a change after it. Where the kernel does not stamp the
// times itself, nothing can be told by them, as before the worker.
void Kennungen_Nehmen(const std::string& pfad, const DirectoryIdentity& kennung, const StringList& namen,
                      std::size_t von, std::size_t bis, std::vector<FileIdentity>& ziel, const timespec* seit = nullptr,
                      std::stop_token halt = {})
{
    const Geprueftes_Verzeichnis verzeichnis(pfad, kennung);
    if (verzeichnis.Fd() < 0)
        return;
    if (seit != nullptr && !Eigene_Aenderungszeiten(verzeichnis.Fd()))
        seit = nullptr;
    std::string name;
    for (std::size_t i = von; i < bis; ++i) {
        if ((i - von) % 1024 == 0 && halt.stop_requested())
            return;
        name.assign(namen[i]);
        const FileIdentity datei = EntryIdentity(verzeichnis.Fd(), name.c_str());
        if (seit != nullptr && (datei.ctime_sec > seit->tv_sec ||
                                (datei.ctime_sec == seit->tv_sec && datei.ctime_nsec > seit->tv_nsec)))
            continue;
        ziel[i] = datei;
    }
}

// On the worker: a long list in two halves, the second on a thread of its
// own, so that the identities are complete about when the evaluation
// without them would be, on a machine with a second processor.
void Nebenher_Nehmen(const std::string& pfad, const DirectoryIdentity& kennung, const StringList& namen,
                     std::vector<FileIdentity>& ziel, const timespec& seit, std::stop_token halt)
{
    constexpr std::size_t Teilen_Ab = 4096;
    const std::size_t zahl = namen.Count();
    std::size_t mitte = zahl;
    std::jthread zweite;
    if (tuning::kIdentityHalves && zahl >= Teilen_Ab && std::thread::hardware_concurrency() > 1) {
        try {
            zweite = std::jthread(
                [&, halt] { Kennungen_Nehmen(pfad, kennung, namen, zahl / 2, zahl, ziel, &seit, halt); });
            mitte = zahl / 2;
        } catch (const std::system_error&) {
            // One thread is enough for it.
        }
    }
    Kennungen_Nehmen(pfad, kennung, namen, 0, mitte, ziel, &seit, halt);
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
    art_ = other.art_;
    verzeichnis_ = std::move(other.verzeichnis_);
    praefix_ = std::move(other.praefix_);
    kennung_ = other.kennung_;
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
    art_ = seite.Art();
    verzeichnis_ = seite.Verzeichnis();
    praefix_ = seite.Praefix();
    kennung_ = seite.Kennung();
    namen_.Clear();
    namen_.AddSelected(seite.Dateien(), dateien);
    zahl_ = static_cast<std::int32_t>(namen_.Count());
    // A file that cannot be examined gets no identity and is never removed.
    dateien_.clear();
    if (!namen_.Empty() && nahme_ == Kennungsnahme::Nebenher && !threads_verweigert) {
        timespec jetzt{};
        clock_gettime(CLOCK_REALTIME, &jetzt);
        ergebnis_.assign(namen_.Count(), FileIdentity{});
        try {
            arbeiter_ = std::jthread([this, jetzt](std::stop_token halt) {
                std::function<void(std::stop_token)> warten;
                {
                    const std::lock_guard sperre(vor_den_kennungen_sperre);
                    warten = vor_den_kennungen;
                }
                if (warten)
                    warten(halt);
                Nebenher_Nehmen(verzeichnis_, kennung_, namen_, ergebnis_, jetzt, halt);
            });
            return;
        } catch (const std::system_error&) {
            // No thread (a process limit, a sandbox): taken right here.
            ergebnis_.clear();
        }
    }
    dateien_.assign(namen_.Count(), FileIdentity{});
    if (nahme_ != Kennungsnahme::Keine)
        Kennungen_Nehmen(verzeichnis_, kennung_, namen_, 0, namen_.Count(), dateien_);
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
    verzeichnis_.clear();
    // Not `= "/"`: GCC 12 warns about that at -O2 with a false -Wrestrict.
    praefix_.assign(1, '/');
    kennung_ = {};
    namen_.Clear();
    zahl_ = 0;
    dateien_.clear();
}

bool Loeschauftrag::Ersetzt_Durch(const Loeschauftrag& neu) const
{
    Kennungen_Abwarten();
    neu.Kennungen_Abwarten();
    if (neu.kennung_.valid && !kennung_.SameAs(neu.kennung_))
        return true;
    if (neu.namen_.Empty() || neu.verzeichnis_ != verzeichnis_)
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
    const Geprueftes_Verzeichnis verzeichnis(verzeichnis_, kennung_);
    const std::size_t zahl = Count();
    std::string name;
    const bool vorbereitet = verzeichnis.Fd() >= 0 && dienste.Vorbereiten;
    if (vorbereitet) {
        std::vector<std::string> namen;
        for (std::size_t i = 0; i < zahl; ++i)
            if (Verwaist(i, hat_partner, name))
                namen.push_back(name);
        dienste.Vorbereiten(verzeichnis.Fd(), namen);
    }
    // Asked again right before each file, as preparing a pass takes a
    // while: a partner may be back, or the file replaced, by then.
    for (std::size_t i = 0; i < zahl; ++i) {
        if (verzeichnis.Fd() < 0 || !Verwaist(i, hat_partner, name)) {
            ++ergebnis.fehler;
            continue;
        }
        // Only the file that was listed: the same name on another card in
        // the same reader, another file renamed onto it, or one restored
        // under it with the listed size and times, stays.
        if (!EntryIdentity(verzeichnis.Fd(), name.c_str()).SameAs(dateien_[i])) {
            ++ergebnis.fehler;
            continue;
        }
        if (dienste.Entfernen(verzeichnis.Fd(), name))
            ++ergebnis.entfernt;
        else
            ++ergebnis.fehler;
    }
    if (vorbereitet && dienste.Abschliessen)
        dienste.Abschliessen();
    return ergebnis;
}
