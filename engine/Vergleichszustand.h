#pragma once

// The comparison state and the one road every evaluation takes. Handlers
// enter it at different steps; each step overwrites what the ones before it
// wrote into the window. The steps, as they run:
//
//   Dateien_Suchen       a side's directory read once in the system's order
//        |               (Dateiseite::Auflisten, ListDirectory): names that
//        |               match the side's masks are its files; in the same
//        |               pass, names in its partner formats and, on the JPG
//        |               side, those the digit filter drops are kept apart
//        |               as partners only; the count is shown
//        v
//   Basisnamen_JPG/RAW   one entry per base name in a hash table by comparison
//        |               key (upper case, then collation); each file knows its
//        |               entry. Names are compared, never sorted, here. Under
//        |               a collating locale the keys of a large side are made
//        |               on several processors: they are most of the work.
//        v
//   Vergleichen          the count hint; the cleaned side's names without a
//        |               partner become Kandidaten, sorted (only they are
//        |               shown); the guard counts the FILES of those names,
//        |               against the share of the side, before anything is
//        |               armed; then the list is made from them (Loeschliste_Aus)
//        v
//   Loeschliste_Aus      the files whose base name is a candidate byte for
//        |               byte, found through the entries of their names and
//        |               grouped by candidate; the delete list (Loeschauftrag)
//        |               keeps the directory they were listed from (mount,
//        |               device, inode) and each file as it is (device, inode,
//        |               size, mtime, ctime): in the window on a worker thread
//        |               after the button is armed, in the dry run not at all
//        v
//   Loeschen             reads the partner side again (Dateien_Suchen and its
//        |               base names) and keeps every picture whose partner is
//        |               back; removes each file relative to the very
//        |               directory that was listed, and only while it is still
//        |               the file that was listed
//        v
//   Neu_Einlesen         the cleaned side read again (Dateien_Suchen and its
//                        base names), then Loeschliste_Bilden: the list from
//                        the PREVIOUS Kandidaten, held against the one before;
//                        then Vergleichen
//
// Abfragen, the once-a-second check of a shown list, looks whether the
// cleaned directory can have changed since its last listing, reads it again
// only then, and runs Neu_Einlesen when files went.
//
// Why the delete list is first built from the previous candidates (after a
// deletion, a poll or a mode switch): what it finds is what is left of the
// list the user saw, the removals that failed. When nothing is left, that
// step hides a shown list box, which the evaluation after it never does when
// it arms the button again; so a list box stays on screen only while
// something it showed is still there. Vergleichen then replaces the list.
// A rebuild never takes over another directory or another file under a
// listed name: when the directory at the path or a listed file has been
// replaced, the list is dropped and nothing is armed (Entschaerft) until the
// user starts an evaluation; a card swapped at the same mount point must not
// inherit the list the user saw for the old one.
//
// Partners: the names compare equal under the locale, or their upper case
// under Unicode's rules is the same, or they are the same text to a reader
// (composed and decomposed accents, ß and SS); a JPG the digit filter drops
// is still a raw file's partner, and so is a picture in a format no mask
// lists (Partnerformate_JPG, Partnerformate_RAW: an ORF beside a JPG, a
// HEIC beside a CR3), for the candidates, the guard and the check right
// before deleting alike. Files whose base name is empty (a Mac's
// "._" twins) are never deleted and count on neither side of the guard.
//
// Who owns what: a side (Dateiseite) owns its directory as it was listed
// (Gelistetes_Verzeichnis: path, prefix, identity), its files by name, their
// base names and what else its last listing saw of the directory (its
// times, its file system, whether a link was among the names, when it
// began), by which a poll tells whether the directory can have changed
// since; the delete list (Loeschauftrag) owns the files the user was shown,
// its own copy of their directory as it was listed, their identities and
// the deletion pass; this class owns the two sides, the candidates, the
// pipeline above and the handlers. Every count is read from the list it
// counts.
//
// Where to change what:
//   - another file type of a side (a new raw format): its mask, Maske_JPG
//     or Maske_RAW in Dateiseite.h; a format that is to keep partners but
//     never be listed or deleted: Partnerformate_JPG or Partnerformate_RAW
//     beside them;
//   - a third kind of file with a directory of its own: a value of Seite
//     (Seite.h) and its row in the table of Merkmale_Von (Dateiseite.cpp):
//     mask, digit filter, the controls that show it. Pairing stays between
//     the cleaned side and Andere(side);
//   - what happens to a file that goes: Systemdienste (Systemdienste.h),
//     whose Entfernen gets the checked directory handle and the file's name,
//     with Vorbereiten and Abschliessen around a pass for a remover that
//     works by pass; unlinking is Datei_Entfernen (Loeschauftrag.cpp),
//     moving to the desktop's trash a Papierkorblauf (Papierkorb.cpp);
//   - the file systems on which the poll trusts a directory's times to
//     show every change, and so may skip reading it:
//     KernelStampsEveryChange (ListingReuse.cpp).

#include "Basisnamenliste.h"
#include "Dateiseite.h"
#include "Entfernung.h"
#include "Fensteroperationen.h"
#include "ListDirectory.h"
#include "Loeschauftrag.h"
#include "Pfadliste.h"
#include "Schwelle.h"
#include "Seite.h"
#include "StringList.h"
#include "Systemdienste.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// What a poll of the cleaned side found, so the window knows whether to
// refill the list box or to hide it and stop the timer.
enum class Abfrageergebnis {
    Unveraendert,
    Liste_Neu,
    Nichts_Mehr_Zu_Loeschen,
    // The directory or the files the delete list was built from were
    // replaced: the list is gone and nothing is armed.
    Verzeichnis_Ersetzt,
};

// The comparison state and every operation on it. One instance lives as long
// as the main window; all calls come from the window's one thread, possibly
// nested inside a message box that the engine itself is showing. The one
// other thread is the delete list's worker (Kennungsnahme::Nebenher), which
// writes nothing but its own result and is waited for before anything is
// compared or removed.
class Vergleichszustand {
    // Declared first: the names below refer to them.
    Dateiseite jpg_{Seite::JPG};
    Dateiseite raw_{Seite::RAW};
    Loeschauftrag auftrag_;
    // Written only by Kandidaten_Setzen, so the two always agree.
    StringList kandidaten_;
    std::int32_t zahl_kandidaten_ = 0;

public:
    explicit Vergleichszustand(Fensteroperationen& fenster, Systemdienste dienste = Systemdienste::Standard(),
                               Kennungsnahme nahme = Kennungsnahme::Sofort);
    Vergleichszustand(const Vergleichszustand&) = delete;
    Vergleichszustand& operator=(const Vergleichszustand&) = delete;

    // The comparison state by the names the window and the tests know; the
    // lists show full paths.
    const std::string& Verzeichnis_JPG = jpg_.Verzeichnis();
    const std::string& Verzeichnis_RAW = raw_.Verzeichnis();
    const Pfadliste Liste_JPG = jpg_.Pfade();
    const Pfadliste Liste_RAW = raw_.Pfade();
    const Basisnamenliste& Namen_JPG = jpg_.Namen();
    const Basisnamenliste& Namen_RAW = raw_.Namen();
    const std::int32_t& Zahl_JPG = jpg_.Zahl();
    const std::int32_t& Zahl_RAW = raw_.Zahl();
    const StringList& Kandidaten = kandidaten_;
    const Pfadliste Loeschliste = auftrag_.Pfade();
    const std::int32_t& Zahl_Kandidaten = zahl_kandidaten_;
    const std::int32_t& Zahl_Loesch = auftrag_.Zahl();
    bool Ziffernfilter = true;
    bool Modus_RAW = true;
    // The guard refuses when more than this share of the cleaned side's
    // files, in percent (1 to 99), would go.
    std::int32_t Schwelle_Prozent = Standardschwelle;

    // The side that is cleaned.
    Seite Loeschseite() const { return Modus_RAW ? Seite::RAW : Seite::JPG; }

    // The steps of the road above, each as the handlers run it.
    // Lists the side's directory for its masks (the digit filter where it
    // applies) and shows its count.
    void Dateien_Suchen(Seite seite);
    void Basisnamen_JPG();
    void Basisnamen_RAW();
    void Vergleichen();
    // The delete list from the candidates there are (see above); false when
    // it found the directory or a listed file replaced and disarmed.
    bool Loeschliste_Bilden();
    void Neu_Einlesen(Seite seite);

    // The deletion pass behind Button_Loesch. The window refills a shown
    // list box from Loeschliste afterwards: removals that failed and
    // partners lost meanwhile change what the button would delete next.
    void Loeschen();

    // Handler bodies that need no widget of their own.
    void Liste_Verbergen();
    void Verzeichnis_Gewaehlt(Seite seite, std::string_view verzeichnis);
    void Auswahl_Abgebrochen(Seite seite);
    void Ziffernfilter_Geaendert(bool angehakt);
    void Modus_Gewaehlt(Seite loeschseite);
    // Lists the cleaned side again, unless it is sure to find what its last
    // listing found (Dateiseite::Auflisten_Falls_Veraendert); re-evaluates
    // only when files went. Hides nothing itself: the window acts on what
    // it reports.
    Abfrageergebnis Abfragen();

    // Whether the latest operation found the delete list's directory or one
    // of its files replaced and disarmed the window; the window then stops
    // its timer. Nothing is armed again until an evaluation starts anew.
    bool Entschaerft() const { return entschaerft_; }

    // Returns once the delete list knows each of its files as it was when
    // the list was made (see Kennungsnahme).
    void Dateikennungen_Abwarten() const { auftrag_.Kennungen_Abwarten(); }

private:
    Dateiseite& Seite_Von(Seite seite) { return seite == Seite::RAW ? raw_ : jpg_; }
    void Seite_Lesen(Seite seite);
    void Nichts_Zu_Loeschen_Zeigen();
    void Loeschliste_Verwerfen(std::string_view hinweis);
    void Entschaerfen(const Dateiseite& seite);
    void Zahlhinweis_Setzen();
    // The names of `seite` at the entries `fehlend`; none when not given.
    void Kandidaten_Setzen(const Dateiseite* seite = nullptr, const std::vector<std::uint32_t>& fehlend = {});
    struct Waisenzahl {
        std::size_t verwaist;
        std::size_t gezaehlt;
    };
    Waisenzahl Verwaiste_Dateien(Dateiseite& seite, const std::vector<std::uint32_t>& fehlend);
    void Loeschliste_Aus(Dateiseite& seite, const std::vector<std::uint32_t>& eintrag_des_kandidaten);

    Fensteroperationen& fenster_;
    Systemdienste dienste_;
    bool entschaerft_ = false;
};
