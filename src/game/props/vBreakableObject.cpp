#include "game/props/vBreakableObject.h"

#include "game/character/vThirdPersonMotor.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

#include <glm/geometric.hpp>

#include <string>

namespace Kestrova {

vBreakableObject::~vBreakableObject() = default;

void vBreakableObject::Start() {
    collider_ = GetComponent<eng::Collider>();
    body_ = GetComponent<eng::Rigidbody>();
}

void vBreakableObject::FixedUpdate() {
    if (eng::Rigidbody* b = body_) speedBeforeStep_ = glm::length(b->velocity());
}

void vBreakableObject::TakeDamage(Damage /*damage*/, bool /*hitReaction*/) { Break(); }

void vBreakableObject::OnCollisionEnter(const eng::Collision& /*collision*/) {
    if (!breakOnCollision || !body_) return;
    const float speed = std::max(speedBeforeStep_, glm::length(body_->velocity()));
    if (speed > maxVelocityToBreak) Break();
}

namespace {

const std::string kBreakerTag = "Player";

// The hero's body is the volume's own object or one above it: anything else in the trigger
// (enemies crowding round the prop, every step) is turned away on the tags alone.
bool HeroOrOnHero(const eng::Collider& other) {
    for (const eng::Transform* t = other.transform(); t; t = t->parent())
        if (t->gameObject()->CompareTag(kBreakerTag)) return true;
    return false;
}

}  // namespace

bool vBreakableObject::ReactsToTrigger(const eng::Collider& other) const { return HeroOrOnHero(other); }

void vBreakableObject::OnTriggerStay(eng::Collider& other) {
    if (!breakOnPlayerRoll || !HeroOrOnHero(other)) return;
    eng::Rigidbody* rb = other.attachedRigidbody();
    eng::GameObject* go = rb ? rb->gameObject() : other.gameObject();
    if (!go || !go->CompareTag(kBreakerTag)) return;
    vThirdPersonMotor* hero = go->GetComponent<vThirdPersonMotor>();
    if (hero && hero->isRolling) Break();
}

void vBreakableObject::Break() {
    if (isBroken) return;  // two hits in one step, or a hit and a crash: one break
    isBroken = true;
    StartCoroutine(BreakRoutine());
}

eng::Routine vBreakableObject::BreakRoutine() {
    if (eng::Rigidbody* b = body_) eng::Destroy(b);
    // Every volume of its own goes (the solid one and the roll trigger), so nothing reports again.
    for (eng::Collider* c : GetComponents<eng::Collider>()) eng::Destroy(c);
    co_await eng::EndOfFrame{};
    if (eng::Transform* broken = brokenObject) {
        broken->SetParent(nullptr, true);
        broken->gameObject()->SetActive(true);
    }
    OnBroken.Invoke();
    eng::Destroy(gameObject());
}

STORMCAPE_REGISTER(vBreakableObject) {
    r.Field("brokenObject", &vBreakableObject::brokenObject);
    r.Field("breakOnPlayerRoll", &vBreakableObject::breakOnPlayerRoll);
    r.Field("breakOnCollision", &vBreakableObject::breakOnCollision);
    r.Field("maxVelocityToBreak", &vBreakableObject::maxVelocityToBreak);
}

}  // namespace Kestrova
