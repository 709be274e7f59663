/*
 * Plays the listed missions by deciding once a frame, in BeforeFrame, what to press. The active
 * scene picks the path: menus go to BotMenus, the mission scene to Mission, which deals with any
 * panel on screen before it lets BotGoals play. An end panel leads to Ended, which logs the result
 * and either moves on to the next level or calls Stop. The timers and the flags playing_ and
 * reported_ carry the state from one frame to the next, and done_ ends it all.
 */
#include "game/bot/Autoplay.h"

#include "game/flow/ProgressKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/scene/SceneManager.h"

#include <cmath>

namespace game::bot {

namespace {
constexpr double kReadStatement = 1.5;  // seconds spent on the mission statement before CONTINUE
constexpr double kReadPanel = 1.0;      // and on a story or end panel

bool PanelUp(const char* name) { return Shown(eng::GameObject::Find(name)); }
}  // namespace

Autoplay::Autoplay(std::vector<int> levels, int seed) : levels_(std::move(levels)), goals_(seed) {}

// Only the first call counts, so the summary is logged once and the exit status can't change
// afterwards. Two wins out of three levels quit with kFailedStatus; an empty list counts as all
// won.
void Autoplay::Stop(eng::World& world, const std::string& why) {
    if (done_) return;
    done_ = true;
    pad_.ReleaseAll();
    const bool all = won_ == static_cast<int>(levels_.size());
    eng::Log::Info("autoplay: {} of {} level(s) won{}{}", won_, levels_.size(), why.empty() ? "" : "; ", why);
    world.Quit(all ? 0 : kFailedStatus);
}

void Autoplay::BeforeFrame(eng::World& world) {
    if (done_) return;
    pad_.Step();
    const std::string& scene = eng::SceneManager::ActiveSceneName();
    // Panel and menu waits are measured on this clock, whereas goals_ is stepped with
    // Time::time(), so times from the two must not be mixed.
    const double now = eng::Time::unscaledTime();
    // A new scene restarts the patience and panel clocks and lets go of the inputs, so nothing
    // held in the last scene carries over. The count of wins and next_ stay.
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = now;
        panelSince_ = -1;
        playing_ = false;
        pad_.ReleaseAll();
    }
    if (scene == scenes::MainScene) return Mission(world, now);
    if (scene == scenes::Splash) return;  // moves on by itself
    std::string failure;
    if (!menus_.Step(scene, level(), now, failure)) return Stop(world, failure);
    if (now - sceneSince_ > kMenuPatience) Stop(world, "stuck in scene \"" + scene + "\"");
}

void Autoplay::Ended(eng::World& world, bool won, double now) {
    // Ended runs on every frame the end panel is up; this guard keeps the win from being counted
    // and logged again each time.
    if (!reported_) {
        reported_ = true;
        playing_ = false;
        pad_.ReleaseAll();
        if (won) ++won_;
        eng::Log::Info("autoplay: level {} {}, time left {} s, kills {}, health left {}%", level(),
                       won ? "won" : "failed", std::max(timeLeft_, 0), defeated_,
                       static_cast<int>(std::lround(health_ * 100)));
        panelSince_ = now;
    }
    // A failed mission ends the whole run, even with levels left. The reason is empty because the
    // line above has already told the result.
    if (!won) return Stop(world, "");
    if (next_ + 1 >= levels_.size()) return Stop(world, "");
    if (now - panelSince_ < kReadPanel) return;
    const int upcoming = levels_[next_ + 1];
    if (upcoming != level() + 1) {
        // NEXT goes to the map; any level may be picked there.
        eng::Log::Info("autoplay: next, level {}", upcoming);
    }
    // next_ advances only once the click went through; until then the button is tried again each
    // frame. From then on level() names the next mission, which is what the menus are given to
    // look for.
    if (BotMenus::Clicked("Next")) {
        ++next_;
        reported_ = false;
    }
}

void Autoplay::Mission(eng::World& world, double now) {
    const View& view = sight_.Look(world);
    // The end panels are tested before the figures below are stored, so the result line reports
    // what was last seen while the mission still ran.
    if (PanelUp("canvas_MC")) return Ended(world, true, now);
    if (PanelUp("canvas_failed")) return Ended(world, false, now);
    // A negative figure means there is no reading this frame, and the last good one stands.
    if (view.timeLeft >= 0) timeLeft_ = view.timeLeft;
    if (view.defeated >= 0) defeated_ = view.defeated;
    if (view.hero) health_ = view.health;

    if (PanelUp("Instruction_Pannel")) {
        pad_.ReleaseAll();
        // -1 means no panel is being timed; the first frame of a panel starts its clock.
        if (panelSince_ < 0) panelSince_ = now;
        if (now - panelSince_ >= kReadStatement && BotMenus::Clicked("Continue")) {
            panelSince_ = -1;
            playing_ = true;
            reported_ = false;
            goals_.Begin(view);
            eng::Log::Info("autoplay: level {} starts", level());
            eng::Log::Debug("autoplay: {} weapons, {} cars, {} markers, {} landmarks in view", view.weapons.size(),
                            view.cars.size(), view.markers.size(), view.landmarks.size());
        }
        return;
    }
    if (PanelUp("Story Panel") || PanelUp("canvas_Pause")) {
        pad_.ReleaseAll();
        if (panelSince_ < 0) panelSince_ = now;
        if (now - panelSince_ >= kReadPanel) {
            // RESUME is tried only if StoryContinue did not go through. Resetting the clock gives
            // whatever panel shows next its own full second.
            if (BotMenus::ClickOrClear("StoryContinue") || BotMenus::ClickOrClear("RESUME")) panelSince_ = -1;
        }
        return;
    }
    panelSince_ = -1;
    // Before the instructions are closed, waiting is limited to kMenuPatience from the scene's
    // start. Once playing, a frame without the hero is just skipped.
    if (!playing_ || !view.hero) {
        if (now - sceneSince_ > kMenuPatience && !playing_) Stop(world, "the mission never started");
        return;
    }
    if (now >= nextTrace_) {
        nextTrace_ = now + 1;
        // Stays -1 when no enemy is in view, and the trace then prints -1.0 m.
        float nearest = -1;
        eng::Vec3 foe(0);
        for (const Seen& e : view.enemies) {
            const float d = glm::length(e.position - view.heroPosition);
            if (nearest < 0 || d < nearest) nearest = d, foe = e.position;
        }
        eng::Log::Debug(
            "autoplay: at ({:.1f}, {:.1f}) health {:.2f} stamina {:.2f}, {} enemies in view (nearest {:.1f} m at "
            "({:.1f}, {:.1f}, {:.1f})), goal {}/{}, {} strikes, {} powers (ready {}{}{}{}), kits {}",
            view.heroPosition.x, view.heroPosition.z, view.health, view.stamina, view.enemies.size(), nearest, foe.x,
            foe.y, foe.z, view.defeated, view.target, goals_.fight().strikes(), goals_.fight().powersUsed(),
            PowerReady(1) ? "1" : "-", PowerReady(2) ? "2" : "-", PowerReady(3) ? "3" : "-", PowerReady(4) ? "4" : "-",
            view.healthPacks.size());
    }
    goals_.Step(world, view, static_cast<float>(eng::Time::time()), pad_);
}

}  // namespace game::bot
