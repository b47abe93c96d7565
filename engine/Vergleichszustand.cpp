#include "Vergleichszustand.h"

#include "GroupStably.h"
#include "Texte.h"

#include <string>
#include <vector>

Vergleichszustand::Vergleichszustand(Fensteroperationen& fenster, Systemdienste dienste, Kennungsnahme nahme)
    : auftrag_(nahme), fenster_(fenster), dienste_(std::move(dienste))
{
}

void Vergleichszustand::Dateien_Suchen(Seite welche)
{
    Dateiseite& seite = Seite_Von(welche);
    seite.Auflisten(Ziffernfilter);
    fenster_.Beschriftung_Setzen(Merkmale_Von(welche).zahlfeld, std::to_string(seite.Zahl()));
}

void Vergleichszustand::Basisnamen_JPG()
{
    jpg_.Namen_Bilden();
}

void Vergleichszustand::Basisnamen_RAW()
{
    raw_.Namen_Bilden();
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
    auftrag_.Verwerfen();
    Nichts_Zu_Loeschen_Zeigen();
    fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, hinweis);
}

// The delete list's directory or one of its files is no longer what the user
// was shown: nothing is carried over and nothing armed, and no evaluation
// runs, so no guard box appears either. Only what the listing itself says
// (the side's count and the hint) is brought up to date.
void Vergleichszustand::Entschaerfen(const Dateiseite& seite)
{
    Loeschliste_Verwerfen(Texte::Verzeichnis_Ersetzt);
    Kandidaten_Setzen();
    fenster_.Beschriftung_Setzen(Merkmale_Von(seite.Welche_Seite()).zahlfeld, std::to_string(seite.Zahl()));
    Zahlhinweis_Setzen();
    entschaerft_ = true;
}

void Vergleichszustand::Kandidaten_Setzen(const Dateiseite* seite, const std::vector<std::uint32_t>& fehlend)
{
    kandidaten_.Clear();
    if (seite != nullptr)
        for (const std::uint32_t e : fehlend)
            kandidaten_.Add(seite->Namen().Name(e));
    zahl_kandidaten_ = static_cast<std::int32_t>(kandidaten_.Count());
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

    const Seite welche = Loeschseite();
    Dateiseite& seite = Seite_Von(welche);
    const Dateiseite& partner = Seite_Von(Andere(welche));
    // A JPG the digit filter keeps out of the list is still a raw file's
    // partner: a pair renamed by hand (Urlaub.jpg, Urlaub.CR2) must not lose
    // its raw file. So is a picture in a format no mask lists (an ORF of a
    // second camera body, a phone's HEIC).
    const Basisnamenliste* auch =
        partner.Namen_Nur_Partner().Count() > 0 ? &partner.Namen_Nur_Partner() : nullptr;
    const std::vector<std::uint32_t> fehlend = seite.Namen().Fehlende(partner.Namen(), auch);
    Kandidaten_Setzen(&seite, fehlend);

    // Files, not names: with two raw files per picture, or a JPG and a HIF,
    // counting names would let a whole side through. Files without a base
    // name (a Mac's "._" twins) can never be deleted, so they count on
    // neither side: they must not lower the bar for the real pictures.
    // In whole numbers: in floating point 29% of 100 is 28.999..., which
    // would refuse 29 orphans of 100 files at a share of 29.
    const Waisenzahl waisen = Verwaiste_Dateien(seite, fehlend);
    const auto schwelle = static_cast<std::uint64_t>(Schwelle_Prozent);
    if (std::uint64_t{waisen.verwaist} * 100 > schwelle * waisen.gezaehlt) {
        Loeschliste_Verwerfen(Texte::Keine_Dateien_Zu_Loeschen);
        fenster_.Meldung_Zeigen(Texte::Titel_Fehler, Texte::Plausibilitaetsfehler(welche, Schwelle_Prozent));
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

// The files of the side whose base names compare equal to a name without
// partner, and the files the guard weighs them against. Only files that
// share the entry of the empty name can have an empty base name, so only
// theirs is looked at.
Vergleichszustand::Waisenzahl Vergleichszustand::Verwaiste_Dateien(Dateiseite& seite,
                                                                    const std::vector<std::uint32_t>& fehlend)
{
    const std::vector<std::uint32_t>& eintraege = seite.Eintraege();
    std::vector<bool> verwaist(seite.Namen().Count(), false);
    for (const std::uint32_t e : fehlend)
        verwaist[e] = true;
    const std::uint32_t leer = seite.Namen().Finden("");
    Waisenzahl zahl{0, seite.Dateien().Count()};
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        const std::uint32_t e = eintraege[i];
        if (e == Basisnamenliste::Kein_Eintrag)
            continue;
        std::string_view basisname;
        if (e == leer && Basisname(seite.Dateien()[i], basisname) && basisname.empty())
            --zahl.gezaehlt;
        else if (verwaist[e])
            ++zahl.verwaist;
    }
    return zahl;
}

// Candidates that did not come from this evaluation's pairing (the previous
// ones, or those of the other side after a mode switch) are found among the
// side's names first. The list that comes out must be what is left of the
// one the user saw: when the side's directory is another one now, or a
// listed name now holds another file, the window is disarmed instead and
// false returned.
bool Vergleichszustand::Loeschliste_Bilden()
{
    Dateiseite& seite = Seite_Von(Loeschseite());
    std::vector<std::uint32_t> eintraege(Kandidaten.Count());
    for (std::size_t k = 0; k < Kandidaten.Count(); ++k)
        eintraege[k] = seite.Namen().Finden(Kandidaten[k]);

    const bool vergleichen = Zahl_Loesch > 0 && auftrag_.Welche_Seite() == seite.Welche_Seite();
    // A list nothing is compared with is not waited for.
    if (!vergleichen)
        auftrag_.Verwerfen();
    Loeschauftrag alt = std::move(auftrag_);
    auftrag_.Verwerfen();
    Loeschliste_Aus(seite, eintraege);
    if (!vergleichen || !alt.Ersetzt_Durch(auftrag_))
        return true;
    Entschaerfen(seite);
    return false;
}

// The files whose base name is a candidate byte for byte, in one pass over
// the side through the entry each file belongs to, then candidate by
// candidate: the order of a loop over candidates with an inner loop over the
// files, without its quadratic cost. A name that only compares equal to a
// candidate (another letter case) shares its entry but is not listed; an
// empty candidate matches nothing.
void Vergleichszustand::Loeschliste_Aus(Dateiseite& seite, const std::vector<std::uint32_t>& eintrag_des_kandidaten)
{
    const std::vector<std::uint32_t>& eintraege = seite.Eintraege();
    constexpr std::uint32_t Keiner = Basisnamenliste::Kein_Eintrag;
    std::vector<std::uint32_t> kandidat_des_eintrags(seite.Namen().Count(), Keiner);
    for (std::size_t k = 0; k < eintrag_des_kandidaten.size(); ++k) {
        const std::uint32_t e = eintrag_des_kandidaten[k];
        if (e != Keiner && !Kandidaten[k].empty() && kandidat_des_eintrags[e] == Keiner)
            kandidat_des_eintrags[e] = static_cast<std::uint32_t>(k);
    }
    std::vector<std::pair<std::uint32_t, std::uint32_t>> treffer;
    for (std::size_t i = 0; i < eintraege.size(); ++i) {
        const std::uint32_t e = eintraege[i];
        if (e == Keiner || kandidat_des_eintrags[e] == Keiner)
            continue;
        const std::uint32_t k = kandidat_des_eintrags[e];
        std::string_view name;
        if (Basisname(seite.Dateien()[i], name) && name == Kandidaten[k])
            treffer.emplace_back(k, static_cast<std::uint32_t>(i));
    }
    auftrag_.Bilden(seite, GroupStably(treffer, Kandidaten.Count()).items);

    if (Zahl_Loesch == 0) {
        fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, Texte::Keine_Dateien_Zu_Loeschen);
        Nichts_Zu_Loeschen_Zeigen();
        return;
    }
    fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, Texte::Loesch_Satz(Zahl_Loesch, seite.Welche_Seite(), dienste_.Verfahren));
    fenster_.Aktiviert_Setzen(Steuerelement::Button_Anzeigen, true);
    fenster_.Beschriftung_Setzen(Steuerelement::Button_Loesch, Texte::Loesch_Knopf(Zahl_Loesch, seite.Welche_Seite(), dienste_.Verfahren));
    fenster_.Aktiviert_Setzen(Steuerelement::Button_Loesch, true);
}

void Vergleichszustand::Seite_Lesen(Seite welche)
{
    Dateien_Suchen(welche);
    if (welche == Seite::JPG)
        Basisnamen_JPG();
    else
        Basisnamen_RAW();
}

void Vergleichszustand::Neu_Einlesen(Seite welche)
{
    Dateiseite& seite = Seite_Von(welche);
    if (seite.Zahl() > 0) {
        Seite_Lesen(seite.Welche_Seite());
        // Disarmed, nothing is evaluated until the user starts anew.
        if (entschaerft_) {
            Zahlhinweis_Setzen();
            return;
        }
        if (Loeschliste_Bilden())
            Vergleichen();
        return;
    }
    Nichts_Zu_Loeschen_Zeigen();
    fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, Texte::Keine_Dateien_Zu_Loeschen);
}

void Vergleichszustand::Loeschen()
{
    const Seite welche = Loeschseite();
    // The partner side is read again right now: a picture whose partner came
    // back since the list was built must survive, and a partner directory
    // that has vanished or emptied (a pulled card, a dropped share) is no
    // reason to believe anything is orphaned.
    Dateiseite& partner = Seite_Von(Andere(welche));
    Seite_Lesen(partner.Welche_Seite());
    Loeschergebnis ergebnis;
    if (partner.Zahl() > 0)
        ergebnis = auftrag_.Ausfuehren(
            [&](std::string_view basisname) { return partner.Hat_Partner(basisname); }, dienste_);
    else
        ergebnis.fehler = Zahl_Loesch;

    fenster_.Meldung_Zeigen(Texte::Titel_Ergebnis, Texte::Loesch_Ergebnis(ergebnis.entfernt, ergebnis.fehler, dienste_.Verfahren));
    dienste_.Pause_Nach_Loeschen();
    Neu_Einlesen(welche);
}

void Vergleichszustand::Verzeichnis_Gewaehlt(Seite welche, std::string_view verzeichnis)
{
    entschaerft_ = false;
    Dateiseite& seite = Seite_Von(welche);
    // The label shows the directory as it was chosen, with a '/' after it.
    fenster_.Beschriftung_Setzen(Merkmale_Von(welche).verzeichnisfeld, std::string(verzeichnis) + "/");
    seite.Verzeichnis_Setzen(verzeichnis);
    Seite_Lesen(seite.Welche_Seite());
    Vergleichen();
}

void Vergleichszustand::Auswahl_Abgebrochen(Seite welche)
{
    fenster_.Beschriftung_Setzen(Merkmale_Von(welche).zahlfeld, Texte::Keine_Zahl);
    fenster_.Beschriftung_Setzen(Steuerelement::Label_Loeschen, Texte::Keine_Dateien_Zu_Loeschen);
}

void Vergleichszustand::Ziffernfilter_Geaendert(bool angehakt)
{
    Liste_Verbergen();
    entschaerft_ = false;
    Ziffernfilter = angehakt;
    Neu_Einlesen(Seite::JPG);
}

void Vergleichszustand::Modus_Gewaehlt(Seite loeschseite)
{
    Liste_Verbergen();
    entschaerft_ = false;
    Modus_RAW = loeschseite == Seite::RAW;
    if (Loeschliste_Bilden())
        Vergleichen();
}

Abfrageergebnis Vergleichszustand::Abfragen()
{
    const Seite welche = Loeschseite();
    Dateiseite& seite = Seite_Von(welche);
    const std::int32_t alt = seite.Zahl();
    auftrag_.Kennungen_Abwarten();
    const bool armiert = Zahl_Loesch > 0 && auftrag_.Welche_Seite() == welche;
    // A directory left alone since well before its last listing would be
    // listed exactly as then: the same files, the same identity, so
    // nothing to do, as below when the count has not dropped.
    if (!seite.Auflisten_Falls_Veraendert(Ziffernfilter, armiert ? &auftrag_.Kennung() : nullptr))
        return Abfrageergebnis::Unveraendert;
    // Another directory at the path (renamed and made anew, something
    // mounted over it, another card) is never cleaned with this list.
    if (armiert && seite.Kennung().valid && !auftrag_.Kennung().SameAs(seite.Kennung())) {
        Entschaerfen(seite);
        return Abfrageergebnis::Verzeichnis_Ersetzt;
    }
    if (seite.Zahl() >= alt)
        return Abfrageergebnis::Unveraendert;

    Neu_Einlesen(welche);
    if (entschaerft_)
        return Abfrageergebnis::Verzeichnis_Ersetzt;
    return Zahl_Loesch > 0 ? Abfrageergebnis::Liste_Neu : Abfrageergebnis::Nichts_Mehr_Zu_Loeschen;
}
