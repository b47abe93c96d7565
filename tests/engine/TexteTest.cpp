/*
 * Pins the exact German wording of the delete sentence, button and result message for both sides,
 * with 1 as the singular case.
 */
#include "Texte.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Texte, SingularAndPlural)
{
    struct Fall {
        int n;
        Seite seite;
        std::string satz;
        std::string knopf;
    };
    // 100000 also fixes that large counts appear without a thousands separator.
    const Fall faelle[] = {
        {1, Seite::RAW, "Es ist 1 RAW-Datei zu löschen.", "1 RAW-Datei löschen"},
        {1, Seite::JPG, "Es ist 1 JPG-Datei zu löschen.", "1 JPG-Datei löschen"},
        {2, Seite::RAW, "Es sind 2 RAW-Dateien zu löschen.", "2 RAW-Dateien löschen"},
        {12, Seite::JPG, "Es sind 12 JPG-Dateien zu löschen.", "12 JPG-Dateien löschen"},
        {100000, Seite::RAW, "Es sind 100000 RAW-Dateien zu löschen.", "100000 RAW-Dateien löschen"},
    };
    for (const Fall& f : faelle) {
        EXPECT_EQ(Texte::Loesch_Satz(f.n, f.seite), f.satz);
        EXPECT_EQ(Texte::Loesch_Knopf(f.n, f.seite), f.knopf);
    }
    // Unlike the sentence and button, the result keeps the plural "Dateien" for a count of 1.
    EXPECT_EQ(Texte::Loesch_Ergebnis(1, 1), "1 Dateien gelöscht, 1 Fehler");
}

} // namespace
