#pragma once

// The built program, started as a user would start it, under its own X
// server, driven only by real input through xdotool. What it shows is read
// back through the watching GTK module (Zustandsmodul.cpp); a fake `open`
// first on PATH records what a double click hands over.

#include "FakeOpen.h"
#include "Sandbox.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

// A named control as the watching module last saw it; x and y are the
// middle of it on the screen.
struct Steuer {
    bool sichtbar = false;
    bool aktiv = false;
    int x = 0;
    int y = 0;
    std::string text;
};

// A row of the delete list, where a click on it lands.
struct Zeile {
    int x = 0;
    int y = 0;
    std::string text;
};

struct Bildschirm {
    std::map<std::string, Steuer> steuer;
    std::vector<Zeile> zeilen;
    std::vector<std::string> fenster;
    std::vector<std::pair<std::string, std::string>> meldungen;   // title, text
    std::string waehler_fokus;
    std::string waehler_text;
    std::map<std::string, std::string> fenster_id;
    std::string mit_tastatur;   // the window that has the keyboard

    bool Fenster_Offen(const std::string& name) const;
};

// What the watching module last wrote to `pfad`.
Bildschirm Bildschirm_Lesen(const std::string& pfad);

// Real input: one run of xdotool, whose failure fails the test.
void Xdotool(const std::vector<std::string>& argumente);

class EndeZuEnde : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    void Starten();
    bool Warten_Bis(const std::function<bool(const Bildschirm&)>& bedingung, const std::string& was,
                    double sekunden = 10, bool melden = true);
    // Waits for the program to end; its exit status, or -1.
    int Ende_Abwarten();

    void Klicken(const std::string& name);
    std::string Text(const std::string& name) { return bild.steuer[name].text; }
    std::string Fenster_Id(const std::string& name = "Form1") const;
    // There is no window manager to give a new window the keyboard, so the
    // test does what one would.
    void Fokus(const std::string& fenster);
    // The folder chooser as a user drives it: '/' opens the location entry,
    // the path is typed over whatever it holds, Return confirms.
    void Verzeichnis_Waehlen(const std::string& knopf, const std::string& verzeichnis, const std::string& label);

    // What a test needs the program to load besides the watching module,
    // and variables set for it over the inherited ones; before Starten().
    std::vector<std::string> weitere_module;
    std::map<std::string, std::string> weitere_umgebung;

    Sandbox sandbox;
    FakeOpen fake_open{sandbox, "bin"};
    std::string jpg;
    std::string raw;
    std::string zustand;
    std::string fehlerausgabe;
    pid_t pid = 0;
    Bildschirm bild;
};
