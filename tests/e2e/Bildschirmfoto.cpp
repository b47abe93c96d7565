// Not a test: scripts/screenshot.sh runs this to photograph the window in
// the state a user knows best, both directories chosen and the list shown.

#include "Fernsteuerung.h"

#include <cstdlib>

TEST_F(EndeZuEnde, Bildschirmfoto)
{
    const char* ziel = std::getenv("RJL_BILDSCHIRMFOTO");
    ASSERT_NE(ziel, nullptr) << "RJL_BILDSCHIRMFOTO names the PNG to write";
    const std::string ordner = "Bilder/2024-06 Toskana";
    sandbox.Anlegen({Verz(ordner + "/JPG"), Verz(ordner + "/RAW")});
    for (int i = 4101; i <= 4124; ++i) {
        sandbox.Datei(ordner + "/RAW/IMG_" + std::to_string(i) + ".CR3");
        if (i != 4105 && i != 4111 && i != 4118 && i != 4122)
            sandbox.Datei(ordner + "/JPG/IMG_" + std::to_string(i) + ".JPG");
    }
    Starten();
    Verzeichnis_Waehlen("Button_JPG", sandbox.Pfad(ordner + "/JPG"), "Label_JPG");
    Verzeichnis_Waehlen("Button_RAW", sandbox.Pfad(ordner + "/RAW"), "Label_RAW");
    Klicken("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([](const Bildschirm& b) { return b.zeilen.size() == 4; }, "the list"));
    Xdotool({"mousemove", "0", "0"});

    gint status = 0;
    const std::string id = Fenster_Id();
    gchar* argv[] = {const_cast<gchar*>("import"), const_cast<gchar*>("-window"), const_cast<gchar*>(id.c_str()),
                     const_cast<gchar*>(ziel), nullptr};
    ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr, nullptr, nullptr, &status,
                             nullptr));
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << "import failed";
    Klicken("BitBtn1");
    EXPECT_EQ(Ende_Abwarten(), 0);
}
