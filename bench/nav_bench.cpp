// Navigation through our layer against plain Recast/Detour on the same input, timed in the
// same iterations so the counters read as ratios:
//   crowd update: NavMeshSystem's frame step (agents follow and move their objects) vs
//                 dtCrowd::update on the same navmesh with the same agents and targets;
//   bake:         NavMeshSystem::Bake (collect colliders, hash, Recast, Detour, crowd) vs a
//                 hand-written Recast + Detour build of the same triangles and config;
//                 and a second launch (the bake read from the cache folder by a fresh world)
//                 against a full bake in the same iterations.
#include "platform/core/World.h"
#include "platform/nav/NavCrowd.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"
#include "platform/nav/NavMeshCache.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/Collider.h"

#include <DetourAlloc.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <vector>

namespace {

// Thread CPU time: the machines these run on are shared, and wall time counts other loads.
double Now() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A 120 m square ground with 50 boxes of 2-4 m, placed by a fixed sequence.
void BuildLevel(eng::World& w) {
    eng::GameObject* g = w.CreateGameObject("Ground");
    g->transform()->SetPosition({0, -0.5f, 0});
    g->AddComponent<eng::BoxCollider>()->size = {120, 1, 120};
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    for (int i = 0; i < 50; ++i) {
        eng::GameObject* b = w.CreateGameObject("Block");
        const eng::Vec3 size{2 + 2 * next(), 1 + 2 * next(), 2 + 2 * next()};
        b->transform()->SetPosition({-25 + 50 * next(), size.y * 0.5f, -50 + 100 * next()});
        b->transform()->SetEulerAngles({0, 90 * next(), 0});
        b->AddComponent<eng::BoxCollider>()->size = size;
    }
}

// The baseline: the Recast pipeline written out by hand, as a program without our layer would.
dtNavMesh* PlainBuild(const eng::NavGeometry& geo, const eng::NavMeshSettings& s) {
    rcContext ctx(false);
    float bmin[3], bmax[3];
    rcCalcBounds(geo.verts.data(), geo.vertexCount(), bmin, bmax);
    rcConfig cfg;
    eng::MakeRecastConfig(s, bmin, bmax, cfg);
    rcHeightfield* hf = rcAllocHeightfield();
    rcCreateHeightfield(&ctx, *hf, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch);
    std::vector<unsigned char> areas(static_cast<size_t>(geo.triangleCount()), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, geo.verts.data(), geo.vertexCount(), geo.tris.data(),
                            geo.triangleCount(), areas.data());
    rcRasterizeTriangles(&ctx, geo.verts.data(), geo.vertexCount(), geo.tris.data(), areas.data(), geo.triangleCount(),
                         *hf, cfg.walkableClimb);
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *hf);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *hf);
    rcCompactHeightfield* chf = rcAllocCompactHeightfield();
    rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *hf, *chf);
    rcFreeHeightField(hf);
    rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf);
    rcBuildDistanceField(&ctx, *chf);
    rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea);
    rcContourSet* cset = rcAllocContourSet();
    rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset);
    rcPolyMesh* pmesh = rcAllocPolyMesh();
    rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh);
    rcPolyMeshDetail* dmesh = rcAllocPolyMeshDetail();
    rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh);
    for (int i = 0; i < pmesh->npolys; ++i) pmesh->flags[i] = eng::kNavPolyWalk;
    dtNavMeshCreateParams p;
    std::memset(&p, 0, sizeof p);
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    p.walkableHeight = s.agentHeight;
    p.walkableRadius = s.agentRadius;
    p.walkableClimb = s.agentMaxClimb;
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    unsigned char* data = nullptr;
    int size = 0;
    dtCreateNavMeshData(&p, &data, &size);
    dtNavMesh* nav = dtAllocNavMesh();
    nav->init(data, size, DT_TILE_FREE_DATA);
    rcFreePolyMeshDetail(dmesh);
    rcFreePolyMesh(pmesh);
    rcFreeContourSet(cset);
    rcFreeCompactHeightfield(chf);
    return nav;
}

void BM_CrowdUpdate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    eng::World world;
    BuildLevel(world);
    auto& nav = world.GetSystem<eng::NavMeshSystem>();
    nav.Bake();

    // Agents start along the west edge and head for the east edge, ~90 m away: nobody arrives
    // within the run, so both sides do the same work every frame.
    std::vector<eng::Vec3> starts, targets;
    for (int i = 0; i < n; ++i) {
        const float row = -55.0f + 110.0f * (static_cast<float>(i % 50) + 0.5f) / 50.0f;
        const float col = -55.0f + 1.2f * static_cast<float>(i / 50);
        starts.push_back({col, 0, row});
        targets.push_back({-col, 0, -row});
    }
    std::vector<eng::NavMeshAgent*> agents;
    for (int i = 0; i < n; ++i) {
        eng::GameObject* go = world.CreateGameObject("Agent");
        go->transform()->SetPosition(starts[static_cast<size_t>(i)]);
        agents.push_back(go->AddComponent<eng::NavMeshAgent>());
    }
    for (int i = 0; i < n; ++i) agents[static_cast<size_t>(i)]->SetDestination(targets[static_cast<size_t>(i)]);

    // The same mesh (the bake is deterministic), crowd settings, agents and targets, by hand.
    std::shared_ptr<dtNavMesh> mesh;
    {
        eng::NavMeshBuildResult r = eng::BuildNavMeshData(eng::NavGeometry::CollectStatic(world), nav.settings());
        mesh = eng::MakeDetourNavMesh(r.data.data(), static_cast<int>(r.data.size()));
    }
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh.get(), 2048);
    dtQueryFilter filter;
    filter.setIncludeFlags(eng::kNavPolyWalk);
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(nav.crowdCapacity(), nav.settings().agentRadius, mesh.get());
    eng::ConfigureCrowdAvoidance(*crowd);
    *crowd->getEditableFilter(0) = filter;
    const float place[3] = {1, 1, 1}, search[3] = {2, 4, 2};
    for (int i = 0; i < n; ++i) {
        float p[3], t[3];
        dtPolyRef pr = 0, tr = 0;
        query->findNearestPoly(&starts[static_cast<size_t>(i)].x, place, &filter, &pr, p);
        query->findNearestPoly(&targets[static_cast<size_t>(i)].x, search, &filter, &tr, t);
        const dtCrowdAgentParams params = eng::MakeCrowdAgentParams(0.5f, 2.0f, 3.5f, 8.0f);
        const int idx = crowd->addAgent(p, &params);
        crowd->requestMoveTarget(idx, tr, t);
    }

    constexpr float dt = 1.0f / 60.0f;
    double ours = 0, plain = 0;
    bool oursFirst = true;
    for (auto _ : state) {
        // Alternate who goes first so neither always runs on a cache the other warmed.
        const double t0 = Now();
        if (oursFirst)
            nav.AfterRoutines(dt);
        else
            crowd->update(dt, nullptr);
        const double t1 = Now();
        if (oursFirst)
            crowd->update(dt, nullptr);
        else
            nav.AfterRoutines(dt);
        const double t2 = Now();
        ours += oursFirst ? t1 - t0 : t2 - t1;
        plain += oursFirst ? t2 - t1 : t1 - t0;
        oursFirst = !oursFirst;
    }
    int moving = 0;
    for (auto* a : agents) moving += glm::length(a->velocity()) > 1.0f ? 1 : 0;
    const double iters = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / iters * 1e6;
    state.counters["plain_us"] = plain / iters * 1e6;
    state.counters["ours_over_plain"] = ours / plain;
    state.counters["moving"] = moving;
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
}

// cached 0: a bake with nothing cached, against the plain build.
// cached 1: what a second launch does (a new world, nothing in the process cache, the bake's
//           file in the cache folder), against a full bake of the same level timed in the same
//           iterations: bake_over_cached is how much faster the second launch gets its mesh.
void BM_Bake(benchmark::State& state) {
    const bool cached = state.range(0) != 0;
    char tmpl[] = "/tmp/stormcape-nav-bench-XXXXXX";
    const std::filesystem::path cacheDir = cached ? std::filesystem::path(mkdtemp(tmpl)) : std::filesystem::path();
    eng::NavMeshSystem::ClearBakeCache();
    eng::NavMeshCache::SetDirectory(cacheDir);
    auto world = std::make_unique<eng::World>();
    BuildLevel(*world);
    const eng::NavGeometry geo = eng::NavGeometry::CollectStatic(*world);
    world->GetSystem<eng::NavMeshSystem>().Bake();  // writes the file when there is a folder
    eng::NavMeshCache::SetDirectory({});

    double ours = 0, plain = 0, bake = 0;
    int polys = 0, polysOurs = 0;
    const int readsBefore = eng::NavMeshSystem::FileCacheHitCount();
    for (auto _ : state) {
        if (cached) {
            // A full bake, as the first launch pays it.
            eng::NavMeshSystem::ClearBakeCache();
            world = std::make_unique<eng::World>();
            BuildLevel(*world);
            const double t0 = Now();
            world->GetSystem<eng::NavMeshSystem>().Bake();
            bake += Now() - t0;
            // The second launch.
            eng::NavMeshSystem::ClearBakeCache();
            eng::NavMeshCache::SetDirectory(cacheDir);
            world = std::make_unique<eng::World>();
            BuildLevel(*world);
        } else {
            eng::NavMeshSystem::ClearBakeCache();
        }
        auto& nav = world->GetSystem<eng::NavMeshSystem>();
        const double t0 = Now();
        nav.Bake();
        const double t1 = Now();
        eng::NavMeshCache::SetDirectory({});
        polysOurs = nav.polygonCount();
        dtNavMesh* m = PlainBuild(geo, nav.settings());
        const double t2 = Now();
        polys = static_cast<const dtNavMesh*>(m)->getTile(0)->header->polyCount;
        dtFreeNavMesh(m);
        ours += t1 - t0;
        plain += t2 - t1;
    }
    const double iters = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = ours / iters * 1e3;
    state.counters["plain_ms"] = plain / iters * 1e3;
    state.counters["ours_over_plain"] = ours / plain;
    if (cached) {
        state.counters["bake_ms"] = bake / iters * 1e3;
        state.counters["bake_over_cached"] = bake / ours;
        // 1 when every timed run read the file rather than baking.
        state.counters["file_reads_per_iter"] = (eng::NavMeshSystem::FileCacheHitCount() - readsBefore) / iters;
    }
    state.counters["polys_ours"] = polysOurs;
    state.counters["polys_plain"] = polys;
    state.counters["triangles"] = geo.triangleCount();
    world.reset();
    eng::NavMeshSystem::ClearBakeCache();
    if (cached) {
        std::error_code ec;
        std::filesystem::remove_all(cacheDir, ec);
    }
}

}  // namespace

BENCHMARK(BM_CrowdUpdate)->Arg(10)->Arg(100)->Arg(500)->Iterations(600)->Repetitions(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bake)->ArgName("cached")->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
