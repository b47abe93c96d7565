// Not a test: scripts/screenshot.sh runs this to photograph the window in
// the state a user knows best, both directories chosen and the list shown.
// The picture folder lies where a user keeps one ($RJL_BILDSCHIRMFOTO_ORDNER,
// a home directory's picture folder), as the window shows its full path.

#include "Dateinamen.h"
#include "Fernsteuerung.h"

#include <glib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

TEST_F(EndeZuEnde, Bildschirmfoto)
{
    const char* ziel = std::getenv("RJL_BILDSCHIRMFOTO");
    ASSERT_NE(ziel, nullptr) << "RJL_BILDSCHIRMFOTO names the PNG to write";
    const char* ordner_env = std::getenv("RJL_BILDSCHIRMFOTO_ORDNER");
    ASSERT_NE(ordner_env, nullptr) << "RJL_BILDSCHIRMFOTO_ORDNER names the picture folder to create";
    const std::filesystem::path ordner(ordner_env);
    ASSERT_FALSE(std::filesystem::exists(ordner)) << ordner << " exists already and is left alone";
    std::filesystem::create_directories(ordner / "JPG");
    std::filesystem::create_directories(ordner / "RAW");
    // A few orphans spread over the list, as a day's shooting leaves them.
    const std::vector<std::string> ohne_jpg = {"IMG_4105", "IMG_4111", "IMG_4118", "IMG_4122"};
    for (const std::string& name : Nummeriert("IMG_", 4101, 4124, "")) {
        std::ofstream(ordner / "RAW" / (name + ".CR3")) << "x";
        if (std::find(ohne_jpg.begin(), ohne_jpg.end(), name) == ohne_jpg.end())
            std::ofstream(ordner / "JPG" / (name + ".JPG")) << "x";
    }
    Starten();
    Verzeichnis_Waehlen("Button_JPG", (ordner / "JPG").string(), "Label_JPG");
    Verzeichnis_Waehlen("Button_RAW", (ordner / "RAW").string(), "Label_RAW");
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
    std::filesystem::remove_all(ordner);
}
