#pragma once

#include "Entfernung.h"
#include "Seite.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Every German text the program shows, with its singular and plural rules,
// in one place so they can be read side by side. The window description
// names its captions from here (caption=Texte::Fenstertitel), so a text the
// window starts with and the engine sets again later cannot drift apart.
namespace Texte {

// One row per fixed text: its name, then the text. '&' marks a button's
// access key.
#define RJL_TEXTE(TEXT)                                                                     \
    TEXT(Fenstertitel, "RAW oder JPG löschen")                                              \
    TEXT(Verzeichnis_Fuer_JPG, "Verzeichnis für JPG:")                                      \
    TEXT(Verzeichnis_Fuer_RAW, "Verzeichnis für RAW")                                       \
    TEXT(Noch_Nicht_Gewaehlt, "noch nicht gewählt")                                         \
    TEXT(Waehlen, "wählen")                                                                 \
    TEXT(Dateien, "Dateien")                                                                \
    TEXT(Keine_Zahl, "---")                                                                 \
    TEXT(Ohne_Ziffer_Ausschliessen, "JPG ohne Ziffer am Ende ausschließen")                 \
    TEXT(RAW_Loeschen, "RAW löschen")                                                       \
    TEXT(JPG_Loeschen, "JPG löschen")                                                       \
    TEXT(Anzeigen, "anzeigen")                                                              \
    TEXT(Doppelklick_Hinweis, "Dateien mit Doppelklick anzeigen lassen")                    \
    TEXT(Ok, "&OK")                                                                         \
    TEXT(Verzeichniswahl_Titel, "Select Directory")                                         \
                                                                                            \
    /* What a screen reader says where the caption alone leaves the */                      \
    /* listener guessing: both directory buttons read "wählen". */                          \
    TEXT(JPG_Verzeichnis_Waehlen, "JPG-Verzeichnis wählen")                                 \
    TEXT(JPG_Verzeichnis_Waehlen_Erklaerung, "Wählt das Verzeichnis mit den JPG-Dateien")   \
    TEXT(RAW_Verzeichnis_Waehlen, "RAW-Verzeichnis wählen")                                 \
    TEXT(RAW_Verzeichnis_Waehlen_Erklaerung, "Wählt das Verzeichnis mit den RAW-Dateien")   \
    TEXT(Zu_Loeschende_Dateien, "Zu löschende Dateien")                                     \
    TEXT(Zu_Loeschende_Dateien_Erklaerung,                                                  \
         "Ein Doppelklick öffnet die Datei im Bildbetrachter")                              \
    TEXT(Ohne_Ziffer_Ausschliessen_Erklaerung,                                              \
         "JPG-Dateien, deren Name vor dem Punkt nicht auf eine Ziffer endet, wie "          \
         "Urlaub.jpg, werden weder gezählt noch zum Löschen angeboten")                     \
                                                                                            \
    TEXT(Bitte_Verzeichnisse_Waehlen, "bitte Verzeichnisse wählen")                         \
    TEXT(Gleich_Viele, "Gleich viele Dateien in JPG und RAW")                               \
    TEXT(Mehr_JPG, "Mehr JPG Dateien als RAW Dateien")                                      \
    TEXT(Mehr_RAW, "Mehr RAW Dateien als JPG Dateien")                                      \
                                                                                            \
    /* The same sentence twice on purpose: the window starts with the one */                \
    /* ending in a period (Label_Loeschen's designed caption), while the */                  \
    /* engine sets the one without whenever nothing is left to delete. */                   \
    TEXT(Keine_Dateien_Zu_Loeschen_Beim_Start, "Es sind keine Dateien zu löschen.")         \
    TEXT(Keine_Dateien_Zu_Loeschen, "Es sind keine Dateien zu löschen")                     \
    TEXT(Nichts_Zu_Loeschen, "nichts zu löschen")                                           \
    TEXT(Nicht_Passende_Verzeichnisse, "offenbar nicht passende Verzeichnisse")             \
    TEXT(Verzeichnis_Ersetzt, "Verzeichnis ersetzt, bitte neu wählen.")                    \
                                                                                            \
    TEXT(Titel_Fehler, "Fehler")                                                            \
    TEXT(Titel_Ergebnis, "Ergebnis")

#define RJL_TEXTKONSTANTE(name, text) inline constexpr std::string_view name = text;
RJL_TEXTE(RJL_TEXTKONSTANTE)
#undef RJL_TEXTKONSTANTE

// The fixed text of that name, for the window description.
std::optional<std::string_view> Nach_Name(std::string_view name);

// "Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !",
// with the share in force.
std::string Plausibilitaetsfehler(Seite loeschseite, std::int32_t prozent = 50);

// The window's title while the guard's share is not the usual one:
// "RAW oder JPG löschen (Prüfgrenze 80%)".
std::string Titel_Mit_Schwelle(std::string_view titel, std::int32_t prozent);

// "Es ist 1 RAW-Datei zu löschen." / "Es sind 12 JPG-Dateien zu löschen.";
// to the trash: "Papierkorb: 1 RAW-Datei." / "Papierkorb: 12 JPG-Dateien."
std::string Loesch_Satz(std::int32_t anzahl, Seite loeschseite, Entfernung verfahren = Entfernung::Loeschen);

// "1 RAW-Datei löschen" / "12 JPG-Dateien löschen"; to the trash:
// "1 RAW-Datei in den Papierkorb" / "12 JPG-Dateien in den Papierkorb"
std::string Loesch_Knopf(std::int32_t anzahl, Seite loeschseite, Entfernung verfahren = Entfernung::Loeschen);

// "3 Dateien gelöscht, 0 Fehler", or "3 Dateien in den Papierkorb
// verschoben, 0 Fehler": plural for every count.
std::string Loesch_Ergebnis(std::int32_t entfernt, std::int32_t fehler, Entfernung verfahren = Entfernung::Loeschen);

// "JPG-Verzeichnis „/x“ ist nicht lesbar: No such file or directory"
std::string Verzeichnis_Nicht_Lesbar(Seite seite, std::string_view verzeichnis, std::string_view grund);

} // namespace Texte
