/*
 * Exercises the integer preference store against real files, giving each test its own temporary
 * folder and capturing the store's log lines. Tests change values through one store object, save,
 * and then look at the result from outside: raw bytes, an independent JSON parse, or a second
 * store opened on the same path. The early tests cover plain reading, writing and failed saves,
 * the middle ones the backup and the handling of damaged files. The last two interrupt saves,
 * first with injected errors and then by killing a child process, and require that one whole state
 * survives. Opening already does work on disk, such as setting a damaged file aside, so when a
 * store is constructed matters throughout.
 */
#include "platform/prefs/Prefs.h"

#include "platform/prefs/AtomicFile.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Values = std::map<std::string, int32_t>;

// A missing file and an empty one both give an empty string, so a test that cares about the
// difference has to ask fs::exists as well.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The assertion is fatal only inside this helper: it returns from here, and the calling test
// carries on with the failure recorded.
void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << p;
}

// Reads the file the way any other tool would, without going through the store.
Values ParseFile(const fs::path& p) {
    // Invalid JSON makes parse throw, and a value that is not a number makes get throw. Callers
    // reading a file that might be torn therefore wrap the call in ASSERT_NO_THROW.
    nlohmann::json doc = nlohmann::json::parse(ReadBytes(p));
    EXPECT_TRUE(doc.is_object()) << p;
    Values out;
    for (const auto& [k, v] : doc.items()) out[k] = v.get<int32_t>();
    return out;
}

// Returns bare file names, which callers join to the folder again. Directory order is unspecified,
// so no caller may depend on which name comes first.
std::vector<std::string> NamesStartingWith(const fs::path& dir, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        // Searching backwards from position 0 can match only at the very start, which makes this a
        // prefix test.
        if (name.rfind(prefix, 0) == 0) names.push_back(name);
    }
    return names;
}

// The log sink belongs to the class eng::Prefs, not to one store, so every store a test opens in
// this process reports into the same log vector.
class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "stormcape-prefs-XXXXXX").string();
        // mkdtemp replaces the six X characters in place and creates the folder, so it needs the
        // string's own writable buffer. A fatal failure here keeps the test body from running.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir = tmpl;
        file = dir / "prefs.json";
        backup = dir / "prefs.json.bak";
        eng::Prefs::SetLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to be detached before the fixture is
        // destroyed.
        eng::Prefs::SetLogSink(nullptr);
        // With an error code remove_all reports trouble instead of throwing, so a failed cleanup
        // does not fail the test.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir, file, backup;
    // One element per call of the sink. Tests count elements to prove that an event was reported
    // exactly once, or not at all.
    std::vector<std::string> log;
};

TEST_F(PrefsTest, MissingFileStartsEmptyQuietlyAndIsNotCreatedUntilSomethingChanges) {
    eng::Prefs p(file);
    EXPECT_EQ(p.Path(), file);
    EXPECT_TRUE(p.Snapshot().empty());
    EXPECT_FALSE(p.Dirty());
    EXPECT_EQ(p.GetInt("volume", 7), 7);
    EXPECT_FALSE(p.HasKey("volume"));
    // Saving with nothing changed counts as success and still leaves no file behind.
    EXPECT_TRUE(p.Save());
    EXPECT_FALSE(fs::exists(file));
    // The streamed log.front() is evaluated only when the check fails, and then the log has a
    // first line to show.
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(PrefsTest, WriteReadOverwriteAndReopen) {
    // Extremes catch range checks that are off by one when the file is read back.
    const Values first = {{"zero", 0},
                          {"one", 1},
                          {"minus", -1},
                          {"max", std::numeric_limits<int32_t>::max()},
                          {"min", std::numeric_limits<int32_t>::min()},
                          {"", 5},
                          {"with space \"q\"", 9}};
    Values expected;
    {
        eng::Prefs p(file);
        for (const auto& [k, v] : first) {
            // No stored value equals 123, so getting it back proves that the key is absent and the
            // default was used.
            EXPECT_EQ(p.GetInt(k, 123), 123) << k;
            p.SetInt(k, v);
            EXPECT_TRUE(p.HasKey(k)) << k;
            EXPECT_EQ(p.GetInt(k, 123), v) << k;
        }
        EXPECT_TRUE(p.Dirty());
        ASSERT_TRUE(p.Save());
        EXPECT_FALSE(p.Dirty());
        EXPECT_EQ(ParseFile(file), first);

        p.SetInt("one", -42);
        EXPECT_EQ(p.GetInt("one", 0), -42);
        p.DeleteKey("minus");
        EXPECT_FALSE(p.HasKey("minus"));
        EXPECT_EQ(p.GetInt("minus", 77), 77);
        // The second save has to drop the deleted key from the file too; the reopened store below
        // would otherwise bring "minus" back.
        ASSERT_TRUE(p.Save());
        expected = first;
        expected["one"] = -42;
        expected.erase("minus");
        EXPECT_EQ(p.Snapshot(), expected);
    }
    // The first store is gone by now, so whatever this one knows came from the file.
    eng::Prefs reopened(file);
    EXPECT_EQ(reopened.Snapshot(), expected);
    EXPECT_FALSE(reopened.Dirty());
    EXPECT_TRUE(log.empty()) << log.front();
}

TEST_F(PrefsTest, DeleteAllForgetsEveryKeyAndSavesAnEmptyObject) {
    {
        eng::Prefs p(file);
        for (int i = 0; i < 10; ++i) p.SetInt("k" + std::to_string(i), i + 1);
        ASSERT_TRUE(p.Save());
    }
    eng::Prefs p(file);
    // The keys to delete were loaded from disk, not set in this object, so DeleteAll must also
    // cover values it inherited.
    ASSERT_EQ(p.Snapshot().size(), 10u);
    p.DeleteAll();
    EXPECT_TRUE(p.Dirty());
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(p.HasKey("k" + std::to_string(i)));
        // Stored values run from 1 to 10, so -5 can only be the default.
        EXPECT_EQ(p.GetInt("k" + std::to_string(i), -5), -5);
    }
    ASSERT_TRUE(p.Save());
    EXPECT_TRUE(ParseFile(file).empty());
    EXPECT_TRUE(eng::Prefs(file).Snapshot().empty());
}

TEST_F(PrefsTest, SaveCreatesMissingFolders) {
    // None of a, b and c exists yet. Opening a store there must work, and Save has to create the
    // whole chain before it can write.
    const fs::path deep = dir / "a" / "b" / "c" / "prefs.json";
    {
        eng::Prefs p(deep);
        p.SetInt("x", 3);
        ASSERT_TRUE(p.Save());
    }
    EXPECT_EQ(eng::Prefs(deep).GetInt("x", 0), 3);
}

TEST_F(PrefsTest, FailedSaveIsLoggedOnceAndKeepsChangesForRetry) {
    // Both fail even when the tests run as root. The second fails at the rename, after a new
    // temporary file was written on each attempt.
    struct Case {
        const char* name;
        fs::path target;
        // A plain function pointer is enough because the lambdas below capture nothing; the test
        // folder is handed in as the argument.
        void (*block)(const fs::path& dir);
    };
    const Case cases[] = {
        {"folder is a file", dir / "blocker" / "prefs.json", [](const fs::path& d) { WriteBytes(d / "blocker", "x"); }},
        {"target is a folder", dir / "taken" / "prefs.json",
         [](const fs::path& d) { fs::create_directories(d / "taken" / "prefs.json" / "inside"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        // The store opens before the obstacle is put in place, so it sees an ordinary missing file
        // and the one log line can only come from Save.
        eng::Prefs p(c.target);
        c.block(dir);
        p.SetInt("x", 4);
        EXPECT_FALSE(p.Save());
        ASSERT_EQ(log.size(), 1u);
        EXPECT_NE(log[0].find(c.target.string()), std::string::npos) << log[0];
        // A failed save must leave the store dirty with its value intact, or a later retry would
        // have nothing to write.
        EXPECT_TRUE(p.Dirty());
        EXPECT_EQ(p.GetInt("x", 0), 4);
        for (int frame = 0; frame < 5; ++frame) EXPECT_FALSE(p.Save());
        EXPECT_EQ(log.size(), 1u) << "the engine retries every frame; the same failure must not flood the log: "
                                  << log.back();
    }
    // The file standing where a folder was needed must not be removed to make room.
    EXPECT_EQ(ReadBytes(dir / "blocker"), "x");
    EXPECT_TRUE(NamesStartingWith(dir / "taken", "prefs.json.tmp-").empty()) << "failed attempts leave no temp files";
}

TEST_F(PrefsTest, ASymlinkedFileStaysALinkAndTheFileItNamesIsReplaced) {
    // A player who keeps the progress on another disk behind a link keeps it there.
    const fs::path elsewhere = dir / "elsewhere";
    // Renaming a new file over the link would replace the link itself and strand the real file, so
    // the store has to write to the place the link leads to.
    fs::create_directories(elsewhere);
    WriteBytes(elsewhere / "prefs.json", R"({"Score": 5})");
    fs::create_symlink(elsewhere / "prefs.json", file);
    {
        eng::Prefs p(file);
        EXPECT_EQ(p.GetInt("Score", 0), 5);
        p.SetInt("Score", 6);
        ASSERT_TRUE(p.Save());
    }
    // is_symlink looks at the entry itself without following it. Reading through the path would
    // succeed even if the link had become a regular file.
    EXPECT_TRUE(fs::is_symlink(file));
    EXPECT_EQ(ParseFile(elsewhere / "prefs.json"), (Values{{"Score", 6}}));
    // The backup sits beside the link, not beside the file it points to, and holds the bytes from
    // before the save.
    EXPECT_EQ(ReadBytes(backup), R"({"Score": 5})");
    EXPECT_TRUE(log.empty()) << log.front();
}

// Traces volume through two runs. The first run opens at 70 and saves 20, then 30, while the
// backup stays at 70. The second opens at 30 and saves 40, and the backup moves on to 30. Each
// store object counts as one run.
TEST_F(PrefsTest, BackupIsTheGoodFileAsReadAtTheStartOfTheRun) {
    const std::string original = R"({"volume": 70, "music": 1})";
    WriteBytes(file, original);
    {
        eng::Prefs p(file);
        EXPECT_FALSE(fs::exists(backup)) << "opening alone must not write";
        p.SetInt("volume", 20);
        ASSERT_TRUE(p.Save());
        // Compared as bytes, not as values: the backup is the file as it was read, spacing
        // included, not a fresh rendering of the same data.
        EXPECT_EQ(ReadBytes(backup), original);
        p.SetInt("volume", 30);
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(ReadBytes(backup), original) << "the backup is taken once per run, not on every save";
        EXPECT_EQ(ParseFile(file), (Values{{"volume", 30}, {"music", 1}}));
    }
    // Must be read before the second store saves, since that save replaces the file.
    const std::string endOfFirstRun = ReadBytes(file);
    {
        eng::Prefs p(file);
        p.SetInt("volume", 40);
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(ReadBytes(backup), endOfFirstRun);
    }
    EXPECT_TRUE(log.empty()) << log.front();
}

struct DamagedCase {
    const char* name;
    // A std::string rather than a C string, because the content may hold zero bytes. BinaryNoise
    // starts with one and passes its length of 10 explicitly for that reason.
    std::string bytes;
    const char* reason;  // fragment the log line must contain
};

// Several entries sit right at a border. 2147483648 and -2147483649 are one step outside the
// 32-bit range. NestedJustTooDeep puts 64 arrays inside the object, 65 levels in all.
// OverTheSizeCap is valid JSON behind 1048576 spaces, so only its size can condemn it. The names
// become part of the test names and must stay unique and alphanumeric.
const DamagedCase kDamaged[] = {
    {"Garbage", "this is not json at all", "not valid JSON"},
    {"Empty", "", "empty"},
    {"BinaryNoise", std::string("\x00\xff\xfe{\"a\":1}", 10), "not valid JSON"},
    {"Truncated", R"({"volume": 70, "mus)", "truncated"},
    {"TrailingJunk", R"({"volume": 70} and more)", "not valid JSON"},
    {"Array", "[1, 2, 3]", "array"},
    {"TopLevelNumber", "12", "number"},
    {"StringValue", R"({"volume": "70"})", "\"volume\""},
    {"FractionValue", R"({"volume": 0.5})", "not an integer"},
    {"BoolValue", R"({"volume": true})", "not an integer"},
    {"NestedObject", R"({"volume": {"level": 3}})", "not an integer"},
    {"AboveInt32", R"({"ok": 1, "volume": 2147483648})", "32-bit"},
    {"BelowInt32", R"({"volume": -2147483649})", "32-bit"},
    {"HugeNumber", R"({"volume": 99999999999999999999999})", "volume"},
    // Beyond any double: the parser's range error is damage like any other.
    {"BeyondDouble", R"({"Score": 1e400})", "too large"},
    // Deep enough to overflow the stack of anything that walks it recursively.
    {"NestedTooDeep", "{\"volume\": " + std::string(80000, '[') + std::string(80000, ']') + "}", "deep"},
    {"NestedJustTooDeep", "{\"volume\": " + std::string(64, '[') + std::string(64, ']') + "}", "deep"},
    {"HugeStringValue", "{\"volume\": \"" + std::string(500000, 'x') + "\"}", "not an integer"},
    {"OverTheSizeCap", std::string(1u << 20, ' ') + "{}", "too large"},
};

// The bool of the parameter says whether a good backup lies next to the damaged file.
class DamagedFileTest : public PrefsTest, public ::testing::WithParamInterface<std::tuple<DamagedCase, bool>> {};

TEST_P(DamagedFileTest, IsKeptAsideLoggedOnceAndNeverBecomesTheBackup) {
    const auto& [c, withBackup] = GetParam();
    const std::string goodBackup = R"({"volume": 55, "music": 0})";
    const Values backupValues = {{"volume", 55}, {"music", 0}};
    WriteBytes(file, c.bytes);
    if (withBackup) WriteBytes(backup, goodBackup);

    // The whole rescue happens in this constructor: the file is moved aside, the backup is loaded
    // if there is one, and one line is logged. The checks up to the first Save look at that result
    // alone.
    eng::Prefs p(file);

    const auto kept = NamesStartingWith(dir, "prefs.json.damaged-");
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(ReadBytes(dir / kept[0]), c.bytes) << "the damaged copy must hold the original bytes";
    // The damaged file is moved, not copied, so its old name is free for the next save.
    EXPECT_FALSE(fs::exists(file));

    ASSERT_EQ(log.size(), 1u);
    const std::string& line = log[0];
    EXPECT_EQ(line.find('\n'), std::string::npos) << line;
    // HugeStringValue makes the point here: its file exceeds 500000 bytes, and quoting the value
    // in full would swamp the log.
    EXPECT_LT(line.size(), 600u) << "the line quotes at most an excerpt of the file";
    EXPECT_NE(line.find(file.string()), std::string::npos) << line;
    EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    EXPECT_NE(line.find((dir / kept[0]).string()), std::string::npos) << line;

    if (withBackup) {
        EXPECT_NE(line.find(backup.string()), std::string::npos) << line;
        EXPECT_EQ(p.Snapshot(), backupValues);
        // Recovered values must reach the main file, or the next run would start empty.
        EXPECT_TRUE(p.Dirty());
        ASSERT_TRUE(p.Save());
        EXPECT_EQ(ParseFile(file), backupValues);
    } else {
        EXPECT_TRUE(p.Snapshot().empty());
    }

    // A further save must not refresh the backup from what the run itself wrote, nor create one
    // where none existed, since this run never read a good main file.
    p.SetInt("fresh", 1);
    ASSERT_TRUE(p.Save());
    if (withBackup)
        EXPECT_EQ(ReadBytes(backup), goodBackup);
    else
        EXPECT_FALSE(fs::exists(backup));
    EXPECT_EQ(ReadBytes(dir / kept[0]), c.bytes);

    Values expected = withBackup ? backupValues : Values{};
    expected["fresh"] = 1;
    // Drops the damage report, so that the reopened store is shown to find nothing more to
    // complain about.
    log.clear();
    EXPECT_EQ(eng::Prefs(file).Snapshot(), expected);
    EXPECT_TRUE(log.empty()) << log.front();
}

// Combine crosses each damaged content with both backup states. The name generator turns a pair
// into a suffix such as Empty_NoBackup, which singles out the failing combination.
INSTANTIATE_TEST_SUITE_P(Contents, DamagedFileTest,
                         ::testing::Combine(::testing::ValuesIn(kDamaged), ::testing::Bool()), [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_WithBackup" : "_NoBackup");
                         });

TEST_F(PrefsTest, EarlierDamagedCopyIsNeverOverwritten) {
    // Both happen within the same second, so the two copies want the same timestamped name.
    WriteBytes(file, "first damage");
    { eng::Prefs p(file); }
    // The first store moved the file away, so this creates a new one under the old name.
    WriteBytes(file, "second damage");
    { eng::Prefs p(file); }
    // Directory order is unspecified, so the contents are compared as a sorted collection. Had the
    // second copy replaced the first, only one element would be left.
    std::multiset<std::string> contents;
    for (const auto& name : NamesStartingWith(dir, "prefs.json.damaged-")) contents.insert(ReadBytes(dir / name));
    EXPECT_EQ(contents, (std::multiset<std::string>{"first damage", "second damage"}));
    EXPECT_EQ(log.size(), 2u);
}

// With both files unusable the store starts empty, and the single log line has to mention the
// backup as well. The later save must not overwrite that backup, which may be the last trace of
// the old settings.
TEST_F(PrefsTest, DamagedBackupIsNotLoadedAndIsLeftAlone) {
    WriteBytes(file, "{broken");
    WriteBytes(backup, R"({"volume": "loud"})");
    eng::Prefs p(file);
    EXPECT_TRUE(p.Snapshot().empty());
    ASSERT_EQ(log.size(), 1u);
    EXPECT_NE(log[0].find(backup.string()), std::string::npos) << log[0];
    p.SetInt("x", 1);
    ASSERT_TRUE(p.Save());
    EXPECT_EQ(ReadBytes(backup), R"({"volume": "loud"})");
    EXPECT_EQ(ParseFile(file), (Values{{"x", 1}}));
}

TEST_F(PrefsTest, LeftoverTempFilesOfDeadWritersAreRemovedLiveOnesKept) {
    // Forking a child that exits at once yields the id of a process known to have ended. It leaves
    // through _exit so that it runs none of the test program's exit handlers, and waitpid reaps
    // it, because until then the id still names a process.
    pid_t dead = ::fork();
    ASSERT_GE(dead, 0);
    if (dead == 0) ::_exit(0);
    ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);

    // Temporary names consist of the target's name, ".tmp-", the writer's process id and a number.
    // The id decides whether a leftover may go.
    const std::string deadTemp = "prefs.json.tmp-" + std::to_string(dead) + "-0";
    const std::string deadBakTemp = "prefs.json.bak.tmp-" + std::to_string(dead) + "-3";
    const std::string liveTemp = "prefs.json.tmp-" + std::to_string(::getpid()) + "-999";
    // Matches the prefix but carries no process id, so the sweep has to leave it alone.
    const std::string unrelated = "prefs.json.tmp-notes";
    for (const auto& n : {deadTemp, deadBakTemp, liveTemp, unrelated}) WriteBytes(dir / n, "{\"half\": ");
    WriteBytes(file, R"({"a": 1})");

    eng::Prefs p(file);
    EXPECT_EQ(p.GetInt("a", 0), 1);
    // The sweep is part of opening; no save has happened yet.
    EXPECT_FALSE(fs::exists(dir / deadTemp));
    EXPECT_FALSE(fs::exists(dir / deadBakTemp));
    EXPECT_TRUE(fs::exists(dir / liveTemp)) << "another running instance may be mid-save";
    EXPECT_TRUE(fs::exists(dir / unrelated));
    EXPECT_TRUE(log.empty()) << log.front();
}

// A child rewrites every key each round and saves; the parent kills it at varied moments. A
// torn or half-renamed file would show up as a parse failure or a mix of two rounds.
TEST_F(PrefsTest, AFailureInjectedAtEveryWriteSyncAndRenameLeavesTheOldOrTheNewStateNeverAMix) {
    // Each save writes the backup, then the file: six steps each. Run r fails the (r % 13)-th
    // step asked (13: no failure at all), with a different errno in turn.
    constexpr int kRuns = 1000, kKeys = 50;
    // Adding 100 gives every key the same length, k100 to k149.
    auto key = [](int i) { return "k" + std::to_string(100 + i); };
    // Recovers the round a state was written in, or -1 if it mixes rounds. Round 3 stores 150 to
    // 199: key 0 gives 150 / 50 = 3, and key 7 must then hold 157.
    auto roundOf = [&](const Values& v) -> int {
        if (v.size() != static_cast<size_t>(kKeys)) return -1;
        int r = v.at(key(0)) / kKeys;
        for (int i = 0; i < kKeys; ++i)
            if (v.at(key(i)) != r * kKeys + i) return -1;
        return r;
    };
    {
        eng::Prefs p(file);
        for (int i = 0; i < kKeys; ++i) p.SetInt(key(i), i);
        ASSERT_TRUE(p.Save());
    }
    const int errnos[] = {EIO, ENOSPC, EDQUOT, EROFS};
    std::map<eng::files::WriteStep, int> failedAt;
    int round = 0, failedSaves = 0;
    for (int run = 1; run <= kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        // Calls are counted from 0, so remainders 0 to 11 each hit one of the twelve steps, and 12
        // lies past the last and lets the save through. As 13 and 4 share no factor, each
        // remainder meets every errno over 52 runs.
        const int failCall = run % 13;
        int calls = 0;
        // The hook is asked before a step: 0 lets it proceed, any other value is the errno it
        // fails with. The counter moves on every call, so at most one step fails per run.
        eng::files::SetWriteFaultForTests([&](eng::files::WriteStep step) {
            if (calls++ != failCall) return 0;
            ++failedAt[step];
            return errnos[run % 4];
        });
        bool saved;
        {
            eng::Prefs p(file);
            ASSERT_EQ(roundOf(p.Snapshot()), round);
            for (int i = 0; i < kKeys; ++i) p.SetInt(key(i), (round + 1) * kKeys + i);
            saved = p.Save();
        }  // and the game stops here, as if it had crashed on the failure
        // The hook refers to locals of this iteration, and the store opened next must run without
        // injected errors.
        eng::files::SetWriteFaultForTests(nullptr);
        failedSaves += saved ? 0 : 1;

        const int onDisk = roundOf(eng::Prefs(file).Snapshot());
        ASSERT_TRUE(onDisk == round || onDisk == round + 1) << "a mix or a loss: round " << onDisk;
        // Checked in one direction only. A save that reports failure may have left either state on
        // disk, and the assertion above accepts both.
        if (saved) {
            EXPECT_EQ(onDisk, round + 1) << "a save that said it worked must hold";
        }
        // The next run builds on what the disk really holds, so after a failed save the same round
        // may be tried again.
        round = onDisk;
        // The backup is best effort (a failed one is logged, the save goes on), but when it is
        // there it is one whole earlier state.
        if (fs::exists(backup)) {
            const int backupRound = roundOf(ParseFile(backup));
            EXPECT_TRUE(backupRound >= 0 && backupRound <= round) << "backup " << backupRound;
        }
        EXPECT_TRUE(NamesStartingWith(dir, "prefs.json.tmp-").empty());
        EXPECT_TRUE(NamesStartingWith(dir, "prefs.json.bak.tmp-").empty());
        EXPECT_TRUE(NamesStartingWith(dir, "prefs.json.damaged-").empty()) << "nothing was ever damaged";
    }
    // Every step of both writes had failures injected, and saves failed for real.
    EXPECT_EQ(failedAt.size(), 6u);
    // Each kind of step is the target of two remainders, one in the backup's write and one in the
    // file's. That makes at least 152 hits, comfortably above the required 76.
    for (const auto& [step, n] : failedAt) EXPECT_GE(n, kRuns / 13) << static_cast<int>(step);
    // Remainders 6 to 11 fall into the file's own steps, 462 of the 1000 runs. Failures in the
    // backup's steps do not fail the save.
    EXPECT_GT(failedSaves, kRuns / 3);
    EXPECT_GT(round, kRuns / 3) << "and the others went through";
}

TEST_F(PrefsTest, KilledWriterLeavesACompleteStateEveryTime) {
    constexpr int kKeys = 2000;
    constexpr int kKills = 30;
    auto key = [](int i) {
        // Pads to four digits, so 7 becomes k0007. The subtraction holds only for numbers of up to
        // four digits, which 2000 keys respect.
        std::string s = std::to_string(i);
        return "k" + std::string(4 - s.size(), '0') + s;
    };
    // Round r writes r * kKeys + i to key i, so any file names the single round it came from.
    auto roundOf = [&](const Values& v) -> int {
        if (v.size() != static_cast<size_t>(kKeys)) return -1;
        int r = v.at(key(0)) / kKeys;
        for (int i = 0; i < kKeys; ++i)
            if (v.at(key(i)) != r * kKeys + i) return -1;
        return r;
    };

    const auto start = std::chrono::steady_clock::now();
    std::set<int> roundsSeen;
    int lastRound = -1;
    int concurrentReads = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        // The child sends one byte through this pipe after its first save. Killing it earlier
        // could leave no file at all to judge.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(ready[0]);
            // The child has its own copy of the log vector, so lines collected there would never
            // reach the parent.
            eng::Prefs::SetLogSink(nullptr);
            eng::Prefs p(file);
            // Continues one round after the state on disk, so rounds keep rising from child to
            // child. If key 0 holds 6000, the file is round 3 and this child starts with 4.
            int round = p.HasKey(key(0)) ? p.GetInt(key(0), 0) / kKeys + 1 : 0;
            for (bool first = true;; first = false, ++round) {
                for (int i = 0; i < kKeys; ++i) p.SetInt(key(i), round * kKeys + i);
                // The loop has no normal end: the child leaves by _exit or by the kill and never
                // returns into the test framework. The distinct exit codes show up in the status
                // the parent prints.
                if (!p.Save()) ::_exit(3);
                if (first && ::write(ready[1], "r", 1) != 1) ::_exit(4);
            }
        }
        ::close(ready[1]);
        pollfd pfd{ready[0], POLLIN, 0};
        ASSERT_EQ(::poll(&pfd, 1, 5000), 1) << "child never finished its first save";
        char c = 0;
        // The parent has closed its own write end, so a child that dies early makes poll wake up
        // and this read return 0 instead of blocking.
        ASSERT_EQ(::read(ready[0], &c, 1), 1) << "child died before its first save";
        ::close(ready[0]);

        // Until the kill, keep reading the file while the child rewrites it: a replace that is
        // not atomic shows up here as an empty or cut-off file, far more often than a lucky kill.
        const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds((kill * 7919) % 20000);
        // The delay is fixed by the kill number: 0, 7919, 15838, then 3757 microseconds, spread
        // below 20 milliseconds. With a delay of 0 the loop still reads once.
        do {
            const std::string seen = ReadBytes(file);
            const size_t last = seen.find_last_not_of(" \n");
            ++concurrentReads;
            // Looking at the first and last characters is much cheaper than parsing, so more reads
            // fit in before the kill. The full parse follows once the child is dead.
            if (seen.empty() || seen.front() != '{' || last == std::string::npos || seen[last] != '}') {
                ::kill(child, SIGKILL);
                ::waitpid(child, nullptr, 0);
                // FAIL leaves the test at once, so the child is killed and reaped first; it would
                // otherwise keep writing for good.
                FAIL() << "read a partial file (" << seen.size() << " bytes) while the child was saving";
            }
        } while (std::chrono::steady_clock::now() < killAt);
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Signalling a child that has already exited but is not yet reaped succeeds too, so only
        // the status proves that the kill ended it.
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "child stopped on its own (status " << status << "): a save failed";

        SCOPED_TRACE("kill " + std::to_string(kill));
        for (const auto& e : fs::directory_iterator(dir)) {
            const std::string name = e.path().filename().string();
            // A damaged copy is not on this list, so a store that ever found the file unreadable
            // would be noticed here.
            bool known = name == "prefs.json" || name == "prefs.json.bak" || name.rfind("prefs.json.tmp-", 0) == 0 ||
                         name.rfind("prefs.json.bak.tmp-", 0) == 0;
            EXPECT_TRUE(known) << "unexpected file " << name;
        }
        Values onDisk;
        ASSERT_NO_THROW(onDisk = ParseFile(file));
        const int round = roundOf(onDisk);
        ASSERT_GE(round, 0) << "file is a mix of rounds or incomplete";
        EXPECT_GE(round, lastRound) << "file went back to an older round";
        // The first child found no file, so there was nothing to back up; later ones did.
        if (kill > 0) {
            Values backedUp;
            ASSERT_NO_THROW(backedUp = ParseFile(backup));
            EXPECT_GE(roundOf(backedUp), 0) << "backup is torn";
        }
        lastRound = round;
        roundsSeen.insert(round);

        // The store itself must read the same state, quietly, and sweep the dead child's temps.
        eng::Prefs reader(file);
        // Opening this store also clears the temporary files of the killed child, so the two
        // checks for leftovers have to come after it.
        EXPECT_EQ(reader.Snapshot(), onDisk);
        EXPECT_TRUE(log.empty()) << log.front();
        EXPECT_TRUE(NamesStartingWith(dir, "prefs.json.tmp-").empty());
        EXPECT_TRUE(NamesStartingWith(dir, "prefs.json.bak.tmp-").empty());
        if (HasFatalFailure()) return;
    }
    // Guards against a test that passes because nothing was ever rewritten.
    EXPECT_GT(roundsSeen.size(), 1u) << "every kill found the same round; the writer never got going";
    RecordProperty("rounds_seen", static_cast<int>(roundsSeen.size()));
    RecordProperty("last_round", lastRound);
    RecordProperty("concurrent_reads", concurrentReads);
    RecordProperty(
        "ms",
        static_cast<int>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
}

}  // namespace
