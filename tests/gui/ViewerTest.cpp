/*
 * Exercises the lookup and the launch of the viewer against real directories and shell scripts
 * laid out in a Sandbox. The lookup test feeds FindViewer a table of search paths and compares the
 * program it picks. The launch tests go through RunViewerWithDeadline and check the returned bool,
 * one of them also the calls that FakeOpen recorded.
 */
#include "FakeOpen.h"
#include "FileContents.h"
#include "Sandbox.h"
#include "Viewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <sys/stat.h>

namespace {

// RunViewer blocks by design; a hang must fail the test, not the suite.
bool RunViewerWithDeadline(const std::string& viewer, const std::string& datei)
{
    auto lauf = std::async(std::launch::async, [&] { return RunViewer(viewer, datei); });
    if (lauf.wait_for(std::chrono::seconds(30)) != std::future_status::ready) {
        ADD_FAILURE() << "RunViewer did not return within 30 s";
        // A future from std::async joins its thread when destroyed, so returning from here would
        // hang just as RunViewer does; quick_exit ends the process without running that
        // destructor.
        std::quick_exit(1);
    }
    return lauf.get();
}

} // namespace

TEST(FindViewer, TakesTheFirstExecutableOpenOfAbsoluteSearchPathEntries)
{
    Sandbox s;
    s.Anlegen({Verz("leer"), Verz("a"), Verz("b"), Verz("privat"), Verz("nicht_ausfuehrbar"), Verz("verz/open")});
    for (const char* pfad : {"a/open", "b/open", "privat/open"})
        s.Programm(pfad, "#!/bin/sh\nexit 0\n");
    s.Datei("nicht_ausfuehrbar/open", "#!/bin/sh\n");
    const std::string a = s.Pfad("a");
    const std::string b = s.Pfad("b");
    const std::string privat = s.Pfad("privat");
    const std::string keins = s.Pfad("leer");

    const struct {
        const char* fall;
        std::string path;
        std::string privat;
        std::string erwartet;
    } faelle[] = {
        {"first match wins", a + ":" + b, privat, a + "/open"},
        {"trailing slash in entry", a + "/:" + b, privat, a + "/open"},
        {"not executable skipped", s.Pfad("nicht_ausfuehrbar") + ":" + b, privat, b + "/open"},
        {"directory named open skipped", s.Pfad("verz") + ":" + b, privat, b + "/open"},
        {"private fallback", keins, privat, privat + "/open"},
        {"nothing anywhere", keins, keins, ""},
        {"no private dir given", keins, "", ""},
        {"empty entries skipped", "::" + keins, "", ""},
        {"relative entry skipped", "a", "", ""},
    };
    // The relative entry would resolve against the working directory.
    ASSERT_EQ(chdir(s.Wurzel().c_str()), 0);
    for (const auto& f : faelle) {
        SCOPED_TRACE(f.fall);
        EXPECT_EQ(FindViewer(f.path.c_str(), f.privat), f.erwartet);
    }
    // The working directory belongs to the whole process, so step out of the sandbox before it
    // goes out of scope and other tests run.
    ASSERT_EQ(chdir("/"), 0);
}

TEST(RunViewer, PassesThePathAsItsOnlyArgumentWithStdinFromDevNull)
{
    Sandbox s;
    const FakeOpen fake_open(s, "bin");
    // Grows with each name and is compared whole: after the second name exactly two calls must be
    // on record, so a repeated or lost start shows too.
    std::vector<FakeOpen::Call> erwartet;
    for (const std::string name : {"Tom's Bild 1.CR3", "a\"b $(x) `y` ;*.CR3", "nicht-utf8-\xff\xfe.CR3"}) {
        SCOPED_TRACE(name);
        const std::string datei = s.Pfad(name);
        EXPECT_TRUE(RunViewerWithDeadline(fake_open.Program(), datei));
        erwartet.push_back({{datei}, "/dev/null"});
        EXPECT_EQ(fake_open.Calls(), erwartet);
    }
}

TEST(RunViewer, TalkativeChildNeverBlocks)
{
    Sandbox s;
    // Far more than a pipe holds, on both streams, interleaved.
    s.Programm("open", "#!/bin/sh\ni=0; while [ $i -lt 64 ]; do head -c 65536 /dev/zero; head -c 65536 /dev/zero >&2; "
                       "i=$((i+1)); done\n");
    // 64 rounds of 65536 bytes make 4 MiB per stream; if nobody took the output, the script would
    // stay blocked in head.
    EXPECT_TRUE(RunViewerWithDeadline(s.Pfad("open"), "/x.CR3"));
}

// A launcher that leaves a viewer running with the pipes still open returns at
// once; waiting for the pipes to close would freeze the window until the
// viewer is closed.
TEST(RunViewer, ReturnsWhenTheLauncherExitsEvenIfItsViewerKeepsThePipes)
{
    Sandbox s;
    const std::string pid_datei = s.Pfad("viewer.pid");
    s.Programm("open", "#!/bin/sh\nsleep 60 & echo $! > '" + pid_datei + "'\n");
    EXPECT_TRUE(RunViewerWithDeadline(s.Pfad("open"), "/x.CR3"));
    // The shell writes the pid before it exits, so the file is complete once the launcher has
    // ended. The check for empty comes first because stoi throws on an empty string.
    const std::string pid = ReadFile(pid_datei);
    ASSERT_FALSE(pid.empty());
    kill(std::stoi(pid), SIGTERM);
}

TEST(RunViewer, MissingViewerIsReportedAsNotStarted)
{
    Sandbox s;
    EXPECT_FALSE(RunViewerWithDeadline(s.Pfad("gibt-es-nicht/open"), "/x.CR3"));
}
