// Hit effects: the receiver's hit particle and sound, the weapon's sounds and recoil sparks.
#include "CombatTestSupport.h"
#include "game/combat/vHitDamageParticle.h"
#include "game/combat/vHitEffects.h"
#include "platform/audio/AudioSource.h"
#include "platform/render/Camera.h"

#include <cmath>
#include <memory>

using namespace combattest;
using eng::GameObject;
using eng::Vec3;

namespace {

// Raises damage, recoil and defence events and counts the objects that the effect components spawn
// in answer. Each effect prototype gets its own tag, so copies can be found by tag once the
// prototype itself is left out. Most events are invoked directly, without a real fight, and the
// copies are there as soon as the call returns, so no Step is needed before counting. Place and
// yaw of the copies are then compared with positions chosen to give plain angles.
eng::AudioClipRef MakeClip(const char* name) {
    auto clip = std::make_shared<eng::AudioClip>();
    clip->name = name;
    // Short enough for the sound copies to end well within the 0.5 s wait of the last test.
    clip->samples.assign(2205, 0.1f);  // 0.1 s
    return eng::AudioClipRef(std::shared_ptr<const eng::AudioClip>(clip));
}

// Raises the character's damage event from its first and second Update.
class EarlyHitter : public eng::Behaviour {
public:
    eng::Ref<vCharacter> target;
    int frames = 0;
    void Update() override {
        // The counter is raised before it is compared, so the first two updates send a hit and the
        // later ones do nothing.
        if (++frames > 2 || !target) return;
        Damage d(10);
        d.hitPosition = {0, 1, 0};
        target->onReceiveDamage.Invoke(d);
    }
};

class HitEffectsTest : public CombatTest {
protected:
    // Prototypes are ordinary objects in the same world. They stand far from the places the tests
    // check, so one cannot be taken for a spawned copy.
    GameObject* Template(const char* name, const std::string& tag) {
        GameObject* go = world->CreateGameObject(name);
        go->tag = tag;
        go->transform()->SetPosition({100, 100, 100});
        return go;
    }
    // Copies carry the tag of their prototype, so the prototype has to be filtered out by pointer.
    std::vector<GameObject*> Spawned(const std::string& tag, GameObject* tpl) {
        std::vector<GameObject*> out;
        for (GameObject* g : world->FindGameObjectsWithTag(tag))
            if (g != tpl) out.push_back(g);
        return out;
    }
    static float Yaw(const eng::Quat& q) { return eng::math::EulerAngles(q).y; }
};

TEST_F(HitEffectsTest, ReceiverShowsTheParticleOfTheHitsAttackName) {
    struct Case {
        const char* what;
        int value;
        std::string attackName;
        std::string customName;  // "-" for no custom entry
        bool customPrefab, receiver, attach;
        int expectDefault, expectCustom;
    };
    // A value of zero or less shows nothing. Otherwise a matching entry decides alone: if its
    // prefab or the hit's receiver is missing, the default effect does not step in. The default
    // appears only when no name matches, as with "Uppercut" against "uppercut".
    const std::vector<Case> cases = {
        {"plain hit", 10, "", "-", false, false, false, 1, 0},
        {"zero hit shows nothing", 0, "", "-", false, false, false, 0, 0},
        {"negative hit shows nothing", -3, "", "-", false, false, false, 0, 0},
        {"named hit with its effect", 10, "uppercut", "uppercut", true, true, true, 0, 1},
        {"named hit, effect not attached", 10, "uppercut", "uppercut", true, true, false, 0, 1},
        {"named hit without receiver shows nothing", 10, "uppercut", "uppercut", true, false, false, 0, 0},
        {"named entry without prefab", 10, "uppercut", "uppercut", false, true, false, 0, 0},
        {"names are case-sensitive", 10, "Uppercut", "uppercut", true, true, false, 1, 0},
        {"an empty entry name matches an empty attack name", 10, "", "", true, true, false, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        GameObject* defTpl = Template("spark", "HitFx");
        GameObject* customTpl = Template("blood", "CustomFx");
        GameObject* enemy = world->CreateGameObject("enemy");
        enemy->transform()->SetPosition({2, 0, 3});
        auto* ch = enemy->AddComponent<vCharacter>();
        auto* p = enemy->AddComponent<vHitDamageParticle>();
        p->defaultHitEffect = defTpl;
        // "-" leaves the list empty, while "" adds an entry whose name is empty, which is a case
        // of its own in the table.
        if (c.customName != "-")
            p->customHitEffects.push_back({c.customName, c.customPrefab ? customTpl : nullptr, c.attach});
        Step(2);  // listening from the end of the first frame
        Damage d(c.value);
        d.attackName = c.attackName;
        // The enemy stands at (2, 0, 3), so the way from the hit to it runs along +z and the
        // expected yaw is 0.
        d.hitPosition = {2, 1.5f, 0};  // straight behind along -z, 1.5 m up
        if (c.receiver) d.receiver = enemy->transform();
        ch->onReceiveDamage.Invoke(d);

        auto defaults = Spawned("HitFx", defTpl);
        auto customs = Spawned("CustomFx", customTpl);
        ASSERT_EQ(static_cast<int>(defaults.size()), c.expectDefault);
        ASSERT_EQ(static_cast<int>(customs.size()), c.expectCustom);
        // No case expects both kinds, so this walks whichever list was filled, or an empty one
        // when nothing should appear.
        for (GameObject* fx : defaults.empty() ? customs : defaults) {
            // The effect takes x and z from the enemy and only the height from the hit, which
            // gives (2, 1.5, 3).
            const Vec3 at = fx->transform()->position();
            EXPECT_NEAR(at.x, 2, 1e-5);
            EXPECT_NEAR(at.y, 1.5f, 1e-5) << "the hit's height";
            EXPECT_NEAR(at.z, 3, 1e-5);
            EXPECT_NEAR(Yaw(fx->transform()->rotation()), 0, 1e-3) << "looks from the hit toward the receiver (+z)";
        }
        if (c.expectCustom) {
            // Compares both ways: an effect that is not attached must not hang below the enemy
            // either.
            EXPECT_EQ(customs[0]->transform()->parent() == enemy->transform(), c.attach);
        }
    }
}

TEST_F(HitEffectsTest, HitsInTheFirstFrameShowNoParticle) {
    GameObject* tpl = Template("spark", "HitFx");
    GameObject* enemy = world->CreateGameObject("enemy");
    auto* ch = enemy->AddComponent<vCharacter>();
    enemy->AddComponent<vHitDamageParticle>()->defaultHitEffect = tpl;
    enemy->AddComponent<EarlyHitter>()->target = ch;
    Step(3);
    // Hits are sent in frames 1 and 2, but the particle component listens only from the end of
    // frame 1, so one of the two is seen.
    EXPECT_EQ(Spawned("HitFx", tpl).size(), 1u) << "only the second frame's hit";
}

TEST_F(HitEffectsTest, TriggerHitParticleIsReachedByMessageAndPlaysTheSoundAtTheCamera) {
    GameObject* tpl = Template("spark", "HitFx");
    GameObject* cam = world->CreateGameObject("cam");
    cam->tag = "MainCamera";
    // Away from the hit at (4, 1, 4), so a sound found here was placed by the camera and not by
    // the hit.
    cam->transform()->SetPosition({0, 10, -7});
    cam->AddComponent<eng::Camera>();
    GameObject* enemy = world->CreateGameObject("enemy");
    auto* p = enemy->AddComponent<vHitDamageParticle>();
    p->defaultHitEffect = tpl;
    p->hit_sound = MakeClip("thud");
    Step(1);

    vHitParticleInfo info;
    info.position = {4, 1, 4};
    info.rotation = eng::math::Euler(0, 90, 0);
    info.attackName = "kick";  // no custom entry: the default effect
    // The return value tells whether a component on the object took the request.
    EXPECT_TRUE(vHitDamageParticle::SendTriggerHitParticle(*enemy, info));
    auto spawned = Spawned("HitFx", tpl);
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_NEAR(spawned[0]->transform()->position().x, 4, 1e-5);
    // The rotation given in the request is used as it is; no direction is worked out from the
    // positions.
    EXPECT_NEAR(Yaw(spawned[0]->transform()->rotation()), 90, 1e-3);
    // lastRequest is static and shared by all objects, so a request left in it could be read by a
    // later call.
    EXPECT_EQ(vHitDamageParticle::lastRequest.attackName, "") << "the request does not linger";

    int soundsAtCamera = 0;
    // The sound plays on an object that the test holds no pointer to, so the whole world is
    // searched for a playing source at the camera's position.
    for (auto& go : world->objects())
        if (auto* src = go->GetComponent<eng::AudioSource>())
            soundsAtCamera += src->isPlaying() && eng::math::Distance(go->transform()->position(), {0, 10, -7}) < 1e-4f;
    EXPECT_EQ(soundsAtCamera, 1);

    // An object without the component: nothing, and no error (no receiver is required).
    eng::LogCapture log;
    GameObject* crate = world->CreateGameObject("crate");
    // False with an empty log: a missing receiver is a normal outcome here, not an error.
    EXPECT_FALSE(vHitDamageParticle::SendTriggerHitParticle(*crate, info));
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(HitEffectsTest, WeaponEffectsFollowTheWeaponsEvents) {
    GameObject* sfx = Template("sfx", "Sfx");
    auto* srcTpl = sfx->AddComponent<eng::AudioSource>();
    // The prototype must stay silent, so a playing copy shows that the effect started it.
    srcTpl->playOnAwake = false;
    GameObject* spark = Template("spark", "HitFx");
    GameObject* owner = world->CreateGameObject("owner");
    GameObject* swordObj = world->CreateGameObject("sword", owner->transform());
    swordObj->transform()->SetPosition({1, 1, 1});
    auto* sword = swordObj->AddComponent<vMeleeWeapon>();
    sword->meleeType = vMeleeType::AttackAndDefense;
    auto* fx = swordObj->AddComponent<vHitEffects>();
    fx->audioSource = sfx;
    // Recoil and defence sounds are left empty on purpose, so those events can be checked without
    // any sound.
    fx->hitSounds = {MakeClip("hit")};
    fx->recoilParticles = {spark};
    auto* manager = owner->AddComponent<vMeleeManager>();
    Step(1);
    manager->SetLeftWeapon(sword);

    vHitContact contact;
    // Same x and y as the sword, so the direction between the two runs purely along z.
    contact.hitPoint = {1, 1, 4};  // 3 m in front of the sword
    sword->onDamageHit.Invoke(contact);
    auto sounds = Spawned("Sfx", sfx);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0]->transform()->position(), Vec3(1, 1, 1)) << "at the weapon";
    EXPECT_TRUE(sounds[0]->GetComponent<eng::AudioSource>()->isPlaying());

    sword->onRecoilHit.Invoke(contact);
    // The one copy is still the hit sound from before; the recoil added none.
    EXPECT_EQ(Spawned("Sfx", sfx).size(), 1u) << "no recoil sounds: none played";
    auto sparks = Spawned("HitFx", spark);
    ASSERT_EQ(sparks.size(), 1u) << "the spark does not depend on a sound";
    EXPECT_EQ(sparks[0]->transform()->position(), Vec3(1, 1, 4));
    // The spark stands at z = 4 and looks at the sword at z = 1, which is along -z and so a yaw of
    // 180.
    EXPECT_NEAR(Yaw(sparks[0]->transform()->rotation()), 180, 1e-3) << "turned back toward the weapon";

    manager->OnDefense();
    EXPECT_EQ(Spawned("Sfx", sfx).size(), 1u) << "no defense sounds";
    // Set long after the component started: the list is read when the event comes, so the next
    // defence already uses it.
    fx->defSounds = {MakeClip("clang")};
    manager->OnDefense();
    // The hit sound and the clang. No frame has run since the first sound, so it has not removed
    // itself yet.
    EXPECT_EQ(Spawned("Sfx", sfx).size(), 2u);

    // The sound copies remove themselves after their clip.
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_EQ(Spawned("Sfx", sfx).size(), 0u);

    // Gone effects leave no listener behind.
    eng::Destroy(fx);
    // Only the effect component is destroyed. The sword lives on, so its events can still be asked
    // for their listeners.
    Step(1);
    // Counts cannot be negative, so a sum of 0 means that each of the three events is empty.
    EXPECT_EQ(sword->onDamageHit.Count() + sword->onRecoilHit.Count() + sword->onDefense.Count(), 0u);
}

}  // namespace
