/*
 * Drives a spawned program from outside and reads back what it shows. Starten launches it with a
 * GTK module that keeps rewriting the file `zustand`; Warten_Bis parses that file through
 * Bildschirm_Lesen into `bild` until a condition holds. Klicken, Fokus and Verzeichnis_Waehlen
 * wait this way before they send input through Xdotool, so `bild` is the snapshot of the last poll
 * and not the present screen. SetUp must have set the paths before Starten runs, and TearDown
 * kills a program whose end Ende_Abwarten has not collected.
 */
#include "Fernsteuerung.h"

#include "FileContents.h"

#include <glib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

// An empty field in the middle is kept, but an empty one at the end yields nothing: "a\t\tb" gives
// three fields, "a\t" only one. Callers must therefore check the size before they read a last
// field that may be empty.
std::vector<std::string> Felder(const std::string& zeile)
{
    std::vector<std::string> felder;
    std::stringstream s(zeile);
    std::string feld;
    while (std::getline(s, feld, '\t'))
        felder.push_back(feld);
    return felder;
}

} // namespace

bool Bildschirm::Fenster_Offen(const std::string& name) const
{
    return std::find(fenster.begin(), fenster.end(), name) != fenster.end();
}

Bildschirm Bildschirm_Lesen(const std::string& pfad)
{
    Bildschirm b;
    std::stringstream inhalt(ReadFile(pfad));
    std::string zeile;
    while (std::getline(inhalt, zeile)) {
        const std::vector<std::string> f = Felder(zeile);
        if (f.empty())
            continue;
        // The caption comes last, so a control without one arrives as six fields and gets an empty
        // text. Shorter lines are ignored.
        if (f[0] == "steuer" && f.size() >= 6)
            b.steuer[f[1]] = Steuer{f[2] == "1", f[3] == "1", std::stoi(f[4]), std::stoi(f[5]), f.size() > 6 ? f[6] : ""};
        else if (f[0] == "zeile" && f.size() >= 3)
            b.zeilen.push_back(Zeile{std::stoi(f[1]), std::stoi(f[2]), f.size() > 3 ? f[3] : ""});
        else if (f[0] == "fenster" && f.size() >= 4) {
            b.fenster.push_back(f[1]);
            b.fenster_id[f[1]] = f[3];
            if (f.size() > 4 && f[4] == "1")
                b.mit_tastatur = f[1];
        }
        else if (f[0] == "meldung" && f.size() >= 3)
            b.meldungen.emplace_back(f[1], f[2]);
        else if (f[0] == "ordner") {
            b.waehler_fokus = f.size() > 2 ? f[2] : "";
            b.waehler_text = f.size() > 3 ? f[3] : "";
        }
    }
    return b;
}

// Returns once xdotool has ended; the program under test may not have handled the input yet, so
// callers wait for its effect.
void Xdotool(const std::vector<std::string>& argumente)
{
    // Borrows the strings of `argumente`, which outlive the synchronous call; the closing null
    // ends the list for GLib.
    std::vector<gchar*> argv{const_cast<gchar*>("xdotool")};
    for (const std::string& a : argumente)
        argv.push_back(const_cast<gchar*>(a.c_str()));
    argv.push_back(nullptr);
    gint status = 0;
    GError* fehler = nullptr;
    const gboolean gestartet = g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_SEARCH_PATH, nullptr, nullptr,
                                            nullptr, nullptr, &status, &fehler);
    ASSERT_TRUE(gestartet) << (fehler ? fehler->message : "");
    EXPECT_TRUE(g_spawn_check_wait_status(status, nullptr)) << "xdotool failed";
}


void EndeZuEnde::SetUp()
{
    jpg = sandbox.Pfad("JPG");
    raw = sandbox.Pfad("RAW");
    sandbox.Anlegen({Verz("JPG"), Verz("RAW")});
    zustand = sandbox.Pfad("bildschirm");
    fehlerausgabe = sandbox.Pfad("stderr");
}

void EndeZuEnde::TearDown()
{
    // pid is 0 when nothing was started or the end was already collected; kill with 0 would hit
    // the test's own process group.
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

void EndeZuEnde::Starten()
{
    unlink(zustand.c_str());   // what an earlier run showed
    std::vector<std::string> umgebung;
    // Drops variables that are set anew below, because two entries of one name would leave open
    // which one the program reads. strcspn cuts "HOME=/root" down to "HOME" for the lookup.
    for (char** e = environ; *e != nullptr; ++e)
        if (!g_str_has_prefix(*e, "PATH=") && !g_str_has_prefix(*e, "GTK_MODULES=") &&
            !g_str_has_prefix(*e, "ASAN_OPTIONS=") &&
            weitere_umgebung.count(std::string(*e, std::strcspn(*e, "="))) == 0)
            umgebung.emplace_back(*e);
    for (const auto& [name, wert] : weitere_umgebung)
        umgebung.push_back(name + "=" + wert);
    // In the sanitizer build the program is checked for every other
    // fault, but not for leaks: its toolkit blocks reach the leak checker
    // through frames it cannot unwind from a spawned process, so no
    // suppression can tell them from ours. A whole window session is
    // checked for leaks in-process, with full stacks, by the leak test.
    if (const char* asan = getenv("ASAN_OPTIONS"))
        umgebung.push_back(std::string("ASAN_OPTIONS=") + asan + ":detect_leaks=0");
    umgebung.push_back("PATH=" + fake_open.Directory() + ":" + (getenv("PATH") ? getenv("PATH") : "/usr/bin:/bin"));
    std::string module = RJL_ZUSTANDSMODUL;
    for (const std::string& modul : weitere_module)
        module += ":" + modul;
    umgebung.push_back("GTK_MODULES=" + module);
    umgebung.push_back("RJL_ZUSTAND=" + zustand);
    // Holds pointers into the strings of `umgebung`, so it is filled only after the last
    // push_back; a later one could move them.
    std::vector<char*> envp;
    for (std::string& e : umgebung)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t aktionen;
    posix_spawn_file_actions_init(&aktionen);
    posix_spawn_file_actions_addopen(&aktionen, 2, fehlerausgabe.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    char* argv[] = {const_cast<char*>(RJL_PROGRAMM), nullptr};
    // posix_spawn returns the error number itself, 0 for success, and stores the pid that TearDown
    // and Ende_Abwarten need.
    ASSERT_EQ(posix_spawn(&pid, RJL_PROGRAMM, &aktionen, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&aktionen);
    ASSERT_TRUE(Warten_Bis([](const Bildschirm& b) { return b.steuer.count("Button_JPG") > 0; }, "the window"));
}

// On true, `bild` is the very snapshot that met the condition; after a timeout it holds the last
// one read. With `melden` false a timeout is no test failure, which lets a caller try again.
bool EndeZuEnde::Warten_Bis(const std::function<bool(const Bildschirm&)>& bedingung, const std::string& was,
                            double sekunden, bool melden)
{
    const auto frist = std::chrono::steady_clock::now() + std::chrono::duration<double>(sekunden);
    while (std::chrono::steady_clock::now() < frist) {
        bild = Bildschirm_Lesen(zustand);
        if (bedingung(bild))
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (melden)
        ADD_FAILURE() << "gave up waiting after " << sekunden << " s for: " << was;
    return false;
}

// Polls with WNOHANG so that a hanging program cannot block the test. Death by a signal also gives
// -1; after a timeout pid stays set and TearDown does the killing.
int EndeZuEnde::Ende_Abwarten()
{
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < frist) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // The process is reaped and its number may be given to another one, so TearDown must
            // not signal it.
            pid = 0;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ADD_FAILURE() << "the program did not end within 10 s";
    return -1;
}

void EndeZuEnde::Klicken(const std::string& name)
{
    ASSERT_TRUE(Warten_Bis([&](const Bildschirm& b) {
        const auto s = b.steuer.find(name);
        return s != b.steuer.end() && s->second.sichtbar && s->second.aktiv;
    }, name + " clickable"));
    // Present for certain, since the wait above accepted this same snapshot. An unmapped control
    // is reported at 0,0, hence the wait for `sichtbar`.
    const Steuer& s = bild.steuer.at(name);
    Xdotool({"mousemove", std::to_string(s.x), std::to_string(s.y), "click", "1"});
}

std::string EndeZuEnde::Fenster_Id(const std::string& name) const
{
    const auto id = bild.fenster_id.find(name);
    return id != bild.fenster_id.end() ? id->second : "";
}

void EndeZuEnde::Fokus(const std::string& fenster)
{
    ASSERT_TRUE(Warten_Bis([&](const Bildschirm& b) { return b.Fenster_Offen(fenster); }, fenster));
    Xdotool({"windowfocus", "--sync", Fenster_Id(fenster)});
    // xdotool's own --sync is not enough: keys may follow only once the program itself reports the
    // focus.
    ASSERT_TRUE(Warten_Bis([&](const Bildschirm& b) { return b.mit_tastatur == fenster; }, fenster + " focused"));
}

void EndeZuEnde::Verzeichnis_Waehlen(const std::string& knopf, const std::string& verzeichnis, const std::string& label)
{
    Klicken(knopf);
    Fokus("SelectDirectoryDialog1");
    // A '/' that arrives while the chooser is still settling is dropped;
    // pressing it again is what a user would do too.
    const auto frist = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool offen = false;
    while (!offen && std::chrono::steady_clock::now() < frist) {
        Xdotool({"key", "slash"});
        // Waits one second for each slash without reporting a failure, so about ten tries fit into
        // the time limit.
        offen = Warten_Bis([](const Bildschirm& b) { return b.waehler_fokus == "GtkFileChooserEntry"; },
                           "the location entry", 1, false);
    }
    ASSERT_TRUE(offen) << "the location entry never opened";
    Xdotool({"key", "ctrl+a"});
    Xdotool({"type", "--delay", "5", verzeichnis + "/"});
    // Return must not be sent before the whole path has arrived, or a shorter one would be
    // confirmed.
    ASSERT_TRUE(Warten_Bis([&](const Bildschirm& b) { return b.waehler_text == verzeichnis + "/"; },
                           "the path typed"));
    Xdotool({"key", "Return"});
    ASSERT_TRUE(Warten_Bis([&](const Bildschirm& b) {
        return !b.Fenster_Offen("SelectDirectoryDialog1") && b.steuer.at(label).text == verzeichnis + "/";
    }, verzeichnis + " chosen"));
}
