/*
 * These tests cover navmesh bakes kept in files between runs: a bake writes one file named by its
 * input, and a later run reads it back instead of baking. The fixture points the cache at a
 * temporary folder and can imitate a new launch by emptying the process cache and rebuilding the
 * level, so that the next bake must come from the file or from Recast. Counters and captured log
 * lines tell which it was. Damaged files are made by editing the bytes of a good one, and the last
 * test starts the real game twice.
 */
#include "GameProcess.h"
#include "NavTestSupport.h"
#include "platform/nav/NavMeshBuilder.h"

#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>

#include <unistd.h>

using namespace eng;
using testsupport::Step;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, so a comparison with real bytes fails on its
// own without a separate check.
std::vector<unsigned char> ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}
void WriteBytes(const fs::path& p, const std::vector<unsigned char>& b) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// Header fields at their offsets in the file (see NavMeshCache.h).
constexpr size_t kVersionAt = 8, kKeyAt = 16, kSizeAt = 24, kChecksumAt = 32, kHeaderSize = 40;

// Copies the eight bytes in the machine's own order; b must already reach to at + 8.
void Put64(std::vector<unsigned char>& b, size_t at, uint64_t v) { std::memcpy(b.data() + at, &v, sizeof v); }
// Makes the checksum fit the payload again, so only the damage under test is left.
void Reseal(std::vector<unsigned char>& b) {
    // This is 64-bit FNV-1a over the bytes after the header, and it has to stay the same as the
    // cache's own checksum. The header is not covered, which is why edits to version, key or size
    // need no new checksum to reach their own checks.
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = kHeaderSize; i < b.size(); ++i) h = (h ^ b[i]) * 0x100000001b3ull;
    Put64(b, kChecksumAt, h);
}

class NavMeshCacheFileTest : public navtest::NavTest {
protected:
    void SetUp() override {
        NavTest::SetUp();
        cacheDir = dir.path() / "cache";
        NavMeshCache::SetDirectory(cacheDir);
        // With a mesh still in memory from another test, Bake would not need the folder and the
        // file a test looks for might not be written.
        NavMeshSystem::ClearBakeCache();
    }
    void TearDown() override {
        // Directory and process cache are static, so both are reset here to keep later tests in
        // the process from using this test's folder or meshes.
        NavMeshCache::SetDirectory({});
        NavMeshSystem::ClearBakeCache();
        NavTest::TearDown();
    }

    // What a new run sees: an empty process cache and a new world holding the same level.
    void Relaunch() {
        NavMeshSystem::ClearBakeCache();
        // Pointers to objects of the old world are dead after this. The fixture's ground and wall
        // are set again below; a test must fetch its agents anew.
        world.reset();
        world = std::make_unique<World>();
        // Both boxes must match the level the fixture starts with, or the key changes and the file
        // of the first bake is not found.
        ground = Box("Ground", {0, -0.5f, 0}, {30, 1, 30});
        wall = Box("Wall", {0, 1, 0}, {2 * navtest::kWallHalfX, 2, 2 * navtest::kWallHalfZ});
    }

    // The geometry hash is fed into the settings hash, so a change to either gives another key. It
    // uses the settings now held by the system, so after Bake(thin) it names the thin mesh.
    uint64_t Key() { return Nav().settings().Hash(NavGeometry::CollectStatic(*world).Hash()); }

    std::vector<fs::path> CacheFiles() const {
        std::vector<fs::path> out;
        std::error_code ec;
        // With the error code, a missing folder gives an empty list instead of an exception.
        for (auto& e : fs::directory_iterator(cacheDir, ec)) out.push_back(e.path());
        return out;
    }

    // An agent on the far side of the wall gets round it to the target.
    void ExpectAgentWalksRoundTheWall() {
        NavMeshAgent* a = Agent({-4, 0, 0.5f});
        const Vec3 target{4, 0, 0.5f};
        ASSERT_TRUE(a->SetDestination(target));
        Step(*world, 20);
        // The straight line is 8 m, so more than 10 m still left after 20 steps shows that the
        // path makes a detour. This needs the wall in the middle, where callers must leave or
        // return it.
        EXPECT_GT(a->remainingDistance(), 10.0f) << "the path goes round the wall";
        Step(*world, 12 * 60);
        EXPECT_LT(Flat(a->transform()->position(), target), 0.1f);
    }

    testsupport::TempDir dir;
    fs::path cacheDir;
};

TEST_F(NavMeshCacheFileTest, SecondLaunchReadsTheBakeFromItsFileAndAgentsWalkOnIt) {
    const int bakes = NavMeshSystem::RecastBakeCount();
    const int reads = NavMeshSystem::FileCacheHitCount();
    ASSERT_TRUE(Nav().Bake());
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 1);
    const int polys = Nav().polygonCount();
    const fs::path file = NavMeshCache::FileFor(Key());
    ASSERT_EQ(CacheFiles(), std::vector<fs::path>{file}) << "one file, no temporary left behind";
    EXPECT_TRUE(fs::is_regular_file(file));

    Relaunch();
    LogCapture log;
    ASSERT_TRUE(Nav().Bake());
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 1) << "read, not baked";
    EXPECT_EQ(NavMeshSystem::FileCacheHitCount(), reads + 1);
    EXPECT_EQ(log.Count("from the cache"), 1);
    EXPECT_EQ(Nav().polygonCount(), polys);

    // The mesh in use holds exactly the tile a bake makes.
    const NavMeshBuildResult fresh = BuildNavMeshData(NavGeometry::CollectStatic(*world), Nav().settings());
    // The file holds exactly the tile a bake makes (Detour links the tile in place once it is
    // in use, so the data kept in the mesh reads differently).
    const std::vector<unsigned char> bytes = ReadBytes(file);
    // The sizes are asserted first because the comparison below reads as many file bytes as the
    // fresh tile has and does not check where the file ends.
    ASSERT_EQ(bytes.size(), kHeaderSize + fresh.data.size());
    EXPECT_TRUE(std::equal(fresh.data.begin(), fresh.data.end(), bytes.begin() + kHeaderSize));

    ExpectAgentWalksRoundTheWall();
}

TEST_F(NavMeshCacheFileTest, DamagedFileIsReportedRemovedAndBakedAgain) {
    ASSERT_TRUE(Nav().Bake());
    const int polys = Nav().polygonCount();
    const fs::path file = NavMeshCache::FileFor(Key());
    const std::vector<unsigned char> good = ReadBytes(file);
    // A file longer than 140 bytes has its middle byte beyond 70, past the 40 byte header, so the
    // flipped byte is sure to hit the payload.
    ASSERT_GT(good.size(), kHeaderSize + 100);
    const fs::path elsewhere = dir.path() / "elsewhere.bin";

    struct Case {
        const char* name;
        const char* reason;  // a fragment of the logged line
        std::function<void()> damage;
    };
    // Each damage starts from a new copy of the good bytes, so edits do not pile up. The edit is
    // captured by value because the parameter is gone when the returned lambda runs.
    auto edited = [&](std::function<void(std::vector<unsigned char>&)> edit) {
        return [&, edit] {
            std::vector<unsigned char> b = good;
            edit(b);
            WriteBytes(file, b);
        };
    };
    // Each case must be stopped by its own check, which the logged reason proves. A file one byte
    // short and one claiming 2^40 bytes both fail on the size in the header, while one cut to 39
    // bytes fails before the header can be read.
    const Case cases[] = {
        {"truncated", "bytes of data where its header says", edited([](auto& b) { b.pop_back(); })},
        {"cut inside the header", "truncated", edited([](auto& b) { b.resize(kHeaderSize - 1); })},
        {"empty", "truncated", edited([](auto& b) { b.clear(); })},
        {"a flipped byte", "checksum does not match", edited([](auto& b) { b[b.size() / 2] ^= 0x10; })},
        {"another format version", "format version 99", edited([](auto& b) { b[kVersionAt] = 99; })},
        {"another input's bake", "names another input", edited([](auto& b) { b[kKeyAt] ^= 1; })},
        {"not ours", "not a navmesh cache file", edited([](auto& b) { b[0] = 'X'; })},
        {"a header claiming a huge payload", "where its header says",
         edited([](auto& b) { Put64(b, kSizeAt, uint64_t{1} << 40); })},
        {"data Detour refuses", "Detour refuses", edited([](auto& b) {
             b[kHeaderSize] ^= 0xff;  // the tile's own magic
             Reseal(b);
         })},
        {"huge", "more than the",
         [&] {
             WriteBytes(file, good);
             // The file begins with good contents and is one byte over the limit, so its length
             // alone is the reason to refuse it.
             fs::resize_file(file, NavMeshCache::kMaxFileBytes + 1);  // sparse: costs no disk
         }},
        {"a folder", "not a regular file",
         [&] {
             fs::remove(file);
             fs::create_directory(file);
         }},
        {"a link to a good file", "symbolic link",
         [&] {
             fs::remove(file);
             // The link leads to valid bytes, so only its being a link can get it refused.
             WriteBytes(elsewhere, good);
             fs::create_symlink(elsewhere, file);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.damage();
        // Emptying the process cache is what sends the next Bake to the damaged file; otherwise
        // the mesh in memory would serve.
        Relaunch();
        const int bakes = NavMeshSystem::RecastBakeCount();
        const int reads = NavMeshSystem::FileCacheHitCount();
        LogCapture log;
        ASSERT_TRUE(Nav().Bake());
        EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes + 1);
        EXPECT_EQ(NavMeshSystem::FileCacheHitCount(), reads);
        EXPECT_EQ(Nav().polygonCount(), polys);
        // An assertion rather than an expectation, because the next line takes the first log line
        // and needs one to be there.
        ASSERT_EQ(log.Count("ignored the cache file"), 1);
        EXPECT_EQ(log.Count(c.reason), 1) << log.Lines().front();
        EXPECT_EQ(log.Count("could not remove"), 0);
        // The new bake took the damaged file's place.
        EXPECT_FALSE(fs::is_symlink(file));
        // Baking the same input must give the same bytes. This also leaves a good regular file for
        // the next case to damage.
        EXPECT_EQ(ReadBytes(file), good);
    }
    // Removing the damaged entry must take away the link itself, and the new bake must not be
    // written through it.
    EXPECT_EQ(ReadBytes(elsewhere), good) << "the link's target is left alone";

    Relaunch();
    const int reads = NavMeshSystem::FileCacheHitCount();
    ASSERT_TRUE(Nav().Bake());
    EXPECT_EQ(NavMeshSystem::FileCacheHitCount(), reads + 1);
    ExpectAgentWalksRoundTheWall();
}

TEST_F(NavMeshCacheFileTest, OtherGeometryOrSettingsKeepTheirOwnFiles) {
    ASSERT_TRUE(Nav().Bake());
    const int polysWallInMiddle = Nav().polygonCount();
    const uint64_t keyMiddle = Key();
    // Each key is read after its bake, while the wall and settings that made the mesh are still in
    // place.
    wall->transform()->SetPosition({6, 1, 0});
    ASSERT_TRUE(Nav().Bake());
    const uint64_t keyMoved = Key();
    const int polysMoved = Nav().polygonCount();
    NavMeshSettings thin;
    thin.agentRadius = 0.3f;
    ASSERT_TRUE(Nav().Bake(thin));
    const uint64_t keyThin = Key();
    const int polysThin = Nav().polygonCount();
    EXPECT_NE(keyMiddle, keyMoved);
    EXPECT_NE(keyMoved, keyThin);
    EXPECT_EQ(CacheFiles().size(), 3u);
    for (uint64_t k : {keyMiddle, keyMoved, keyThin}) EXPECT_TRUE(fs::is_regular_file(NavMeshCache::FileFor(k)));
    EXPECT_NE(ReadBytes(NavMeshCache::FileFor(keyMiddle)), ReadBytes(NavMeshCache::FileFor(keyMoved)));

    // Each input gets its own bake back.
    Relaunch();
    const int bakes = NavMeshSystem::RecastBakeCount();
    ASSERT_TRUE(Nav().Bake());
    EXPECT_EQ(Nav().polygonCount(), polysWallInMiddle);
    // Relaunch put the wall back in the middle and began with a new system's settings, so the same
    // three inputs are repeated in the same order. The bake count must not move for any of them.
    wall->transform()->SetPosition({6, 1, 0});
    ASSERT_TRUE(Nav().Bake());
    EXPECT_EQ(Nav().polygonCount(), polysMoved);
    ASSERT_TRUE(Nav().Bake(thin));
    EXPECT_EQ(Nav().polygonCount(), polysThin);
    EXPECT_EQ(NavMeshSystem::RecastBakeCount(), bakes);
}

TEST_F(NavMeshCacheFileTest, UnwritableCacheFolderIsReportedOnceAndBakesStillServe) {
    const fs::path blocker = dir.path() / "not-a-folder";
    WriteBytes(blocker, {1, 2, 3});
    // A regular file stands where the parent folder should be, so the cache folder cannot be
    // created whatever rights the user running the test has.
    NavMeshCache::SetDirectory(blocker / "cache");
    LogCapture log;
    ASSERT_TRUE(Nav().Bake());
    wall->transform()->SetPosition({6, 1, 0});
    ASSERT_TRUE(Nav().Bake());
    // The wall returns to the middle for the walk at the end. By then two different levels have
    // been baked without a place to keep them, and the report may still appear only once.
    wall->transform()->SetPosition({0, 1, 0});
    ASSERT_TRUE(Nav().Bake());
    EXPECT_EQ(log.Count("cannot keep bakes in"), 1);
    EXPECT_EQ(log.Count("ignored the cache file"), 0) << "a missing folder holds no damaged file";
    ExpectAgentWalksRoundTheWall();
}

TEST(NavMeshCacheLaunchTest, SecondLaunchOfTheTrainingGroundReadsItsNavmeshFromTheCache) {
    testsupport::TempDir dir;
    // Both runs are separate processes that share just this data folder, so the second can get the
    // mesh only from a file. The quotes keep the path one argument in the shell.
    const std::string args = "--headless --scene training --frames 1 --data-dir '" + dir.path().string() + "'";
    const testsupport::RunResult first = testsupport::RunGame(args);
    ASSERT_EQ(first.status, 0) << first.output;
    EXPECT_NE(first.output.find("navmesh: baked"), std::string::npos) << first.output;
    const testsupport::RunResult second = testsupport::RunGame(args);
    ASSERT_EQ(second.status, 0) << second.output;
    // Both halves are needed: the run must say it used the cache and must not also have baked.
    EXPECT_NE(second.output.find("from the cache"), std::string::npos) << second.output;
    EXPECT_EQ(second.output.find("navmesh: baked"), std::string::npos) << second.output;
}

}  // namespace
