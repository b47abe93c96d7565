#include "Texte.h"

namespace Texte {

std::optional<std::string_view> Nach_Name(std::string_view name)
{
    struct Eintrag {
        std::string_view name;
        std::string_view text;
    };
    static constexpr Eintrag Eintraege[] = {
#define RJL_TEXTEINTRAG(name, text) {#name, text},
        RJL_TEXTE(RJL_TEXTEINTRAG)
#undef RJL_TEXTEINTRAG
    };
    for (const Eintrag& eintrag : Eintraege)
        if (eintrag.name == name)
            return eintrag.text;
    return std::nullopt;
}

std::string Plausibilitaetsfehler(Seite loeschseite)
{
    return "Mehr als 50% der " + std::string(Seitenname(loeschseite)) + " Dateien zu löschen, vermutlich falsches Verzeichnis !";
}

std::string Loesch_Satz(std::int32_t anzahl, Seite loeschseite)
{
    const std::string seite(Seitenname(loeschseite));
    if (anzahl == 1)
        return "Es ist 1 " + seite + "-Datei zu löschen.";
    return "Es sind " + std::to_string(anzahl) + " " + seite + "-Dateien zu löschen.";
}

std::string Loesch_Knopf(std::int32_t anzahl, Seite loeschseite)
{
    const std::string seite(Seitenname(loeschseite));
    if (anzahl == 1)
        return "1 " + seite + "-Datei löschen";
    return std::to_string(anzahl) + " " + seite + "-Dateien löschen";
}

std::string Loesch_Ergebnis(std::int32_t entfernt, std::int32_t fehler)
{
    return std::to_string(entfernt) + " Dateien gelöscht, " + std::to_string(fehler) + " Fehler";
}

} // namespace Texte
