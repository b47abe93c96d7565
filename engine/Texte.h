#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Every German text the program shows, with its singular and plural rules,
// in one place so they can be read side by side.
namespace Texte {

inline constexpr std::string_view Fenstertitel = "RAW oder JPG löschen";

inline constexpr std::string_view Bitte_Verzeichnisse_Waehlen = "bitte Verzeichnisse wählen";
inline constexpr std::string_view Gleich_Viele = "Gleich viele Dateien in JPG und RAW";
inline constexpr std::string_view Mehr_JPG = "Mehr JPG Dateien als RAW Dateien";
inline constexpr std::string_view Mehr_RAW = "Mehr RAW Dateien als JPG Dateien";

inline constexpr std::string_view Keine_Dateien_Zu_Loeschen = "Es sind keine Dateien zu löschen";
inline constexpr std::string_view Nichts_Zu_Loeschen = "nichts zu löschen";
inline constexpr std::string_view Nicht_Passende_Verzeichnisse = "offenbar nicht passende Verzeichnisse";
inline constexpr std::string_view Keine_Zahl = "---";

inline constexpr std::string_view Titel_Fehler = "Fehler";
inline constexpr std::string_view Titel_Ergebnis = "Ergebnis";

// "Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !"
std::string Plausibilitaetsfehler(bool modus_raw);

// "Es ist 1 RAW-Datei zu löschen." / "Es sind 12 JPG-Dateien zu löschen."
std::string Loesch_Satz(std::int32_t anzahl, bool modus_raw);

// "1 RAW-Datei löschen" / "12 JPG-Dateien löschen"
std::string Loesch_Knopf(std::int32_t anzahl, bool modus_raw);

// "3 Dateien gelöscht, 0 Fehler": plural for every count.
std::string Loesch_Ergebnis(std::int32_t entfernt, std::int32_t fehler);

} // namespace Texte
