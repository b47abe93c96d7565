/*
 * Rewrites captions and path bytes into the form a GTK label takes.
 */
#include "Beschriftungen.h"

#include <glib.h>

std::string Zugriffstaste(std::string_view text)
{
    std::string ergebnis;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // "&Start && a_b" becomes "_Start & a__b"; an '&' at the very end has nothing to mark and
        // is copied.
        if (text[i] == '&' && i + 1 < text.size()) {
            ergebnis += text[i + 1] == '&' ? "&" : "_";
            if (text[i + 1] == '&')
                ++i;
        } else if (text[i] == '_') {
            ergebnis += "__";
        } else {
            ergebnis += text[i];
        }
    }
    return ergebnis;
}

std::string Anzeigetext(std::string_view text)
{
    if (g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return std::string(text);
    // The GLib call needs a terminating NUL, which a string_view does not promise.
    const std::string bytes(text);
    gchar* anzeige = g_filename_display_name(bytes.c_str());
    std::string ergebnis(anzeige);
    g_free(anzeige);
    return ergebnis;
}
