// The viewer is started without a shell: whatever a path holds, `open` gets
// it as its one argument, byte for byte, and nothing else is started. A
// shell anywhere on the way would split at blanks and newlines, expand
// $(...) and backticks, and run what follows ';', '|' or '&&'; each of those
// would leave a marker file in the working directory.

#include "FakeOpen.h"
#include "HostileNames.h"
#include "Sandbox.h"
#include "Viewer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <future>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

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

class HostileViewerPath : public ::testing::TestWithParam<HostileName> {
protected:
    void SetUp() override
    {
        sandbox_.Anlegen(Verz("work"));
        ASSERT_TRUE(getcwd(old_cwd_, sizeof old_cwd_) != nullptr);
        ASSERT_EQ(chdir(work_.c_str()), 0);
    }
    void TearDown() override { ASSERT_EQ(chdir(old_cwd_), 0); }

    Sandbox sandbox_;
    const FakeOpen open_{sandbox_, "bin"};
    const std::string bin_ = open_.Directory();
    const std::string work_ = sandbox_.Pfad("work");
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

    EXPECT_EQ(open_.Calls(), (std::vector<FakeOpen::Call>{{{path}, "/dev/null"}}))
        << "open must be started exactly once, with the path as its one argument";
    EXPECT_TRUE(Entries(work_).empty()) << "something else ran in the working directory";
}

INSTANTIATE_TEST_SUITE_P(Paths, HostileViewerPath, ::testing::ValuesIn(HostileNames()),
                         [](const ::testing::TestParamInfo<HostileName>& info) { return std::string(info.param.label); });

} // namespace
