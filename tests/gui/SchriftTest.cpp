// The window was designed for Arial. Where Arial is missing, fontconfig
// hands out whatever it has instead, and a wider face cuts the end off a
// caption in a box sized for Arial ("anzeige" in Button_Anzeigen under
// DejaVu Sans). The run command installs Liberation Sans, Arial's metric
// twin, and the package depends on it; under those fonts no caption may
// lose a pixel.

#include "Form1Fixture.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Every control of the compiled-in description that shows a caption.
std::vector<std::string> Beschriftete_Steuerelemente()
{
    std::string fehler;
    const auto beschreibung = Beschreibung_Lesen(Form1_Beschreibungstext(), fehler);
    std::vector<std::string> namen;
    if (beschreibung)
        for (const Objektbeschreibung& objekt : beschreibung->objekte)
            if (objekt.element && !objekt.beschriftung.empty())
                namen.push_back(objekt.name);
    return namen;
}

// Pixels from `links` and `oben` up to, not including, `rechts` and `unten`.
struct Kasten {
    int links = 0;
    int oben = 0;
    int rechts = 0;
    int unten = 0;

    bool Leer() const { return rechts <= links || unten <= oben; }
    bool Innerhalb(const Kasten& k) const
    {
        return links >= k.links && oben >= k.oben && rechts <= k.rechts && unten <= k.unten;
    }
};

std::ostream& operator<<(std::ostream& os, const Kasten& k)
{
    return os << "x " << k.links << ".." << k.rechts << ", y " << k.oben << ".." << k.unten;
}

// The family Pango really draws `label`'s text in, whatever was asked for.
std::string Gezeichnete_Schrift(GtkWidget* label)
{
    PangoFont* schrift =
        pango_context_load_font(gtk_widget_get_pango_context(label), gtk_widget_get_style(label)->font_desc);
    if (schrift == nullptr)
        return "no font";
    PangoFontDescription* beschreibung = pango_font_describe(schrift);
    std::string familie = pango_font_description_get_family(beschreibung);
    pango_font_description_free(beschreibung);
    g_object_unref(schrift);
    return familie;
}

// A pixel that the text covers less than half is the smoothing at a
// stroke's edge: a glyph that overhangs its advance by such a sliver (the
// crossbar of a final "t") loses nothing a reader could miss.
constexpr unsigned char Halb_Gedeckt = 128;

// The pixels `text` covers at least half when Pango draws it in `label`'s
// font with nothing to clip it, relative to the origin of its layout.
// Pango's own ink rectangle is rounded out to whole pixels and may claim a
// column or a row that stays blank; the drawing itself does not.
Kasten Gedeckte_Pixel(GtkWidget* label, const std::string& text)
{
    PangoLayout* layout = gtk_widget_create_pango_layout(label, text.c_str());
    PangoRectangle tinte;
    pango_layout_get_pixel_extents(layout, &tinte, nullptr);
    const int rand = 4;
    cairo_surface_t* bild = cairo_image_surface_create(CAIRO_FORMAT_A8, tinte.width + 2 * rand, tinte.height + 2 * rand);
    cairo_t* cr = cairo_create(bild);
    cairo_move_to(cr, rand - tinte.x, rand - tinte.y);
    pango_cairo_show_layout(cr, layout);
    cairo_destroy(cr);
    cairo_surface_flush(bild);
    g_object_unref(layout);

    Kasten gedeckt{cairo_image_surface_get_width(bild), cairo_image_surface_get_height(bild), 0, 0};
    const unsigned char* punkte = cairo_image_surface_get_data(bild);
    const int zeilenlaenge = cairo_image_surface_get_stride(bild);
    for (int y = 0; y < cairo_image_surface_get_height(bild); ++y)
        for (int x = 0; x < cairo_image_surface_get_width(bild); ++x)
            if (punkte[y * zeilenlaenge + x] >= Halb_Gedeckt)
                gedeckt = {std::min(gedeckt.links, x), std::min(gedeckt.oben, y), std::max(gedeckt.rechts, x + 1),
                           std::max(gedeckt.unten, y + 1)};
    cairo_surface_destroy(bild);
    const int dx = tinte.x - rand;
    const int dy = tinte.y - rand;
    return {gedeckt.links + dx, gedeckt.oben + dy, gedeckt.rechts + dx, gedeckt.unten + dy};
}

class Beschriftungsplatz : public Form1Test, public ::testing::WithParamInterface<std::string> {};

// The caption as the window shows it, drawn where the label draws it:
// every pixel inside the label's allocation, which the toolkit clips the
// text to, and that allocation inside the control's.
TEST_P(Beschriftungsplatz, EveryPixelOfTheCaptionIsShown)
{
    GtkWidget* steuer = W(GetParam());
    ASSERT_NE(steuer, nullptr);
    GtkWidget* label = Label_In(steuer);
    ASSERT_NE(label, nullptr);
    // Hidden ones are measured as the window will show them.
    gtk_widget_show(steuer);
    ASSERT_TRUE(Warten_Bis([&] { return gtk_widget_get_mapped(label); }, "the caption on screen"));
    while (gtk_events_pending())
        gtk_main_iteration();

    const std::string text = gtk_label_get_text(GTK_LABEL(label));
    SCOPED_TRACE("\"" + text + "\" in " + Gezeichnete_Schrift(label));
    const Kasten gedeckt = Gedeckte_Pixel(label, text);
    ASSERT_FALSE(gedeckt.Leer()) << "Pango drew nothing";

    GtkAllocation a;
    gtk_widget_get_allocation(label, &a);
    int x = 0;
    int y = 0;
    gtk_label_get_layout_offsets(GTK_LABEL(label), &x, &y);
    const Kasten gezeichnet{x - a.x + gedeckt.links, y - a.y + gedeckt.oben, x - a.x + gedeckt.rechts,
                            y - a.y + gedeckt.unten};
    const Kasten gezeigt{0, 0, a.width, a.height};
    EXPECT_TRUE(gezeichnet.Innerhalb(gezeigt)) << "drawn at " << gezeichnet << ", shown at " << gezeigt;

    GtkAllocation s;
    gtk_widget_get_allocation(steuer, &s);
    int lx = 0;
    int ly = 0;
    ASSERT_TRUE(gtk_widget_translate_coordinates(label, steuer, 0, 0, &lx, &ly));
    const Kasten label_im_steuer{lx, ly, lx + a.width, ly + a.height};
    EXPECT_TRUE(label_im_steuer.Innerhalb({0, 0, s.width, s.height}))
        << "label at " << label_im_steuer << " in a control of " << s.width << "x" << s.height;
}

INSTANTIATE_TEST_SUITE_P(Form1, Beschriftungsplatz, ::testing::ValuesIn(Beschriftete_Steuerelemente()),
                         [](const auto& info) { return info.param; });

} // namespace
