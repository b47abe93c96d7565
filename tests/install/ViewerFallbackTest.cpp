// The viewer out of the box, along the route of a double click: a program
// named `open` on PATH is used when there is one; otherwise the launcher from
// the program's private directory, which hands the file to xdg-open.  The
// launcher tested here is the very file that gets installed (data/open); the
// xdg-open and the user's `open` are fakes that record what they receive.
// How Find_Viewer searches PATH is tested with the window's own tests.
#include "Sandbox.h"
#include "Viewer.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

// Each call leaves one record in $RJL_RECORDS: its own name and then every
// argument, each ended by a NUL byte, renamed into place only when complete.
// It runs with a PATH that holds only the fakes, hence the absolute mv.
const char* const Recorder =
    "#!/bin/sh\n"
    "r=\"$RJL_RECORDS/$$\"\n"
    "{ printf '%s\\0' \"${0##*/}\"; for a in \"$@\"; do printf '%s\\0' \"$a\"; done; } > \"$r.part\"\n"
    "exec /bin/mv \"$r.part\" \"$r\"\n";

using Record = std::vector<std::string>;

// The records one call of `program` with `file` leaves behind.
std::vector<Record> One_Call(const char* program, const std::string& file)
{
    return {Record{program, file}};
}

class ViewerFallback : public ::testing::Test {
protected:
    ViewerFallback()
    {
        box.Anlegen({Verz("user"), Verz("desktop"), Verz("private"), Verz("empty"), Verz("records")});
        Executable("user/open", Recorder);
        Executable("desktop/xdg-open", Recorder);
        std::ifstream launcher(RJL_LAUNCHER, std::ios::binary);
        Executable("private/open", std::string(std::istreambuf_iterator<char>(launcher), {}));
        records_ = box.Pfad("records");
        setenv("RJL_RECORDS", records_.c_str(), 1);
    }

    void Executable(const std::string& relative, const std::string& text)
    {
        box.Datei(relative, text);
        box.Rechte(relative, 0755);
    }

    // The launcher returns before xdg-open has run, so records are awaited.
    std::vector<Record> Await_Records() const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::vector<Record> records;
        while ((records = Records()).empty() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return records;
    }

    std::vector<Record> Records() const
    {
        std::vector<Record> records;
        for (const auto& entry : std::filesystem::directory_iterator(records_)) {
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

    void Forget_Records() const
    {
        for (const auto& entry : std::filesystem::directory_iterator(records_))
            std::filesystem::remove(entry.path());
    }

    // What the program does on a double click, with PATH as given.
    void Double_Click(const std::string& path_env, const std::string& file)
    {
        setenv("PATH", path_env.c_str(), 1);
        const std::string viewer = Find_Viewer(path_env.c_str(), box.Pfad("private"));
        ASSERT_FALSE(viewer.empty());
        ASSERT_TRUE(Run_Viewer(viewer, file));
    }

    Sandbox box;

private:
    std::string records_;
};

class SavedPath {
public:
    SavedPath() : saved_(std::getenv("PATH") != nullptr ? std::getenv("PATH") : "") {}
    ~SavedPath() { setenv("PATH", saved_.c_str(), 1); }
    SavedPath(const SavedPath&) = delete;
    SavedPath& operator=(const SavedPath&) = delete;

private:
    std::string saved_;
};

TEST_F(ViewerFallback, LauncherHandsThePathToXdgOpenAsItsOneArgument)
{
    SavedPath saved;
    struct Case {
        const char* name;
        std::string file;
        std::string expected;
    };
    const Case cases[] = {
        {"blank_and_apostrophe", "/fotos/Tom's Bild 1.CR3", "/fotos/Tom's Bild 1.CR3"},
        {"shell_syntax", "/fotos/$(touch x) `id` \"q\" *;|&.CR3", "/fotos/$(touch x) `id` \"q\" *;|&.CR3"},
        {"newline_and_tab", "/fotos/a\nb\tc.CR3", "/fotos/a\nb\tc.CR3"},
        {"not_utf8", "/fotos/\xe4\xf6.CR3", "/fotos/\xe4\xf6.CR3"},
        {"option_like_absolute", "/-n/--help.CR3", "/-n/--help.CR3"},
        // xdg-open would take a leading '-' as an option of its own.
        {"option_like_relative", "--help", "./--help"},
    };
    for (const Case& c : cases) {
        Forget_Records();
        ASSERT_NO_FATAL_FAILURE(Double_Click(box.Pfad("desktop"), c.file));
        EXPECT_EQ(Await_Records(), One_Call("xdg-open", c.expected)) << c.name;
    }
}

TEST_F(ViewerFallback, UsersOpenGetsThePathAndTheLauncherStaysOut)
{
    SavedPath saved;
    ASSERT_NO_FATAL_FAILURE(Double_Click(box.Pfad("user") + ":" + box.Pfad("desktop"), "/fotos/Tom's Bild 1.CR3"));
    // The user's open has ended when the double click returns.
    EXPECT_EQ(Records(), One_Call("open", "/fotos/Tom's Bild 1.CR3"));
}

TEST_F(ViewerFallback, LauncherRefusesAnythingButOneNonEmptyArgument)
{
    SavedPath saved;
    setenv("PATH", box.Pfad("desktop").c_str(), 1);
    const std::string launcher = box.Pfad("private/open");
    const std::vector<std::vector<std::string>> refused = {{}, {"/a.CR3", "/b.CR3"}, {""}};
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
    // later accepted call xdg-open has been run once, for that one.
    ASSERT_NO_FATAL_FAILURE(Double_Click(box.Pfad("desktop"), "/fotos/ok.CR3"));
    EXPECT_EQ(Await_Records(), One_Call("xdg-open", "/fotos/ok.CR3"));
}

} // namespace
