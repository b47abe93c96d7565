// The delete list box in the real window: every row hands its own file to
// the viewer, byte for byte, wherever it sits and whatever its name holds,
// also after a poll has taken rows away; and a row is never too wide for
// the column it is drawn in.

#include "EnvironmentGuard.h"
#include "FakeOpen.h"
#include "Form1Fixture.h"
#include "HostileNames.h"

#include <algorithm>
#include <unistd.h>

namespace {

// Scrolls row `zeile` into view and double-clicks it, long enough after any
// click before that the toolkit does not take the first click for the third
// of a triple click: it counts one within twice the double-click time.
void Zeile_Doppelklicken(GtkTreeView* liste, int zeile)
{
    gint doppelklickzeit = 0;
    g_object_get(gtk_widget_get_settings(GTK_WIDGET(liste)), "gtk-double-click-time", &doppelklickzeit, nullptr);
    const gint64 danach = g_get_monotonic_time() + (2 * doppelklickzeit + 50) * G_TIME_SPAN_MILLISECOND;
    Warten_Bis([&] { return g_get_monotonic_time() >= danach; }, "the double-click time over");
    GtkTreePath* pfad = gtk_tree_path_new_from_indices(zeile, -1);
    gtk_tree_view_scroll_to_cell(liste, pfad, nullptr, FALSE, 0, 0);
    GdkRectangle zelle{};
    Warten_Bis(
        [&] {
            GdkRectangle sichtbar;
            gtk_tree_view_get_visible_rect(liste, &sichtbar);
            gtk_tree_view_get_cell_area(liste, pfad, gtk_tree_view_get_column(liste, 0), &zelle);
            return zelle.height > 0 && zelle.y >= 0 && zelle.y + zelle.height <= sichtbar.height;
        },
        "row " + std::to_string(zeile) + " scrolled into view");
    gtk_tree_path_free(pfad);
    int x = 0;
    int y = 0;
    gtk_tree_view_convert_bin_window_to_widget_coords(liste, zelle.x + 20, zelle.y + zelle.height / 2, &x, &y);
    Doppelklicken(GTK_WIDGET(liste), x, y);
}

std::string Ausgewaehlter_Pfad(GtkTreeView* liste)
{
    GtkTreeModel* modell = nullptr;
    GtkTreeIter zeile;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(liste), &modell, &zeile))
        return {};
    gchar* pfad = nullptr;
    gtk_tree_model_get(modell, &zeile, Spalte_Pfad, &pfad, -1);
    std::string kopie = pfad != nullptr ? pfad : "";
    g_free(pfad);
    return kopie;
}

int Zeile_Von(const std::vector<std::string>& pfade, const std::string& pfad)
{
    return static_cast<int>(std::find(pfade.begin(), pfade.end(), pfad) - pfade.begin());
}

} // namespace

TEST_F(Form1Test, EveryHostileNameReachesTheViewerFromItsRow)
{
    Paare_Anlegen(sandbox, 20, 0);
    std::vector<std::string> erwartet;
    for (const HostileName& name : HostileNames()) {
        // A raw file, whatever the name ended in.
        const std::string datei = name.file.ends_with(".CR3") ? name.file : name.file + ".CR3";
        sandbox.Datei("RAW/" + datei);
        erwartet.push_back(sandbox.Pfad("RAW") + "/" + datei);
    }
    const FakeOpen fake_open(sandbox, "bin");
    EnvironmentGuard umgebung;
    umgebung.PrependToPath(fake_open.Directory());
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());

    const std::vector<std::string> pfade = Zeilen(Spalte_Pfad);
    std::vector<std::string> sortiert = pfade;
    std::sort(sortiert.begin(), sortiert.end());
    std::sort(erwartet.begin(), erwartet.end());
    ASSERT_EQ(sortiert, erwartet);

    std::vector<FakeOpen::Call> aufrufe;
    for (std::size_t i = 0; i < pfade.size(); ++i) {
        SCOPED_TRACE(pfade[i]);
        Zeile_Doppelklicken(Liste(), static_cast<int>(i));
        aufrufe.push_back({{pfade[i]}, "/dev/null"});
        ASSERT_EQ(fake_open.Calls(), aufrufe);
    }
}

// A poll that takes rows away above and below the selected row leaves that
// row selected, and a double click on it still opens its file.
TEST_F(Form1Test, APollKeepsTheSelectedRowOnItsFile)
{
    Paare_Anlegen(sandbox, 12, 6);
    const FakeOpen fake_open(sandbox, "bin");
    EnvironmentGuard umgebung;
    umgebung.PrependToPath(fake_open.Directory());
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());
    const std::string gewaehlt = raw + "/IMG_1016.CR3";
    std::vector<std::string> pfade = Zeilen(Spalte_Pfad);
    ASSERT_EQ(pfade.size(), 6u);
    Zeile_Doppelklicken(Liste(), Zeile_Von(pfade, gewaehlt));
    ASSERT_EQ(fake_open.Calls().size(), 1u);
    ASSERT_EQ(Ausgewaehlter_Pfad(Liste()), gewaehlt);

    for (const char* weg : {"RAW/IMG_1013.CR3", "RAW/IMG_1014.CR3", "RAW/IMG_1018.CR3"})
        ASSERT_EQ(unlink(sandbox.Pfad(weg).c_str()), 0);
    ASSERT_TRUE(Warten_Bis([&] { return Zeilen().size() == 3; }, "the list without the removed files", 5));
    pfade = Zeilen(Spalte_Pfad);
    EXPECT_EQ(pfade, (std::vector<std::string>{raw + "/IMG_1015.CR3", gewaehlt, raw + "/IMG_1017.CR3"}));
    EXPECT_EQ(Ausgewaehlter_Pfad(Liste()), gewaehlt);

    Zeile_Doppelklicken(Liste(), Zeile_Von(pfade, gewaehlt));
    EXPECT_EQ(fake_open.Calls(), (std::vector<FakeOpen::Call>{{{gewaehlt}, "/dev/null"}, {{gewaehlt}, "/dev/null"}}));
}

// The column has one width for all rows, taken from the longest ones: each
// row's text fits in it, the widest as much as a long and narrow one, so a
// row can be scrolled to its end.
TEST_F(Form1Test, EveryRowFitsTheColumn)
{
    Paare_Anlegen(sandbox, 6, 1);
    for (const std::string& name : {std::string(150, 'i') + ".CR3", std::string(60, 'W') + ".CR3",
                                    std::string("zwei\nZeilen.CR3")})
        sandbox.Datei("RAW/" + name);
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());
    GtkTreeViewColumn* spalte = gtk_tree_view_get_column(Liste(), 0);
    ASSERT_TRUE(Warten_Bis([&] { return gtk_tree_view_column_get_width(spalte) > 1; }, "the column laid out"));
    const std::vector<std::string> zeilen = Zeilen(Spalte_Anzeige);
    ASSERT_EQ(zeilen.size(), 4u);
    int breiteste = 0;
    for (const std::string& zeile : zeilen) {
        PangoLayout* layout = gtk_widget_create_pango_layout(GTK_WIDGET(Liste()), zeile.c_str());
        int breite = 0;
        pango_layout_get_pixel_size(layout, &breite, nullptr);
        g_object_unref(layout);
        EXPECT_GE(gtk_tree_view_column_get_width(spalte), breite) << zeile;
        breiteste = std::max(breiteste, breite);
    }
    GtkAdjustment* waagrecht = gtk_tree_view_get_hadjustment(Liste());
    EXPECT_GE(gtk_adjustment_get_upper(waagrecht), breiteste) << "the end of the widest row can be scrolled to";
}
