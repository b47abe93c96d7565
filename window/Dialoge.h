#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>
#include <string_view>

// The two kinds of modal box the window shows. Both run a nested main loop:
// the window behind them repaints and timers keep ticking.

// An information box with one OK button; Escape and the close button count
// as OK. The text is shown literally.
void Meldung_Zeigen(GtkWindow* eltern, std::string_view titel, std::string_view text);

// The folder chooser. Opens in the parent of `vorige_wahl` with it selected
// (where the toolkit likes on the first call). Returns the chosen directory
// in its physical form, or nothing when the user cancelled.
std::optional<std::string> Verzeichnis_Waehlen(GtkWindow* eltern, const std::string& titel,
                                               const std::string& vorige_wahl);

// Absolute path with every symbolic link resolved and no trailing '/'
// (the root stays "/"). A path that cannot be resolved any more is only
// trimmed.
std::string Physischer_Pfad(const std::string& pfad);
