/*
 * Checks how caption marks become GTK mnemonics and how arbitrary bytes become text that GTK can
 * show.
 */
#include "Beschriftungen.h"

#include <gtest/gtest.h>

#include <glib.h>

TEST(Zugriffstaste, TurnsAmpersandMarksIntoGtkMnemonics)
{
    const struct {
        const char* fall;
        const char* text;
        const char* erwartet;
    } faelle[] = {
        {"access key", "&OK", "_OK"},
        {"doubled ampersand is a plain one", "Fotos && Bilder", "Fotos & Bilder"},
        {"underscore is not a mark", "IMG_0815", "IMG__0815"},
        {"ampersand at the end stays", "ende&", "ende&"},
        {"no mark", "3 RAW-Dateien löschen", "3 RAW-Dateien löschen"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(Zugriffstaste(f.text), f.erwartet) << f.fall;
}

TEST(Anzeigetext, KeepsUtf8AndMakesOtherBytesShowable)
{
    EXPECT_EQ(Anzeigetext("/Bilder/Größe/"), "/Bilder/Größe/");
    // The literal is split because a hex escape takes every hex digit that follows: "\xdfe" would
    // be read as one number, not as byte 0xDF and the letter e.
    const std::string anzeige = Anzeigetext("/Bilder/Gr\xf6\xdf" "e/");
    EXPECT_TRUE(g_utf8_validate(anzeige.data(), static_cast<gssize>(anzeige.size()), nullptr)) << anzeige;
    EXPECT_EQ(anzeige.rfind("/Bilder/Gr", 0), 0u) << anzeige;
    EXPECT_NE(anzeige, "/Bilder/Gr\xf6\xdf" "e/");
}
