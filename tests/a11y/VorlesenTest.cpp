// The built program as a screen reader meets it: loaded with the toolkit's
// accessibility bridge, read only through the accessibility bus, each test
// in its own X server and its own session bus.

#include "Bildpaare.h"
#include "FileContents.h"
#include "Fensterbeschreibung.h"
#include "Fernsteuerung.h"

#include <atspi/atspi.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

struct Freigabe {
    void operator()(gpointer objekt) const { g_object_unref(objekt); }
};
using Zugang = std::unique_ptr<AtspiAccessible, Freigabe>;

std::string Genommen(gchar* text)
{
    std::string kopie = text != nullptr ? text : "";
    g_free(text);
    return kopie;
}

// Another accessible one points at, by its id and by what it reads out.
struct Ziel {
    std::string id;
    std::string name;
};

// What a screen reader learns of one accessible.
struct Vorgelesen {
    AtspiRole rolle = ATSPI_ROLE_INVALID;
    std::string name;
    std::string beschreibung;
    std::string text;   // what its text interface holds: a button's caption
    bool sichtbar = false;
    // By relation, the accessibles it points at.
    std::map<AtspiRelationType, std::vector<Ziel>> bezuege;
};

Vorgelesen Lesen(AtspiAccessible* zugang)
{
    Vorgelesen v;
    v.rolle = atspi_accessible_get_role(zugang, nullptr);
    v.name = Genommen(atspi_accessible_get_name(zugang, nullptr));
    v.beschreibung = Genommen(atspi_accessible_get_description(zugang, nullptr));
    if (AtspiText* text = atspi_accessible_get_text_iface(zugang)) {
        v.text = Genommen(atspi_text_get_text(text, 0, -1, nullptr));
        g_object_unref(text);
    }
    if (AtspiStateSet* zustand = atspi_accessible_get_state_set(zugang)) {
        v.sichtbar = atspi_state_set_contains(zustand, ATSPI_STATE_SHOWING);
        g_object_unref(zustand);
    }
    if (GArray* bezuege = atspi_accessible_get_relation_set(zugang, nullptr)) {
        for (guint i = 0; i < bezuege->len; ++i) {
            AtspiRelation* bezug = g_array_index(bezuege, AtspiRelation*, i);
            auto& ziele = v.bezuege[atspi_relation_get_relation_type(bezug)];
            for (gint n = 0; n < atspi_relation_get_n_targets(bezug); ++n) {
                AtspiAccessible* ziel = atspi_relation_get_target(bezug, n);
                ziele.push_back({Genommen(atspi_accessible_get_accessible_id(ziel, nullptr)),
                                 Genommen(atspi_accessible_get_name(ziel, nullptr))});
                g_object_unref(ziel);
            }
            g_object_unref(bezug);
        }
        g_array_free(bezuege, TRUE);
    }
    return v;
}

class Vorlesen : public EndeZuEnde {
public:
    void SetUp() override
    {
        EndeZuEnde::SetUp();
        weitere_module = {"gail", "atk-bridge"};
        // Some desktops switch the bridge off for programs started from them.
        weitere_umgebung["NO_AT_BRIDGE"] = "0";
        // Once per process: the library cannot be started again after
        // atspi_exit().
        ASSERT_LE(atspi_init(), 1) << "no accessibility bus; the test runs under dbus-run-session";
    }

    void TearDown() override
    {
        baum.clear();
        programm.reset();
        EndeZuEnde::TearDown();
        // Nothing the bridge asked of the window went wrong on the way.
        EXPECT_EQ(ReadFile(fehlerausgabe).find("CRITICAL"), std::string::npos) << ReadFile(fehlerausgabe);
    }

    // The program's controls, by accessible id, as the bus hands them out
    // now; waits for the program to register with the bus.
    void Baum_Lesen()
    {
        baum.clear();
        const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!programm && std::chrono::steady_clock::now() < frist) {
            programm = Programm_Suchen();
            if (!programm)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(programm) << "the program never showed up on the accessibility bus";
        Sammeln(programm.get());
    }

    Vorgelesen Lesen(const std::string& id)
    {
        const auto zugang = baum.find(id);
        if (zugang == baum.end()) {
            ADD_FAILURE() << "no accessible with the id " << id;
            return {};
        }
        return ::Lesen(zugang->second.get());
    }

    // The ids of what `id` points at by `art`, or the names they read out.
    std::vector<std::string> Ziele(const std::string& id, AtspiRelationType art, std::string Ziel::*feld = &Ziel::id)
    {
        std::vector<std::string> werte;
        Vorgelesen vorgelesen = Lesen(id);
        for (const Ziel& ziel : vorgelesen.bezuege[art])
            werte.push_back(ziel.*feld);
        return werte;
    }

    std::map<std::string, Zugang> baum;

private:
    Zugang Programm_Suchen()
    {
        Zugang desktop(atspi_get_desktop(0));
        // New programs are announced as events, which reach the desktop's
        // list of them only through the main loop.
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        const gint anzahl = atspi_accessible_get_child_count(desktop.get(), nullptr);
        for (gint i = 0; i < anzahl; ++i) {
            Zugang kandidat(atspi_accessible_get_child_at_index(desktop.get(), i, nullptr));
            if (kandidat && static_cast<pid_t>(atspi_accessible_get_process_id(kandidat.get(), nullptr)) == pid)
                return kandidat;
        }
        return nullptr;
    }

    void Sammeln(AtspiAccessible* zugang)
    {
        const std::string id = Genommen(atspi_accessible_get_accessible_id(zugang, nullptr));
        if (!id.empty())
            baum[id] = Zugang(static_cast<AtspiAccessible*>(g_object_ref(zugang)));
        // A table's cells are no controls of their own.
        const AtspiRole rolle = atspi_accessible_get_role(zugang, nullptr);
        if (rolle == ATSPI_ROLE_TABLE || rolle == ATSPI_ROLE_TREE_TABLE)
            return;
        const gint anzahl = atspi_accessible_get_child_count(zugang, nullptr);
        for (gint i = 0; i < anzahl; ++i) {
            Zugang kind(atspi_accessible_get_child_at_index(zugang, i, nullptr));
            if (kind)
                Sammeln(kind.get());
        }
    }

    Zugang programm;
};

} // namespace

// Right after the start: what each control is about, in its name and
// description, while what the window shows stays as designed; every
// control found by its name, and named with what it shows; the labels that
// go with a control tied to it both ways.
TEST_F(Vorlesen, ControlsSayWhichDirectoryOrListTheyAreAbout)
{
    Starten();
    Baum_Lesen();

    const struct {
        const char* id;
        AtspiRole rolle;
        const char* name;
        const char* beschreibung;
        const char* beschriftung;   // as shown, and as its text interface has it
        std::vector<std::string> labels;   // in the order they are read out
    } faelle[] = {
        {"Button_JPG", ATSPI_ROLE_PUSH_BUTTON, "JPG-Verzeichnis wählen", "Wählt das Verzeichnis mit den JPG-Dateien",
         "wählen", {"Label1", "Label_JPG"}},
        {"Button_RAW", ATSPI_ROLE_PUSH_BUTTON, "RAW-Verzeichnis wählen", "Wählt das Verzeichnis mit den RAW-Dateien",
         "wählen", {"Label3", "Label_RAW"}},
        {"ListBox_Loesch", ATSPI_ROLE_TABLE, "Zu löschende Dateien",
         "Ein Doppelklick öffnet die Datei im Bildbetrachter", "", {"Label_Loeschen", "Label_Doppelklick"}},
        // Its name is its caption, so voice control reaches it by what it
        // shows; the description says which end of the name is meant.
        {"CheckBox_ABC", ATSPI_ROLE_CHECK_BOX, "JPG ohne Ziffer am Ende ausschließen",
         "JPG-Dateien, deren Name vor dem Punkt nicht auf eine Ziffer endet, wie Urlaub.jpg, werden weder gezählt "
         "noch zum Löschen angeboten",
         "JPG ohne Ziffer am Ende ausschließen", {}},
    };
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.id);
        const Vorgelesen v = Lesen(f.id);
        EXPECT_EQ(v.rolle, f.rolle) << atspi_role_get_name(v.rolle);
        EXPECT_EQ(v.name, f.name);
        EXPECT_EQ(v.beschreibung, f.beschreibung);
        EXPECT_EQ(v.text, f.beschriftung);
        EXPECT_EQ(Text(f.id), f.beschriftung);
        EXPECT_EQ(Ziele(f.id, ATSPI_RELATION_LABELLED_BY), f.labels);
        for (const std::string& label : f.labels)
            EXPECT_EQ(Ziele(label, ATSPI_RELATION_LABEL_FOR), std::vector<std::string>{f.id}) << label;
    }

    std::string fehler;
    const auto beschreibung = Beschreibung_Lesen(Form1_Beschreibungstext(), fehler);
    ASSERT_TRUE(beschreibung) << fehler;
    // Voice control finds a control by the words it shows: every name
    // holds its control's caption.
    for (const Objektbeschreibung& objekt : beschreibung->objekte) {
        if (!objekt.element)
            continue;
        SCOPED_TRACE(objekt.name);
        ASSERT_EQ(baum.count(objekt.name), 1u);
        if (!objekt.beschriftung.empty()) {
            const std::string gezeigt = Text(objekt.name);
            EXPECT_NE(Lesen(objekt.name).name.find(gezeigt), std::string::npos) << "shown: " << gezeigt;
        }
    }
}

// With both directories chosen and the list shown, the labels a button is
// read out with name the directory it chose, and the list keeps its name
// while rows come and the label above it counts them.
TEST_F(Vorlesen, LabelsReadOutWithAControlFollowTheWindow)
{
    Paare_Anlegen(sandbox, 3, 2);
    Starten();
    Verzeichnis_Waehlen("Button_JPG", jpg, "Label_JPG");
    Verzeichnis_Waehlen("Button_RAW", raw, "Label_RAW");
    Klicken("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([](const Bildschirm& b) { return b.zeilen.size() == 2; }, "the list"));
    Baum_Lesen();

    EXPECT_EQ(Ziele("Button_JPG", ATSPI_RELATION_LABELLED_BY, &Ziel::name),
              (std::vector<std::string>{"Verzeichnis für JPG:", jpg + "/"}));
    EXPECT_EQ(Ziele("Button_RAW", ATSPI_RELATION_LABELLED_BY, &Ziel::name),
              (std::vector<std::string>{"Verzeichnis für RAW", raw + "/"}));
    EXPECT_EQ(Ziele("ListBox_Loesch", ATSPI_RELATION_LABELLED_BY, &Ziel::name),
              (std::vector<std::string>{"Es sind 2 RAW-Dateien zu löschen.", "Dateien mit Doppelklick anzeigen lassen"}));
    const Vorgelesen liste = Lesen("ListBox_Loesch");
    EXPECT_TRUE(liste.sichtbar);
    EXPECT_EQ(liste.name, "Zu löschende Dateien");
    EXPECT_EQ(Lesen("Button_JPG").name, "JPG-Verzeichnis wählen");
}

// A screen reader reads the list's rows as they are shown, a name with a
// line feed as one line, and follows a poll that takes a row away.
TEST_F(Vorlesen, TheListsRowsAreReadOutAsShown)
{
    Paare_Anlegen(sandbox, 4, 1);
    sandbox.Datei("RAW/zwei\nZeilen.CR3");
    Starten();
    Verzeichnis_Waehlen("Button_JPG", jpg, "Label_JPG");
    Verzeichnis_Waehlen("Button_RAW", raw, "Label_RAW");
    Klicken("Button_Anzeigen");
    ASSERT_TRUE(Warten_Bis([](const Bildschirm& b) { return b.zeilen.size() == 2; }, "the list"));
    Baum_Lesen();
    ASSERT_EQ(baum.count("ListBox_Loesch"), 1u);
    const auto vorgelesen = [&] {
        std::vector<std::string> zeilen;
        AtspiTable* tabelle = atspi_accessible_get_table_iface(baum["ListBox_Loesch"].get());
        if (tabelle == nullptr) {
            ADD_FAILURE() << "the list is no table to a screen reader";
            return zeilen;
        }
        const gint anzahl = atspi_table_get_n_rows(tabelle, nullptr);
        for (gint zeile = 0; zeile < anzahl; ++zeile) {
            Zugang zelle(atspi_table_get_accessible_at(tabelle, zeile, 0, nullptr));
            zeilen.push_back(zelle ? Genommen(atspi_accessible_get_name(zelle.get(), nullptr)) : "");
        }
        g_object_unref(tabelle);
        std::sort(zeilen.begin(), zeilen.end());
        return zeilen;
    };
    EXPECT_EQ(vorgelesen(), (std::vector<std::string>{raw + "/IMG_1005.CR3", raw + "/zwei\u240AZeilen.CR3"}));

    ASSERT_EQ(unlink((raw + "/IMG_1005.CR3").c_str()), 0);
    ASSERT_TRUE(Warten_Bis([](const Bildschirm& b) { return b.zeilen.size() == 1; }, "the list after the poll"));
    EXPECT_EQ(vorgelesen(), std::vector<std::string>{raw + "/zwei\u240AZeilen.CR3"});
}
