#pragma once

#include "Fensteroperationen.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A window that only remembers: the latest caption, enabled and visible state
// of every control, and every message box in order, so a test reads the
// window as the user would see it. A box can run code while it is "open", as
// a timer tick inside the real modal loop would.
class Protokollfenster : public Fensteroperationen {
public:
    struct Meldung {
        std::string titel;
        std::string text;
        bool operator==(const Meldung&) const = default;
    };

    std::map<Steuerelement, std::string> beschriftung;
    std::map<Steuerelement, bool> aktiviert;
    std::map<Steuerelement, bool> sichtbar;
    std::vector<Meldung> meldungen;
    // Runs once, inside the next box.
    std::function<void()> waehrend_meldung;

    // Starts from the designed state of the controls the engine touches, so
    // a test sees what the engine leaves unchanged as the user would.
    Protokollfenster()
    {
        beschriftung[Steuerelement::Button_Loesch] = "nichts zu löschen";
        beschriftung[Steuerelement::Label_Loeschen] = "Es sind keine Dateien zu löschen.";
        beschriftung[Steuerelement::Label_Hinweis] = "bitte Verzeichnisse wählen";
        beschriftung[Steuerelement::Label_JPGZahl] = "---";
        beschriftung[Steuerelement::Label_RAWZahl] = "---";
        aktiviert[Steuerelement::Button_Loesch] = false;
        aktiviert[Steuerelement::Button_Anzeigen] = false;
        sichtbar[Steuerelement::ListBox_Loesch] = false;
        sichtbar[Steuerelement::Label_Doppelklick] = false;
    }

    void Beschriftung_Setzen(Steuerelement e, std::string_view text) override { beschriftung[e] = std::string(text); }
    void Aktiviert_Setzen(Steuerelement e, bool a) override { aktiviert[e] = a; }
    void Sichtbar_Setzen(Steuerelement e, bool s) override { sichtbar[e] = s; }
    void Meldung_Zeigen(std::string_view titel, std::string_view text) override
    {
        meldungen.push_back({std::string(titel), std::string(text)});
        if (waehrend_meldung) {
            auto einmal = std::exchange(waehrend_meldung, nullptr);
            einmal();
        }
    }
};
