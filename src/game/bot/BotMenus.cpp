#include "game/bot/BotMenus.h"

#include "game/bot/BotSight.h"
#include "game/flow/ProgressKeys.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Widgets.h"

namespace game::bot {

namespace {
constexpr double kSettle = 0.8;    // seconds a scene is looked at before the first click
constexpr double kClickGap = 0.6;  // seconds between two clicks
// What closes a panel that stands in the way, in the order tried.
const char* const kDismissers[] = {"AdClose", "RateLater", "LATER", "CLOSE", "Close", "NO", "No", "DONE"};
}  // namespace

bool BotMenus::Clicked(const std::string& name) {
    if (eng::Button* b = eng::FindClickableButton(name)) {
        eng::Log::Info("autoplay: click {}", name);
        b->Click();
        return true;
    }
    ClickOrClear(name);
    return false;
}

bool BotMenus::ClickOrClear(const std::string& name) {
    if (eng::Button* b = eng::FindClickableButton(name)) {
        eng::Log::Info("autoplay: click {}", name);
        b->Click();
        return true;
    }
    if (!eng::FindClickableButton(name, false)) return false;
    for (const char* d : kDismissers)
        if (eng::Button* b = eng::FindClickableButton(d)) {
            eng::Log::Info("autoplay: click {} (a panel is in the way of {})", d, name);
            b->Click();
            return true;
        }
    return false;
}

bool BotMenus::Step(const std::string& scene, int level, double now, std::string& failure) {
    if (scene != scene_) {
        scene_ = scene;
        sceneSince_ = now;
        nextClick_ = now + kSettle;
    }
    if (now < nextClick_) return true;
    bool clicked = false;
    if (scene == scenes::MainMenu) {
        clicked = ClickOrClear("PLAY");
    } else if (scene == scenes::SelectHero) {
        // The hero on show is owned when PLAY is up; otherwise step back to one that is.
        clicked = ClickOrClear("PLAY") || ClickOrClear("<");
    } else if (scene == scenes::SelectLevel) {
        const std::string icon = "Level" + std::to_string(level);
        eng::GameObject* go = eng::GameObject::Find(icon);
        const eng::Transform* lock = go ? go->transform()->Find("Lock") : nullptr;
        if (lock && Shown(lock->gameObject())) {
            failure = "level " + std::to_string(level) + " is locked on the map";
            return false;
        }
        clicked = ClickOrClear(icon);
    } else if (scene == scenes::Loading) {
        clicked = ClickOrClear("ok") || ClickOrClear("OK");
    }
    if (clicked) nextClick_ = now + kClickGap;
    return true;
}

}  // namespace game::bot
