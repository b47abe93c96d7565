// The rules that keep photographs, seen through the real window: the guard
// counts files, deleting happens only in the directory that was listed, a
// shown list follows what the button deletes after a pass, and partners do
// not depend on the locale.

#include "Form1Fixture.h"
#include "Gebietsschema.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// A file nobody can remove, not even root, until the guard goes: what a
// write-protected card or a busy file is to the program.
class Unloeschbar {
public:
    explicit Unloeschbar(const std::string& pfad) : fd_(open(pfad.c_str(), O_RDONLY | O_CLOEXEC))
    {
        int flags = 0;
        if (fd_ < 0 || ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
            fehler_ = std::strerror(errno);
            return;
        }
        flags |= FS_IMMUTABLE_FL;
        if (ioctl(fd_, FS_IOC_SETFLAGS, &flags) != 0)
            fehler_ = std::strerror(errno);
        else
            gesetzt_ = true;
    }
    ~Unloeschbar()
    {
        int flags = 0;
        if (gesetzt_ && ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ioctl(fd_, FS_IOC_SETFLAGS, &flags);
        }
        if (fd_ >= 0)
            close(fd_);
    }
    Unloeschbar(const Unloeschbar&) = delete;
    Unloeschbar& operator=(const Unloeschbar&) = delete;

    bool Gesetzt() const { return gesetzt_; }
    const std::string& Fehler() const { return fehler_; }

private:
    int fd_;
    bool gesetzt_ = false;
    std::string fehler_;
};

// Two raw files per picture, or a JPG and a HIF, of an unrelated directory:
// every file of the side would go, and the guard says so.
class Waechter : public Form1Test {
protected:
    void Pruefen(const std::vector<std::string>& jpg_dateien, const std::vector<std::string>& raw_dateien,
                 bool jpg_modus, const std::string& meldung)
    {
        for (const std::string& n : jpg_dateien)
            sandbox.Datei("JPG/" + n);
        for (const std::string& n : raw_dateien)
            sandbox.Datei("RAW/" + n);
        if (jpg_modus)
            Klick("RadioButton_JPG");
        Verzeichnis_Waehlen("Button_JPG", jpg);
        std::string titel, text;
        Verzeichnis_Waehlen_Lassen(raw);
        Meldung_Bestaetigen(&titel, &text);
        Klick("Button_RAW");
        ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the guard's box"));
        EXPECT_EQ(titel, "Fehler");
        EXPECT_EQ(text, meldung);
        EXPECT_EQ(Text("Label_Loeschen"), "offenbar nicht passende Verzeichnisse");
        EXPECT_EQ(Text("Button_Loesch"), "nichts zu löschen");
        EXPECT_FALSE(Aktiv("Button_Loesch"));
    }
};

TEST_F(Waechter, CountsBothRawFilesOfEveryPicture)
{
    Pruefen({"DSC_0001.jpg"},
            {"IMG_1.CR3", "IMG_1.DNG", "IMG_2.CR3", "IMG_2.DNG", "IMG_3.CR3", "IMG_3.DNG", "IMG_4.CR3", "IMG_4.DNG"},
            false, "Mehr als 50% der RAW Dateien zu löschen, vermutlich falsches Verzeichnis !");
}

TEST_F(Waechter, CountsJpgAndHifOfOnePicture)
{
    Pruefen({"IMG_5.jpg", "IMG_5.HIF"}, {"IMG_1.CR3"}, true,
            "Mehr als 50% der JPG Dateien zu löschen, vermutlich falsches Verzeichnis !");
}

// A card swapped in the same reader, or a folder renamed and made anew,
// between listing and pressing the button.
TEST_F(Form1Test, DirectorySwappedUnderTheSamePathLosesNothing)
{
    for (int i = 1; i <= 6; ++i)
        sandbox.Datei("RAW/IMG_" + std::to_string(i) + ".CR2");
    for (int i = 1; i <= 5; ++i)
        sandbox.Datei("JPG/IMG_" + std::to_string(i) + ".JPG");
    Beide_Waehlen();
    ASSERT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
    ASSERT_EQ(std::rename(raw.c_str(), (raw + ".alt").c_str()), 0);
    sandbox.Anlegen({Verz("RAW"), Datei("RAW/IMG_6.CR2")});

    std::string titel, text, titel2, text2;
    Meldung_Bestaetigen(&titel, &text);
    Meldung_Bestaetigen(&titel2, &text2);
    Klick("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "both boxes"));
    EXPECT_EQ(titel, "Ergebnis");
    EXPECT_EQ(text, "0 Dateien gelöscht, 1 Fehler");
    // The path is read again and now shows the new directory: one raw file
    // of one, without partner.
    EXPECT_EQ(titel2, "Fehler");
    EXPECT_EQ(Text("Label_RAWZahl"), "1");
    EXPECT_TRUE(sandbox.Existiert("RAW/IMG_6.CR2"));
    EXPECT_TRUE(sandbox.Existiert("RAW.alt/IMG_6.CR2"));
}

TEST_F(Form1Test, AfterAPartialFailureTheShownListIsWhatTheButtonDeletes)
{
    Paar_Anlegen(7, 3);
    ASSERT_TRUE(Beide_Waehlen_Und_Liste_Zeigen());
    ASSERT_EQ(Zeilen(), (std::vector<std::string>{raw + "/IMG_1008.CR3", raw + "/IMG_1009.CR3", raw + "/IMG_1010.CR3"}));
    ASSERT_EQ(unlink(sandbox.Pfad("JPG/IMG_1001.JPG").c_str()), 0);
    const Unloeschbar schutz(sandbox.Pfad("RAW/IMG_1009.CR3"));
    if (!schutz.Gesetzt())
        GTEST_SKIP() << "cannot make a file undeletable here (needs root on ext4 or the like): " << schutz.Fehler();

    std::string titel, text;
    Meldung_Bestaetigen(&titel, &text);
    Klick("Button_Loesch");
    ASSERT_TRUE(Warten_Bis([&] { return Dialogschritte_Erledigt() && !Dialog_Offen(); }, "the result box"));
    EXPECT_EQ(text, "2 Dateien gelöscht, 1 Fehler");
    EXPECT_EQ(Text("Label_JPGZahl"), "6");
    EXPECT_EQ(Text("Label_RAWZahl"), "8");
    EXPECT_EQ(Text("Label_Loeschen"), "Es sind 2 RAW-Dateien zu löschen.");
    EXPECT_TRUE(Sichtbar("ListBox_Loesch"));
    EXPECT_EQ(Zeilen(), (std::vector<std::string>{raw + "/IMG_1001.CR3", raw + "/IMG_1009.CR3"}));
}

TEST_F(Form1Test, PartnersHoldUnderTurkishRulesAndAMissingLocale)
{
    for (const char* name : {"img_1.jpg", "img_2.jpg", "IMG_3.JPG", "bild_ä1.jpg"})
        sandbox.Datei("JPG/" + std::string(name));
    for (const char* name : {"IMG_1.CR2", "IMG_2.CR2", "IMG_3.CR2", "IMG_4.CR2", "BILD_Ä1.CR2"})
        sandbox.Datei("RAW/" + std::string(name));
    for (const char* locale : {"tr_TR.UTF-8", "C"}) {
        SCOPED_TRACE(locale);
        const Gebietsschema gs(locale);
        ASSERT_TRUE(gs.Ok()) << "the test command generates this locale";
        Beide_Waehlen();
        EXPECT_EQ(Text("Button_Loesch"), "1 RAW-Datei löschen");
        ASSERT_TRUE(Liste_Zeigen());
        EXPECT_EQ(Zeilen(), std::vector<std::string>{raw + "/IMG_4.CR2"});
    }
}

} // namespace
