#pragma once

// The delete list box's rows. GTK's own list store wants every row copied
// into it before the view sees one, which at hundreds of thousands of paths
// takes seconds; this model hands out a row only when GTK asks for it, from
// a copy of the delete list taken once per refill. A copy never changes: a
// refill brings a new one, and the model either tells the view row by row
// which rows went and came, when few did (a poll that found a file gone),
// or is replaced whole.

#include "Pfadliste.h"
#include "StringList.h"

#include <gtk/gtk.h>

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The columns of the model, both text: what a row shows, and the path as
// it is on disk, byte for byte, for the viewer.
enum Spalte : gint { Spalte_Anzeige, Spalte_Pfad, Anzahl_Spalten };

// The delete list as it was when the list box was filled.
class Loeschlistenzeilen {
public:
    Loeschlistenzeilen() = default;
    explicit Loeschlistenzeilen(const Pfadliste& pfade) : praefix_(pfade.Praefix()), namen_(pfade.Namen()) {}

    std::size_t Count() const { return namen_.Count(); }
    const std::string& Praefix() const { return praefix_; }
    std::string_view Name(std::size_t index) const { return namen_[index]; }
    std::string Pfad(std::size_t index) const;
    // The `anzahl` rows with the longest paths, by bytes, longest first: the
    // candidates for the widest row, found without measuring every row.
    std::vector<std::size_t> Laengste(std::size_t anzahl) const;

private:
    std::string praefix_;
    StringList namen_;
};

// What a row shows for `pfad`: a name that is not UTF-8 as GLib displays
// file names, and every control character as a visible symbol (a line feed
// as ␊), so each row stays one line and a name with a line feed does not
// pass for two.
std::string Anzeigeform(std::string_view pfad);

// A new model of `zeilen` (none: no rows) with the columns above; the
// caller holds its one reference. The model keeps `zeilen` until it is
// finalized or changed over to other rows.
GtkTreeModel* Loeschlistenmodell_Neu(std::shared_ptr<const Loeschlistenzeilen> zeilen);

// Changes a model made by Loeschlistenmodell_Neu over to `zeilen`: each row
// that went is announced as deleted and each that came as inserted, so the
// view does work only for them and keeps its place and selection. False,
// with the model as it was, when more than `hoechstens` rows would go or
// come, or `modell` is no such model: a new model is then cheaper.
bool Loeschlistenmodell_Ersetzen(GtkTreeModel* modell, std::shared_ptr<const Loeschlistenzeilen> zeilen,
                                 std::size_t hoechstens);
