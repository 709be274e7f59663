/*
 * Boils the world down to a 64-bit number and a readable line, and writes both to a log at a fixed
 * frame interval. FrameEnded counts frames and, on those it logs, calls HashWorldState, which
 * walks the objects and feeds their values through one StateHash, and SummariseWorldState, which
 * picks out a few figures. The hash depends on the order of the values, so adding, dropping or
 * moving one makes new logs incomparable with older ones.
 */
#include "app/StateLog.h"

#include "game/ai/v_AIMotor.h"
#include "game/character/vThirdPersonMotor.h"
#include "game/flow/ProgressKeys.h"
#include "game/level/level_setting.h"
#include "game/level/vGameController.h"
#include "platform/anim/Animator.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/Prefs.h"
#include "platform/scene/SceneManager.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace app {

using Kestrova::v_AIMotor;
using Kestrova::vCharacter;
using Kestrova::vGameController;
using Kestrova::vThirdPersonMotor;

// The XOR comes before the multiplication, which wraps modulo 2^64. Reading through unsigned char
// keeps a byte such as 0x80 from being sign-extended into the upper bits.
void StateHash::Bytes(const void* data, size_t n) {
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < n; ++i) {
        h_ ^= p[i];
        h_ *= 1099511628211ull;
    }
}

namespace {

void Vec(StateHash& h, const eng::Vec3& v) {
    h.Float(v.x);
    h.Float(v.y);
    h.Float(v.z);
}

void Rot(StateHash& h, const eng::Quat& q) {
    h.Float(q.w);
    h.Float(q.x);
    h.Float(q.y);
    h.Float(q.z);
}

void Body(StateHash& h, const eng::Rigidbody& b) {
    h.Bool(b.enabled());
    Vec(h, b.position());
    Rot(h, b.rotation());
    Vec(h, b.velocity());
    Vec(h, b.angularVelocity());
    h.Bool(b.IsSleeping());
}

// The first six values go in for any character; the casts then add those of a hero or an enemy.
void Character(StateHash& h, const vCharacter& c) {
    h.Float(c.currentHealth);
    h.Float(c.maxHealth);
    h.Float(c.currentStamina);
    h.Float(c.maxStamina);
    h.Bool(c.isDead);
    h.Bool(c.ragdolled);
    if (auto* hero = dynamic_cast<const vThirdPersonMotor*>(&c)) {
        for (bool f : {hero->isGrounded, hero->isJumping, hero->isRolling, hero->isCrouching, hero->isSprinting,
                       hero->isStrafing, hero->isFlying, hero->lockMovement})
            h.Bool(f);
        h.Float(hero->groundDistance);
        h.Float(hero->verticalVelocity);
    }
    if (auto* enemy = dynamic_cast<const v_AIMotor*>(&c)) {
        h.Int(static_cast<int64_t>(enemy->currentState));
        for (bool f : {enemy->agressiveAtFirstSight, enemy->isAttacking, enemy->isBlocking, enemy->isRolling,
                       enemy->lockMovement, enemy->attackFinished})
            h.Bool(f);
        h.Float(enemy->groundDistance);
        h.Float(enemy->sideSign);
        // Only whether there is a target goes in, since a pointer's value can differ between two
        // equal runs.
        h.Bool(enemy->currentTarget.Get() != nullptr);
    }
}

void Anim(StateHash& h, const eng::Animator& a) {
    h.Bool(a.enabled());
    const int layers = a.layerCount();
    h.Int(layers);
    for (int l = 0; l < layers; ++l) {
        eng::AnimatorLayerPose p = a.GetLayerPose(l);
        h.Text(p.state);
        h.Float(p.time);
        h.Text(p.nextState);
        h.Float(p.nextTime);
        h.Float(p.transition);
        h.Float(p.weight);
    }
}

// Briefing until the player continues, running while the clock runs, then complete or failed.
// The clock stops without the mission flag only when a failure sequence is waiting to show.
const char* MissionState(const vGameController* gc) {
    if (!gc) return "none";
    // Mission covers both endings; the failed panel, when shown, tells them apart. It is tested
    // first, so with Mission and time_run both set the answer is not "running".
    if (vGameController::Mission) return gc->canvas_failed && gc->canvas_failed->activeSelf() ? "failed" : "complete";
    if (vGameController::failed) return "failed";
    if (vGameController::time_run) return "running";
    if (gc->Instruction_Pannel && gc->Instruction_Pannel->activeSelf()) return "briefing";
    return "failed";
}

}  // namespace

uint64_t HashWorldState(const eng::World& world) {
    StateHash h;
    for (const auto& go : world.objects()) {
        // Objects marked for destruction drop out of the hash at once, not when they are finally
        // removed; components below follow the same rule.
        if (go->DestroyRequested()) continue;
        h.Text(go->name);
        h.Bool(go->activeInHierarchy());
        const eng::Transform* t = go->transform();
        Vec(h, t->localPosition());
        Rot(h, t->localRotation());
        Vec(h, t->localScale());
        for (const auto& c : go->components()) {
            if (c->DestroyRequested()) continue;
            // The first matching cast wins, and a component of another type adds nothing to the
            // hash.
            if (auto* b = dynamic_cast<const eng::Rigidbody*>(c.get()))
                Body(h, *b);
            else if (auto* ch = dynamic_cast<const vCharacter*>(c.get()))
                Character(h, *ch);
            else if (auto* a = dynamic_cast<const eng::Animator*>(c.get()))
                Anim(h, *a);
        }
    }
    h.Int(v_AIMotor::kill);
    h.Int(v_AIMotor::enemyscore);
    h.Int(v_AIMotor::enemy_kill);
    for (bool f : {vGameController::time_run, vGameController::failed, vGameController::Mission, vGameController::key})
        h.Bool(f);
    h.Int(Kestrova::level_setting::enemies_count);
    h.Float(Kestrova::level_setting::missiontime);
    h.Text(eng::SceneManager::ActiveSceneName());
    h.Double(eng::Time::time());
    h.Float(eng::Time::timeScale());
    if (const eng::Prefs* p = eng::PlayerPrefs::Store()) {
        // The store keeps its keys sorted: the same pairs hash the same in any order of writes.
        for (const auto& [k, v] : p->Snapshot()) {
            h.Text(k);
            h.Int(v);
        }
    }
    return h.value();
}

std::string SummariseWorldState(const eng::World& world) {
    const vThirdPersonMotor* hero = world.FindObjectOfType<vThirdPersonMotor>();
    const vGameController* gc = world.FindObjectOfType<vGameController>();
    int alive = 0;
    for (const v_AIMotor* e : world.FindObjectsOfType<v_AIMotor>())
        if (!e->isDead) ++alive;
    // The level the play scene plays, else the one last picked on the map.
    const int level = gc ? eng::PlayerPrefs::GetInt(game::keys::CurrentLevel, game::keys::kCurrentLevelInPlay)
                         : eng::PlayerPrefs::GetInt(game::keys::CurrentLevel, game::keys::kCurrentLevelOnMap);
    // One decimal is for the reader: 99.96 and 100 both print as 100.0, while the hash takes the
    // exact bits.
    std::string health = hero ? fmt::format("{:.1f}", hero->currentHealth) : "-";
    std::string stamina = hero ? fmt::format("{:.1f}", hero->currentStamina) : "-";
    return fmt::format("scene=\"{}\" level={} health={} stamina={} alive={} kill={} mission={}",
                       eng::SceneManager::ActiveSceneName(), level, health, stamina, alive, v_AIMotor::kill,
                       MissionState(gc));
}

StateLog::~StateLog() {
    if (file_) std::fclose(file_);
}

// Can be called again: the old file is closed and the count restarts at 0. An `every` of 0 or less
// becomes 60, which keeps the remainder in FrameEnded from dividing by zero. If the file cannot be
// opened, file_ is null and FrameEnded counts without writing.
bool StateLog::Open(const std::filesystem::path& path, std::string& error, int every) {
    if (file_) std::fclose(file_);
    every_ = every > 0 ? every : 60;
    frames_ = 0;
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        error = fmt::format("cannot write the state log {}: {}", path.string(), std::strerror(errno));
        return false;
    }
    return true;
}

// With every_ at 60, frame 59 leaves a remainder of 59 and returns; frame 120 leaves 0 and is
// logged. The world is hashed only on logged frames.
void StateLog::FrameEnded(const eng::World& world) {
    ++frames_;
    if (!file_ || frames_ % every_ != 0) return;
    std::string line =
        fmt::format("frame {} hash {:016x} {}\n", frames_, HashWorldState(world), SummariseWorldState(world));
    std::fputs(line.c_str(), file_);
    std::fflush(file_);
}

}  // namespace app
