#pragma once

#include "Bildpaare.h"
#include "Gebietsschema.h"
#include "Protokollfenster.h"
#include "Sandbox.h"
#include "Vergleichszustand.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

// A JPG and a RAW directory in a sandbox, the engine on a recording window,
// and the real unlink unless a test swaps it.
class Paar : public ::testing::Test {
protected:
    Paar()
    {
        sandbox.Anlegen({Verz("JPG"), Verz("RAW")});
        Mit_Kennungsnahme(Kennungsnahme::Sofort);
    }

    // The engine anew, taking the delete list's identities as `nahme` says.
    void Mit_Kennungsnahme(Kennungsnahme nahme)
    {
        Systemdienste dienste = Systemdienste::Standard();
        dienste.Entfernen = [this](int verzeichnis, const std::string& name) { return entfernen(verzeichnis, name); };
        dienste.Pause_Nach_Loeschen = [this] { pausen.push_back(fenster.meldungen.size()); };
        zustand.reset();
        zustand = std::make_unique<Vergleichszustand>(fenster, std::move(dienste), nahme);
    }

    std::string Jpg() const { return sandbox.Pfad("JPG"); }
    std::string Raw() const { return sandbox.Pfad("RAW"); }
    std::string J(const std::string& name) const { return Jpg() + "/" + name; }
    std::string R(const std::string& name) const { return Raw() + "/" + name; }

    void Beide_Waehlen()
    {
        zustand->Verzeichnis_Gewaehlt(Seite::JPG, Jpg());
        zustand->Verzeichnis_Gewaehlt(Seite::RAW, Raw());
    }

    std::string Text(Steuerelement e) { return fenster.beschriftung[e]; }
    std::vector<std::string> Loeschliste() const { return zustand->Loeschliste.ToVector(); }

    // Asserts the whole "nothing to delete" state of the delete controls.
    void Erwarte_Nichts_Zu_Loeschen(const std::string& label_loeschen)
    {
        EXPECT_EQ(zustand->Zahl_Loesch, 0);
        EXPECT_TRUE(zustand->Loeschliste.Empty());
        EXPECT_EQ(Text(Steuerelement::Label_Loeschen), label_loeschen);
        EXPECT_EQ(Text(Steuerelement::Button_Loesch), "nichts zu löschen");
        EXPECT_FALSE(fenster.aktiviert[Steuerelement::Button_Loesch]);
        EXPECT_FALSE(fenster.aktiviert[Steuerelement::Button_Anzeigen]);
        EXPECT_FALSE(fenster.sichtbar[Steuerelement::ListBox_Loesch]);
        EXPECT_FALSE(fenster.sichtbar[Steuerelement::Label_Doppelklick]);
    }

    Sandbox sandbox;
    Protokollfenster fenster;
    std::function<bool(int, const std::string&)> entfernen = Systemdienste::Standard().Entfernen;
    std::vector<std::size_t> pausen;   // number of boxes shown when each pause began
    std::unique_ptr<Vergleichszustand> zustand;
};
