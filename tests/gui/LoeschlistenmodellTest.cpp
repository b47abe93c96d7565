// The delete list box's model, as GTK meets it: through the GtkTreeModel
// interface alone, without a view. A change-over from one copy of the list
// to the next is checked the way a view follows it: by its signals alone,
// with the model read back in the middle of every signal.

#include "HostileNames.h"
#include "Loeschlistenmodell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

// Ends in a slash because Pfade puts prefix and name together with nothing in between.
const std::string Verzeichnis = "/media/karte/DCIM/100CANON/";

// Each call builds a list object of its own, even for equal names. The tests on iterators and on
// ownership need that: they hand the model a second copy with the same content and expect it to
// tell rows apart by text, not by address.
std::shared_ptr<const Loeschlistenzeilen> Kopie(const std::vector<std::string>& namen,
                                                const std::string& praefix = Verzeichnis)
{
    StringList liste;
    for (const std::string& name : namen)
        liste.Add(name);
    return std::make_shared<const Loeschlistenzeilen>(Pfadliste(praefix, liste));
}

// The expected paths, joined here by plain concatenation and not through Pfadliste, so that a
// mistake in the list's own joining shows up as a difference.
std::vector<std::string> Pfade(const std::vector<std::string>& namen, const std::string& praefix = Verzeichnis)
{
    std::vector<std::string> pfade;
    for (const std::string& name : namen)
        pfade.push_back(praefix + name);
    return pfade;
}

// Drops one reference, which is the one Neu received. Without it each test would leave its model,
// and the copy of the list the model holds, behind.
struct Freigabe {
    void operator()(GtkTreeModel* modell) const { g_object_unref(modell); }
};
using Modell = std::unique_ptr<GtkTreeModel, Freigabe>;

Modell Neu(const std::vector<std::string>& namen, const std::string& praefix = Verzeichnis)
{
    return Modell(Loeschlistenmodell_Neu(Kopie(namen, praefix)));
}

// Null and an empty text both come back as "", so a comparison through this function cannot tell
// them apart.
std::string Text(GtkTreeModel* modell, GtkTreeIter* zeile, gint spalte)
{
    gchar* text = nullptr;
    // The -1 ends GTK's list of column and pointer pairs. The string that comes back is a copy
    // owned by the caller, hence the g_free after it has been put into a std::string.
    gtk_tree_model_get(modell, zeile, spalte, &text, -1);
    std::string kopie = text != nullptr ? text : "";
    g_free(text);
    return kopie;
}

// A column from the first row on, as a view walks it.
std::vector<std::string> Gelesen(GtkTreeModel* modell, gint spalte = Spalte_Pfad)
{
    std::vector<std::string> zeilen;
    GtkTreeIter zeile;
    // The iterator moves on in place and the FALSE after the last row ends the loop; an empty
    // model gives FALSE at once and so an empty vector.
    for (gboolean da = gtk_tree_model_get_iter_first(modell, &zeile); da; da = gtk_tree_model_iter_next(modell, &zeile))
        zeilen.push_back(Text(modell, &zeile, spalte));
    return zeilen;
}

// What a view knows of the rows: the rows it was shown, changed by every
// signal. In the middle of each signal the model must already be exactly
// that, read both by walking it and row by row.
class Beobachter {
public:
    // The rows are read once before the handlers are connected; from then on zeilen_ changes
    // through signals alone and is never refreshed from the model. No reference is taken, so the
    // model has to outlive the observer: the tests declare the observer after the model, which
    // destroys it first.
    explicit Beobachter(GtkTreeModel* modell) : modell_(modell), zeilen_(Gelesen(modell))
    {
        kommen_ = g_signal_connect(modell, "row-inserted", G_CALLBACK(Gekommen), this);
        gehen_ = g_signal_connect(modell, "row-deleted", G_CALLBACK(Gegangen), this);
    }
    ~Beobachter()
    {
        // The handlers carry a bare pointer to this object, so they must be gone before it is.
        g_signal_handler_disconnect(modell_, kommen_);
        g_signal_handler_disconnect(modell_, gehen_);
    }
    // A copy would not be the object the handlers point to, and its destructor would disconnect
    // the same two handlers again.
    Beobachter(const Beobachter&) = delete;
    Beobachter& operator=(const Beobachter&) = delete;

    const std::vector<std::string>& Zeilen() const { return zeilen_; }
    int Signale() const { return signale_; }

private:
    static void Gekommen(GtkTreeModel* modell, GtkTreePath* pfad, GtkTreeIter* zeile, gpointer selbst)
    {
        auto* b = static_cast<Beobachter*>(selbst);
        const gint stelle = gtk_tree_path_get_indices(pfad)[0];
        // The position may equal the size, which is a row added at the end: with two rows known, 2
        // is valid and 3 is not. A failed ASSERT leaves only this handler, so the comparison is
        // skipped and the signal is not counted.
        ASSERT_LE(static_cast<std::size_t>(stelle), b->zeilen_.size());
        // The text comes from the iterator the signal carries, not from the position, so an
        // iterator and a path that name different rows are caught by the comparison that follows.
        b->zeilen_.insert(b->zeilen_.begin() + stelle, Text(modell, zeile, Spalte_Pfad));
        b->Vergleichen();
    }

    // GTK sends row-deleted after the row has gone and gives no iterator with it; the path is the
    // place the row used to have. It must therefore be below the size known so far, since the last
    // row of three went from 2.
    static void Gegangen(GtkTreeModel*, GtkTreePath* pfad, gpointer selbst)
    {
        auto* b = static_cast<Beobachter*>(selbst);
        const gint stelle = gtk_tree_path_get_indices(pfad)[0];
        ASSERT_LT(static_cast<std::size_t>(stelle), b->zeilen_.size());
        b->zeilen_.erase(b->zeilen_.begin() + stelle);
        b->Vergleichen();
    }

    // Checks the count, then the walk from row to row, then access by index, because a model can
    // be right in one of these and wrong in another halfway through a change. A model that
    // switched to the new list at once and sent its signals afterwards would fail at the first
    // signal if more than one row changed.
    void Vergleichen()
    {
        // Counted before the checks, so that the number in a failure message starts at 1.
        ++signale_;
        ASSERT_EQ(gtk_tree_model_iter_n_children(modell_, nullptr), static_cast<gint>(zeilen_.size()));
        ASSERT_EQ(Gelesen(modell_), zeilen_) << "after signal " << signale_;
        for (std::size_t i = 0; i < zeilen_.size(); ++i) {
            GtkTreeIter zeile;
            ASSERT_TRUE(gtk_tree_model_iter_nth_child(modell_, &zeile, nullptr, static_cast<gint>(i)));
            ASSERT_EQ(Text(modell_, &zeile, Spalte_Pfad), zeilen_[i]);
        }
    }

    GtkTreeModel* modell_;
    std::vector<std::string> zeilen_;
    gulong kommen_ = 0;
    gulong gehen_ = 0;
    int signale_ = 0;
};

// Controls, and the separators that break a line as a line feed does.
bool Enthaelt_Steuerzeichen(const std::string& text)
{
    glong anzahl = 0;
    // The fast conversion does not validate: the result means something only for valid UTF-8. The
    // length is given in bytes, while anzahl comes back in characters.
    gunichar* zeichen = g_utf8_to_ucs4_fast(text.c_str(), static_cast<glong>(text.size()), &anzahl);
    bool gefunden = false;
    // The two separators are compared by number because Unicode does not class them as controls,
    // so g_unichar_iscntrl alone would let them pass.
    for (glong i = 0; i < anzahl; ++i)
        gefunden = gefunden || g_unichar_iscntrl(zeichen[i]) || zeichen[i] == 0x2028 || zeichen[i] == 0x2029;
    g_free(zeichen);
    return gefunden;
}

} // namespace

TEST(Loeschlistenmodell, HasTwoTextColumnsAndOneRowPerPath)
{
    const std::vector<std::string> namen = {"IMG_0001.CR3", "IMG_0002.CR3", "IMG_0003.CR3"};
    const Modell modell = Neu(namen);
    // Masked to the one flag, so the model is free to set others.
    EXPECT_EQ(gtk_tree_model_get_flags(modell.get()) & GTK_TREE_MODEL_LIST_ONLY, GTK_TREE_MODEL_LIST_ONLY);
    EXPECT_EQ(gtk_tree_model_get_n_columns(modell.get()), Anzahl_Spalten);
    EXPECT_EQ(gtk_tree_model_get_column_type(modell.get(), Spalte_Anzeige), G_TYPE_STRING);
    EXPECT_EQ(gtk_tree_model_get_column_type(modell.get(), Spalte_Pfad), G_TYPE_STRING);
    // The column count used as an index is one past the last column.
    EXPECT_EQ(gtk_tree_model_get_column_type(modell.get(), Anzahl_Spalten), G_TYPE_INVALID);
    EXPECT_EQ(gtk_tree_model_iter_n_children(modell.get(), nullptr), 3);
    EXPECT_EQ(Gelesen(modell.get(), Spalte_Pfad), Pfade(namen));
    EXPECT_EQ(Gelesen(modell.get(), Spalte_Anzeige), Pfade(namen));
    EXPECT_EQ(gtk_tree_model_iter_n_children(Neu({}).get(), nullptr), 0);
}

// The path column is the file's name byte for byte, whatever it holds; the
// display column is one line of valid UTF-8 that shows every character.
TEST(Loeschlistenmodell, PathsStayExactAndEveryRowShowsAsOneLine)
{
    std::vector<std::string> namen;
    for (const HostileName& name : HostileNames())
        namen.push_back(name.file);
    const Modell modell = Neu(namen);
    const std::vector<std::string> pfade = Gelesen(modell.get(), Spalte_Pfad);
    const std::vector<std::string> anzeige = Gelesen(modell.get(), Spalte_Anzeige);
    // An ASSERT, as is the size check below it: the loop uses one index for names, paths and
    // display texts and must not run with lists of different length.
    ASSERT_EQ(pfade, Pfade(namen));
    ASSERT_EQ(anzeige.size(), namen.size());
    for (std::size_t i = 0; i < namen.size(); ++i) {
        SCOPED_TRACE(HostileNames()[i].label);
        EXPECT_TRUE(g_utf8_validate(anzeige[i].data(), static_cast<gssize>(anzeige[i].size()), nullptr));
        EXPECT_FALSE(Enthaelt_Steuerzeichen(anzeige[i])) << anzeige[i];
        // The validity check has to come first, since && then keeps bytes that are not UTF-8 away
        // from the conversion. A path that passes both must be displayed unchanged; for the others
        // this test asks only for a valid single line, and the exact replacements are in the next
        // one.
        const bool schlicht = g_utf8_validate(pfade[i].data(), static_cast<gssize>(pfade[i].size()), nullptr) &&
                              !Enthaelt_Steuerzeichen(pfade[i]);
        if (schlicht) {
            EXPECT_EQ(anzeige[i], pfade[i]);
        }
    }
}

TEST(Loeschlistenmodell, ControlCharactersShowAsSymbolsAndOtherBytesAsGLibShowsThem)
{
    // The ASCII controls go to the symbol at U+2400 plus their code, so line feed 0x0A becomes
    // U+240A and escape 0x1B becomes U+241B; delete, 0x7F, has its own at U+2421. Next line and
    // the two separators share U+2424. A control without a symbol becomes U+FFFD, and so does each
    // invalid byte: \xff\xfe gives two.
    const struct {
        const char* fall;
        std::string name;
        std::string gezeigt;
    } faelle[] = {
        {"line feeds", "a\ntouch newline\n.CR3", "a\u240Atouch newline\u240A.CR3"},
        {"tab and carriage return", "tab\there\r.CR3", "tab\u2409here\u240D.CR3"},
        {"escape sequence", "\x1b[31mrot.CR3", "\u241B[31mrot.CR3"},
        {"delete", "del\x7f.CR3", "del\u2421.CR3"},
        {"next line", "nel\u0085x.CR3", "nel\u2424x.CR3"},
        {"line and paragraph separators", "ls\u2028ps\u2029.CR3", "ls\u2424ps\u2424.CR3"},
        {"another C1 control", "csi\u009bx.CR3", "csi\uFFFDx.CR3"},
        {"not UTF-8", "nicht-utf8-\xff\xfe.CR3", "nicht-utf8-\uFFFD\uFFFD.CR3"},
        {"not UTF-8 with a line feed", "\xff\nzwei.CR3", "\uFFFD\u240Azwei.CR3"},
        {"a backslash and n stay", "back\\slash\\n.CR3", "back\\slash\\n.CR3"},
        {"letters beyond ASCII stay", "Grüße ✓ 東京.CR3", "Grüße ✓ 東京.CR3"},
        {"symbols that look like controls stay", "\u240A.CR3", "\u240A.CR3"},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const Modell modell = Neu({f.name});
        EXPECT_EQ(Gelesen(modell.get(), Spalte_Anzeige), std::vector<std::string>{Verzeichnis + f.gezeigt});
        // The name must come back with its original bytes even where the display differs, because
        // the two columns are read from the same row.
        EXPECT_EQ(Gelesen(modell.get(), Spalte_Pfad), std::vector<std::string>{Verzeichnis + f.name});
    }
}

// Every way GTK walks a flat list, at and beyond its ends.
TEST(Loeschlistenmodell, IteratorsStopAtTheEndsOfTheList)
{
    for (const int n : {0, 1, 3}) {
        SCOPED_TRACE(n);
        std::vector<std::string> namen;
        for (int i = 0; i < n; ++i)
            namen.push_back("IMG_" + std::to_string(i) + ".CR3");
        const Modell modell = Neu(namen);
        GtkTreeModel* m = modell.get();
        GtkTreeIter zeile;
        EXPECT_EQ(gtk_tree_model_iter_n_children(m, nullptr), n);
        // With no parent given, the children are the top-level rows, so this asks for the first
        // row and must fail on an empty list.
        EXPECT_EQ(gtk_tree_model_iter_children(m, &zeile, nullptr) != FALSE, n > 0);
        // GTK itself refuses negative indices before the model sees them.
        for (const int index : {0, n - 1, n, n + 1}) {
            if (index < 0)
                continue;
            const bool da = gtk_tree_model_iter_nth_child(m, &zeile, nullptr, index) != FALSE;
            EXPECT_EQ(da, index < n) << index;
            if (!da)
                continue;
            // Goes from iterator to path and back to a second iterator, which must name the same
            // row. The path belongs to the caller and is freed below.
            GtkTreePath* pfad = gtk_tree_model_get_path(m, &zeile);
            EXPECT_EQ(gtk_tree_path_get_depth(pfad), 1);
            EXPECT_EQ(gtk_tree_path_get_indices(pfad)[0], index);
            GtkTreeIter wieder;
            EXPECT_TRUE(gtk_tree_model_get_iter(m, &wieder, pfad));
            EXPECT_EQ(Text(m, &wieder, Spalte_Pfad), Verzeichnis + namen[static_cast<std::size_t>(index)]);
            gtk_tree_path_free(pfad);

            // A flat list: no row has children or a parent.
            GtkTreeIter kind;
            EXPECT_FALSE(gtk_tree_model_iter_has_child(m, &zeile));
            EXPECT_EQ(gtk_tree_model_iter_n_children(m, &zeile), 0);
            EXPECT_FALSE(gtk_tree_model_iter_children(m, &kind, &zeile));
            EXPECT_FALSE(gtk_tree_model_iter_nth_child(m, &kind, &zeile, 0));
            EXPECT_FALSE(gtk_tree_model_iter_parent(m, &kind, &zeile));
        }
        if (n > 0) {
            ASSERT_TRUE(gtk_tree_model_iter_nth_child(m, &zeile, nullptr, n - 1));
            EXPECT_FALSE(gtk_tree_model_iter_next(m, &zeile));
            EXPECT_FALSE(gtk_tree_model_iter_next(m, &zeile)) << "the iterator past the end stays there";
        }
        // Two paths that must lead nowhere: the place just past the last row, and the first child
        // of row 0, which has depth 2. For an empty list the first of them is 0, the place where a
        // row would be first.
        for (GtkTreePath* pfad : {gtk_tree_path_new_from_indices(n, -1), gtk_tree_path_new_from_indices(0, 0, -1)}) {
            EXPECT_FALSE(gtk_tree_model_get_iter(m, &zeile, pfad)) << gtk_tree_path_to_string(pfad);
            gtk_tree_path_free(pfad);
        }
    }
}

// A change-over tells the view each row that went or came, and nothing
// else, so that what the view was told is the new list at the end and the
// model's rows at every step.
TEST(Loeschlistenmodell, AChangeOverTellsTheViewEveryRowThatWentOrCame)
{
    const std::vector<std::string> zehn = {"A.CR3", "B.CR3", "C.CR3", "D.CR3", "E.CR3",
                                           "F.CR3", "G.CR3", "H.CR3", "I.CR3", "J.CR3"};
    const struct {
        const char* fall;
        std::vector<std::string> vorher;
        std::vector<std::string> nachher;
        std::string praefix;
        int signale;   // -1: not fixed
    } faelle[] = {
        {"the same rows", zehn, zehn, Verzeichnis, 0},
        {"one row went", zehn, {"A.CR3", "B.CR3", "C.CR3", "D.CR3", "F.CR3", "G.CR3", "H.CR3", "I.CR3", "J.CR3"},
         Verzeichnis, 1},
        {"the first and the last went", zehn, {"B.CR3", "C.CR3", "D.CR3", "E.CR3", "F.CR3", "G.CR3", "H.CR3", "I.CR3"},
         Verzeichnis, 2},
        {"a run went", zehn, {"A.CR3", "B.CR3", "H.CR3", "I.CR3", "J.CR3"}, Verzeichnis, 5},
        {"rows came", {"B.CR3", "D.CR3"}, {"A.CR3", "B.CR3", "C.CR3", "D.CR3", "E.CR3"}, Verzeichnis, 3},
        {"rows went and came", zehn, {"A.CR3", "X.CR3", "C.CR3", "D.CR3", "J.CR3", "K.CR3"}, Verzeichnis, -1},
        {"two rows changed places", {"A.CR3", "B.CR3", "C.CR3"}, {"B.CR3", "A.CR3", "C.CR3"}, Verzeichnis, 2},
        {"every row another", {"A.CR3", "B.CR3", "C.CR3"}, {"X.CR3", "Y.CR3", "Z.CR3"}, Verzeichnis, 6},
        {"from no rows", {}, zehn, Verzeichnis, 10},
        {"to no rows", zehn, {}, Verzeichnis, 10},
        {"the same names in another directory", zehn, zehn, "/media/karte2/DCIM/100CANON/", 20},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const Modell modell = Neu(f.vorher);
        Beobachter beobachter(modell.get());
        // The bound of 100 lies well above the largest case, 20, so a refusal here is a failure.
        ASSERT_TRUE(Loeschlistenmodell_Ersetzen(modell.get(), Kopie(f.nachher, f.praefix), 100));
        // Two separate results: the first line is built from the signals alone, the second is read
        // from the model.
        EXPECT_EQ(beobachter.Zeilen(), Pfade(f.nachher, f.praefix));
        EXPECT_EQ(Gelesen(modell.get()), Pfade(f.nachher, f.praefix));
        if (f.signale >= 0) {
            EXPECT_EQ(beobachter.Signale(), f.signale);
        }
    }
}

// Lists as polls leave them, at random: rows gone anywhere, now and then
// rows come, and the odd row in another's place.
TEST(Loeschlistenmodell, ChangeOversOfRandomListsEndInTheNewList)
{
    // A fixed seed, so that a failing round comes back on the next run with the same library.
    std::mt19937 zufall(20240512);
    for (int runde = 0; runde < 200; ++runde) {
        SCOPED_TRACE(runde);
        std::vector<std::string> vorher;
        const int n = std::uniform_int_distribution<int>(0, 60)(zufall);
        for (int i = 0; i < n; ++i)
            vorher.push_back("IMG_" + std::to_string(2 * i) + ".CR3");
        std::vector<std::string> nachher;
        for (const std::string& name : vorher) {
            // Of 20 throws, 0 drops the row, 1 puts a new row before it and keeps it, 2 replaces
            // it by another name, and the other 17 keep it as it is. All names in a list stay
            // distinct, since neu_ carries the length reached so far.
            const int wurf = std::uniform_int_distribution<int>(0, 19)(zufall);
            if (wurf == 0)
                continue;
            if (wurf == 1)
                nachher.push_back("neu_" + std::to_string(nachher.size()) + ".CR3");
            if (wurf != 2)
                nachher.push_back(name);
            else
                nachher.push_back("anders_" + name);
        }
        const Modell modell = Neu(vorher);
        Beobachter beobachter(modell.get());
        // At most 60 rows before and 120 after, so even dropping and adding every row takes 180
        // signals and stays under the bound.
        ASSERT_TRUE(Loeschlistenmodell_Ersetzen(modell.get(), Kopie(nachher), 1000));
        ASSERT_EQ(beobachter.Zeilen(), Pfade(nachher));
        ASSERT_EQ(Gelesen(modell.get()), Pfade(nachher));
    }
}

// Past the bound, the model stays as it was and says so, and the caller
// makes a new model instead.
TEST(Loeschlistenmodell, MoreChangesThanAllowedLeaveTheModelAsItWas)
{
    const std::vector<std::string> vorher = {"A.CR3", "B.CR3", "C.CR3", "D.CR3"};
    // The bound counts removals and insertions together and is inclusive: replacing four rows
    // costs 4 + 4 = 8, refused at seven and accepted at eight. An unchanged list costs nothing and
    // passes with a bound of 0.
    const struct {
        const char* fall;
        std::vector<std::string> nachher;
        std::size_t hoechstens;
        bool ersetzt;
    } faelle[] = {
        {"two went, two allowed", {"A.CR3", "D.CR3"}, 2, true},
        {"three went, two allowed", {"D.CR3"}, 2, false},
        {"all replaced, seven allowed", {"W.CR3", "X.CR3", "Y.CR3", "Z.CR3"}, 7, false},
        {"all replaced, eight allowed", {"W.CR3", "X.CR3", "Y.CR3", "Z.CR3"}, 8, true},
        {"nothing changed, none allowed", vorher, 0, true},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        const Modell modell = Neu(vorher);
        Beobachter beobachter(modell.get());
        EXPECT_EQ(Loeschlistenmodell_Ersetzen(modell.get(), Kopie(f.nachher), f.hoechstens), f.ersetzt);
        EXPECT_EQ(Gelesen(modell.get()), Pfade(f.ersetzt ? f.nachher : vorher));
        // A refusal has to be decided before the first row changes; a view that had already seen
        // one signal would no longer match the old list.
        if (!f.ersetzt) {
            EXPECT_EQ(beobachter.Signale(), 0);
        }
    }

    // Only this model takes a change-over.
    GtkListStore* fremd = gtk_list_store_new(Anzahl_Spalten, G_TYPE_STRING, G_TYPE_STRING);
    // The store has the same two text columns as the model, so the refusal must depend on the
    // model's type and not on its columns.
    EXPECT_FALSE(Loeschlistenmodell_Ersetzen(GTK_TREE_MODEL(fremd), Kopie(vorher), 100));
    g_object_unref(fremd);
}

// An iterator taken before a row went may name another row by now: the
// model refuses it rather than read on from it.
TEST(Loeschlistenmodell, IteratorsFromBeforeAChangeAreRefused)
{
    const Modell modell = Neu({"A.CR3", "B.CR3", "C.CR3"});
    GtkTreeIter alt;
    ASSERT_TRUE(gtk_tree_model_get_iter_first(modell.get(), &alt));
    // A GtkTreeIter is a plain struct and this copies it. One copy is used up after the first
    // change-over, the other stays on row A until the second.
    GtkTreeIter unveraendert = alt;
    ASSERT_TRUE(Loeschlistenmodell_Ersetzen(modell.get(), Kopie({"A.CR3", "B.CR3", "C.CR3"}), 10));
    EXPECT_TRUE(gtk_tree_model_iter_next(modell.get(), &unveraendert)) << "no row went: iterators stay good";
    // Row A goes, so position 0 now holds B. Moving on from the old iterator would give C and skip
    // B without notice.
    ASSERT_TRUE(Loeschlistenmodell_Ersetzen(modell.get(), Kopie({"B.CR3", "C.CR3"}), 10));
    EXPECT_FALSE(gtk_tree_model_iter_next(modell.get(), &alt));
}

// The model holds its copy of the list until it goes, and a change-over lets
// go of the old copy: nothing stays behind a refill.
TEST(Loeschlistenmodell, LetsGoOfEveryCopyItNoLongerShows)
{
    auto erste = Kopie({"A.CR3", "B.CR3"});
    auto zweite = Kopie({"A.CR3"});
    auto dritte = Kopie({"X.CR3", "Y.CR3", "Z.CR3"});
    // Weak pointers, taken before the lists are moved away: they watch each copy without keeping
    // it alive, so expired() tells whether anyone still holds it.
    const std::weak_ptr<const Loeschlistenzeilen> e = erste, z = zweite, d = dritte;
    GtkTreeModel* modell = Loeschlistenmodell_Neu(std::move(erste));
    ASSERT_TRUE(Loeschlistenmodell_Ersetzen(modell, std::move(zweite), 10));
    EXPECT_TRUE(e.expired());
    EXPECT_FALSE(z.expired());
    // Going from one row to three others takes 1 + 3 = 4 changes, so a bound of 1 refuses. The
    // second copy must then still be held, as it is the one on show.
    EXPECT_FALSE(Loeschlistenmodell_Ersetzen(modell, std::move(dritte), 1));
    EXPECT_TRUE(d.expired()) << "a refused copy is not kept";
    EXPECT_FALSE(z.expired());
    // A bare pointer is used in this test so that the last reference can be dropped here and the
    // result checked afterwards.
    g_object_unref(modell);
    EXPECT_TRUE(z.expired());
}

TEST(Loeschlistenzeilen, TheLongestPathsComeFirstAndTiesInListOrder)
{
    // By bytes: "am längsten" has 12, "länger" 7, "mittel" and "sechs6" 6.
    const auto zeilen = Kopie({"kurz", "am längsten", "mittel", "länger", "lange", "sechs6"});
    // The results are positions in the list. Counted in characters, "länger" would tie with
    // "mittel" and "sechs6" at 6 and come after "mittel"; counted in bytes its 7 put position 3
    // before 2. Asking for three cuts through the tie and keeps the earlier row, 2 and not 5;
    // asking for nine gives all six. The directory is the same for every row and does not affect
    // the order.
    const struct {
        std::size_t anzahl;
        std::vector<std::size_t> erwartet;
    } faelle[] = {
        {0, {}},
        {1, {1}},
        {3, {1, 3, 2}},
        {4, {1, 3, 2, 5}},
        {9, {1, 3, 2, 5, 4, 0}},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(zeilen->Laengste(f.anzahl), f.erwartet) << f.anzahl;
}
