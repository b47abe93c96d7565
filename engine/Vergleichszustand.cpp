#include "Vergleichszustand.h"

#include "GroupStably.h"
#include "MaskList.h"
#include "NameKey.h"
#include "Texte.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool Unlink(int verzeichnis, const std::string& name)
{
    // unlinkat never follows a symbolic link: the link goes, its target stays.
    return unlinkat(verzeichnis, name.c_str(), 0) == 0;
}

// The directory a delete list was made from, opened again for the deletion
// pass and only when it is still that directory. A link put in its place is
// not followed. Closed at the end of the pass: a card must stay ejectable
// while the window merely shows a list.
class Loeschverzeichnis {
public:
    Loeschverzeichnis(const std::string& pfad, const DirectoryIdentity& kennung)
        : pfad_(pfad)
    {
        while (!pfad_.empty() && pfad_.back() == '/')
            pfad_.pop_back();
        if (pfad.empty() || !kennung.valid || pfad.find('\0') != std::string::npos)
            return;
        fd_ = open(pfad.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd_ >= 0 && !IdentityOf(fd_).SameAs(kennung)) {
            close(fd_);
            fd_ = -1;
        }
    }
    ~Loeschverzeichnis()
    {
        if (fd_ >= 0)
            close(fd_);
    }
    Loeschverzeichnis(const Loeschverzeichnis&) = delete;
    Loeschverzeichnis& operator=(const Loeschverzeichnis&) = delete;

    int Fd() const { return fd_; }
    // The name of a listed path when it lies right in this directory.
    bool Name_In(std::string_view pfad, std::string& name) const
    {
        if (fd_ < 0 || pfad.size() <= pfad_.size() + 1 || pfad.substr(0, pfad_.size()) != pfad_ ||
            pfad[pfad_.size()] != '/')
            return false;
        const std::string_view rest = pfad.substr(pfad_.size() + 1);
        if (rest.find('/') != std::string_view::npos)
            return false;
        name.assign(rest);
        return true;
    }

private:
    std::string pfad_;
    int fd_ = -1;
};

void Pause_250ms()
{
    timespec rest{0, 250'000'000};
    while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
    }
}

bool Hat_Ziffer_Vor_Punkt(std::string_view pfad)
{
    for (std::size_t i = pfad.find('.', 1); i != std::string_view::npos; i = pfad.find('.', i + 1))
        if (pfad[i - 1] >= '0' && pfad[i - 1] <= '9')
            return true;
    return false;
}

std::int32_t Anzahl(const StringList& liste)
{
    return static_cast<std::int32_t>(liste.Count());
}

} // namespace

Systemdienste Systemdienste::Standard()
{
    return Systemdienste{Unlink, Pause_250ms};
}

struct Vergleichszustand::Seite {
    bool raw;
    std::string& verzeichnis;
    StringList& liste;
    std::int32_t& zahl;
    Basisnamenliste& namen;
    std::string_view maske;
    bool filter;
    Steuerelement verzeichnis_feld;
    Steuerelement zahl_feld;
    DirectoryIdentity& kennung;
    bool& zuordnung_veraltet;
};

Vergleichszustand::Vergleichszustand(Fensteroperationen& fenster, Systemdienste dienste)
    : fenster_(fenster), dienste_(std::move(dienste))
{
}

Vergleichszustand::Seite Vergleichszustand::Seite_Von(bool raw)
{
    if (raw)
        return Seite{true, Verzeichnis_RAW, Liste_RAW, Zahl_RAW, Namen_RAW, Maske_RAW, false,
                     Steuerelement::Label_RAW, Steuerelement::Label_RAWZahl, kennung_raw_, zuordnung_veraltet_raw_};
    return Seite{false, Verzeichnis_JPG, Liste_JPG, Zahl_JPG, Namen_JPG, Maske_JPG, Ziffernfilter,
                 Steuerelement::Label_JPG, Steuerelement::Label_JPGZahl, kennung_jpg_, zuordnung_veraltet_jpg_};
}

DirectoryIdentity Vergleichszustand::Dateien_Suchen(StringList& Ziel, std::string_view Verzeichnis,
                                                   std::string_view Maske, bool Filter)
{
    const std::size_t vorher = Ziel.Count();
    const DirectoryIdentity kennung = ListDirectory(Verzeichnis, MaskList(Maske), Ziel);
    if (Filter)
        Ziel.KeepIf(vorher, Hat_Ziffer_Vor_Punkt);
    return kennung;
}

void Vergleichszustand::Basisnamen_JPG()
{
    Namen_JPG.Aufbauen(Liste_JPG, NameKeyMaker());
    zuordnung_veraltet_jpg_ = false;
}

void Vergleichszustand::Basisnamen_RAW()
{
    Namen_RAW.Aufbauen(Liste_RAW, NameKeyMaker());
    zuordnung_veraltet_raw_ = false;
}

void Vergleichszustand::Liste_Verbergen()
{
    fenster_.Aktiviert_Setzen(Steuerelement::Button_Anzeigen, false);
    fenster_.Sichtbar_Setzen(Steuerelement::ListBox_Loesch, false);
    fenster_.Sichtbar_Setzen(Steuerelement::Label_Doppelklick, false);
}

void Vergleichszustand::Nichts_Zu_Loeschen_Zeigen()
{
    fenster_.Beschriftung_Setzen(Steuerelement::Button_Loesch, Texte::Nichts_Zu_Loeschen);
    fenster_.Aktiviert_Setzen(Steuerelement::Button_Loesch, false);
    Liste_Verbergen();
}

// An evaluation that stops early must not leave the delete button armed with
// the list of an earlier directory pair.
void Vergleichszustand::Loeschliste_Verwerfen(std::string_view hinweis)
{
    Loeschliste.Clear();
    Zahl_Loesch = 0;
    loesch_verzeichnis_.clear();
    loesch_kennung_ = {};
    Nichts_Zu_Loeschen_Zeigen();
    fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, hinweis);
}

void Vergleichszustand::Vergleichen()
{
    if (Zahl_JPG == 0 || Zahl_RAW == 0) {
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Hinweis, Texte::Bitte_Verzeichnisse_Waehlen);
        Loeschliste_Verwerfen(Texte::Keine_Dateien_Zu_Loeschen);
        return;
    }

    if (Zahl_JPG == Zahl_RAW)
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Hinweis, Texte::Gleich_Viele);
    else if (Zahl_JPG > Zahl_RAW)
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Hinweis, Texte::Mehr_JPG);
    else
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Hinweis, Texte::Mehr_RAW);

    const Seite seite = Seite_Von(Modus_RAW);
    const std::vector<std::uint32_t> fehlend = seite.namen.Fehlende(Seite_Von(!Modus_RAW).namen);
    Kandidaten.Clear();
    for (const std::uint32_t e : fehlend)
        Kandidaten.Add(seite.namen.Name(e));
    Zahl_Kandidaten = Anzahl(Kandidaten);

    // Files, not names: with two raw files per picture, or a JPG and a HIF,
    // counting names would let a whole side through.
    const std::size_t verwaist = Verwaiste_Dateien(seite, fehlend);
    if (static_cast<double>(verwaist) > static_cast<double>(seite.zahl) * 0.5) {
        Loeschliste_Verwerfen(Texte::Keine_Dateien_Zu_Loeschen);
        fenster_.Meldung_Zeigen(Texte::Titel_Fehler, Texte::Plausibilitaetsfehler(Modus_RAW));
        // Timer ticks inside the box may have evaluated again.
        Loeschliste_Verwerfen(Texte::Nicht_Passende_Verzeichnisse);
        return;
    }

    if (Zahl_Kandidaten == 0) {
        // The list built just before from the previous candidates may still
        // name a picture whose partner has come back.
        Loeschliste_Verwerfen(Texte::Keine_Dateien_Zu_Loeschen);
        return;
    }

    Loeschliste_Aus(seite, fehlend);
}

// A poll lists a side again without building its names anew; whoever needs
// to know which name a path has then looks the paths up once.
void Vergleichszustand::Zuordnung_Pruefen(const Seite& seite)
{
    if (seite.zuordnung_veraltet || seite.namen.Dateien() != seite.liste.Count()) {
        seite.namen.Zuordnen(seite.liste);
        seite.zuordnung_veraltet = false;
    }
}

// The files of the side whose base names compare equal to a name without
// partner.
std::size_t Vergleichszustand::Verwaiste_Dateien(const Seite& seite, const std::vector<std::uint32_t>& fehlend)
{
    Zuordnung_Pruefen(seite);
    std::vector<bool> verwaist(seite.namen.Count(), false);
    for (const std::uint32_t e : fehlend)
        verwaist[e] = true;
    std::size_t anzahl = 0;
    for (std::size_t i = 0; i < seite.liste.Count(); ++i) {
        const std::uint32_t e = seite.namen.Eintrag_Von_Datei(i);
        if (e != Basisnamenliste::Kein_Eintrag && verwaist[e])
            ++anzahl;
    }
    return anzahl;
}

// Candidates that did not come from this evaluation's pairing (the previous
// ones, or those of the other side after a mode switch) are found among the
// side's names first.
void Vergleichszustand::Loeschliste_Bilden()
{
    const Seite seite = Seite_Von(Modus_RAW);
    std::vector<std::uint32_t> eintraege(Kandidaten.Count());
    for (std::size_t k = 0; k < Kandidaten.Count(); ++k)
        eintraege[k] = seite.namen.Finden(Kandidaten[k]);
    Loeschliste_Aus(seite, eintraege);
}

// The files whose base name is a candidate byte for byte, in one pass over
// the side through the entry each path belongs to, then candidate by
// candidate: the order of a loop over candidates with an inner loop over the
// files, without its quadratic cost. A name that only compares equal to a
// candidate (another letter case) shares its entry but is not listed; an
// empty candidate matches nothing.
void Vergleichszustand::Loeschliste_Aus(const Seite& seite, const std::vector<std::uint32_t>& eintrag_des_kandidaten)
{
    Zuordnung_Pruefen(seite);
    constexpr std::uint32_t Keiner = Basisnamenliste::Kein_Eintrag;
    std::vector<std::uint32_t> kandidat_des_eintrags(seite.namen.Count(), Keiner);
    for (std::size_t k = 0; k < eintrag_des_kandidaten.size(); ++k) {
        const std::uint32_t e = eintrag_des_kandidaten[k];
        if (e != Keiner && !Kandidaten[k].empty() && kandidat_des_eintrags[e] == Keiner)
            kandidat_des_eintrags[e] = static_cast<std::uint32_t>(k);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> treffer;
    for (std::size_t i = 0; i < seite.liste.Count(); ++i) {
        const std::uint32_t e = seite.namen.Eintrag_Von_Datei(i);
        if (e == Keiner || kandidat_des_eintrags[e] == Keiner)
            continue;
        const std::uint32_t k = kandidat_des_eintrags[e];
        std::string_view name;
        if (Basisname(seite.liste[i], name) && name == Kandidaten[k])
            treffer.emplace_back(k, static_cast<std::uint32_t>(i));
    }
    Loeschliste.Clear();
    Loeschliste.AddSelected(seite.liste, GroupStably(treffer, Kandidaten.Count()).items);
    Zahl_Loesch = Anzahl(Loeschliste);
    loesch_verzeichnis_ = seite.verzeichnis;
    loesch_kennung_ = seite.kennung;

    if (Zahl_Loesch == 0) {
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, Texte::Keine_Dateien_Zu_Loeschen);
        Nichts_Zu_Loeschen_Zeigen();
        return;
    }
    fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, Texte::Loesch_Satz(Zahl_Loesch, Modus_RAW));
    fenster_.Aktiviert_Setzen(Steuerelement::Button_Anzeigen, true);
    fenster_.Beschriftung_Setzen(Steuerelement::Button_Loesch, Texte::Loesch_Knopf(Zahl_Loesch, Modus_RAW));
    fenster_.Aktiviert_Setzen(Steuerelement::Button_Loesch, true);
}

// Until the side's names are built again, its paths are not assigned to them.
void Vergleichszustand::Seite_Auflisten(const Seite& seite)
{
    seite.liste.Clear();
    seite.kennung = Dateien_Suchen(seite.liste, seite.verzeichnis, seite.maske, seite.filter);
    seite.zuordnung_veraltet = true;
    seite.zahl = Anzahl(seite.liste);
}

void Vergleichszustand::Seite_Lesen(const Seite& seite)
{
    Seite_Auflisten(seite);
    fenster_.Beschriftung_Setzen(seite.zahl_feld, std::to_string(seite.zahl));
    if (seite.raw)
        Basisnamen_RAW();
    else
        Basisnamen_JPG();
}

void Vergleichszustand::Neu_Einlesen(bool Seite_RAW)
{
    const Seite seite = Seite_Von(Seite_RAW);
    if (seite.zahl > 0) {
        Seite_Lesen(seite);
        Loeschliste_Bilden();
        Vergleichen();
        return;
    }
    Nichts_Zu_Loeschen_Zeigen();
    fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, Texte::Keine_Dateien_Zu_Loeschen);
}

void Vergleichszustand::Loeschen()
{
    const bool raw = Modus_RAW;
    std::int32_t entfernt = 0;
    std::int32_t fehler = 0;

    // The partner side is read again right now: a picture whose partner came
    // back since the list was built must survive, and a partner directory
    // that has vanished or emptied (a pulled card, a dropped share) is no
    // reason to believe anything is orphaned.
    const Seite partner = Seite_Von(!raw);
    Seite_Lesen(partner);
    const bool partner_lesbar = partner.zahl > 0;

    {
        const Loeschverzeichnis verzeichnis(loesch_verzeichnis_, loesch_kennung_);
        const std::size_t anzahl = std::min<std::size_t>(static_cast<std::size_t>(std::max(Zahl_Loesch, 0)),
                                                         Loeschliste.Count());
        std::string name;
        for (std::size_t i = 0; i < anzahl; ++i) {
            const std::string_view pfad = Loeschliste[i];
            std::string_view basisname;
            if (!partner_lesbar || !verzeichnis.Name_In(pfad, name) || !Basisname(pfad, basisname) ||
                partner.namen.Hat_Partner(basisname)) {
                ++fehler;
                continue;
            }
            if (dienste_.Entfernen(verzeichnis.Fd(), name))
                ++entfernt;
            else
                ++fehler;
        }
    }

    fenster_.Meldung_Zeigen(Texte::Titel_Ergebnis, Texte::Loesch_Ergebnis(entfernt, fehler));
    dienste_.Pause_Nach_Loeschen();
    Neu_Einlesen(raw);
}

void Vergleichszustand::Verzeichnis_Gewaehlt(bool Seite_RAW, std::string_view verzeichnis)
{
    const Seite seite = Seite_Von(Seite_RAW);
    fenster_.Beschriftung_Setzen(seite.verzeichnis_feld, std::string(verzeichnis) + "/");
    seite.verzeichnis = verzeichnis;
    Seite_Lesen(seite);
    Vergleichen();
}

void Vergleichszustand::Auswahl_Abgebrochen(bool Seite_RAW)
{
    fenster_.Beschriftung_Setzen(Seite_RAW ? Steuerelement::Label_RAWZahl : Steuerelement::Label_JPGZahl,
                                 Texte::Keine_Zahl);
    fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, Texte::Keine_Dateien_Zu_Loeschen);
}

void Vergleichszustand::Ziffernfilter_Geaendert(bool angehakt)
{
    Liste_Verbergen();
    Ziffernfilter = angehakt;
    Neu_Einlesen(false);
}

void Vergleichszustand::Modus_Gewaehlt(bool modus_raw)
{
    Liste_Verbergen();
    Modus_RAW = modus_raw;
    Loeschliste_Bilden();
    Vergleichen();
}

Abfrageergebnis Vergleichszustand::Abfragen()
{
    const bool raw = Modus_RAW;
    const Seite seite = Seite_Von(raw);
    const std::int32_t alt = seite.zahl;
    Seite_Auflisten(seite);
    if (seite.zahl >= alt)
        return Abfrageergebnis::Unveraendert;

    Neu_Einlesen(raw);
    if (Zahl_Loesch > 0)
        return Abfrageergebnis::Liste_Neu;
    fenster_.Sichtbar_Setzen(Steuerelement::ListBox_Loesch, false);
    fenster_.Sichtbar_Setzen(Steuerelement::Label_Doppelklick, false);
    return Abfrageergebnis::Nichts_Mehr_Zu_Loeschen;
}
