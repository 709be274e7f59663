// Where the real game keeps its files, and that two games never share one data folder.
#include "GameProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using testsupport::RunGame;
using testsupport::RunResult;
using testsupport::RunShell;

// A file that cannot be opened yields an empty string, so a missing log fails the search in the
// test instead of throwing.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// is_empty throws when the folder does not exist, so the folder has to be made before it is asked
// about.
bool Empty(const fs::path& dir) { return fs::is_empty(dir); }

// The search resumes one character after the last match, so overlapping matches count too: "aa"
// occurs twice in "aaa".
int Count(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(DataFolderTest, ASecondGameOnTheSameDataFolderSaysSoAndLeavesTheFirstAlone) {
    testsupport::TempDir dir;
    const std::string bin = STORMCAPE_BINARY;
    const std::string d = dir.path().string();
    // The first runs until killed; the second starts once the first has loaded its scene.
    std::string cmd = "sh -c '\"" + bin + "\" --headless --seconds 100000 --data-dir \"" + d +
                      "\" >/dev/null 2>&1 & p=$!; n=0; until grep -q Loaded \"" + d +
                      "/stormcape.log\" 2>/dev/null || [ $n -ge 300 ]; do sleep 0.1; n=$((n+1)); done; \"" + bin +
                      "\" --headless --seconds 1 --data-dir \"" + d + "\"; echo second=$?; kill $p; wait $p'";
    // The first game's output goes to /dev/null, so of the two games only the second can put text
    // into r.output. The polling loop gives up after 300 sleeps of 0.1 s, about 30 s. The final
    // wait returns once the killed first game has ended, which the run on the freed folder below
    // relies on.
    RunResult r = RunShell(cmd + " 2>&1");
    EXPECT_NE(r.output.find("second=6"), std::string::npos) << r.output;
    // Exactly one: a message printed twice fails as well as a missing one.
    EXPECT_EQ(Count(r.output, "another Stormcape is already running with the data folder " + d), 1) << r.output;
    EXPECT_EQ(r.output.find("stopped after"), std::string::npos) << "the second must not run: " << r.output;
    // Nor truncate the first one's log.
    EXPECT_NE(ReadAll(dir.path() / "stormcape.log").find("Loaded scene \"0. Splash\""), std::string::npos);

    // Once the first has gone the folder is free again.
    RunResult after = RunGame("--headless --seconds 1 --data-dir '" + d + "'");
    EXPECT_EQ(after.status, 0) << after.output;
}

TEST(DataFolderTest, WithoutHomeTheGameUsesTheXdgFoldersOrRefusesNeverTheSharedTemporaryFolder) {
    testsupport::TempDir dir;
    const fs::path tmp = dir.path() / "tmp";
    fs::create_directories(tmp);
    // TMPDIR points into the test's own folder, so a fallback to the temporary folder would leave
    // files in tmp, where the checks see them.
    const std::string noHome =
        "env -u HOME -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME TMPDIR='" + tmp.string() + "'";
    RunResult refused = RunGame("--headless --seconds 1", noHome);
    EXPECT_EQ(refused.status, 2) << refused.output;
    EXPECT_NE(refused.output.find("HOME is not set"), std::string::npos) << refused.output;
    EXPECT_TRUE(Empty(tmp)) << "nothing may be written to the shared temporary folder";

    const fs::path xdg = dir.path() / "xdg";
    // HOME stays unset here, so the three XDG variables alone must be enough for a normal run.
    RunResult withXdg = RunGame("--headless --seconds 1", noHome + " XDG_DATA_HOME='" + (xdg / "data").string() +
                                                              "' XDG_CONFIG_HOME='" + (xdg / "config").string() +
                                                              "' XDG_CACHE_HOME='" + (xdg / "cache").string() + "'");
    EXPECT_EQ(withXdg.status, 0) << withXdg.output;
    EXPECT_TRUE(fs::exists(xdg / "data" / "stormcape" / "stormcape.log"));
    EXPECT_TRUE(fs::is_directory(xdg / "config" / "stormcape"));
    EXPECT_TRUE(Empty(tmp));
}

TEST(DataFolderTest, AnEmptyDataDirIsAnErrorNotThePlayersRealProfile) {
    testsupport::TempDir dir;
    // HOME is the test's own folder, so a run that fell back to the default profile would leave
    // something there for the last check to find.
    const std::string home = "HOME='" + dir.path().string() + "' XDG_DATA_HOME= XDG_CONFIG_HOME= XDG_CACHE_HOME=";
    RunResult r = RunGame("--headless --seconds 1 --data-dir ''", home);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_NE(r.output.find("--data-dir needs a folder name"), std::string::npos) << r.output;
    EXPECT_TRUE(Empty(dir.path())) << "nothing was written under HOME";
}

}  // namespace
