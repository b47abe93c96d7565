#pragma once

// Drives the real Form1 in a real X server from inside the test process:
// input goes through the XTEST extension, so grabs, modality, sensitivity
// and focus apply exactly as for a user. Modal dialogs run nested main
// loops, so whatever a test wants to do inside one is queued beforehand
// with Im_Dialog and performed by a poll that runs in any loop.

#include "Bildpaare.h"
#include "Fensterbeschreibung.h"
#include "Sandbox.h"
#include "TForm1.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

void Gtk_Starten();

// Runs the main loop until `bedingung` holds; records a failure naming `was`
// after `sekunden`.
bool Warten_Bis(const std::function<bool()>& bedingung, const std::string& was, double sekunden = 10.0);

// Real input through XTEST.
void Klicken(GtkWidget* widget);
void Doppelklicken(GtkWidget* widget, int x, int y);
void Taste(GtkWidget* fokus, guint keysym, guint modifikator = 0);
// What a window manager sends when the title bar's close button is pressed.
void Schliessen_Anfordern(GtkWidget* fenster);

GtkWidget* Suchen(GtkWidget* wurzel, const std::string& name);
// The caption a user reads: a label's text, or the label inside a button.
std::string Beschriftung(GtkWidget* widget);
// The label showing that caption.
GtkWidget* Label_In(GtkWidget* widget);
// Where the text a label shows really ends, in the coordinates its siblings
// are placed in: what is drawn, whatever size the label asked for.
int Textende(GtkWidget* label);

// The dialog in front, if any: a mapped modal GtkDialog that has not been
// answered yet (an answered one may take a moment to go away).
GtkWidget* Offener_Dialog();
// Whether any modal dialog is still on screen; when none is, the handler
// that opened it has finished.
bool Dialog_Offen();
std::string Dialogtext(GtkWidget* meldung);
// Answers without input, for cleaning up after a failure.
void Beantworten(GtkWidget* dialog, gint antwort);
// Clicks the button with that response.
void Antworten(GtkWidget* dialog, gint antwort);

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    GtkWidget* W(const std::string& name);
    std::string Text(const std::string& name) { return Beschriftung(W(name)); }
    bool Sichtbar(const std::string& name) { return gtk_widget_get_visible(W(name)) != FALSE; }
    bool Aktiv(const std::string& name) { return gtk_widget_is_sensitive(W(name)) != FALSE; }
    void Klick(const std::string& name) { Klicken(W(name)); }
    GtkTreeView* Liste();
    std::vector<std::string> Zeilen(int spalte = 0);

    // Queues one step for the next dialog: called with the dialog in front
    // on every poll until it returns true.
    void Im_Dialog(std::function<bool(GtkWidget*)> schritt);
    bool Dialogschritte_Erledigt();

    // Chooses `verzeichnis` in the folder chooser, then confirms.
    void Verzeichnis_Waehlen_Lassen(const std::string& verzeichnis);
    // Picks a directory through the chooser and waits until the handler is done.
    void Verzeichnis_Waehlen(const std::string& knopf, const std::string& verzeichnis);
    // Waits for a message box, remembers title and text, then presses OK.
    void Meldung_Bestaetigen(std::string* titel, std::string* text);

    // The usual opening: jpg and raw chosen through the chooser, then the
    // list shown and on screen. False (with a failure recorded) when the
    // list never appeared.
    bool Beide_Waehlen_Und_Liste_Zeigen();
    void Beide_Waehlen();
    bool Liste_Zeigen();

    // What a replaced directory or listed file leaves behind: the list
    // dropped, nothing armed, no more polling, and the sentence saying so
    // readable in full before Button_Anzeigen.
    void Entschaerft_Pruefen();

    // Compares every built widget with what the description says of it at
    // `dpi`: name, parent, position, size, caption, font height,
    // visibility, sensitivity, check state, tab order and default button.
    void Wie_Beschrieben_Pruefen(int dpi);

    std::optional<Fensterbeschreibung> beschreibung;
    Sandbox sandbox;
    std::string jpg;
    std::string raw;
    std::unique_ptr<TForm1> form;
    int beenden_angefordert = 0;

private:
    static gboolean Dialoge_Bedienen(gpointer test);
    std::deque<std::function<bool(GtkWidget*)>> dialogschritte_;
    guint dialog_poll_ = 0;
    gint64 dialog_seit_ = 0;
};
