#pragma once

#include <string>
#include <string_view>

// Captions as the program holds them, turned into what a GTK label takes.

// '&' marks a button's access key in the description and in Texte; GTK
// marks it with '_', so a literal '_' has to be doubled and "&&" stands
// for a plain '&'.
std::string Zugriffstaste(std::string_view text);

// Directory paths are bytes; a label needs UTF-8. Valid UTF-8 stays as it
// is, anything else is shown the way GLib shows file names.
std::string Anzeigetext(std::string_view text);
