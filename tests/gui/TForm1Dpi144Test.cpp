#include "Form1Fixture.h"

#include "Dichte.h"

// Run under an X server started with -dpi 144 (see tests/CMakeLists.txt).
TEST_F(Form1Test, ScalesEverythingButThePositionAt144Dpi)
{
    ASSERT_EQ(Dpi_Der_Anzeige(gdk_screen_get_default()), 144) << "this test needs Xvfb -dpi 144";
    Wie_Beschrieben_Pruefen(144);

    // A few designed facts worked out by hand, so that the comparison above
    // cannot pass by scaling the wrong way consistently.
    GtkWidget* fenster = GTK_WIDGET(form->Fenster());
    GtkAllocation a;
    gtk_widget_get_allocation(fenster, &a);
    EXPECT_EQ(a.width, 681);
    EXPECT_EQ(a.height, 747);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gtk_widget_get_window(fenster), &x, &y);
    EXPECT_EQ(x, 521);
    EXPECT_EQ(y, 298);

    int breite = 0;
    int hoehe = 0;
    gtk_widget_get_size_request(W("ListBox_Loesch"), &breite, &hoehe);   // hidden at start
    EXPECT_EQ(breite, 645);
    EXPECT_EQ(hoehe, 201);
    gtk_widget_get_allocation(W("Button_JPG"), &a);
    EXPECT_EQ(a.x, 288);
    EXPECT_EQ(a.y, 24);
    EXPECT_EQ(a.width, 113);
    EXPECT_EQ(a.height, 38);
    gtk_widget_get_allocation(W("RadioButton_JPG"), &a);
    EXPECT_EQ(a.x, 276);
    EXPECT_EQ(a.y, 5);

    const auto schrift = [&](const char* name) {
        GtkWidget* w = W(name);
        return pango_font_description_get_size(gtk_widget_get_style(w)->font_desc) / PANGO_SCALE;
    };
    EXPECT_EQ(schrift("Label1"), 24);
    EXPECT_EQ(schrift("Label5"), 17);
}

// The sentence of a disarmed window, reached for real: the raw
// directory replaced between listing and deleting.
TEST_F(Form1Test, DisarmedSentenceEndsBeforeButtonAnzeigenAt144Dpi)
{
    Paare_Anlegen(sandbox, 2, 1);
    Beide_Waehlen();
    ASSERT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
    RAW_Verzeichnis_Ersetzen(sandbox, {"IMG_1003.CR3"});

    std::string titel, text;
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the result box"));
    GtkAllocation a;
    gtk_widget_get_allocation(W("Button_Anzeigen"), &a);
    EXPECT_EQ(a.x, 468);
    Entschaerft_Pruefen();
}
