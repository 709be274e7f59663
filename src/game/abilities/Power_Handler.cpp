/*
 * A press, from a button or a key, passes CanFire, plays its animation and starts a release
 * routine, which waits and then spawns short-lived copies or switches on the hero's own laser.
 * Start shows one of the first two buttons and begins the search for the hero's parts. Update
 * looks again for references that are still empty before it handles the keys, so a power fired by
 * key sees what was just found. References can empty during a wait, so the routines test them when
 * they resume.
 */
#include "game/abilities/Power_Handler.h"

#include "game/flow/ProgressKeys.h"
#include "game/props/PropLayers.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SetActive.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Bindings.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/scene/Registry.h"
#include "platform/scene/SceneLoader.h"
#include "platform/ui/Widgets.h"

#include <string>

namespace game {

using eng::GameObject;
using eng::Vec3;

namespace {
const std::string kPlayer = "Player", kObj1 = "particle_Obj_1", kObj2 = "particle_Obj_2", kObj4 = "particle_Obj_4";

// Null for an empty reference as well as for an object without the component, so callers need a
// single check.
eng::Selectable* SelectableOf(const eng::Ref<GameObject>& go) {
    return go ? go->GetComponent<eng::Selectable>() : nullptr;
}
// Objects tagged `tag` in `t`'s hierarchy, switched off ones too (the hero's parts wait hidden).
void Tagged(eng::Transform* t, const std::string& tag, std::vector<GameObject*>& out) {
    // Depth first, with a parent listed before its children; `t` itself is not tested.
    for (eng::Transform* c : t->children()) {
        if (c->gameObject()->tag == tag) out.push_back(c->gameObject());
        Tagged(c, tag, out);
    }
}
GameObject* FirstTagged(GameObject* hero, const std::string& tag) {
    std::vector<GameObject*> found;
    if (hero) Tagged(hero->transform(), tag, found);
    // With several matches the first in hierarchy order wins. No hero or no match falls back to
    // the scene-wide lookup, whose result the callers test for null.
    return found.empty() ? GameObject::FindWithTag(tag) : found.front();
}
eng::Image* ImageOf(const eng::Ref<GameObject>& go) { return go ? go->GetComponent<eng::Image>() : nullptr; }
void Sound(const eng::Ref<eng::AudioSource>& s) {
    if (s) s->Play();
}
// A copy of `prefab` at `at`, gone `life` seconds later; nothing without a template.
void Spawn(const eng::Ref<GameObject>& prefab, const Vec3& at, const eng::Quat& rotation, float life) {
    if (!prefab) return;
    // The removal is scheduled along with the copy, so it does not depend on the routine that
    // spawned it still running.
    if (GameObject* copy = eng::Instantiate(prefab.Get(), at, rotation)) eng::Destroy(copy, life);
}
}  // namespace

void Power_Handler::Start() {
    int level = eng::PlayerPrefs::GetInt(keys::CurrentLevel, 1);
    // Even levels show button 1, odd ones button 2: level 4 gives button 1, and a missing key
    // counts as level 1 and gives button 2. The other button is left as it was.
    SetActive(level % 2 == 0 ? Power_btn_1 : Power_btn_2, true);
    StartCoroutine(Collect_Power_Parts());
}

eng::Routine Power_Handler::Collect_Power_Parts() {
    co_await eng::Seconds(0.5f);
    // On the hero first, whether shown or not; anywhere in the scene otherwise.
    if (!player) player = GameObject::FindWithTag(kPlayer);
    // The searches replace whatever the gun, laser and beam fields held before, even when nothing
    // is found.
    p4_gun = FirstTagged(player.Get(), "gun");
    particle_Prefab_3 = FirstTagged(player.Get(), "Lazer");
    std::vector<GameObject*> beams;
    if (player) Tagged(player->transform(), "lazzer", beams);
    if (beams.empty()) beams = GameObject::FindGameObjectsWithTag("lazzer");
    Lazzer.assign(beams.begin(), beams.end());
    if (!p4_gun) Missing(1, "the hero's gun (tag \"gun\"): power 4 shows no gun");
    if (!particle_Prefab_3) Missing(2, "the hero's laser (tag \"Lazer\"): power 3 fires no beam");
    // Two, because Power3_Release turns the first two beams.
    if (Lazzer.size() < 2) Missing(4, "two beams tagged \"lazzer\"");
    if (GameObject* laser = particle_Prefab_3.Get()) {
        // The beam's box lies on the powers' layer, which meets the damage zones only: it may
        // be the first power fired, so the layers are set up here too, not by a strike.
        props::KeepPowersOnDamageZones();
        // The box is enabled while the object is about to be switched off, so Power3_Release has
        // to switch on just the object for the beam to strike.
        if (auto* box = laser->GetComponent<eng::BoxCollider>()) box->SetEnabled(true);
        laser->SetActive(false);
    }
    SetActive(p4_gun, false);
}

void Power_Handler::Update() {
    if (!player) player = GameObject::FindWithTag(kPlayer);
    if (!anim && player) anim = player->GetComponent<eng::Animator>();
    if (!particle_Obj_1) particle_Obj_1 = GameObject::FindWithTag(kObj1);
    if (!particle_Obj_2) particle_Obj_2 = GameObject::FindWithTag(kObj2);
    if (!particle_Obj_4) particle_Obj_4 = GameObject::FindWithTag(kObj4);
    // An exact comparison works because LazerRecharge stores 1.0f itself on its last step instead
    // of leaving a sum that falls just short.
    if (eng::Image* img = ImageOf(Lazer_handler_img); img && img->fillAmount == 1.0f)
        if (eng::Selectable* b = SelectableOf(Power_btn_3)) b->interactable = true;

    // The buttons go with the hero: hidden while it is away in the car.
    if (auto* canvas = GetComponent<eng::Canvas>()) {
        bool here = player && player->activeInHierarchy();
        // The canvas component is switched, not its object, so this Update goes on running and can
        // show the buttons again when the hero returns.
        if (canvas->enabled() != here) canvas->SetEnabled(here);
    }

    namespace in = eng::inputs;
    // Read after the recharge check above, so key 3 already works in the frame that finds the
    // indicator full.
    PressByInput(in::kPower1, Power_btn_1, &Power_Handler::Power1);
    PressByInput(in::kPower2, Power_btn_2, &Power_Handler::Power2);
    PressByInput(in::kPower3, Power_btn_3, &Power_Handler::Power3);
    PressByInput(in::kPower4, Power_btn_4, &Power_Handler::Power4);
}

void Power_Handler::PressByInput(const char* input, const eng::Ref<GameObject>& button,
                                 void (Power_Handler::*power)()) {
    if (!eng::Input::GetButtonDown(input)) return;
    eng::Selectable* s = SelectableOf(button);
    // A missing or disabled button blocks its key too, which is how the laser's recharge also
    // holds back key 3.
    if (!s || !s->IsInteractable() || !CanFire()) return;
    // A key does what a press of its button does, the scene's extra calls included (checked
    // first: a launch among them would set a paused game going again).
    auto* b = dynamic_cast<eng::Button*>(s);
    // The bound calls run instead of the direct call, not besides it, so a power bound to its own
    // button fires once per key press.
    if (b && b->onClick.calls.size() > 0)
        b->onClick.Invoke();
    else
        (this->*power)();
}

bool Power_Handler::CanFire() const {
    // Paused (the game nearly stops) or the hero away in the car: the press is ignored and
    // its button stays as it was.
    return eng::Time::timeScale() >= 0.01f && player && player->activeInHierarchy();
}

void Power_Handler::Play(const char* state) {
    if (anim) anim->Play(state);
}

// Each message owns one bit of the mask, so a new one needs an unused power of two. After bits 1
// and 8 the mask is 9: 8 stays quiet, 16 still logs.
void Power_Handler::Missing(int bit, const char* what) {
    if (missingLogged_ & bit) return;
    missingLogged_ |= bit;
    eng::Log::Warning("Power_Handler: missing {}", what);
}

void Power_Handler::Power1() {
    // Tested here as well as in PressByInput, because a button's bound call can reach the power
    // without passing through there.
    if (!CanFire()) return;
    Play("SpecialAttackPower");
    SetActive(Power_btn_1, false);
    StartCoroutine(Power1_Release());
}

eng::Routine Power_Handler::Power1_Release() {
    co_await eng::Seconds(0.5f);
    Sound(sound_power_1);
    if (particle_Obj_1)
        Spawn(particle_Prefab_1, particle_Obj_1->transform()->position(), eng::math::Identity(), 3);
    else
        Missing(8, "the anchor tagged \"particle_Obj_1\": power 1 has no hand effect");
    // Separate from the hand effect: the cracks still appear when the anchor is missing. They last
    // 1 s, the blast 3 s.
    if (player) {
        Vec3 feet = player->transform()->position() + Vec3(0, 0.02f, 0);
        Spawn(cracks_collider, feet, eng::math::Euler({90, 0, 0}), 1);
    }
}

void Power_Handler::Power2() {
    if (!CanFire()) return;
    Play("KB_Projectile_3");
    StartCoroutine(Power2_Release());
    SetActive(Power_btn_2, false);
}

eng::Routine Power_Handler::Power2_Release() {
    co_await eng::Seconds(0.5f);
    Sound(sound_power_2);
    GameObject* anchor = particle_Obj_2.Get();
    if (!anchor) {
        Missing(16, "the anchor tagged \"particle_Obj_2\": power 2 has no projectile");
        co_return;
    }
    // The anchor is moved before its world position is read below, so the projectile starts at
    // Projectile_position in the space of the anchor's parent, wherever the anchor stood before.
    anchor->transform()->SetLocalPosition(Projectile_position);
    anchor->transform()->SetLocalRotation(eng::math::Identity());
    // No rotation is needed: PowerProjectile turns itself to the hero's facing when it starts.
    Spawn(particle_Prefab_2, anchor->transform()->position(), eng::math::Identity(), 3);
}

void Power_Handler::Power3() {
    if (!CanFire()) return;
    if (eng::Selectable* b = SelectableOf(Power_btn_3)) b->interactable = false;
    Play("KB_EyeLasers");
    StartCoroutine(Power3_Release());
    // Emptied in the same call that disables the button: left at 1, it would make the next Update
    // enable the button again.
    if (eng::Image* img = ImageOf(Lazer_handler_img)) img->SetFillAmount(0);
    if (Lazer_handler_img) {
        // The indicator refills itself from the moment it is switched on again.
        Lazer_handler_img->SetActive(false);
        Lazer_handler_img->SetActive(true);
    }
}

// The waits add up from the press: sound at 0.5 s, beam on at 1 s, beam off at 2.5 s.
eng::Routine Power_Handler::Power3_Release() {
    co_await eng::Seconds(0.5f);
    Sound(sound_power_3);
    co_await eng::Seconds(0.5f);
    GameObject* laser = particle_Prefab_3.Get();
    if (laser) {
        laser->SetActive(true);
        laser->transform()->SetLocalPosition(P);
        laser->transform()->SetLocalEulerAngles(R);
    }
    // Stops at the shorter of two and the list's size, so a hero with one beam or none still
    // fires.
    for (size_t i = 0; i < Lazzer.size() && i < 2; ++i)
        if (Lazzer[i]) Lazzer[i]->transform()->SetLocalEulerAngles({0, 0, 90});
    co_await eng::Seconds(1.5f);
    // Goes through the reference again, not the raw `laser` pointer taken before the wait, since
    // the object may have been destroyed in between.
    if (particle_Prefab_3) particle_Prefab_3->SetActive(false);
}

void Power_Handler::Power4() {
    if (!CanFire()) return;
    SetActive(Power_btn_4, false);
    Play("KB_Gun");
    SetActive(p4_gun, true);
    StartCoroutine(Power4_Release());
}

eng::Routine Power_Handler::Power4_Release() {
    co_await eng::Seconds(0.5f);
    Sound(sound_power_4);
    if (particle_Obj_4)
        Spawn(particle_Prefab_4, particle_Obj_4->transform()->position(), eng::math::Euler({90, 0, 0}), 3);
    else
        Missing(32, "the anchor tagged \"particle_Obj_4\": power 4 has no muzzle flash");
    // Reached with or without the anchor, so a missing muzzle flash still puts the gun away and
    // brings the button back, 1 s after the press.
    co_await eng::Seconds(0.5f);
    SetActive(p4_gun, false);
    SetActive(Power_btn_4, true);
}

STORMCAPE_REGISTER(Power_Handler) {
    r.Field("player", &Power_Handler::player);
    r.Field("anim", &Power_Handler::anim);
    r.Field("particle_Obj_1", &Power_Handler::particle_Obj_1);
    r.Field("particle_Obj_2", &Power_Handler::particle_Obj_2);
    r.Field("particle_Obj_4", &Power_Handler::particle_Obj_4);
    r.Field("Power_btn_1", &Power_Handler::Power_btn_1);
    r.Field("Power_btn_2", &Power_Handler::Power_btn_2);
    r.Field("Power_btn_3", &Power_Handler::Power_btn_3);
    r.Field("Power_btn_4", &Power_Handler::Power_btn_4);
    r.Field("particle_Prefab_1", &Power_Handler::particle_Prefab_1);
    r.Field("particle_Prefab_2", &Power_Handler::particle_Prefab_2);
    r.Field("particle_Prefab_3", &Power_Handler::particle_Prefab_3);
    r.Field("particle_Prefab_4", &Power_Handler::particle_Prefab_4);
    r.Field("p4_gun", &Power_Handler::p4_gun);
    r.Field("sound_power_1", &Power_Handler::sound_power_1);
    r.Field("sound_power_2", &Power_Handler::sound_power_2);
    r.Field("sound_power_3", &Power_Handler::sound_power_3);
    r.Field("sound_power_4", &Power_Handler::sound_power_4);
    r.Field("P", &Power_Handler::P);
    r.Field("R", &Power_Handler::R);
    r.Field("Projectile_position", &Power_Handler::Projectile_position);
    r.Field("Lazer_handler_img", &Power_Handler::Lazer_handler_img);
    r.Field("cracks_collider", &Power_Handler::cracks_collider);
    r.Field("Lazzer", &Power_Handler::Lazzer);
    r.Op("Power1", &Power_Handler::Power1);
    r.Op("Power2", &Power_Handler::Power2);
    r.Op("Power3", &Power_Handler::Power3);
    r.Op("Power4", &Power_Handler::Power4);
}

}  // namespace game
