#pragma once

#include "Basisnamenliste.h"
#include "Fensteroperationen.h"
#include "StringList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

inline constexpr std::string_view Maske_JPG = "*.jpg;*.jpeg;*.hif";
inline constexpr std::string_view Maske_RAW =
    "*.CR3;*.CR2;*.DNG;*.ARW;*.RAF;*.NEF;*.DRF;*.RAW;*.PEF;*.3FR;*.DCR;*.DCS;*.KDC;*.MEW;*.MDC";

// What the engine does to the world besides reading directories; tests hand
// in their own to simulate failures and to skip the real pause.
struct Systemdienste {
    // Removes the directory entry itself (never a link's target); true on success.
    std::function<bool(const std::string& pfad)> Entfernen;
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
    StringList Fundliste;
    std::int32_t Zahl_JPG = 0;
    std::int32_t Zahl_RAW = 0;
    std::int32_t Zahl_Kandidaten = 0;
    std::int32_t Zahl_Loesch = 0;
    bool Ziffernfilter = true;
    bool Modus_RAW = true;

    void Dateien_Suchen(StringList& Ziel, std::string_view Verzeichnis, std::string_view Maske, bool Filter);
    void Basisnamen_JPG();
    void Basisnamen_RAW();
    void Vergleichen();
    void Loeschliste_Bilden();
    void Neu_Einlesen(bool Seite_RAW);

    // The deletion pass behind Button_Loesch.
    void Loeschen();

    // Handler bodies that need no widget of their own.
    void Liste_Verbergen();
    void Verzeichnis_Gewaehlt(bool Seite_RAW, std::string_view verzeichnis);
    void Auswahl_Abgebrochen(bool Seite_RAW);
    void Ziffernfilter_Geaendert(bool angehakt);
    void Modus_Gewaehlt(bool modus_raw);
    Abfrageergebnis Abfragen();

private:
    struct Seite;
    Seite Seite_Von(bool raw);
    void Seite_Lesen(const Seite& seite);
    void Nichts_Zu_Loeschen_Zeigen();
    void Loeschliste_Verwerfen(std::string_view hinweis);
    void Loeschliste_Nach_Namen(const StringList& dateien);

    Fensteroperationen& fenster_;
    Systemdienste dienste_;
};
