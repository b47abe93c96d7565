// The viewer is started without a shell: whatever a path holds, `open` gets
// it as its one argument, byte for byte, and nothing else is started. A
// shell anywhere on the way would split at blanks and newlines, expand
// $(...) and backticks, and run what follows ';', '|' or '&&'; each of those
// would leave a marker file in the working directory.

#include "Sandbox.h"
#include "Viewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <future>
#include <iterator>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> Entries(const std::string& dir)
{
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (const dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    return names;
}

struct Case {
    const char* name;
    std::string file;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class HostileViewerPath : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        bin_ = sandbox_.Wurzel() + "/bin";
        work_ = sandbox_.Wurzel() + "/work";
        ASSERT_EQ(mkdir(bin_.c_str(), 0755), 0);
        ASSERT_EQ(mkdir(work_.c_str(), 0755), 0);
        // Records each start (one byte per start) and the arguments of the
        // last one, each followed by a NUL, so any byte of a path survives.
        const std::string open = bin_ + "/open";
        std::ofstream(open) << "#!/bin/sh\n"
                               "printf x >> '" << sandbox_.Wurzel() << "/starts'\n"
                               "printf '%s\\0' \"$@\" > '" << sandbox_.Wurzel() << "/args'\n";
        ASSERT_EQ(chmod(open.c_str(), 0755), 0);
        ASSERT_TRUE(getcwd(old_cwd_, sizeof old_cwd_) != nullptr);
        ASSERT_EQ(chdir(work_.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(old_cwd_), 0); }

    Sandbox sandbox_;
    std::string bin_;
    std::string work_;
    char old_cwd_[4096] = {};
};

TEST_P(HostileViewerPath, OpenGetsExactlyThePathAndNothingElseRuns)
{
    const std::string path = "/fotos/" + GetParam().file;
    const std::string viewer = FindViewer(bin_.c_str(), "");
    ASSERT_EQ(viewer, bin_ + "/open");

    auto run = std::async(std::launch::async, [&] { return RunViewer(viewer, path); });
    ASSERT_EQ(run.wait_for(std::chrono::seconds(30)), std::future_status::ready) << "the viewer launch hangs";
    EXPECT_TRUE(run.get());

    EXPECT_EQ(Read(sandbox_.Wurzel() + "/starts"), "x") << "open must be started exactly once";
    EXPECT_EQ(Read(sandbox_.Wurzel() + "/args"), path + std::string(1, '\0'));
    EXPECT_TRUE(Entries(work_).empty()) << "something else ran in the working directory";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, HostileViewerPath,
    ::testing::Values(Case{"Apostrophe", "Tom's Bild 1.CR3"}, Case{"Blanks", "  leading and trailing blanks  .CR3"},
                      Case{"Quotes", "\"quoted\" 'twice'.CR3"}, Case{"CommandSubstitution", "$(touch dollar).CR3"},
                      Case{"Backticks", "`touch backtick`.CR3"}, Case{"Newlines", "a\ntouch newline\n.CR3"},
                      Case{"Semicolon", "x; touch semicolon.CR3"}, Case{"Pipe", "x | touch pipe.CR3"},
                      Case{"And", "x && touch and.CR3"}, Case{"Redirect", "x > redirect.CR3"},
                      Case{"Expansions", "$HOME ${PATH} ~ *.CR3"}, Case{"Tab", "tab\there.CR3"},
                      Case{"Backslashes", "back\\slash\\n.CR3"}, Case{"BackslashC", "IMG_5.jpg\\cX1.jpg"},
                      Case{"DoubleBackslashN", "a\\\\n1.jpg"}, Case{"DashName", "-n.CR3"},
                      Case{"NotUtf8", "nicht-utf8-\xff\xfe.CR3"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

} // namespace
