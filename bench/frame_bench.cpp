// A whole frame against the part of it Bullet does: the thread CPU time of World::Frame over the
// thread CPU time spent inside btDiscreteDynamicsWorld::stepSimulation during the same frames
// (PhysicsWorld keeps that sum). Everything else in the frame (scripts, queries, animators,
// navigation, our physics layer's sync and notifications) is what the ratio charges us for.
//
// Scenes, each as the game loads it, headless, sound in the silent backend, seeded; a frame is
// one World::Frame of 1/60 s (so about 0.83 fixed steps):
//   training  the training ground with the hero walking in a circle (axes turned each frame);
//   play      "5. MainScene" on level 1 with the first hero, after the briefing is dismissed;
//   yard N    the training ground with its own enemies taken out and N spawned from the "enemy"
//             template on a grid 1.6 m apart, none within 7 m of the hero (out of sensor reach)
//             or of the crates, wall and pillars: everybody stands.
// BM_FrameVsBullet gives ratio = frame / stepSimulation per scene. BM_EnemyScaling builds yards
// of 0, 10, 100, 300 and 1,000 enemies one after another in the same run and gives the cost
// of one enemy at each size, (frame(N) - frame(0)) / N, and the ratio of that cost at 1,000 to
// that at 100 (flat growth is 1; a cost that grows with the crowd shows up here); ratio_whole
// is the same with frame(N) / N; bullet_us_per_frame_N is the part of frame(N) spent inside
// Bullet's step. BM_ChaseVsBulletAndCrowd gives ratio = frame / (stepSimulation +
// dtCrowd::update) for 100 and 1,000 chasing enemies, and BM_ChaseScaling the per-enemy cost of chasing
// at 10, 100 and 1,000 with the ratio of 1,000 to 100 (split into the library calls' part,
// ratio_libs, with Bullet's ratio_bullet and the crowd's ratio_crowd, and the rest of the frame's,
// ratio_rest). Next to each size's cost it gives what the crowd is doing in the timed frames
// (sampled at the start, middle and end of each batch, untimed), per enemy: contact manifolds
// and points, broadphase pairs, bodies in islands of more than one and the biggest island, crowd
// neighbours, agents waiting for a path, enemies chasing, strafing, attacking, within 3 m of the
// hero and moving, and other enemies within sensor reach (5 m). With the 120 frames of warm-up,
// 100 and 1,000 chasers are timed in the same phase: all chasing and running, none waiting for a
// path, few near the hero, small islands; what differs is how many others each has in reach
// (the smaller crowd has more of its enemies on its edge), which a cost per enemy per
// neighbour would show. A batch fails when the hero did not walk his circle (training), the
// mission clock did not run (play scene) or an enemy fell (yards).
#include "BenchWorld.h"
#include "game/ai/v_AIMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <DetourCrowd.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120;   // 2 s: bodies settle, enemies land, the briefing is gone
constexpr int kBatch = 60;           // timed frames per iteration (1 s of game time)
constexpr float kCircleSeconds = 4;  // one lap of the hero's circle
constexpr float kGridStep = 1.6f;    // metres between standing enemies
constexpr float kHeroClearance = 7;  // metres; an enemy's sensor reaches 5
constexpr float kYardHalf = 28;      // the ground is 60 m square; keep a metre and more off its edge

using bench::ThreadSeconds;

enum class Scene { Training, Play, Yard, Chase };

// What a crowd is doing, summed over samples taken between timed frames (the sampling is not
// timed): the load a frame carries depends on it as much as on the number of enemies.
struct Census {
    long samples = 0, enemies = 0;
    double manifolds = 0, contacts = 0;  // Bullet's manifolds with a point, and their points
    double pairs = 0;                    // pairs in the broadphase's cache (trigger ones included)
    double largestIsland = 0;            // bodies in the biggest simulation island
    double islandBodies = 0;             // bodies in islands of more than one
    double neighbours = 0;               // the crowd's neighbours of each agent
    double pending = 0;                  // agents waiting for a path
    double chasing = 0, strafing = 0, attacking = 0;
    double nearHero = 0;  // within 3 m of the hero, across the ground
    double moving = 0;    // the crowd moves it at more than 0.5 m/s
    double inReach = 0;   // other enemies within an enemy's sensor reach (5 m)
    double PerEnemy(double v) const { return enemies ? v / static_cast<double>(enemies) : 0; }
    double PerSample(double v) const { return samples ? v / static_cast<double>(samples) : 0; }
};

// One loaded scene with its own preference store, torn down with the object.
class Game : bench::BenchWorld {
public:
    Game(Scene scene, int enemies) : BenchWorld(TempFolder()), scene_(scene) {
        eng::Audio::Init(false);
        eng::Random::Seed(11);
        eng::Time::SetTimeScale(1);
        world_ = std::make_unique<eng::World>();
        eng::SceneManager::Configure(world_.get(), STORMCAPE_CONTENT_DIR, game::scenes::BuildList());
        ok = scene == Scene::Play ? LoadPlay() : LoadTraining() && (scene == Scene::Training || FillYard(enemies));
        if (ok && scene == Scene::Chase) SetChasing();
        if (ok) Frames(kWarmUpFrames);
    }
    bool ok = false;
    std::string error;

    Scene scene() const { return scene_; }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    double BulletSeconds() { return world_->GetSystem<eng::PhysicsWorld>().bulletStepSeconds(); }
    double CrowdSeconds() { return world_->GetSystem<eng::NavMeshSystem>().crowdUpdateSeconds(); }
    // Metres the hero has moved over the ground, summed frame by frame.
    double HeroPath() const { return heroPath_; }
    // Enemies that are down or gone: a yard is only a steady load while this is 0.
    int Fallen() const {
        int n = 0;
        for (const auto& e : enemies_) n += !e || e->isDead;
        return n;
    }
    // What the crowd is doing, summed into `c` (one sample).
    void Count(Census& c) const;
    static void ForgetSounds() {
        if (eng::SilentAudioBackend* s = eng::Audio::Silent()) s->Clear();
    }

private:
    static std::filesystem::path TempFolder() {
        static int counter = 0;
        return std::filesystem::temp_directory_path() /
               ("stormcape-frame-bench-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    }

    bool LoadTraining() {
        if (!eng::SceneManager::LoadSceneNow("training", &error)) return false;
        hero_ = eng::GameObject::FindWithTag("Player");
        if (!hero_) {
            error = "the training ground has no hero";
            return false;
        }
        return true;
    }

    bool LoadPlay() {
        eng::PlayerPrefs::SetInt(game::keys::CurrentItemInPlay, 0);
        eng::PlayerPrefs::SetInt(game::keys::CurrentLevel, 1);
        if (!eng::SceneManager::LoadSceneNow("5. MainScene", &error)) return false;
        Frames(2);
        auto* controller = world_->FindObjectOfType<Kestrova::vGameController>();
        if (!controller || !controller->currentPlayer) {
            error = "the play scene has no level controller or no hero in play";
            return false;
        }
        controller->Continue();
        hero_ = controller->currentPlayer;
        return true;
    }

    // Grid spots in the yard nearest the middle first, clear of the hero and the scenery.
    static std::vector<eng::Vec3> Spots(eng::Vec3 hero) {
        struct Block {
            float x, z, half;  // centre and half width with a margin, metres
        };
        const Block blocked[] = {{-4, 3, 1.5f}, {5.3f, -3.1f, 1.8f}, {0, -9, 1.5f}, {-9, 9, 1.5f}, {9, 9, 1.5f}};
        std::vector<eng::Vec3> spots;
        for (float x = -kYardHalf; x <= kYardHalf; x += kGridStep)
            for (float z = -kYardHalf; z <= kYardHalf; z += kGridStep) {
                if (std::hypot(x - hero.x, z - hero.z) < kHeroClearance) continue;
                bool clear = true;
                for (const Block& b : blocked)
                    clear = clear && (std::fabs(x - b.x) > b.half || std::fabs(z - b.z) > b.half);
                // The wall runs along x: 10 m long.
                clear = clear && !(std::fabs(z + 9) < 1.5f && std::fabs(x) < 6.5f);
                if (clear) spots.emplace_back(x, 0, z);
            }
        std::stable_sort(spots.begin(), spots.end(), [](const eng::Vec3& a, const eng::Vec3& b) {
            return a.x * a.x + a.z * a.z < b.x * b.x + b.z * b.z;
        });
        return spots;
    }

    // Every enemy of the yard chases the hero from wherever it stands (the far ones would drop
    // a target beyond 20 m); the hero cannot be knocked out, so the chase never ends.
    void SetChasing() {
        if (auto* hero = hero_ ? hero_->GetComponent<Kestrova::vCharacter>() : nullptr)
            hero->maxHealth = hero->currentHealth = 1e9f;
        for (auto& e : enemies_) {
            e->distanceToLostTarget = 1000;
            e->currentTarget = hero_->transform();
            e->currentState = Kestrova::AIStates::Chase;
        }
    }

    bool FillYard(int n) {
        for (eng::GameObject* e : eng::GameObject::FindGameObjectsWithTag("Enemy")) eng::Destroy(e);
        eng::GameObject* enemy = eng::Templates::Get().Find("enemy");
        if (!enemy) {
            error = "no enemy template";
            return false;
        }
        const std::vector<eng::Vec3> spots = Spots(hero_->transform()->position());
        if (static_cast<int>(spots.size()) < n) {
            error = "the yard has room for " + std::to_string(spots.size()) + " enemies only";
            return false;
        }
        for (int i = 0; i < n; ++i) {
            eng::GameObject* e = eng::Instantiate(enemy, spots[i], eng::Quat(1, 0, 0, 0));
            auto* motor = e->GetComponent<Kestrova::v_AIMotor>();
            if (!motor) {
                error = "the enemy template has no AI motor";
                return false;
            }
            enemies_.emplace_back(motor);
        }
        return true;
    }

    void Frame() {
        eng::Input::NewFrame();
        if (scene_ == Scene::Training) {
            const float a = 2.0f * 3.14159265f * static_cast<float>(frame_ * kFrame) / kCircleSeconds;
            eng::Input::SetAxis("Horizontal", std::sin(a));
            eng::Input::SetAxis("Vertical", std::cos(a));
        }
        const eng::Vec3 before = hero_ ? hero_->transform()->position() : eng::Vec3(0);
        world_->Frame(kFrame);
        if (hero_) {
            const eng::Vec3 step = hero_->transform()->position() - before;
            heroPath_ += std::hypot(step.x, step.z);
        }
        ++frame_;
    }

    Scene scene_;
    std::vector<eng::Ref<Kestrova::v_AIMotor>> enemies_;
    eng::Ref<eng::GameObject> hero_;
    double heroPath_ = 0;
    long frame_ = 0;
};

void Game::Count(Census& c) const {
    auto& bullet = world_->GetSystem<eng::PhysicsWorld>().bullet();
    btDispatcher* d = bullet.getDispatcher();
    for (int i = 0; i < d->getNumManifolds(); ++i) {
        const int n = d->getManifoldByIndexInternal(i)->getNumContacts();
        c.manifolds += n > 0;
        c.contacts += n;
    }
    c.pairs += bullet.getBroadphase()->getOverlappingPairCache()->getNumOverlappingPairs();
    std::vector<int> tags;
    const btCollisionObjectArray& objects = bullet.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btRigidBody* rb = btRigidBody::upcast(objects[i]);
        if (rb && !rb->isStaticOrKinematicObject() && rb->getIslandTag() >= 0) tags.push_back(rb->getIslandTag());
    }
    std::sort(tags.begin(), tags.end());
    int largest = 0;
    for (size_t i = 0; i < tags.size();) {
        size_t j = i;
        while (j < tags.size() && tags[j] == tags[i]) ++j;
        largest = std::max(largest, static_cast<int>(j - i));
        if (j - i > 1) c.islandBodies += static_cast<double>(j - i);
        i = j;
    }
    c.largestIsland += largest;
    std::vector<eng::Vec3> at;
    for (const auto& e : enemies_)
        if (e) at.push_back(e->transform()->position());
    for (const eng::Vec3& p : at)
        for (const eng::Vec3& q : at) c.inReach += &p != &q && glm::length(p - q) < 5;
    const auto& nav = world_->GetSystem<eng::NavMeshSystem>();
    const eng::Vec3 hero = hero_->transform()->position();
    for (const auto& e : enemies_) {
        if (!e) continue;
        ++c.enemies;
        c.chasing += e->currentState == Kestrova::AIStates::Chase;
        c.strafing += e->isStrafing;
        c.attacking += e->isAttacking;
        const eng::Vec3 p = e->transform()->position();
        c.nearHero += std::hypot(p.x - hero.x, p.z - hero.z) < 3;
        const auto* agent = e->GetComponent<eng::NavMeshAgent>();
        const dtCrowdAgent* ag = agent ? nav.CrowdAgent(agent) : nullptr;
        if (!ag) continue;
        c.neighbours += ag->nneis;
        c.pending += ag->targetState >= DT_CROWDAGENT_TARGET_REQUESTING &&
                     ag->targetState <= DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
        c.moving += std::hypot(ag->vel[0], ag->vel[2]) > 0.5f;
    }
    ++c.samples;
}

// Sampling only the timed frames: with FRAME_BENCH_PERF_CTL naming a fifo that
// `perf record -D -1 --control fifo:CTL,ACK` listens on (and FRAME_BENCH_PERF_ACK its answer
// fifo), the timed frames switch perf's events on and off. Set-up, warm-up and the census stay out
// of the profile, which is what tells one crowd size's frames from another's.
class PerfControl {
public:
    PerfControl() {
        const char* ctl = std::getenv("FRAME_BENCH_PERF_CTL");
        const char* ack = std::getenv("FRAME_BENCH_PERF_ACK");
        if (ctl && *ctl) ctl_ = std::fopen(ctl, "w");
        if (ctl_ && ack && *ack) ack_ = std::fopen(ack, "r");
    }
    ~PerfControl() {
        if (ctl_) std::fclose(ctl_);
        if (ack_) std::fclose(ack_);
    }
    void Enable() { Send("enable\n"); }
    void Disable() { Send("disable\n"); }

private:
    void Send(const char* command) {
        if (!ctl_) return;
        std::fputs(command, ctl_);
        std::fflush(ctl_);
        char line[16];
        if (ack_) std::fgets(line, sizeof line, ack_);  // perf's "ack": the switch has happened
    }
    std::FILE* ctl_ = nullptr;
    std::FILE* ack_ = nullptr;
};

PerfControl& Perf() {
    static PerfControl perf;
    return perf;
}

// Thread CPU seconds of whole frames and of Bullet's steps within them.
struct Tally {
    double frame = 0, bullet = 0, crowd = 0, heroPath = 0;
    long frames = 0;
    Census census;  // yards: at the start, middle and end of each batch
    double UsPerFrame() const { return frame * 1e6 / static_cast<double>(frames); }
};

bool TimedBatch(Game& game, benchmark::State& state, Tally& tally, int frames = kBatch) {
    Game::ForgetSounds();
    const double path0 = game.HeroPath();
    const float clock0 = Kestrova::level_setting::missiontime;
    const double b0 = game.BulletSeconds();
    const double c0 = game.CrowdSeconds();
    const bool yard = game.scene() == Scene::Yard || game.scene() == Scene::Chase;
    if (yard) game.Count(tally.census);
    Perf().Enable();
    double t0 = ThreadSeconds();
    game.Frames(frames / 2);
    tally.frame += ThreadSeconds() - t0;
    Perf().Disable();
    if (yard) game.Count(tally.census);
    Perf().Enable();
    t0 = ThreadSeconds();
    game.Frames(frames - frames / 2);
    tally.frame += ThreadSeconds() - t0;
    Perf().Disable();
    if (yard) game.Count(tally.census);
    tally.bullet += game.BulletSeconds() - b0;
    tally.crowd += game.CrowdSeconds() - c0;
    tally.frames += frames;
    tally.heroPath += game.HeroPath() - path0;
    if (game.scene() == Scene::Training && game.HeroPath() - path0 < 0.5 * frames * kFrame) {
        state.SkipWithError("the hero walked less than 0.5 m/s: the circle was not walked");
        return false;
    }
    if (game.scene() == Scene::Play && !(Kestrova::level_setting::missiontime < clock0)) {
        state.SkipWithError("the mission clock stood still: the briefing is still up");
        return false;
    }
    if (game.Fallen() != 0) {
        state.SkipWithError("an enemy fell during a timed batch; the yard is no longer standing");
        return false;
    }
    return true;
}

// One scene loaded once and timed batch by batch, one batch per iteration. False (the state
// marked skipped) when it did not load or a batch failed.
bool TimeScene(benchmark::State& state, Scene scene, int enemies, Tally& tally) {
    Game game(scene, enemies);
    if (!game.ok) {
        state.SkipWithError(game.error.c_str());
        return false;
    }
    for (auto _ : state) {
        const double before = tally.frame;
        if (!TimedBatch(game, state, tally)) return false;
        state.SetIterationTime(tally.frame - before);
    }
    return true;
}

// Each size built, warmed up and timed in turn; one iteration is the whole sweep, and the
// sizes' frames are summed over the sweeps, so a drift in machine speed spreads over all sizes.
// Sums into tallies[i] for sizes[i]; false (the state marked skipped) when a size failed.
template <size_t N>
bool SweepSizes(benchmark::State& state, Scene scene, const int (&sizes)[N], Tally (&tallies)[N]) {
    for (auto _ : state) {
        double spent = 0;
        for (size_t i = 0; i < N; ++i) {
            Game game(scene, sizes[i]);
            if (!game.ok) {
                state.SkipWithError(game.error.c_str());
                return false;
            }
            const double before = tallies[i].frame;
            if (!TimedBatch(game, state, tallies[i])) return false;
            spent += tallies[i].frame - before;
        }
        state.SetIterationTime(spent);
    }
    return true;
}

// The census as counters, each name ending in `suffix`: per enemy, except the biggest island.
void CensusCounters(benchmark::State& state, const Census& c, const std::string& suffix) {
    state.counters["manifolds_per_enemy" + suffix] = c.PerEnemy(c.manifolds);
    state.counters["contacts_per_enemy" + suffix] = c.PerEnemy(c.contacts);
    state.counters["pairs_per_enemy" + suffix] = c.PerEnemy(c.pairs);
    state.counters["largest_island" + suffix] = c.PerSample(c.largestIsland);
    state.counters["in_islands" + suffix] = c.PerEnemy(c.islandBodies);
    state.counters["neighbours_per_enemy" + suffix] = c.PerEnemy(c.neighbours);
    state.counters["pending_paths" + suffix] = c.PerEnemy(c.pending);
    state.counters["chasing" + suffix] = c.PerEnemy(c.chasing);
    state.counters["strafing" + suffix] = c.PerEnemy(c.strafing);
    state.counters["attacking" + suffix] = c.PerEnemy(c.attacking);
    state.counters["near_hero" + suffix] = c.PerEnemy(c.nearHero);
    state.counters["moving" + suffix] = c.PerEnemy(c.moving);
    state.counters["in_reach" + suffix] = c.PerEnemy(c.inReach);
}

// range(0): 0 training, 1 play scene, 2 yard; range(1): the yard's enemies.
void BM_FrameVsBullet(benchmark::State& state) {
    const Scene scene = static_cast<Scene>(state.range(0));
    Tally tally;
    if (!TimeScene(state, scene, static_cast<int>(state.range(1)), tally)) return;
    if (tally.bullet <= 0) {
        state.SkipWithError("Bullet took no time at all: the frames stepped no physics");
        return;
    }
    state.counters["ratio"] = tally.frame / tally.bullet;
    state.counters["us_per_frame"] = tally.UsPerFrame();
    state.counters["bullet_us_per_frame"] = tally.bullet * 1e6 / static_cast<double>(tally.frames);
    state.counters["hero_m_per_s"] = tally.heroPath / (static_cast<double>(tally.frames) * kFrame);
}

// The standing yard at each size (SweepSizes).
void BM_EnemyScaling(benchmark::State& state) {
    const int sizes[] = {0, 10, 100, 300, 1000};
    Tally tallies[5];
    if (!SweepSizes(state, Scene::Yard, sizes, tallies)) return;
    double usPerFrame[5];
    for (int i = 0; i < 5; ++i) usPerFrame[i] = tallies[i].UsPerFrame();
    auto perEnemy = [&](int i) { return (usPerFrame[i] - usPerFrame[0]) / sizes[i]; };
    state.counters["us_per_frame_empty"] = usPerFrame[0];
    for (int i = 1; i < 5; ++i) {
        state.counters["us_per_frame_" + std::to_string(sizes[i])] = usPerFrame[i];
        state.counters["us_per_enemy_" + std::to_string(sizes[i])] = perEnemy(i);
    }
    state.counters["ratio"] = perEnemy(4) / perEnemy(2);  // per-enemy cost at 1,000 over that at 100
    // Bullet's own share of each size's frame, to tell its growth from ours.
    for (int i = 0; i < 5; ++i)
        state.counters["bullet_us_per_frame_" + std::to_string(sizes[i])] =
            tallies[i].bullet * 1e6 / static_cast<double>(tallies[i].frames);
    // The same with the whole frame shared out, empty yard included: (frame(N) / N).
    for (int i = 1; i < 5; ++i)
        state.counters["us_per_enemy_whole_" + std::to_string(sizes[i])] = usPerFrame[i] / sizes[i];
    state.counters["ratio_whole"] = (usPerFrame[4] / sizes[4]) / (usPerFrame[2] / sizes[2]);
}

// Enemies chasing the hero across the yard: the whole frame against the two library calls
// that do its heavy lifting, Bullet's stepSimulation and Detour's crowd update, timed inside
// the same frames. range(0): enemies.
void BM_ChaseVsBulletAndCrowd(benchmark::State& state) {
    Tally tally;
    if (!TimeScene(state, Scene::Chase, static_cast<int>(state.range(0)), tally)) return;
    if (tally.bullet <= 0 || tally.crowd <= 0) {
        state.SkipWithError("Bullet or the crowd took no time: nothing moved");
        return;
    }
    const double frames = static_cast<double>(tally.frames);
    state.counters["ratio"] = tally.frame / (tally.bullet + tally.crowd);
    state.counters["us_per_frame"] = tally.UsPerFrame();
    state.counters["bullet_us_per_frame"] = tally.bullet * 1e6 / frames;
    state.counters["crowd_us_per_frame"] = tally.crowd * 1e6 / frames;
}

// As BM_EnemyScaling with every enemy chasing: the cost of one chasing enemy per frame at 10,
// 100 and 1,000, and the ratio of that at 1,000 to that at 100.
void BM_ChaseScaling(benchmark::State& state) {
    const int sizes[] = {0, 10, 100, 1000};
    constexpr int kSizes = 4;
    Tally tallies[kSizes];
    if (!SweepSizes(state, Scene::Chase, sizes, tallies)) return;
    double usPerFrame[kSizes];
    for (int i = 0; i < kSizes; ++i) usPerFrame[i] = tallies[i].UsPerFrame();
    auto perEnemy = [&](int i) { return (usPerFrame[i] - usPerFrame[0]) / sizes[i]; };
    for (int i = 1; i < kSizes; ++i) state.counters["us_per_enemy_" + std::to_string(sizes[i])] = perEnemy(i);
    state.counters["ratio"] = perEnemy(3) / perEnemy(2);  // per-enemy cost at 1,000 over that at 100
    // The same for the two library calls alone (Bullet's step and Detour's crowd update), and
    // for the rest of the frame: which side grows with the crowd.
    double libUs[kSizes];
    for (int i = 0; i < kSizes; ++i)
        libUs[i] = (tallies[i].bullet + tallies[i].crowd) * 1e6 / static_cast<double>(tallies[i].frames);
    auto libPerEnemy = [&](int i) { return (libUs[i] - libUs[0]) / sizes[i]; };
    auto restPerEnemy = [&](int i) { return perEnemy(i) - libPerEnemy(i); };
    for (int i = 2; i < kSizes; ++i) {
        state.counters["libs_us_per_enemy_" + std::to_string(sizes[i])] = libPerEnemy(i);
        state.counters["rest_us_per_enemy_" + std::to_string(sizes[i])] = restPerEnemy(i);
    }
    double bulletUs[kSizes];
    for (int i = 0; i < kSizes; ++i) bulletUs[i] = tallies[i].bullet * 1e6 / static_cast<double>(tallies[i].frames);
    auto bulletPerEnemy = [&](int i) { return (bulletUs[i] - bulletUs[0]) / sizes[i]; };
    state.counters["ratio_bullet"] = bulletPerEnemy(3) / bulletPerEnemy(2);
    state.counters["ratio_crowd"] = (libPerEnemy(3) - bulletPerEnemy(3)) / (libPerEnemy(2) - bulletPerEnemy(2));
    for (int i = 1; i < kSizes; ++i) CensusCounters(state, tallies[i].census, "_" + std::to_string(sizes[i]));
    state.counters["ratio_libs"] = libPerEnemy(3) / libPerEnemy(2);
    state.counters["ratio_rest"] = restPerEnemy(3) / restPerEnemy(2);
}

void Scenes(benchmark::internal::Benchmark* b) {
    b->ArgNames({"scene", "enemies"});
    b->Args({0, 0});    // training ground, hero walking a circle
    b->Args({1, 0});    // play scene, level 1
    b->Args({2, 100});  // yard, 100 enemies standing
    b->Args({2, 300});  // yard, 300 enemies standing
}

}  // namespace

// Few iterations: every scene takes seconds to load, and the yards' frames are long.
BENCHMARK(BM_FrameVsBullet)->Apply(Scenes)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_EnemyScaling)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK(BM_ChaseVsBulletAndCrowd)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_ChaseScaling)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
BENCHMARK_MAIN();
