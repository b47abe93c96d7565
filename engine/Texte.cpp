/*
 * Looks fixed texts up by name and builds the sentences that carry a count, a side or a reason.
 * The lookup table expands the same RJL_TEXTE rows as the constants, so a new row reaches both. No
 * function changes shared state; the builders return a new string per call.
 */
#include "Texte.h"

namespace Texte {

std::optional<std::string_view> Nach_Name(std::string_view name)
{
    struct Eintrag {
        std::string_view name;
        std::string_view text;
    };
    // `#name` makes the row's identifier the key: "Ok" finds "&OK".
    static constexpr Eintrag Eintraege[] = {
#define RJL_TEXTEINTRAG(name, text) {#name, text},
        RJL_TEXTE(RJL_TEXTEINTRAG)
#undef RJL_TEXTEINTRAG
    };
    for (const Eintrag& eintrag : Eintraege)
        if (eintrag.name == name)
            return eintrag.text;
    // The match is exact and case-sensitive, so "ok" ends here.
    return std::nullopt;
}

std::string Plausibilitaetsfehler(Seite loeschseite, std::int32_t prozent)
{
    // Seitenname gives a string_view, which needs the std::string around it to be joined with +.
    return "Mehr als " + std::to_string(prozent) + "% der " + std::string(Seitenname(loeschseite)) +
           " Dateien zu löschen, vermutlich falsches Verzeichnis !";
}

std::string Titel_Mit_Schwelle(std::string_view titel, std::int32_t prozent)
{
    return std::string(titel) + " (Prüfgrenze " + std::to_string(prozent) + "%)";
}

std::string Loesch_Satz(std::int32_t anzahl, Seite loeschseite, Entfernung verfahren)
{
    const std::string seite(Seitenname(loeschseite));
    if (verfahren == Entfernung::Papierkorb)
        return "Papierkorb: " + std::to_string(anzahl) + " " + seite + (anzahl == 1 ? "-Datei." : "-Dateien.");
    // Verb and noun both change with the count, hence two whole sentences; 0 takes the plural.
    if (anzahl == 1)
        return "Es ist 1 " + seite + "-Datei zu löschen.";
    return "Es sind " + std::to_string(anzahl) + " " + seite + "-Dateien zu löschen.";
}

std::string Loesch_Knopf(std::int32_t anzahl, Seite loeschseite, Entfernung verfahren)
{
    const std::string seite(Seitenname(loeschseite));
    const std::string dateien = std::to_string(anzahl) + " " + seite + (anzahl == 1 ? "-Datei" : "-Dateien");
    return dateien + (verfahren == Entfernung::Papierkorb ? " in den Papierkorb" : " löschen");
}

std::string Loesch_Ergebnis(std::int32_t entfernt, std::int32_t fehler, Entfernung verfahren)
{
    return std::to_string(entfernt) +
           (verfahren == Entfernung::Papierkorb ? " Dateien in den Papierkorb verschoben, " : " Dateien gelöscht, ") +
           std::to_string(fehler) + " Fehler";
}

std::string Verzeichnis_Nicht_Lesbar(Seite seite, std::string_view verzeichnis, std::string_view grund)
{
    // Probelauf passes the directory as its caller wrote it, not the resolved path.
    return std::string(Seitenname(seite)) + "-Verzeichnis „" + std::string(verzeichnis) + "“ ist nicht lesbar: " +
           std::string(grund);
}

} // namespace Texte
