/*
 * Builds the bot's picture of the scene in one pass over the world's objects. Look resets the
 * view, skips whatever is not shown, and sorts each object by tag first and by name after that
 * into lists of positions or into single readings such as health and the clock. The small parsers
 * turn on-screen text into numbers and report failure through -1 or false. The returned reference
 * is to the one stored view, which the next Look overwrites.
 */
#include "game/bot/BotSight.h"

#include "game/ai/v_BarSlider.h"
#include "game/ai/v_SpriteHealth.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/ui/Widgets.h"

#include <cctype>
#include <charconv>

namespace game::bot {

namespace {

// Looks at direct children only; a child of that name that is hidden counts as absent.
const eng::GameObject* ShownChild(const eng::GameObject* go, const char* childName) {
    const eng::Transform* t = go->transform();
    for (int i = 0; i < t->childCount(); ++i) {
        const eng::GameObject* c = t->GetChild(i)->gameObject();
        if (c->name == childName && Shown(c)) return c;
    }
    return nullptr;
}

bool ChildShown(const eng::GameObject* go, const char* childName) { return ShownChild(go, childName) != nullptr; }

// How full the red bar over an enemy is.
float BarFill(const eng::GameObject* bar) {
    const auto* sprite = bar->GetComponent<Kestrova::v_SpriteHealth>();
    const Kestrova::v_BarSlider* s = sprite ? sprite->healthSlider.Get() : nullptr;
    // A missing slider or an empty range reads as a full bar, which also keeps the division below
    // from dividing by zero.
    if (!s || s->maxValue <= s->minValue) return 1;
    return std::clamp((s->value - s->minValue) / (s->maxValue - s->minValue), 0.0f, 1.0f);
}

// Drops the height and rescales to unit length, which the stick arithmetic relies on. A vector
// pointing almost straight up or down has no flat direction, so +z stands in.
eng::Vec3 Flat(eng::Vec3 v) {
    v.y = 0;
    const float l = glm::length(v);
    return l > 1e-4f ? v / l : eng::Vec3(0, 0, 1);
}

}  // namespace

bool Shown(const eng::GameObject* go) { return go && go->activeInHierarchy() && !go->DestroyRequested(); }

// Each colon folds the number before it into the total, base 60. "02:05" gives 2, then 2 * 60 + 5
// = 125.
int ClockSeconds(std::string_view text) {
    int total = 0, parts = 0, value = 0;
    bool digit = false;
    for (size_t i = 0; i <= text.size(); ++i) {
        // A colon is pretended after the last character so that the final number is folded in by
        // the same branch.
        const char c = i < text.size() ? text[i] : ':';
        if (std::isdigit(static_cast<unsigned char>(c))) {
            value = value * 10 + (c - '0');
            digit = true;
            // Stops a long run of digits before the multiplication by ten could overflow.
            if (value > 99999) return -1;
        } else if (c == ':') {
            // An empty part, as in "2::5" or a trailing colon, is not a clock.
            if (!digit) return -1;
            total = total * 60 + value;
            value = 0;
            digit = false;
            ++parts;
        } else {
            return -1;
        }
    }
    // A bare number such as "45" makes one part and is refused.
    return parts >= 2 ? total : -1;
}

// Works outward from the last slash: back over spaces and digits, then forward over the same. In
// "Down 3 / 7" the range b to a holds "3" and c to d holds "7". Both outputs are left untouched
// when false is returned.
bool GoalNumbers(std::string_view text, int& defeated, int& target) {
    const size_t slash = text.rfind('/');
    if (slash == std::string_view::npos) return false;
    size_t a = slash;
    while (a > 0 && text[a - 1] == ' ') --a;
    size_t b = a;
    while (b > 0 && std::isdigit(static_cast<unsigned char>(text[b - 1]))) --b;
    size_t c = slash + 1;
    while (c < text.size() && text[c] == ' ') ++c;
    size_t d = c;
    while (d < text.size() && std::isdigit(static_cast<unsigned char>(text[d]))) ++d;
    // Both sides need a number, and six digits at most means the conversion always fits an int.
    if (b == a || c == d || d - c > 6 || a - b > 6) return false;
    std::from_chars(text.data() + b, text.data() + a, defeated);
    std::from_chars(text.data() + c, text.data() + d, target);
    return true;
}

const View& BotSight::Look(eng::World& world) {
    View& v = view_;
    // Hero position and both directions are not reset, so they keep their last values when the
    // hero or camera is not found; check the hero flag before trusting the position.
    v.hero = false;
    v.enemies.clear();
    v.markers.clear();
    v.landmarks.clear();
    v.healthPacks.clear();
    v.bottles.clear();
    v.cars.clear();
    v.weapons.clear();
    // With no bar on screen the hero counts as fully healthy, so no goal sends the bot after a
    // first-aid kit.
    v.health = 1;
    v.stamina = 1;
    v.timeLeft = -1;
    v.defeated = v.target = -1;
    v.liftShown = false;
    for (const auto& owned : world.objects()) {
        const eng::GameObject* go = owned.get();
        if (!Shown(go)) continue;
        const std::string& name = go->name;
        // Only the first parentless object with this tag is the hero; a child part sharing the tag
        // is passed over.
        if (go->CompareTag("Player") && !v.hero && go->transform()->parent() == nullptr) {
            v.hero = true;
            v.heroPosition = go->transform()->position();
            v.heroForward = Flat(go->transform()->forward());
        } else if (go->CompareTag("MainCamera")) {
            v.cameraForward = Flat(go->transform()->forward());
        } else if (go->CompareTag("Enemy")) {
            // A standing enemy carries its health bar; a fallen one has lost it.
            if (const eng::GameObject* bar = ShownChild(go, "HealthBar"))
                v.enemies.push_back({go->transform()->position(), go, name, BarFill(bar)});
        } else if (go->CompareTag("Action")) {
            // A weapon in a hand hangs under the one holding it.
            const eng::Transform* root = go->transform();
            while (root->parent()) root = root->parent();
            // The walk up to the topmost parent is needed because the holder may be several levels
            // above the weapon.
            if (!root->gameObject()->CompareTag("Player") && !root->gameObject()->CompareTag("Enemy"))
                v.weapons.push_back({go->transform()->position(), go, name});
        } else if (go->CompareTag("MapObjective")) {
            v.markers.push_back({go->transform()->position(), go, name});
        } else if (name == "Rescue Beacon" || name == "Police Ambush") {
            // Names are tried only after the tags, so an object tagged as a map objective lands in
            // the markers whatever it is called.
            v.landmarks.push_back({go->transform()->position(), go, name});
        } else if (name == "Health Pickup" || name == "Health Bonus") {
            v.healthPacks.push_back({go->transform()->position(), go, name});
        } else if (name == "Power 1 Bottle" || name == "Power 2 Bottle") {
            // Matches a name that starts with "Car " including the space, so "Car 2" passes and
            // "Cart" does not.
            v.bottles.push_back({go->transform()->position(), go, name});
        } else if (name.rfind("Car ", 0) == 0 && ChildShown(go, "Body")) {
            v.cars.push_back({go->transform()->position(), go, name});
        } else if (name == "Timer") {
            if (const auto* t = go->GetComponent<eng::Text>()) v.timeLeft = ClockSeconds(t->text);
        } else if (name == "Goal") {
            // Text that does not parse leaves both numbers at -1.
            if (const auto* t = go->GetComponent<eng::Text>()) GoalNumbers(t->text, v.defeated, v.target);
        } else if (name == "Fill" && go->transform()->parent()) {
            // Both bars have a child called Fill, so the parent's name tells which one this is.
            const std::string& bar = go->transform()->parent()->gameObject()->name;
            const auto* img = go->GetComponent<eng::Image>();
            if (img && bar == "HealthBar") v.health = img->fillAmount;
            if (img && bar == "StaminaBar") v.stamina = img->fillAmount;
        } else if (name == "Pick Button") {
            v.liftShown = true;
        }
    }
    return v;
}

}  // namespace game::bot
