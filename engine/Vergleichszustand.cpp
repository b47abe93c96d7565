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
#include <unordered_map>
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
    // The JPG side's files without a digit, which still pair with raw files.
    StringList* ohne_ziffer;
    std::string_view maske;
    bool filter;
    Steuerelement verzeichnis_feld;
    Steuerelement zahl_feld;
    DirectoryIdentity& kennung;
    bool& zuordnung_veraltet;
    std::vector<std::uint32_t>& eintraege;
};

Vergleichszustand::Vergleichszustand(Fensteroperationen& fenster, Systemdienste dienste)
    : fenster_(fenster), dienste_(std::move(dienste))
{
}

Vergleichszustand::Seite Vergleichszustand::Seite_Von(bool raw)
{
    if (raw)
        return Seite{true, Verzeichnis_RAW, Liste_RAW, Zahl_RAW, Namen_RAW, nullptr, Maske_RAW, false,
                     Steuerelement::Label_RAW, Steuerelement::Label_RAWZahl, kennung_raw_, zuordnung_veraltet_raw_, eintraege_raw_};
    return Seite{false, Verzeichnis_JPG, Liste_JPG, Zahl_JPG, Namen_JPG, &Liste_JPG_Ohne_Ziffer, Maske_JPG, Ziffernfilter,
                 Steuerelement::Label_JPG, Steuerelement::Label_JPGZahl, kennung_jpg_, zuordnung_veraltet_jpg_, eintraege_jpg_};
}

DirectoryIdentity Vergleichszustand::Dateien_Suchen(StringList& Ziel, std::string_view Verzeichnis,
                                                   std::string_view Maske, bool Filter, StringList* Ohne_Ziffer)
{
    const std::size_t vorher = Ziel.Count();
    const DirectoryIdentity kennung = ListDirectory(Verzeichnis, MaskList(Maske), Ziel);
    if (Filter)
        Ziel.KeepIf(vorher, [&](std::string_view pfad) {
            if (Hat_Ziffer_Vor_Punkt(pfad))
                return true;
            if (Ohne_Ziffer != nullptr)
                Ohne_Ziffer->Add(pfad);
            return false;
        });
    return kennung;
}

void Vergleichszustand::Basisnamen_JPG()
{
    const NameKeyMaker schluessel;
    Namen_JPG.Aufbauen(Liste_JPG, schluessel, &eintraege_jpg_);
    Namen_JPG_Ohne_Ziffer.Aufbauen(Liste_JPG_Ohne_Ziffer, schluessel);
    zuordnung_veraltet_jpg_ = false;
}

void Vergleichszustand::Basisnamen_RAW()
{
    Namen_RAW.Aufbauen(Liste_RAW, NameKeyMaker(), &eintraege_raw_);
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
    loesch_dateien_.clear();
    Nichts_Zu_Loeschen_Zeigen();
    fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, hinweis);
}

// The delete list's directory or one of its files is no longer what the user
// was shown: nothing is carried over and nothing armed, and no evaluation
// runs, so no guard box appears either. Only what the listing itself says
// (the side's count and the hint) is brought up to date.
void Vergleichszustand::Entschaerfen(const Seite& seite)
{
    Loeschliste_Verwerfen(Texte::Verzeichnis_Ersetzt);
    Kandidaten.Clear();
    Zahl_Kandidaten = 0;
    fenster_.Beschriftung_Setzen(seite.zahl_feld, std::to_string(seite.zahl));
    Zahlhinweis_Setzen();
    entschaerft_ = true;
}

void Vergleichszustand::Zahlhinweis_Setzen()
{
    if (Zahl_JPG == 0 || Zahl_RAW == 0)
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Hinweis, Texte::Bitte_Verzeichnisse_Waehlen);
    else if (Zahl_JPG == Zahl_RAW)
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Hinweis, Texte::Gleich_Viele);
    else if (Zahl_JPG > Zahl_RAW)
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Hinweis, Texte::Mehr_JPG);
    else
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Hinweis, Texte::Mehr_RAW);
}

void Vergleichszustand::Vergleichen()
{
    Zahlhinweis_Setzen();
    if (Zahl_JPG == 0 || Zahl_RAW == 0) {
        Loeschliste_Verwerfen(Texte::Keine_Dateien_Zu_Loeschen);
        return;
    }

    const Seite seite = Seite_Von(Modus_RAW);
    // A JPG the digit filter keeps out of the list is still a raw file's
    // partner: a pair renamed by hand (Urlaub.jpg, Urlaub.CR2) must not lose
    // its raw file.
    const Basisnamenliste* auch = Modus_RAW && Namen_JPG_Ohne_Ziffer.Count() > 0 ? &Namen_JPG_Ohne_Ziffer : nullptr;
    const std::vector<std::uint32_t> fehlend = seite.namen.Fehlende(Seite_Von(!Modus_RAW).namen, auch);
    Kandidaten.Clear();
    for (const std::uint32_t e : fehlend)
        Kandidaten.Add(seite.namen.Name(e));
    Zahl_Kandidaten = Anzahl(Kandidaten);

    // Files, not names: with two raw files per picture, or a JPG and a HIF,
    // counting names would let a whole side through. Files without a base
    // name (a Mac's "._" twins) can never be deleted, so they count on
    // neither side: they must not lower the bar for the real pictures.
    const Waisenzahl waisen = Verwaiste_Dateien(seite, fehlend);
    if (static_cast<double>(waisen.verwaist) > static_cast<double>(waisen.gezaehlt) * 0.5) {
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
    if (seite.zuordnung_veraltet || seite.eintraege.size() != seite.liste.Count()) {
        seite.namen.Zuordnen(seite.liste, seite.eintraege);
        seite.zuordnung_veraltet = false;
    }
}

// The files of the side whose base names compare equal to a name without
// partner, and the files the guard weighs them against. Only files that
// share the entry of the empty name can have an empty base name, so only
// theirs is looked at.
Vergleichszustand::Waisenzahl Vergleichszustand::Verwaiste_Dateien(const Seite& seite,
                                                                    const std::vector<std::uint32_t>& fehlend)
{
    Zuordnung_Pruefen(seite);
    std::vector<bool> verwaist(seite.namen.Count(), false);
    for (const std::uint32_t e : fehlend)
        verwaist[e] = true;
    const std::uint32_t leer = seite.namen.Finden("");
    Waisenzahl zahl{0, seite.liste.Count()};
    for (std::size_t i = 0; i < seite.liste.Count(); ++i) {
        const std::uint32_t e = seite.eintraege[i];
        if (e == Basisnamenliste::Kein_Eintrag)
            continue;
        std::string_view basisname;
        if (e == leer && Basisname(seite.liste[i], basisname) && basisname.empty())
            --zahl.gezaehlt;
        else if (verwaist[e])
            ++zahl.verwaist;
    }
    return zahl;
}

void Vergleichszustand::Loeschliste_Bilden()
{
    Loeschliste_Fortschreiben();
}

// Candidates that did not come from this evaluation's pairing (the previous
// ones, or those of the other side after a mode switch) are found among the
// side's names first. The list that comes out must be what is left of the
// one the user saw: when the side's directory is another one now, or a
// listed name now holds another file, the window is disarmed instead and
// false returned.
bool Vergleichszustand::Loeschliste_Fortschreiben()
{
    const Seite seite = Seite_Von(Modus_RAW);
    std::vector<std::uint32_t> eintraege(Kandidaten.Count());
    for (std::size_t k = 0; k < Kandidaten.Count(); ++k)
        eintraege[k] = seite.namen.Finden(Kandidaten[k]);

    const bool vergleichen = Zahl_Loesch > 0 && loesch_seite_raw_ == seite.raw;
    const StringList alte_liste = std::move(Loeschliste);
    const std::vector<FileIdentity> alte_dateien = std::move(loesch_dateien_);
    const DirectoryIdentity alte_kennung = loesch_kennung_;
    Loeschliste = StringList();
    loesch_dateien_.clear();
    Loeschliste_Aus(seite, eintraege);
    if (!vergleichen)
        return true;

    bool ersetzt = seite.kennung.valid && !alte_kennung.SameAs(seite.kennung);
    if (!ersetzt && Zahl_Loesch > 0) {
        std::unordered_map<std::string_view, std::size_t> alt;
        alt.reserve(alte_liste.Count());
        for (std::size_t i = 0; i < alte_liste.Count(); ++i)
            alt.emplace(alte_liste[i], i);
        for (std::size_t i = 0; i < Loeschliste.Count() && !ersetzt; ++i) {
            const auto gefunden = alt.find(Loeschliste[i]);
            ersetzt = gefunden != alt.end() && !(gefunden->second < alte_dateien.size() &&
                                                 alte_dateien[gefunden->second].SameAs(loesch_dateien_[i]));
        }
    }
    if (ersetzt)
        Entschaerfen(seite);
    return !ersetzt;
}

// Each listed file as it is now, seen from the directory that was listed,
// without following a link. A file that cannot be examined gets no identity
// and will not be deleted.
void Vergleichszustand::Dateikennungen_Nehmen(const Seite& seite)
{
    loesch_dateien_.assign(Loeschliste.Count(), FileIdentity{});
    if (Loeschliste.Empty())
        return;
    const Loeschverzeichnis verzeichnis(seite.verzeichnis, seite.kennung);
    std::string name;
    for (std::size_t i = 0; i < Loeschliste.Count(); ++i)
        if (verzeichnis.Name_In(Loeschliste[i], name))
            loesch_dateien_[i] = EntryIdentity(verzeichnis.Fd(), name.c_str());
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
        const std::uint32_t e = seite.eintraege[i];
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
    loesch_seite_raw_ = seite.raw;
    Dateikennungen_Nehmen(seite);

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
    if (seite.ohne_ziffer != nullptr)
        seite.ohne_ziffer->Clear();
    seite.kennung = Dateien_Suchen(seite.liste, seite.verzeichnis, seite.maske, seite.filter, seite.ohne_ziffer);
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
        // Disarmed, nothing is evaluated until the user starts anew.
        if (entschaerft_) {
            Zahlhinweis_Setzen();
            return;
        }
        if (Loeschliste_Fortschreiben())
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
    const auto hat_partner = [&](std::string_view basisname) {
        return partner.namen.Hat_Partner(basisname) ||
               (raw && Namen_JPG_Ohne_Ziffer.Count() > 0 && Namen_JPG_Ohne_Ziffer.Hat_Partner(basisname));
    };

    {
        const Loeschverzeichnis verzeichnis(loesch_verzeichnis_, loesch_kennung_);
        const std::size_t anzahl = std::min<std::size_t>(static_cast<std::size_t>(std::max(Zahl_Loesch, 0)),
                                                         Loeschliste.Count());
        std::string name;
        for (std::size_t i = 0; i < anzahl; ++i) {
            const std::string_view pfad = Loeschliste[i];
            std::string_view basisname;
            if (!partner_lesbar || i >= loesch_dateien_.size() || !verzeichnis.Name_In(pfad, name) ||
                !Basisname(pfad, basisname) || hat_partner(basisname)) {
                ++fehler;
                continue;
            }
            // Only the file that was listed: the same name on another card
            // in the same reader, or another file renamed onto it, stays.
            if (!EntryIdentity(verzeichnis.Fd(), name.c_str()).SameAs(loesch_dateien_[i])) {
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
    entschaerft_ = false;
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
    entschaerft_ = false;
    Ziffernfilter = angehakt;
    Neu_Einlesen(false);
}

void Vergleichszustand::Modus_Gewaehlt(bool modus_raw)
{
    Liste_Verbergen();
    entschaerft_ = false;
    Modus_RAW = modus_raw;
    if (Loeschliste_Fortschreiben())
        Vergleichen();
}

Abfrageergebnis Vergleichszustand::Abfragen()
{
    const bool raw = Modus_RAW;
    const Seite seite = Seite_Von(raw);
    const std::int32_t alt = seite.zahl;
    Seite_Auflisten(seite);
    // Another directory at the path (renamed and made anew, something
    // mounted over it, another card) is never cleaned with this list.
    if (Zahl_Loesch > 0 && loesch_seite_raw_ == raw && seite.kennung.valid && !loesch_kennung_.SameAs(seite.kennung)) {
        Entschaerfen(seite);
        return Abfrageergebnis::Verzeichnis_Ersetzt;
    }
    if (seite.zahl >= alt)
        return Abfrageergebnis::Unveraendert;

    Neu_Einlesen(raw);
    if (entschaerft_)
        return Abfrageergebnis::Verzeichnis_Ersetzt;
    if (Zahl_Loesch > 0)
        return Abfrageergebnis::Liste_Neu;
    fenster_.Sichtbar_Setzen(Steuerelement::ListBox_Loesch, false);
    fenster_.Sichtbar_Setzen(Steuerelement::Label_Doppelklick, false);
    return Abfrageergebnis::Nichts_Mehr_Zu_Loeschen;
}
