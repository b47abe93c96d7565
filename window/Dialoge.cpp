/*
 * Runs each modal box until the user answers and only then returns. A chosen folder passes through
 * Physischer_Pfad, so one reached over a symbolic link comes back under its real location.
 */
#include "Dialoge.h"

#include "GtkHilfen.h"

#include <climits>
#include <cstdlib>

void Meldung_Zeigen(GtkWindow* eltern, std::string_view titel, std::string_view text)
{
    const std::string inhalt(text);
    // The text goes in as an argument to "%s", so a '%' in a path is not read as a format
    // directive.
    WidgetPtr box(gtk_message_dialog_new(eltern, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                         GTK_MESSAGE_INFO, GTK_BUTTONS_OK, "%s", inhalt.c_str()));
    gtk_window_set_title(GTK_WINDOW(box.get()), std::string(titel).c_str());
    gtk_window_set_position(GTK_WINDOW(box.get()), GTK_WIN_POS_CENTER_ON_PARENT);
    gtk_dialog_set_default_response(GTK_DIALOG(box.get()), GTK_RESPONSE_OK);
    gtk_dialog_run(GTK_DIALOG(box.get()));
}

std::optional<std::string> Verzeichnis_Waehlen(GtkWindow* eltern, const std::string& titel,
                                               const std::string& vorige_wahl)
{
    WidgetPtr dialog(gtk_file_chooser_dialog_new(titel.c_str(), eltern, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
                                                 GTK_STOCK_CANCEL, GTK_RESPONSE_CANCEL, GTK_STOCK_OPEN,
                                                 GTK_RESPONSE_ACCEPT, nullptr));
    GtkFileChooser* waehler = GTK_FILE_CHOOSER(dialog.get());
    gtk_widget_set_name(dialog.get(), "SelectDirectoryDialog1");
    gtk_window_set_modal(GTK_WINDOW(dialog.get()), TRUE);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(waehler, TRUE);
    if (!vorige_wahl.empty()) {
        // For "/fotos/2020" the chooser opens "/fotos" and selects "2020". A trailing '/' would
        // make the dirname "/fotos/2020" itself, so the earlier choice should come in as
        // Physischer_Pfad returns it.
        gchar* eltern_verzeichnis = g_path_get_dirname(vorige_wahl.c_str());
        gtk_file_chooser_set_current_folder(waehler, eltern_verzeichnis);
        g_free(eltern_verzeichnis);
        gtk_file_chooser_select_filename(waehler, vorige_wahl.c_str());
    }

    if (gtk_dialog_run(GTK_DIALOG(dialog.get())) != GTK_RESPONSE_ACCEPT)
        return std::nullopt;
    // Even an accepted dialog can yield null, when the selection has no local file name; that
    // counts as no choice.
    gchar* gewaehlt = gtk_file_chooser_get_filename(waehler);
    if (gewaehlt == nullptr)
        return std::nullopt;
    std::string pfad = Physischer_Pfad(gewaehlt);
    g_free(gewaehlt);
    return pfad;
}

std::string Physischer_Pfad(const std::string& pfad)
{
    // Given a null buffer, realpath allocates the result with malloc, hence free and not g_free.
    if (char* aufgeloest = realpath(pfad.c_str(), nullptr)) {
        std::string ergebnis(aufgeloest);
        std::free(aufgeloest);
        return ergebnis;
    }
    std::string ergebnis = pfad;
    // "/a/b//" becomes "/a/b"; the size check keeps "/" from becoming empty.
    while (ergebnis.size() > 1 && ergebnis.back() == '/')
        ergebnis.pop_back();
    return ergebnis;
}
