#include "Vergleichszustand.h"

#include "GroupStably.h"
#include "ListDirectory.h"
#include "MaskList.h"
#include "NameIndex.h"
#include "NameKey.h"
#include "Texte.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

bool Unlink(const std::string& pfad)
{
    // unlink never follows a symbolic link: the link goes, its target stays.
    return unlink(pfad.c_str()) == 0;
}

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
    Steuerelement verzeichnis_label;
    Steuerelement zahl_label;
};

Vergleichszustand::Vergleichszustand(Fensteroperationen& fenster, Systemdienste dienste)
    : fenster_(fenster), dienste_(std::move(dienste))
{
}

Vergleichszustand::Seite Vergleichszustand::Seite_Von(bool raw)
{
    if (raw)
        return Seite{true, Verzeichnis_RAW, Liste_RAW, Zahl_RAW, Namen_RAW, Maske_RAW, false,
                     Steuerelement::Label_RAW, Steuerelement::Label_RAWZahl};
    return Seite{false, Verzeichnis_JPG, Liste_JPG, Zahl_JPG, Namen_JPG, Maske_JPG, Ziffernfilter,
                 Steuerelement::Label_JPG, Steuerelement::Label_JPGZahl};
}

void Vergleichszustand::Dateien_Suchen(StringList& Ziel, std::string_view Verzeichnis, std::string_view Maske,
                                       bool Filter)
{
    // Filled in place: after a poll has let go of the previous result, its
    // buffer is reused instead of faulting in fresh pages.
    Fundliste.Clear();
    ListDirectory(Verzeichnis, MaskList(Maske), Fundliste);

    const bool jpg_maske = Maske.find(".jp") != std::string_view::npos || Maske.find(".JP") != std::string_view::npos;
    if (jpg_maske && Filter) {
        // Usually every camera picture passes, and then the list is shared
        // instead of copied.
        const std::size_t n = Fundliste.Count();
        std::size_t i = 0;
        while (i < n && Hat_Ziffer_Vor_Punkt(Fundliste[i]))
            ++i;
        if (i < n) {
            for (std::size_t k = 0; k < i; ++k)
                Ziel.Add(Fundliste[k]);
            for (++i; i < n; ++i)
                if (Hat_Ziffer_Vor_Punkt(Fundliste[i]))
                    Ziel.Add(Fundliste[i]);
            return;
        }
    }
    Ziel.AddStrings(Fundliste);
}

void Vergleichszustand::Basisnamen_JPG()
{
    Namen_JPG.Aufbauen(Liste_JPG, NameKeyMaker());
}

void Vergleichszustand::Basisnamen_RAW()
{
    Namen_RAW.Aufbauen(Liste_RAW, NameKeyMaker());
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

    Kandidaten.Clear();
    if (Modus_RAW)
        Namen_RAW.Fehlende(Namen_JPG, Kandidaten);
    else
        Namen_JPG.Fehlende(Namen_RAW, Kandidaten);
    Zahl_Kandidaten = Anzahl(Kandidaten);

    const std::int32_t gesamt = Modus_RAW ? Zahl_RAW : Zahl_JPG;
    if (static_cast<double>(Zahl_Kandidaten) > static_cast<double>(gesamt) * 0.5) {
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

    Loeschliste_Bilden();
}

// Files grouped by candidate in one pass over the side, then emitted
// candidate by candidate: the order of a loop over candidates with an inner
// loop over the files, without its quadratic cost. A group is named by the
// first candidate of its name; an empty candidate matches nothing. This is
// the way for candidates that did not come from the side's own names.
void Vergleichszustand::Loeschliste_Nach_Namen(const StringList& dateien)
{
    const NameIndex gruppe_von(Kandidaten);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> treffer;
    for (std::size_t i = 0; i < dateien.Count(); ++i) {
        std::string_view name;
        if (!Basisname(dateien[i], name) || name.empty())
            continue;
        const std::size_t g = gruppe_von.Find(name);
        if (g != NameIndex::npos)
            treffer.emplace_back(static_cast<std::uint32_t>(g), static_cast<std::uint32_t>(i));
    }
    const Grouped gruppen = GroupStably(treffer, Kandidaten.Count());
    std::vector<std::uint32_t> reihe;
    reihe.reserve(gruppen.items.size());
    for (std::size_t k = 0; k < Kandidaten.Count(); ++k) {
        if (Kandidaten[k].empty())
            continue;
        const std::size_t g = gruppe_von.Find(Kandidaten[k]);
        reihe.insert(reihe.end(), gruppen.items.begin() + gruppen.begins[g],
                     gruppen.items.begin() + gruppen.begins[g + 1]);
    }
    Loeschliste.AddSelected(dateien, reihe);
}

void Vergleichszustand::Loeschliste_Bilden()
{
    Loeschliste.Clear();
    const StringList& dateien = Modus_RAW ? Liste_RAW : Liste_JPG;
    const Basisnamenliste& namen = Modus_RAW ? Namen_RAW : Namen_JPG;
    if (!namen.Dateien_Der_Fehlenden(dateien, Kandidaten, Loeschliste))
        Loeschliste_Nach_Namen(dateien);
    Zahl_Loesch = Anzahl(Loeschliste);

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

void Vergleichszustand::Seite_Lesen(const Seite& seite)
{
    seite.liste.Clear();
    Dateien_Suchen(seite.liste, seite.verzeichnis, seite.maske, seite.filter);
    seite.zahl = Anzahl(seite.liste);
    fenster_.Beschriftung_Setzen(seite.zahl_label, std::to_string(seite.zahl));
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

    const NameKeyMaker schluessel_bilden;
    std::string schluessel;
    const std::size_t anzahl = std::min<std::size_t>(static_cast<std::size_t>(std::max(Zahl_Loesch, 0)),
                                                     Loeschliste.Count());
    for (std::size_t i = 0; i < anzahl; ++i) {
        const std::string pfad(Loeschliste[i]);
        std::string_view name;
        if (!partner_lesbar || !Basisname(pfad, name)) {
            ++fehler;
            continue;
        }
        schluessel_bilden.Key(name, schluessel);
        if (partner.namen.Enthaelt(schluessel)) {
            ++fehler;
            continue;
        }
        if (dienste_.Entfernen(pfad))
            ++entfernt;
        else
            ++fehler;
    }

    fenster_.Meldung_Zeigen(Texte::Titel_Ergebnis, Texte::Loesch_Ergebnis(entfernt, fehler));
    dienste_.Pause_Nach_Loeschen();
    Neu_Einlesen(raw);
}

void Vergleichszustand::Verzeichnis_Gewaehlt(bool Seite_RAW, std::string_view verzeichnis)
{
    const Seite seite = Seite_Von(Seite_RAW);
    fenster_.Beschriftung_Setzen(seite.verzeichnis_label, std::string(verzeichnis) + "/");
    seite.verzeichnis = verzeichnis;
    seite.liste.Clear();
    Dateien_Suchen(seite.liste, seite.verzeichnis, seite.maske, seite.filter);
    fenster_.Beschriftung_Setzen(seite.zahl_label, std::to_string(seite.liste.Count()));
    seite.zahl = Anzahl(seite.liste);
    if (Seite_RAW)
        Basisnamen_RAW();
    else
        Basisnamen_JPG();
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
    seite.liste.Clear();
    Dateien_Suchen(seite.liste, seite.verzeichnis, seite.maske, seite.filter);
    seite.zahl = Anzahl(seite.liste);
    if (seite.zahl >= alt)
        return Abfrageergebnis::Unveraendert;

    Neu_Einlesen(raw);
    if (Zahl_Loesch > 0)
        return Abfrageergebnis::Liste_Neu;
    fenster_.Sichtbar_Setzen(Steuerelement::ListBox_Loesch, false);
    fenster_.Sichtbar_Setzen(Steuerelement::Label_Doppelklick, false);
    return Abfrageergebnis::Nichts_Mehr_Zu_Loeschen;
}
