// The viewer out of the box, along the route of a double click: a program
// named `open` on PATH is used when there is one; otherwise the launcher from
// the program's private directory.  The launcher tested here is the very file
// that gets installed (data/open).  It goes through the real gio to a viewer
// registered as the desktop's default, so what the viewer receives is what a
// user's viewer would; xdg-open and the user's `open` are fakes.  Every fake
// and the viewer record what they receive.  How FindViewer searches PATH is
// tested with the window's own tests.
#include "EnvironmentGuard.h"
#include "FileContents.h"
#include "Sandbox.h"
#include "Viewer.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// Each call leaves one record in $RJL_RECORDS: its own name and then every
// argument, each ended by a NUL byte, renamed into place only when complete.
// Then it stays running while $RJL_HOLD exists, as a viewer stays open.  It
// runs with a PATH that holds only fakes, hence the absolute paths.
const char* const Recorder =
    "#!/bin/sh\n"
    "r=\"$RJL_RECORDS/$$\"\n"
    "{ printf '%s\\0' \"${0##*/}\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$r.part\"\n"
    "/bin/mv \"$r.part\" \"$r\"\n"
    "while [ -n \"$RJL_HOLD\" ] && [ -e \"$RJL_HOLD\" ]; do /bin/sleep 0.05; done\n";

using Record = std::vector<std::string>;

std::vector<Record> OneCall(const char* program, const std::string& file)
{
    return {Record{program, file}};
}

class ViewerFallback : public ::testing::Test {
protected:
    ViewerFallback()
    {
        box.Anlegen({Verz("user"), Verz("desktop"), Verz("gio"), Verz("none"), Verz("private"), Verz("records"),
                     Verz("fotos"), Verz("viewer"), Verz("data"), Verz("data/applications"), Verz("config"),
                     Verz("empty")});
        box.Programm("user/open", Recorder);
        box.Programm("desktop/xdg-open", Recorder);
        box.Programm("viewer/show", Recorder);
        box.Programm("private/open", ReadFile(RJL_LAUNCHER));

        // A directory on PATH with gio and nothing else, so neither xdg-open
        // nor a system `open` can stand in for it.
        gchar* gio = g_find_program_in_path("gio");
        EXPECT_NE(gio, nullptr) << "gio (libglib2.0-bin) is not installed";
        if (gio != nullptr)
            std::filesystem::create_symlink(gio, box.Pfad("gio/gio"));
        g_free(gio);

        // The fake viewer is the desktop's default for whatever type gio
        // finds; without the system's MIME database that is one of these two.
        box.Datei("data/applications/rjl-show.desktop",
                  "[Desktop Entry]\nType=Application\nName=Show\nExec=\"" + box.Pfad("viewer/show") +
                      "\" %f\nMimeType=application/octet-stream;text/plain;\n");
        box.Datei("config/mimeapps.list",
                  "[Default Applications]\napplication/octet-stream=rjl-show.desktop\ntext/plain=rjl-show.desktop\n");

        // Nothing of the machine's desktop may answer in place of the fakes.
        env.Set("XDG_DATA_HOME", box.Pfad("data"));
        env.Set("XDG_DATA_DIRS", box.Pfad("empty"));
        env.Set("XDG_CONFIG_HOME", box.Pfad("config"));
        env.Set("XDG_CONFIG_DIRS", box.Pfad("empty"));
        env.Set("HOME", box.Pfad("empty"));
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS", "XDG_CURRENT_DESKTOP"})
            env.Set(name, std::nullopt);
        env.Set("RJL_RECORDS", box.Pfad("records"));
        env.Set("RJL_HOLD", box.Pfad("hold"));
        env.Set("PATH", std::getenv("PATH") != nullptr ? std::getenv("PATH") : "");
    }

    // Viewers started from now on stay open until Release.
    void Hold() { box.Datei("hold"); }
    void Release() { std::filesystem::remove(box.Pfad("hold")); }

    // The launcher returns before the viewer has recorded, so records are
    // awaited.
    std::vector<Record> AwaitRecords() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<Record> records;
        while ((records = Records()).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return records;
    }

    std::vector<Record> Records() const
    {
        std::vector<Record> records;
        for (const auto& entry : std::filesystem::directory_iterator(box.Pfad("records"))) {
            if (entry.path().extension() == ".part")
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            Record record;
            std::string item;
            while (std::getline(in, item, '\0'))
                record.push_back(item);
            records.push_back(record);
        }
        return records;
    }

    void ForgetRecords() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(box.Pfad("records")))
            std::filesystem::remove(entry.path());
    }

    // What the program does on a double click, with PATH as given.  The
    // program's window is frozen until the viewer command returns, so it
    // must return while the viewer is still open.
    void DoubleClick(const std::string& path_env, const std::string& file)
    {
        env.Set("PATH", path_env);
        const std::string viewer = FindViewer(path_env.c_str(), box.Pfad("private"));
        ASSERT_FALSE(viewer.empty());
        auto run = std::async(std::launch::async, [&] { return RunViewer(viewer, file); });
        const bool returned = run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
        if (!returned)
            Release();
        ASSERT_TRUE(returned) << "the double click waits for the viewer to close";
        ASSERT_TRUE(run.get());
    }

    // Runs the launcher directly; its exit status.
    int LauncherStatus(const std::string& path_env, const std::string& file)
    {
        env.Set("PATH", path_env);
        const std::string launcher = box.Pfad("private/open");
        gchar* argv[] = {const_cast<gchar*>(launcher.c_str()), const_cast<gchar*>(file.c_str()), nullptr};
        gint status = 0;
        EXPECT_TRUE(g_spawn_sync(nullptr, argv, nullptr,
                                 static_cast<GSpawnFlags>(G_SPAWN_STDOUT_TO_DEV_NULL | G_SPAWN_STDERR_TO_DEV_NULL),
                                 nullptr, nullptr, nullptr, nullptr, &status, nullptr));
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // A picture the viewer can be asked to show; gio looks at the file.
    std::string Picture(const std::string& name)
    {
        box.Datei("fotos/" + name, "\xff\xd8\xff\xe0");
        return box.Pfad("fotos/" + name);
    }

    Sandbox box;
    EnvironmentGuard env;
};

struct Name {
    const char* name;
    std::string file;
};

// Names that a generic xdg-open, running them through echo, turns into
// another file's name or into nothing, and names a shell would split.
const Name HostileNames[] = {
    {"backslash_c", "IMG_5.jpg\\cX1.jpg"},
    {"backslash_backslash_n", "a\\\\n1.jpg"},
    {"backslash_escapes", "\\t\\0101\\x41.jpg"},
    {"blank_and_apostrophe", "Tom's Bild 1.jpg"},
    {"shell_syntax", "$(touch x) `id` \"q\" *;|&.jpg"},
    {"newline_and_tab", "a\nb\tc.jpg"},
    {"not_utf8", "\xe4\xf6.jpg"},
    {"percent_and_uri", "file:%41%2F.jpg"},
    {"option_like", "--help.jpg"},
};

TEST_F(ViewerFallback, GioHandsTheViewerEveryNameExactlyAndTheClickReturnsAtOnce)
{
    for (const Name& n : HostileNames) {
        ForgetRecords();
        const std::string file = Picture(n.file);
        Hold();
        ASSERT_NO_FATAL_FAILURE(DoubleClick(box.Pfad("gio"), file)) << n.name;
        EXPECT_EQ(AwaitRecords(), OneCall("show", file)) << n.name;
        Release();
    }
}

TEST_F(ViewerFallback, RelativeNamesAreTakenInTheWorkingDirectory)
{
    // A relative name with a colon would be a URI to gio, one with a
    // leading dash an option to xdg-open.
    char old_cwd[PATH_MAX];
    ASSERT_NE(getcwd(old_cwd, sizeof old_cwd), nullptr);
    const std::string fotos = std::filesystem::canonical(box.Pfad("fotos"));
    ASSERT_EQ(chdir(fotos.c_str()), 0);
    for (const char* path_env : {"gio", "desktop"})
        for (const char* name : {"x:y.jpg", "-n.jpg"}) {
            ForgetRecords();
            Picture(name);
            EXPECT_EQ(LauncherStatus(box.Pfad(path_env), name), 0) << path_env << " " << name;
            EXPECT_EQ(AwaitRecords(), OneCall(path_env == std::string("gio") ? "show" : "xdg-open", fotos + "/" + name))
                << path_env << " " << name;
        }
    ASSERT_EQ(chdir(old_cwd), 0);
}

TEST_F(ViewerFallback, StatusSaysWhetherGioStartedAViewer)
{
    const std::string file = Picture("IMG_0815.jpg");
    EXPECT_EQ(LauncherStatus(box.Pfad("gio"), file), 0);
    EXPECT_EQ(AwaitRecords(), OneCall("show", file));

    ForgetRecords();
    std::filesystem::remove(box.Pfad("config/mimeapps.list"));
    std::filesystem::remove(box.Pfad("data/applications/rjl-show.desktop"));
    EXPECT_NE(LauncherStatus(box.Pfad("gio"), file), 0) << "no viewer is registered for the file";
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(Records().empty());
}

TEST_F(ViewerFallback, WithoutGioXdgOpenGetsTheNameAsItsOneArgument)
{
    for (const Name& n : HostileNames) {
        ForgetRecords();
        const std::string file = "/fotos/" + n.file;
        ASSERT_NO_FATAL_FAILURE(DoubleClick(box.Pfad("desktop"), file)) << n.name;
        EXPECT_EQ(AwaitRecords(), OneCall("xdg-open", file)) << n.name;
    }
}

TEST_F(ViewerFallback, WithoutGioTheStatusIsXdgOpensUnlessItKeepsTheViewerInTheForeground)
{
    struct Case {
        const char* name;
        const char* xdg_open;   // the fake's script, or none on PATH
        int expected;
    };
    const Case cases[] = {
        {"hands_off_to_a_viewer", "#!/bin/sh\nexit 0\n", 0},
        {"finds_no_viewer", "#!/bin/sh\nexit 3\n", 3},
        {"shows_in_the_foreground", Recorder, 0},
        {"missing", nullptr, 127},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(box.Pfad("desktop/xdg-open"));
        if (c.xdg_open != nullptr)
            box.Programm("desktop/xdg-open", c.xdg_open);
        Hold();
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(LauncherStatus(box.Pfad("desktop"), "/fotos/IMG_0815.jpg"), c.expected) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5))
            << c.name << ": the launcher waits for the viewer to close";
        Release();
    }
}

TEST_F(ViewerFallback, UsersOpenGetsThePathAndTheLauncherStaysOut)
{
    ASSERT_NO_FATAL_FAILURE(DoubleClick(box.Pfad("user") + ":" + box.Pfad("gio"), "/fotos/Tom's Bild 1.CR3"));
    // The user's open has ended when the double click returns.
    EXPECT_EQ(Records(), OneCall("open", "/fotos/Tom's Bild 1.CR3"));
}

TEST_F(ViewerFallback, LauncherRefusesAnythingButOneNonEmptyArgument)
{
    env.Set("PATH", box.Pfad("gio"));
    const std::string launcher = box.Pfad("private/open");
    const std::vector<std::vector<std::string>> refused = {{}, {"/a.jpg", "/b.jpg"}, {""}};
    for (const auto& arguments : refused) {
        std::vector<char*> argv{const_cast<char*>(launcher.c_str())};
        for (const auto& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        gchar* err = nullptr;
        gint status = 0;
        ASSERT_TRUE(g_spawn_sync(nullptr, argv.data(), nullptr, G_SPAWN_STDOUT_TO_DEV_NULL, nullptr, nullptr,
                                 nullptr, &err, &status, nullptr));
        const std::string message = err != nullptr ? err : "";
        g_free(err);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << arguments.size() << " arguments";
        EXPECT_NE(message.find("Aufruf: open DATEI"), std::string::npos) << message;
    }
    // A refused call starts nothing, not even in the background: after a
    // later accepted call the viewer has been started once, for that one.
    const std::string file = Picture("ok.jpg");
    ASSERT_NO_FATAL_FAILURE(DoubleClick(box.Pfad("gio"), file));
    EXPECT_EQ(AwaitRecords(), OneCall("show", file));
}

} // namespace
