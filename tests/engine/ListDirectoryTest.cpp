/*
 * Checks on real directories which entries a listing keeps and what it reports about them, then
 * checks on made-up facts when a poll may take that listing again. The first tests build a tree in
 * the sandbox, run Namen_Suchen on it and compare full paths. The middle group compares the facts
 * gathered during a listing with the directory state read just before it. The last group reads no
 * directory: it starts from facts that allow reuse, lets a table row change them and asks
 * MayReuseListing.
 */
#include "Benutzer.h"
#include "ListingReuse.h"
#include "Paar.h"

#include <algorithm>
#include <dirent.h>
#include <gmock/gmock.h>
#include <linux/magic.h>
#include <ostream>
#include <sys/sysmacros.h>

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

namespace {

class DateienSuchen : public Paar {
protected:
    // The full paths of what a side's listing keeps, as the side puts them
    // together.
    static std::vector<std::string> Suchen(const std::string& verzeichnis, std::string_view maske, bool filter)
    {
        // Namen_Suchen yields bare names, so the directory is put back in front for the
        // comparison. Praefix_Von ends the prefix in a single slash whatever the caller passed:
        // "RAW//" and "RAW" give the same paths.
        StringList namen;
        Namen_Suchen(verzeichnis, maske, filter, namen);
        const std::string praefix = Praefix_Von(verzeichnis);
        return Pfadliste(praefix, namen).ToVector();
    }

    // The names of a directory in the order the system returns them.
    static std::vector<std::string> Systemreihenfolge(const std::string& verzeichnis)
    {
        // The result still holds "." and "..", which readdir returns like other entries; the
        // caller has to skip them.
        std::vector<std::string> namen;
        DIR* d = opendir(verzeichnis.c_str());
        while (const dirent* e = readdir(d))
            namen.emplace_back(e->d_name);
        closedir(d);
        return namen;
    }
};

TEST_F(DateienSuchen, KeepsFilesLinksToFilesHiddenAndSpecialFilesOnly)
{
    // The filter is off, so link.jpg and fifo.jpg stay although they have no digit before the
    // period. Entries drop out for their type (sub.jpg, dirlink.jpg, dangling.jpg) or their ending
    // (x.heic, notes.txt). inner_1.jpg would match the mask, so its absence shows that the listing
    // does not descend into sub.jpg.
    sandbox.Anlegen({
        Datei("JPG/IMG_1.JPG"),
        Verz("JPG/sub.jpg"),
        Link("JPG/link.jpg", "IMG_1.JPG"),
        Link("JPG/dangling.jpg", "nirgends.jpg"),
        Link("JPG/dirlink.jpg", "sub.jpg"),
        Datei("JPG/.IMG_2.jpg"),
        Fifo("JPG/fifo.jpg"),
        Datei("JPG/x.heic"),
        Datei("JPG/notes.txt"),
        Datei("JPG/sub.jpg/inner_1.jpg"),
    });
    EXPECT_THAT(Suchen(Jpg(), Maske_JPG, false),
                UnorderedElementsAre(J("IMG_1.JPG"), J("link.jpg"), J(".IMG_2.jpg"), J("fifo.jpg")));
}

TEST_F(DateienSuchen, KeepsTheOrderTheSystemReturns)
{
    // 7919 leaves 39 when divided by 40, so the files are made as F0, F39, F38 and so on down to
    // F1: forty different names, created neither in numeric nor in alphabetical order. A listing
    // that sorted its names would then be unlikely to pass by chance.
    for (int i = 0; i < 40; ++i)
        sandbox.Datei("RAW/F" + std::to_string(i * 7919 % 40) + ".CR3");
    std::vector<std::string> erwartet;
    for (const auto& n : Systemreihenfolge(Raw()))
        if (n != "." && n != "..")
            erwartet.push_back(R(n));
    EXPECT_THAT(Suchen(Raw(), Maske_RAW, false), ElementsAreArray(erwartet));
}

TEST_F(DateienSuchen, NamesKeepTheirExactBytes)
{
    // Bytes that are not valid UTF-8, quotes, a line break and a backslash are all legal in a
    // Linux file name. They must come back unescaped, since a changed name would point to another
    // file or to none.
    const std::vector<std::string> namen = {"IMG_\xFF\xFE.CR3", "Tom's Bild 1.CR3", "a\nb.cr3", "back\\slash.CR3",
                                            "\"q\".dng"};
    for (const auto& n : namen)
        sandbox.Datei("RAW/" + n);
    std::vector<std::string> erwartet;
    for (const auto& n : namen)
        erwartet.push_back(R(n));
    EXPECT_THAT(Suchen(Raw(), Maske_RAW, false), ::testing::UnorderedElementsAreArray(erwartet));
}

TEST_F(DateienSuchen, TrailingSlashesDoNotDoubleTheSeparator)
{
    sandbox.Datei("RAW/a.CR3");
    EXPECT_THAT(Suchen(Raw() + "/", Maske_RAW, false), ElementsAre(R("a.CR3")));
    EXPECT_THAT(Suchen(Raw() + "//", Maske_RAW, false), ElementsAre(R("a.CR3")));
}

TEST_F(DateienSuchen, NothingForMissingOrNonDirectoryPaths)
{
    // nurverz holds a single entry whose name fits the mask but which is a directory, so its
    // listing is empty for another reason than that of leer.
    sandbox.Anlegen({Datei("RAW/a.CR3"), Verz("leer"), Verz("nurverz/x.CR3")});
    EXPECT_THAT(Suchen(sandbox.Pfad("fehlt"), Maske_RAW, false), IsEmpty());
    EXPECT_THAT(Suchen(R("a.CR3"), Maske_RAW, false), IsEmpty());
    EXPECT_THAT(Suchen("", Maske_RAW, false), IsEmpty());
    EXPECT_THAT(Suchen(sandbox.Pfad("leer"), Maske_RAW, false), IsEmpty());
    EXPECT_THAT(Suchen(sandbox.Pfad("nurverz"), Maske_RAW, false), IsEmpty());
    // The string has a NUL byte in the middle. Cut off there, as a C call would read it, the path
    // would be the existing RAW directory and a.CR3 would be listed; the whole path must count as
    // one that does not exist.
    EXPECT_THAT(Suchen(Raw() + std::string("\0/x", 3), Maske_RAW, false), IsEmpty());
}

TEST_F(DateienSuchen, AppendsToTheTarget)
{
    // One matching file per directory makes the order predictable whatever the file system does.
    // The second call runs with the filter on, which b_1.jpg passes because of the digit before
    // its period.
    sandbox.Anlegen({Datei("RAW/a.CR3"), Datei("JPG/b_1.jpg")});
    StringList ziel;
    ziel.Add("vorher");
    Namen_Suchen(Raw(), Maske_RAW, false, ziel);
    Namen_Suchen(Jpg(), Maske_JPG, true, ziel);
    EXPECT_THAT(ziel.ToVector(), ElementsAre("vorher", "a.CR3", "b_1.jpg"));
}

// Permission cases run as an ordinary user: root reads any directory.
TEST_F(DateienSuchen, NothingFromUnreadableOrUnsearchableDirectories)
{
    // The child may run under another user id than the owner of the sandbox, so the sandbox's own
    // directory must let others through. Otherwise RAW would be out of reach as well and the zero
    // counts below would prove nothing.
    sandbox.Rechte("", 0755);
    sandbox.Anlegen({Datei("RAW/a.CR3"), Link("RAW/l.CR3", "a.CR3"), Verz("zu"), Datei("zu/a.CR3"),
                     Verz("nurlesen"), Datei("nurlesen/a.CR3"), Datei("nurlesen/b.CR3")});
    // The rights are taken away last, because an ordinary user could no longer create files in
    // these directories afterwards.
    sandbox.Rechte("zu", 0);
    // Read without search permission: the names can be read, but the files behind them cannot be
    // reached. The listing must then stay empty rather than report names it could not examine.
    sandbox.Rechte("nurlesen", 0444);
    auto anzahl = [this](const std::string& verzeichnis) {
        // The count travels as the child's exit status, so it has to stay small. A child that
        // fails gives -1, or 250 when it cannot give up root, and neither can pass for the
        // expected 0 or 2.
        return Als_Benutzer([&] {
            return static_cast<int>(Suchen(verzeichnis, Maske_RAW, false).size());
        });
    };
    EXPECT_EQ(anzahl(Raw()), 2) << "the unprivileged child must see an ordinary directory";
    EXPECT_EQ(anzahl(sandbox.Pfad("zu")), 0);
    EXPECT_EQ(anzahl(sandbox.Pfad("nurlesen")), 0);
}

// What a listing reports besides the names, read through the side's own
// call: a link or an entry without a type among the names the masks or the
// partner formats take makes the listing one a poll must never take over.
struct Fundfall {
    const char* name;
    std::vector<Sandbox::Eintrag> baum;
    // A link's target can change or vanish without touching the times of the directory that holds
    // the link, so those times cannot vouch for such a listing.
    bool link_oder_ohne_typ;
    bool vollstaendig;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// Fundfall.
void PrintTo(const Fundfall& f, std::ostream* os)
{
    *os << f.name;
}

// Paar already is a GoogleTest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second Test base.
class Gesehen : public Paar, public ::testing::WithParamInterface<Fundfall> {};

TEST_P(Gesehen, LinksAmongTheTakenNamesAndWhetherEveryEntryWasExamined)
{
    const Fundfall& f = GetParam();
    // ziel lies beside RAW, which is why the rows' links reach it as "../ziel/...". It has to be
    // outside RAW so that its files do not count as entries of the listing.
    sandbox.Anlegen({Verz("ziel"), Datei("ziel/a.CR3"), Datei("ziel/a.ORF"), Verz("ziel/d.CR3")});
    for (const Sandbox::Eintrag& eintrag : f.baum)
        sandbox.Anlegen({eintrag});
    // Taken after the last change to the tree: creating an entry in RAW moves the directory's
    // times, and the comparison below would fail.
    const DirectoryState vorher = DirectoryStateAt(Raw());
    StringList namen;
    StringList nur_partner;
    ListingFacts gesehen;
    // The partner mask has to be passed for LinkInAPartnerFormat: a.ORF is not a name for the main
    // list, yet a link under it must be reported.
    Namen_Suchen(Raw(), Maske_RAW, false, namen, &nur_partner, Partnermaske(Partnerformate_RAW), &gesehen);

    EXPECT_EQ(gesehen.met_link_or_untyped, f.link_oder_ohne_typ);
    EXPECT_EQ(gesehen.complete, f.vollstaendig);
    // Stops here when the state could not be read, since two invalid states might compare as
    // equal.
    ASSERT_TRUE(vorher.valid);
    EXPECT_TRUE(gesehen.directory.valid);
    EXPECT_TRUE(gesehen.directory.identity.SameAs(vorher.identity));
    EXPECT_EQ(gesehen.directory.modified, vorher.modified);
    EXPECT_EQ(gesehen.directory.changed, vorher.changed);
    EXPECT_EQ(gesehen.directory.file_system, vorher.file_system);
}

// The two expectations are independent. A link to a folder is reported although the folder is not
// listed, and the listing stays complete because the target could be examined; a dangling link is
// reported and also leaves it incomplete. A link the masks reject, like notes.txt, changes
// neither.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Gesehen,
    ::testing::Values(
        Fundfall{"PlainPictures", {Datei("RAW/a.CR3"), Datei("RAW/b.CR3"), Verz("RAW/sub.CR3")}, false, true},
        Fundfall{"LinkToAPicture", {Datei("RAW/b.CR3"), Link("RAW/a.CR3", "../ziel/a.CR3")}, true, true},
        Fundfall{"LinkToAFolderNamedLikeAPicture", {Link("RAW/d.CR3", "../ziel/d.CR3")}, true, true},
        Fundfall{"DanglingLinkNamedLikeAPicture", {Datei("RAW/b.CR3"), Link("RAW/a.CR3", "nirgends.CR3")}, true,
                 false},
        Fundfall{"LinkInAPartnerFormat", {Datei("RAW/b.CR3"), Link("RAW/a.ORF", "../ziel/a.ORF")}, true, true},
        Fundfall{"LinkTheMasksReject", {Datei("RAW/b.CR3"), Link("RAW/notes.txt", "b.CR3")}, false, true}),
    [](const ::testing::TestParamInfo<Fundfall>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Whether a poll may take the last listing: a listing on ext4 that began a
// minute after the directory last changed, polled ten seconds later. Each
// row changes one fact; every rule must be able to refuse alone.

constexpr std::int64_t Sekunde = 1'000'000'000;

DirectoryIdentity Ordner(ino_t inode = 131)
{
    DirectoryIdentity id;
    id.valid = true;
    id.device = makedev(8, 1);
    id.inode = inode;
    id.mount_kind = DirectoryIdentity::Mount::Unique;
    id.mount = 77;
    return id;
}

// These live at namespace scope because the rows store a pointer to them and their lambdas, being
// plain function pointers, cannot capture anything.
const DirectoryIdentity der_gelistete_ordner = Ordner();
const DirectoryIdentity ein_anderer_ordner = Ordner(132);

struct Uebernahmefall {
    const char* name;
    // Gets both sides, as some rows must change listing and poll alike: a file system changed on
    // one side alone would already be refused for the difference, and its type would go untested.
    void (*aendern)(ListingFacts& zuletzt, PollFacts& jetzt);
    bool darf;
};

void PrintTo(const Uebernahmefall& f, std::ostream* os)
{
    *os << f.name;
}

class Uebernahme : public ::testing::TestWithParam<Uebernahmefall> {};

TEST_P(Uebernahme, EveryRuleRefusesAlone)
{
    ListingFacts zuletzt;
    // Wall time first, then a second clock in nanoseconds. Up to the poll both advance by ten
    // seconds, from 60 to 70 and from 500 to 510. The wall clock may be an hour ahead of that or
    // 0.2 seconds behind it, but three seconds behind counts as set back.
    zuletzt.began = {{1'700'000'060, 0}, 500 * Sekunde};
    zuletzt.directory = {true, Ordner(), {1'700'000'000, 250}, {1'700'000'000, 250}, EXT4_SUPER_MAGIC};
    zuletzt.complete = true;
    PollFacts jetzt;
    // A copy made before the row's change, so a row that alters one side leaves the other as it
    // was.
    jetzt.now = zuletzt.directory;
    jetzt.clock = {{1'700'000'070, 0}, 510 * Sekunde};
    jetzt.same_request = true;
    GetParam().aendern(zuletzt, jetzt);
    EXPECT_EQ(MayReuseListing(zuletzt, jetzt), GetParam().darf);
}

using Z = ListingFacts;
using J = PollFacts;

// The directory times end in second 0 plus 250 ns. A listing begun at second 2 plus 250 ns is
// exactly two seconds later and may be reused; at 249 ns it is one nanosecond short and may not.
// Modification and change time are each held to this: a change at 59.9 refuses a listing begun at
// 60 although the modification time is old enough.
INSTANTIATE_TEST_SUITE_P(
    Faelle, Uebernahme,
    ::testing::Values(
        Uebernahmefall{"AllHold", [](Z&, J&) {}, true},
        Uebernahmefall{"AllHoldWithTheDeleteListsDirectory", [](Z&, J& j) { j.also_same_as = &der_gelistete_ordner; },
                       true},
        Uebernahmefall{"ListingBeganTwoSecondsAfterTheTimes",
                       [](Z& z, J&) { z.began.wall = {1'700'000'002, 250}; }, true},
        Uebernahmefall{"OnXfs", [](Z& z, J& j) { z.directory.file_system = j.now.file_system = XFS_SUPER_MAGIC; }, true},
        Uebernahmefall{"OnBtrfs", [](Z& z, J& j) { z.directory.file_system = j.now.file_system = BTRFS_SUPER_MAGIC; },
                       true},
        Uebernahmefall{"OnBtrfsTypeSignExtended",
                       [](Z& z, J& j) {
                           // The Btrfs magic number has its highest bit set, so going through
                           // int32_t makes it negative. The type must be recognised in this form
                           // as well as in the plain one of the row before.
                           z.directory.file_system = j.now.file_system =
                               static_cast<std::int32_t>(static_cast<std::uint32_t>(BTRFS_SUPER_MAGIC));
                       },
                       true},
        Uebernahmefall{"OnTmpfs", [](Z& z, J& j) { z.directory.file_system = j.now.file_system = TMPFS_MAGIC; }, true},
        Uebernahmefall{"WallClockAheadAfterASuspend", [](Z&, J& j) { j.clock.wall.sec += 3600; }, true},
        Uebernahmefall{"WallClockBehindByAMoment", [](Z&, J& j) { j.clock.wall = {1'700'000'069, 800'000'000}; },
                       true},

        // The same request: path, masks and filter.
        Uebernahmefall{"AnotherRequest", [](Z&, J& j) { j.same_request = false; }, false},
        // The directory at the path is the one listed, and the delete list's.
        Uebernahmefall{"PathNoLongerOpens", [](Z&, J& j) { j.now = {}; }, false},
        Uebernahmefall{"ListingSawNoDirectory", [](Z& z, J&) { z.directory.valid = false; }, false},
        Uebernahmefall{"AnotherInode", [](Z&, J& j) { j.now.identity.inode = 132; }, false},
        Uebernahmefall{"AnotherDevice", [](Z&, J& j) { j.now.identity.device = makedev(8, 2); }, false},
        Uebernahmefall{"AnotherMount", [](Z&, J& j) { j.now.identity.mount = 78; }, false},
        Uebernahmefall{"DeleteListFromAnotherDirectory", [](Z&, J& j) { j.also_same_as = &ein_anderer_ordner; },
                       false},
        // The directory's times as the listing saw them.
        Uebernahmefall{"ModifiedSinceBySeconds", [](Z&, J& j) { j.now.modified.sec += 5; }, false},
        Uebernahmefall{"ModifiedSinceByANanosecond", [](Z&, J& j) { j.now.modified.nsec += 1; }, false},
        Uebernahmefall{"ModificationTimeSetBack", [](Z&, J& j) { j.now.modified.sec -= 100; }, false},
        Uebernahmefall{"ChangedSinceByANanosecond", [](Z&, J& j) { j.now.changed.nsec += 1; }, false},
        // The listing began long enough after them.
        Uebernahmefall{"ListingBeganJustUnderTwoSecondsAfterTheModification",
                       [](Z& z, J&) { z.began.wall = {1'700'000'002, 249}; }, false},
        Uebernahmefall{"ListingBeganInTheSecondOfTheChange",
                       [](Z& z, J& j) { z.directory.changed = j.now.changed = {1'700'000'059, 900'000'000}; }, false},
        Uebernahmefall{"TimesAfterTheListingBegan",
                       [](Z& z, J& j) { z.directory.modified = j.now.modified = {1'700'000'065, 0}; }, false},
        Uebernahmefall{"WallClockSetBackSinceTheListing", [](Z&, J& j) { j.clock.wall.sec -= 3; }, false},
        // No link and no entry of unknown type among the taken names.
        Uebernahmefall{"LinkOrUntypedEntryMet", [](Z& z, J&) { z.met_link_or_untyped = true; }, false},
        Uebernahmefall{"ListingIncomplete", [](Z& z, J&) { z.complete = false; }, false},
        // Only file systems whose directory times follow every change.
        Uebernahmefall{"OnFat", [](Z& z, J& j) { z.directory.file_system = j.now.file_system = MSDOS_SUPER_MAGIC; },
                       false},
        Uebernahmefall{"OnExfat", [](Z& z, J& j) { z.directory.file_system = j.now.file_system = EXFAT_SUPER_MAGIC; },
                       false},
        Uebernahmefall{"OnFuse", [](Z& z, J& j) { z.directory.file_system = j.now.file_system = FUSE_SUPER_MAGIC; },
                       false},
        Uebernahmefall{"OnNfs", [](Z& z, J& j) { z.directory.file_system = j.now.file_system = NFS_SUPER_MAGIC; },
                       false},
        Uebernahmefall{"OnSmb", [](Z& z, J& j) { z.directory.file_system = j.now.file_system = SMB2_SUPER_MAGIC; },
                       false},
        Uebernahmefall{"OnOverlay",
                       [](Z& z, J& j) { z.directory.file_system = j.now.file_system = OVERLAYFS_SUPER_MAGIC; }, false},
        Uebernahmefall{"FileSystemTypeChanged", [](Z&, J& j) { j.now.file_system = XFS_SUPER_MAGIC; }, false}),
    [](const ::testing::TestParamInfo<Uebernahmefall>& info) { return std::string(info.param.name); });

} // namespace
