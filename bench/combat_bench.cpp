// Cost of melee combat in a crowded fight: the training ground with 50 enemies in rings around
// the hero, all of them swinging, against the same frame with combat switched off.
//
// Set-up: the training scene as the game loads it, its 5 enemies plus 45 spawned from the
// "enemy" template, all 50 placed in rings around the hero (1 m, 1.75 m, 2.5 m, 3.25 m), each
// with the hero as its target. The inner ring and the hero reach each other; the outer rings'
// strikes reach the backs of the enemies in front, where the hit filter drops them (enemies
// neither damage nor recoil off one another). Every enemy calls MeleeAttack on its
// own cadence (1 to 2 s apart, seeded, staggered); the hero presses and releases the weak
// attack button every fifth of a second through the input layer. Everyone stays alive: the
// enemy and hero templates get 1e6 health (and the hero 1e6 stamina, so his attacks never
// stall on it) before the scene loads, so bars, HUD and hit reactions run as in play.
//
// "Combat off" switches off (enabled = false) every vMeleeManager, vMeleeAttackObject (and so
// vMeleeWeapon), vHitBox, vHitEffects and vHitDamageParticle, holds the hero's melee input
// (lockInputByItemManager: the button is still pressed but opens no attack) and stops the
// enemies' MeleeAttack calls. The attack states of the animators are then never entered, so
// no damage window opens and no hit box enters the physics world. Enemies, animators,
// physics, navigation, sensors, the HUD and the health bars stay on.
//
// A frame is one World::Frame of 1/60 s, headless, sound in the silent backend. Times are the
// thread's CPU time (the machines are shared). After every switch 1 s of game time runs
// untimed so attacks under way finish (off) or everyone is swinging again (on); a batch with
// combat off in which any hit lands fails the run, as does a timed run with combat on in which
// the hero or the enemies land nothing.
#include "BenchWorld.h"
#include "game/ai/v_AIController.h"
#include "game/character/vMeleeCombatInput.h"
#include "game/character/vThirdPersonMotor.h"
#include "game/combat/vHitBox.h"
#include "game/combat/vHitDamageParticle.h"
#include "game/combat/vHitEffects.h"
#include "game/combat/vMeleeAttackObject.h"
#include "game/combat/vMeleeManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/SilentAudioBackend.h"
#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneLoader.h"
#include "platform/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using Kestrova::v_AIController;

constexpr int kEnemies = 50;
constexpr int kFramesPerBatch = 60;  // one second of game time
constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 120;  // 2 s before the first timed frame
constexpr int kSettleFrames = 60;   // 1 s after each switch: the longest swing or reaction
constexpr float kBigHealth = 1e6f;
constexpr float kFirstRing = 1.0f;  // metres from the hero
constexpr float kRingStep = 0.75f;  // metres between rings and between neighbours
constexpr int kPressEvery = 12;     // frames between attack presses (held for half)

using bench::ThreadSeconds;

// Health (and the hero's stamina) raised on the templates the scene is built from, restored
// when the fight is over; the template cache outlives every world of the run.
class StaminaAndHealth {
public:
    bool Apply(std::string& error) {
        eng::GameObject* enemy = eng::Templates::Get().Find("enemy");
        eng::GameObject* hero = eng::Templates::Get().Find("hero");
        enemyAi_ = enemy ? enemy->GetComponent<v_AIController>() : nullptr;
        heroMotor_ = hero ? hero->GetComponent<Kestrova::vThirdPersonMotor>() : nullptr;
        if (!enemyAi_ || !heroMotor_) {
            error = "the enemy or hero template lacks its character";
            return false;
        }
        enemyHealth_ = enemyAi_->maxHealth;
        heroHealth_ = heroMotor_->maxHealth;
        heroStamina_ = heroMotor_->maxStamina;
        enemyAi_->maxHealth = heroMotor_->maxHealth = heroMotor_->maxStamina = kBigHealth;
        return true;
    }
    ~StaminaAndHealth() {
        if (enemyAi_) enemyAi_->maxHealth = enemyHealth_;
        if (heroMotor_) {
            heroMotor_->maxHealth = heroHealth_;
            heroMotor_->maxStamina = heroStamina_;
        }
    }

private:
    v_AIController* enemyAi_ = nullptr;
    Kestrova::vThirdPersonMotor* heroMotor_ = nullptr;
    float enemyHealth_ = 0, heroHealth_ = 0, heroStamina_ = 0;
};

class Fight : bench::BenchWorld {
public:
    Fight() : BenchWorld(std::filesystem::temp_directory_path() / ("stormcape-bench-" + std::to_string(::getpid()))) {
        eng::Random::Seed(7);
        world_ = std::make_unique<eng::World>();
        eng::SceneManager::Configure(world_.get(), STORMCAPE_CONTENT_DIR, {"training"});
        if (!templates_.Apply(error)) return;
        if (!eng::SceneManager::LoadSceneNow("training", &error)) return;
        ok = Populate();
    }
    bool ok = false;
    std::string error;
    // Damage events since the last ResetCounts: taken by the hero (the enemies' hits) and by
    // the enemies (the hero's hits).
    long heroHitsTaken = 0, enemyHitsTaken = 0;

    void ResetCounts() { heroHitsTaken = enemyHitsTaken = 0; }
    long HitsLanded() const { return heroHitsTaken + enemyHitsTaken; }

    void SetCombat(bool on) {
        combat_ = on;
        for (auto* m : world_->FindObjectsOfType<Kestrova::vMeleeManager>(true)) m->SetEnabled(on);
        for (auto* a : world_->FindObjectsOfType<Kestrova::vMeleeAttackObject>(true)) a->SetEnabled(on);
        for (auto* h : world_->FindObjectsOfType<Kestrova::vHitBox>(true)) h->SetEnabled(on);
        for (auto* e : world_->FindObjectsOfType<Kestrova::vHitEffects>(true)) e->SetEnabled(on);
        for (auto* p : world_->FindObjectsOfType<Kestrova::vHitDamageParticle>(true)) p->SetEnabled(on);
        if (heroInput_) heroInput_->lockInputByItemManager = !on;
        // Staggered over the settling second so the first swings do not fall on one frame.
        const double now = eng::Time::time();
        for (double& t : nextAttack_) t = now + eng::Random::Range(0.0f, 1.0f);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    // Fighters down: enemies dead or gone, or the hero out of health. The load is only steady
    // while this is 0.
    int Fallen() const {
        int n = 0;
        for (const auto& ai : enemies_) n += !ai || ai->isDead;
        return n + (!heroMotor_ || heroMotor_->currentHealth <= 0);
    }
    // The silent backend remembers every sound; forget them between batches.
    static void ForgetSounds() {
        if (eng::SilentAudioBackend* s = eng::Audio::Silent()) s->Clear();
    }

private:
    bool Populate() {
        eng::GameObject* hero = eng::GameObject::FindWithTag("Player");
        eng::GameObject* enemyTemplate = eng::Templates::Get().Find("enemy");
        if (!hero || !enemyTemplate) {
            error = "no hero or enemy template in the training scene";
            return false;
        }
        heroMotor_ = hero->GetComponent<Kestrova::vThirdPersonMotor>();
        heroInput_ = hero->GetComponent<Kestrova::vMeleeCombatInput>();
        if (!heroMotor_ || !heroInput_) {
            error = "the hero has no motor or melee input";
            return false;
        }
        std::vector<eng::GameObject*> bodies = eng::GameObject::FindGameObjectsWithTag("Enemy");
        while (static_cast<int>(bodies.size()) < kEnemies)
            bodies.push_back(eng::Instantiate(enemyTemplate, eng::Vec3(0), eng::Quat(1, 0, 0, 0)));
        if (static_cast<int>(bodies.size()) != kEnemies) {
            error = "the training scene ships more enemies than the fight is meant to have";
            return false;
        }
        const eng::Vec3 centre = hero->transform()->position();
        int ring = 0, inRing = 0;
        for (eng::GameObject* body : bodies) {
            const float radius = kFirstRing + kRingStep * static_cast<float>(ring);
            const int slots = static_cast<int>(2.0f * 3.14159265f * radius / kRingStep);
            const float angle = (static_cast<float>(inRing) + 0.5f * static_cast<float>(ring % 2)) * 2.0f *
                                3.14159265f / static_cast<float>(slots);
            const eng::Vec3 at = centre + radius * eng::Vec3(std::sin(angle), 0, std::cos(angle));
            body->transform()->SetPosition(at);
            body->transform()->SetRotation(eng::math::LookRotation(centre - at));
            if (++inRing == slots) inRing = 0, ++ring;
            auto* ai = body->GetComponent<v_AIController>();
            if (!ai) {
                error = "an enemy without its controller";
                return false;
            }
            ai->currentTarget = hero->transform();
            ai->currentState = Kestrova::AIStates::Chase;
            enemies_.push_back(ai);
            ai->onReceiveDamage.AddListener([this](Kestrova::Damage) { ++enemyHitsTaken; });
        }
        heroMotor_->onReceiveDamage.AddListener([this](Kestrova::Damage) { ++heroHitsTaken; });
        nextAttack_.assign(enemies_.size(), 0);
        SetCombat(true);
        Frames(kWarmUpFrames);
        if (Fallen() != 0) {
            error = "someone fell during the warm-up";
            return false;
        }
        return true;
    }

    void Frame() {
        eng::Input::NewFrame();
        if (frame_ % kPressEvery == 0) eng::Input::SetButton("Fire1", true);
        if (frame_ % kPressEvery == kPressEvery / 2) eng::Input::SetButton("Fire1", false);
        if (combat_) {
            const double now = eng::Time::time();
            for (size_t i = 0; i < enemies_.size(); ++i) {
                if (now < nextAttack_[i]) continue;
                if (v_AIController* ai = enemies_[i].Get()) ai->MeleeAttack();
                nextAttack_[i] = now + eng::Random::Range(1.0f, 2.0f);
            }
        }
        world_->Frame(kFrame);
        ++frame_;
    }

    StaminaAndHealth templates_;
    eng::Ref<Kestrova::vThirdPersonMotor> heroMotor_;
    eng::Ref<Kestrova::vMeleeCombatInput> heroInput_;
    std::vector<eng::Ref<v_AIController>> enemies_;
    std::vector<double> nextAttack_;  // game seconds of each enemy's next swing
    bool combat_ = true;
    long frame_ = 0;
};

// What one mode's timed frames did, summed over a run.
struct Tally {
    double seconds = 0;  // thread CPU time
    long frames = 0;
    long heroHitsTaken = 0, enemyHitsTaken = 0;

    double UsPerFrame() const { return seconds * 1e6 / static_cast<double>(frames); }
    double PerGameSecond(long n) const { return static_cast<double>(n) / (static_cast<double>(frames) * kFrame); }
};

// Times one batch of frames into `tally`; false (with the benchmark failed) when the batch did
// not do what it claims.
bool TimedBatch(Fight& fight, benchmark::State& state, bool combat, Tally& tally) {
    fight.ResetCounts();
    Fight::ForgetSounds();
    const double t0 = ThreadSeconds();
    fight.Frames(kFramesPerBatch);
    const double spent = ThreadSeconds() - t0;
    tally.seconds += spent;
    tally.frames += kFramesPerBatch;
    tally.heroHitsTaken += fight.heroHitsTaken;
    tally.enemyHitsTaken += fight.enemyHitsTaken;
    if (fight.Fallen() != 0) {
        state.SkipWithError("a fighter fell during a timed batch; the load is no longer steady");
        return false;
    }
    if (!combat && fight.HitsLanded() != 0) {
        state.SkipWithError("hits landed with combat switched off; the baseline still fights");
        return false;
    }
    return true;
}

// With combat on, both sides must have landed hits in the timed frames, else nothing was measured.
bool FightWasReal(benchmark::State& state, const Tally& on) {
    if (on.heroHitsTaken == 0) {
        state.SkipWithError("no enemy hit the hero during the timed frames: the fight measured nothing");
        return false;
    }
    if (on.enemyHitsTaken == 0) {
        state.SkipWithError("the hero hit no enemy during the timed frames: the fight measured nothing");
        return false;
    }
    return true;
}

void HitCounters(benchmark::State& state, const Tally& t) {
    state.counters["hits_landed"] = static_cast<double>(t.heroHitsTaken + t.enemyHitsTaken);
    state.counters["hero_hits_taken_per_s"] = t.PerGameSecond(t.heroHitsTaken);
    state.counters["enemy_hits_taken_per_s"] = t.PerGameSecond(t.enemyHitsTaken);
}

// The raw figure for one mode: the same fight, kept in that mode for the whole run.
template <bool kCombat>
void BM_TrainingFrame(benchmark::State& state) {
    Fight fight;
    if (!fight.ok) {
        state.SkipWithError(fight.error.c_str());
        return;
    }
    if (!kCombat) {
        fight.SetCombat(false);
        fight.Frames(kSettleFrames);
    }
    Tally tally;
    for (auto _ : state) {
        const double before = tally.seconds;
        if (!TimedBatch(fight, state, kCombat, tally)) return;
        state.SetIterationTime(tally.seconds - before);
    }
    if (kCombat && !FightWasReal(state, tally)) return;
    state.counters["us_per_frame"] = tally.UsPerFrame();
    state.counters["us_per_enemy_per_frame"] = tally.UsPerFrame() / kEnemies;
    HitCounters(state, tally);
}

// Both modes in turn on one fight, so drifts in machine speed hit both alike.
void BM_CombatRatio(benchmark::State& state) {
    Fight fight;
    if (!fight.ok) {
        state.SkipWithError(fight.error.c_str());
        return;
    }
    Tally on, off;
    bool first = true;  // the fight comes out of its warm-up with combat on
    for (auto _ : state) {
        if (!first) {
            fight.SetCombat(true);
            fight.Frames(kSettleFrames);
        }
        first = false;
        const double before = on.seconds + off.seconds;
        if (!TimedBatch(fight, state, true, on)) return;
        fight.SetCombat(false);
        fight.Frames(kSettleFrames);
        if (!TimedBatch(fight, state, false, off)) return;
        state.SetIterationTime(on.seconds + off.seconds - before);
    }
    if (!FightWasReal(state, on)) return;
    state.counters["ratio"] = on.UsPerFrame() / off.UsPerFrame();
    state.counters["us_per_frame_on"] = on.UsPerFrame();
    state.counters["us_per_frame_off"] = off.UsPerFrame();
    state.counters["us_per_enemy_per_frame"] = (on.UsPerFrame() - off.UsPerFrame()) / kEnemies;
    state.counters["us_per_enemy_per_frame_whole"] = on.UsPerFrame() / kEnemies;
    HitCounters(state, on);
}

}  // namespace

// Iterations are fixed: each one runs 1 s (plain) or 4 s (ratio: two timed, two settling) of
// game time, and the fight takes a few seconds to build, so a few are all a run can afford.
BENCHMARK(BM_TrainingFrame<true>)
    ->Name("BM_TrainingFrameCombatOn")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
BENCHMARK(BM_TrainingFrame<false>)
    ->Name("BM_TrainingFrameCombatOff")
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4);
BENCHMARK(BM_CombatRatio)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
BENCHMARK_MAIN();
