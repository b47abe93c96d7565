#pragma once

// Turns the stored description into GTK widgets: one loop over its objects
// that creates, scales for the display density, places, names and puts
// every control into its tab order. No handler is bound here, so building
// the window runs none; TForm1 binds them to what this returns.

#include "Fensterbeschreibung.h"
#include "Fensteroperationen.h"
#include "Loeschlistenmodell.h"

#include <gtk/gtk.h>

#include <array>
#include <memory>
#include <string>

struct Fensterteile {
    GtkWidget* fenster = nullptr;
    std::array<GtkWidget*, Anzahl_Steuerelemente> widgets{};
    // The GtkLabel that shows a control's caption (the control itself for a
    // plain label); captions of buttons keep their access-key marks.
    std::array<GtkLabel*, Anzahl_Steuerelemente> beschriftungen{};
    std::array<bool, Anzahl_Steuerelemente> ist_knopf{};
    GtkTreeView* liste = nullptr;
    std::string dialogtitel;
    guint timer_intervall = 1000;

    GtkWidget* Widget(Steuerelement element) const { return widgets[static_cast<std::size_t>(element)]; }
};

// The window is built hidden; the caller owns it and destroys it.
Fensterteile Fenster_Bauen(const Fensterbeschreibung& beschreibung, int dpi);

// Shows `zeilen` in the delete list box in place of what it showed, its
// column as wide as the widest row.
void Listenzeilen_Setzen(GtkTreeView* liste, std::shared_ptr<const Loeschlistenzeilen> zeilen);
