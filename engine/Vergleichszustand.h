#pragma once

// The comparison state and the one road every evaluation takes. Handlers
// enter it at different steps; each step overwrites what the ones before it
// wrote into the window.
//
//   Dateien_Suchen       a side's directory, read once in the system's order,
//        |               kept when a name matches the side's masks; the JPG
//        |               side may drop names without a digit before a period
//        v
//   Basisnamen_JPG/RAW   one entry per base name in a hash table by comparison
//        |               key (upper case, then collation); each path knows its
//        |               entry. Names are compared, never sorted, here. Under
//        |               a collating locale the keys of a large side are made
//        |               on two processors: they are most of the work.
//        v
//   Vergleichen          the count hint; the cleaned side's names without a
//        |               partner become Kandidaten, sorted (only they are
//        |               shown); the guard counts the FILES of those names,
//        |               against half the side, before anything is armed
//        v
//   Loeschliste_Bilden   the files whose base name is a candidate byte for
//        |               byte, found through the entries of their names and
//        |               grouped by candidate; remembers the directory they
//        |               were listed from (mount, device, inode) and each
//        |               file as it is (device, inode, size, time)
//        v
//   Loeschen             reads the partner side again and keeps every picture
//        |               whose partner is back; removes each file relative to
//        |               the very directory that was listed, and only while
//        |               it is still the file that was listed
//        v
//   Neu_Einlesen         the cleaned side read again, its names rebuilt, then
//                        Loeschliste_Bilden with the PREVIOUS Kandidaten, then
//                        Vergleichen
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
// is still a raw file's partner. Files whose base name is empty (a Mac's
// "._" twins) are never deleted and count on neither side of the guard.

#include "Basisnamenliste.h"
#include "Fensteroperationen.h"
#include "ListDirectory.h"
#include "StringList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::string_view Maske_JPG = "*.jpg;*.jpeg;*.hif";
inline constexpr std::string_view Maske_RAW =
    "*.CR3;*.CR2;*.DNG;*.ARW;*.RAF;*.NEF;*.DRF;*.RAW;*.PEF;*.3FR;*.DCR;*.DCS;*.KDC;*.MEW;*.MDC";

// What the engine does to the world besides reading directories; tests hand
// in their own to simulate failures and to skip the real pause.
struct Systemdienste {
    // Removes the entry `name` of the open directory `verzeichnis` itself
    // (never a link's target); true on success.
    std::function<bool(int verzeichnis, const std::string& name)> Entfernen;
    // The pause between closing the result box and re-reading the side.
    std::function<void()> Pause_Nach_Loeschen;

    static Systemdienste Standard();
};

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
// nested inside a message box that the engine itself is showing.
class Vergleichszustand {
public:
    explicit Vergleichszustand(Fensteroperationen& fenster, Systemdienste dienste = Systemdienste::Standard());

    std::string Verzeichnis_JPG;
    std::string Verzeichnis_RAW;
    StringList Liste_JPG;
    StringList Liste_RAW;
    Basisnamenliste Namen_JPG;
    Basisnamenliste Namen_RAW;
    StringList Kandidaten;
    StringList Loeschliste;
    // The JPGs of the latest JPG search that the digit filter dropped: not
    // counted, shown or deleted, but still the partners of their raw files.
    StringList Liste_JPG_Ohne_Ziffer;
    Basisnamenliste Namen_JPG_Ohne_Ziffer;
    std::int32_t Zahl_JPG = 0;
    std::int32_t Zahl_RAW = 0;
    std::int32_t Zahl_Kandidaten = 0;
    std::int32_t Zahl_Loesch = 0;
    bool Ziffernfilter = true;
    bool Modus_RAW = true;

    // Also tells which directory was read; the paths the digit filter drops
    // go to `Ohne_Ziffer` when it is given.
    DirectoryIdentity Dateien_Suchen(StringList& Ziel, std::string_view Verzeichnis, std::string_view Maske,
                                     bool Filter, StringList* Ohne_Ziffer = nullptr);
    void Basisnamen_JPG();
    void Basisnamen_RAW();
    void Vergleichen();
    void Loeschliste_Bilden();
    void Neu_Einlesen(bool Seite_RAW);

    // The deletion pass behind Button_Loesch. The window refills a shown
    // list box from Loeschliste afterwards: removals that failed and
    // partners lost meanwhile change what the button would delete next.
    void Loeschen();

    // Handler bodies that need no widget of their own.
    void Liste_Verbergen();
    void Verzeichnis_Gewaehlt(bool Seite_RAW, std::string_view verzeichnis);
    void Auswahl_Abgebrochen(bool Seite_RAW);
    void Ziffernfilter_Geaendert(bool angehakt);
    void Modus_Gewaehlt(bool modus_raw);
    Abfrageergebnis Abfragen();

    // Whether the latest operation found the delete list's directory or one
    // of its files replaced and disarmed the window; the window then stops
    // its timer. Nothing is armed again until an evaluation starts anew.
    bool Entschaerft() const { return entschaerft_; }

private:
    struct Seite;
    Seite Seite_Von(bool raw);
    void Seite_Auflisten(const Seite& seite);
    void Seite_Lesen(const Seite& seite);
    void Nichts_Zu_Loeschen_Zeigen();
    void Loeschliste_Verwerfen(std::string_view hinweis);
    bool Loeschliste_Fortschreiben();
    void Entschaerfen(const Seite& seite);
    void Zahlhinweis_Setzen();
    void Dateikennungen_Nehmen(const Seite& seite);
    void Zuordnung_Pruefen(const Seite& seite);
    struct Waisenzahl {
        std::size_t verwaist;
        std::size_t gezaehlt;
    };
    Waisenzahl Verwaiste_Dateien(const Seite& seite, const std::vector<std::uint32_t>& fehlend);
    void Loeschliste_Aus(const Seite& seite, const std::vector<std::uint32_t>& eintrag_des_kandidaten);

    Fensteroperationen& fenster_;
    Systemdienste dienste_;
    // Which directory each side's latest listing read, and whether a poll
    // has listed the side again since its paths were assigned to names.
    DirectoryIdentity kennung_jpg_, kennung_raw_;
    bool zuordnung_veraltet_jpg_ = false, zuordnung_veraltet_raw_ = false;
    std::vector<std::uint32_t> eintraege_jpg_, eintraege_raw_;
    // The directory the files of Loeschliste were listed from and each of
    // those files, as they were then: deleting happens there, to them, or
    // not at all.
    std::string loesch_verzeichnis_;
    DirectoryIdentity loesch_kennung_;
    bool loesch_seite_raw_ = true;
    std::vector<FileIdentity> loesch_dateien_;
    bool entschaerft_ = false;
};
