// The four super powers with the shipped hero, power controls and enemy templates on real
// physics: which button the level shows, the button rules and timings of each power, where the
// effects appear and how long they live, the laser beating an enemy through its damage zone,
// presses while paused or with the hero away, and missing parts.
#include "../character/CharacterTestSupport.h"

#include "game/abilities/Power_Handler.h"
#include "game/ai/v_AIController.h"
#include "game/objectives/dec_health.h"
#include "game/props/PropLayers.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Widgets.h"

#include <algorithm>
#include <cmath>

using namespace eng;

namespace {

class PowerHandlerTest : public chartest::CharacterTest {
protected:
    void SetUp() override {
        CharacterTest::SetUp();
        prefs = std::make_unique<Prefs>(dir.path() / "prefs.json");
        PlayerPrefs::Use(prefs.get());
        Templates::Get().SetDirectory(std::string(STORMCAPE_CONTENT_DIR) + "/templates");
    }
    void TearDown() override {
        Time::SetTimeScale(1);
        CharacterTest::TearDown();
        PlayerPrefs::Use(nullptr);
    }
    GameObject* Spawn(const char* name, Vec3 at = {0, 0, 0}) {
        return Instantiate(Templates::Get().Find(name), at, math::Identity());
    }
    // Ground, the shipped hero at the origin facing +z and the power controls; the parts are
    // collected half a second in.
    game::Power_Handler* Scene(bool withHero = true) {
        Ground();
        Camera(0);
        if (withHero) hero = Spawn("hero");
        GameObject* controls = Spawn("abilityControls");
        game::Power_Handler* ph = controls->GetComponent<game::Power_Handler>();
        Seconds(0.6);
        return ph;
    }
    static bool Shown(const Ref<GameObject>& g) { return g && g->activeSelf(); }
    static bool Pressable(const Ref<GameObject>& g) {
        return g && g->GetComponent<Selectable>() && g->GetComponent<Selectable>()->IsInteractable();
    }
    int Count(const char* name) {
        int n = 0;
        for (auto& go : world->objects())
            if (go->name == name && go->activeInHierarchy() && !go->DestroyRequested()) ++n;
        return n;
    }
    GameObject* Named(const char* name) {
        for (auto& go : world->objects())
            if (go->name == name && !go->DestroyRequested()) return go.get();
        return nullptr;
    }
    // The shipped enemy standing still at `at`, with the damage zone the scenes give it.
    Kestrova::v_AIController* ZonedEnemy(Vec3 at, int zoneLayer = game::props::kDamageZoneLayer) {
        GameObject* enemy = Spawn("enemy", at);
        GameObject* zone = world->CreateGameObject("Damage Zone");
        zone->SetActive(false);
        zone->layer = zoneLayer;
        zone->transform()->SetParent(enemy->transform(), false);
        zone->transform()->SetLocalPosition({0, 0.95f, 0});
        zone->AddComponent<BoxCollider>()->isTrigger = true;
        zone->GetComponent<BoxCollider>()->size = {1.4f, 1.9f, 1.4f};
        zone->AddComponent<game::dec_health>();
        zone->SetActive(true);
        auto* ai = enemy->GetComponent<Kestrova::v_AIController>();
        ai->maxDetectDistance = 0;  // stands still
        return ai;
    }
    testsupport::TempDir dir;
    std::unique_ptr<Prefs> prefs;
    GameObject* hero = nullptr;
};

TEST_F(PowerHandlerTest, TheLevelsParityShowsButtonOneOrTwo) {
    struct Case {
        int level;  // 0: never set
        bool one, two;
    };
    for (Case c : std::vector<Case>{{4, true, false}, {7, false, true}, {0, false, true}, {2, true, false}}) {
        SCOPED_TRACE(c.level);
        Fresh();
        PlayerPrefs::DeleteAll();
        if (c.level) PlayerPrefs::SetInt(game::keys::CurrentLevel, c.level);
        game::Power_Handler* ph = Scene();
        EXPECT_EQ(Shown(ph->Power_btn_1), c.one);
        EXPECT_EQ(Shown(ph->Power_btn_2), c.two);
        EXPECT_TRUE(Shown(ph->Power_btn_3) && Shown(ph->Power_btn_4)) << "left as the scene has them";
    }
}

TEST_F(PowerHandlerTest, EachPowerHasItsOwnShortSynthesisedSound) {
    AudioClips::SetDirectory(std::string(STORMCAPE_CONTENT_DIR) + "/audio");
    game::Power_Handler* ph = Scene();
    std::vector<std::string> names;
    for (auto* src :
         {ph->sound_power_1.Get(), ph->sound_power_2.Get(), ph->sound_power_3.Get(), ph->sound_power_4.Get()}) {
        ASSERT_TRUE(src);
        EXPECT_FALSE(src->playOnAwake);
        auto clip = src->clip.Get();
        ASSERT_TRUE(clip) << src->clip.name();
        EXPECT_GT(clip->length(), 0.1f);
        EXPECT_LT(clip->length(), 2.0f);
        EXPECT_GT(clip->Peak(), 0.3f) << "audible";
        EXPECT_EQ(std::count(names.begin(), names.end(), src->clip.name()), 0) << "one sound per power";
        names.push_back(src->clip.name());
    }
}

TEST_F(PowerHandlerTest, CollectsTheHerosHiddenPartsAndAnchors) {
    game::Power_Handler* ph = Scene();
    ASSERT_TRUE(ph->p4_gun && ph->particle_Prefab_3);
    EXPECT_EQ(ph->p4_gun->tag, "gun");
    EXPECT_FALSE(ph->p4_gun->activeSelf());
    EXPECT_FALSE(ph->particle_Prefab_3->activeSelf());
    EXPECT_TRUE(ph->particle_Prefab_3->GetComponent<BoxCollider>()->enabled());
    EXPECT_EQ(ph->Lazzer.size(), 2u);
    EXPECT_TRUE(ph->player.Get() == hero && ph->anim);
    EXPECT_TRUE(ph->particle_Obj_1 && ph->particle_Obj_2 && ph->particle_Obj_4);
}

TEST_F(PowerHandlerTest, PowerFourLocksItsButtonForOneSecondWhileTheGunShows) {
    game::Power_Handler* ph = Scene();
    Press("Power4");  // two frames: pressed, released
    EXPECT_FALSE(Shown(ph->Power_btn_4));
    EXPECT_TRUE(ph->p4_gun->activeSelf());
    EXPECT_TRUE(ph->anim->GetNextAnimatorStateInfo(0).IsName("KB_Gun") ||
                ph->anim->GetCurrentAnimatorStateInfo(0).IsName("KB_Gun"));
    // The press frame and one more have run; frame counts from here.
    Frames(26);  // 0.45 s
    EXPECT_EQ(Count("PowerMuzzle"), 0);
    Frames(6);  // 0.55 s
    EXPECT_EQ(Count("PowerMuzzle"), 1) << "the muzzle flash half a second in";
    Vec3 e = Named("PowerMuzzle")->transform()->eulerAngles();
    EXPECT_NEAR(e.x, 90, 0.5f);
    Frames(21);  // 0.9 s
    EXPECT_FALSE(Shown(ph->Power_btn_4)) << "still locked before 1 s";
    EXPECT_TRUE(ph->p4_gun->activeSelf());
    Frames(7);  // 1.02 s
    EXPECT_TRUE(Shown(ph->Power_btn_4));
    EXPECT_FALSE(ph->p4_gun->activeSelf());
    Seconds(2.5);
    EXPECT_EQ(Count("PowerMuzzle"), 0) << "the flash lives 3 s";
}

TEST_F(PowerHandlerTest, PowerThreeFiresTheBeamsAndWaitsForAFullIndicator) {
    game::Power_Handler* ph = Scene();
    Image* fill = ph->Lazer_handler_img->GetComponent<Image>();
    ASSERT_FLOAT_EQ(fill->fillAmount, 1);
    Frames(1);
    ASSERT_TRUE(Pressable(ph->Power_btn_3));
    Press("Power3");
    EXPECT_TRUE(Shown(ph->Power_btn_3)) << "stays visible";
    EXPECT_FALSE(Pressable(ph->Power_btn_3));
    EXPECT_LT(fill->fillAmount, 0.05f);
    Seconds(0.9);
    EXPECT_FALSE(ph->particle_Prefab_3->activeSelf());
    Seconds(0.15);
    ASSERT_TRUE(ph->particle_Prefab_3->activeSelf()) << "beams on 1 s after the press";
    EXPECT_NEAR(ph->Lazzer[0]->transform()->localEulerAngles().z, 90, 0.5f);
    EXPECT_NEAR(ph->Lazzer[1]->transform()->localEulerAngles().z, 90, 0.5f);
    Seconds(1.4);
    EXPECT_TRUE(ph->particle_Prefab_3->activeSelf());
    Seconds(0.1);
    EXPECT_FALSE(ph->particle_Prefab_3->activeSelf()) << "off 2.5 s after the press";

    // The button waits for exactly 1: 0.99 is not enough, and pressing the key then does nothing.
    fill->SetFillAmount(0.99f);
    ph->Lazer_handler_img->SetActive(false);  // holds the fill where it is
    Frames(2);
    EXPECT_FALSE(Pressable(ph->Power_btn_3));
    ph->Lazer_handler_img->SetActive(true);
    ASSERT_TRUE(Until([&] { return fill->fillAmount == 1.0f; }, 1));
    Frames(1);
    EXPECT_TRUE(Pressable(ph->Power_btn_3)) << "once the fill is exactly 1";
}

TEST_F(PowerHandlerTest, TheLasersRechargeInFourSecondsFromThePress) {
    game::Power_Handler* ph = Scene();
    Image* fill = ph->Lazer_handler_img->GetComponent<Image>();
    Press("Power3");  // the press frame and one more
    Seconds(2 - kFrame);
    EXPECT_NEAR(fill->fillAmount, 0.5f, 0.02f) << "fills evenly";
    EXPECT_FALSE(Pressable(ph->Power_btn_3));
    Seconds(1.9);
    EXPECT_LT(fill->fillAmount, 1.0f);
    EXPECT_FALSE(Pressable(ph->Power_btn_3));
    Seconds(0.15);
    EXPECT_EQ(fill->fillAmount, 1.0f) << "exactly full";
    EXPECT_TRUE(Pressable(ph->Power_btn_3));
}

TEST_F(PowerHandlerTest, PowerOneBlastsAtTheHandAndCracksTheFloorAtTheFeet) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 2);
    game::Power_Handler* ph = Scene();
    ASSERT_TRUE(Shown(ph->Power_btn_1));
    hero->transform()->SetPosition({2, 0, 1});
    Frames(2);
    Press("Power1");
    EXPECT_FALSE(Shown(ph->Power_btn_1)) << "single-shot";
    Seconds(0.5);
    ASSERT_EQ(Count("PowerBlast"), 1);
    ASSERT_EQ(Count("Cracks"), 1);
    GameObject* cracks = Named("Cracks");
    Vec3 feet = hero->transform()->position();
    EXPECT_NEAR(cracks->transform()->position().y, feet.y + 0.02f, 0.02f);
    EXPECT_NEAR(cracks->transform()->position().x, feet.x, 0.05f);
    EXPECT_NEAR(cracks->transform()->eulerAngles().x, 90, 0.5f) << "lying flat";
    Seconds(1.0);
    EXPECT_EQ(Count("Cracks"), 0) << "cracks last 1 s";
    EXPECT_EQ(Count("PowerBlast"), 1);
    Seconds(2.1);
    EXPECT_EQ(Count("PowerBlast"), 0) << "the blast lasts 3 s";
    Press("Power1");
    Seconds(0.6);
    EXPECT_EQ(Count("PowerBlast"), 0) << "a hidden button cannot be pressed by key";
}

TEST_F(PowerHandlerTest, PowerTwoStartsFromItsPositionWhereverTheAnchorWas) {
    game::Power_Handler* ph = Scene();
    ASSERT_TRUE(Shown(ph->Power_btn_2));
    ph->particle_Obj_2->transform()->SetLocalPosition({3, -1, 5});
    Press("Power2");
    EXPECT_FALSE(Shown(ph->Power_btn_2));
    Seconds(0.5);
    ASSERT_EQ(Count("PowerProjectile"), 1);
    Vec3 start = ph->particle_Obj_2->transform()->localPosition();
    EXPECT_NEAR(glm::length(start - ph->Projectile_position), 0, 1e-4f);
    // It flies along the hero's facing (+z) at its speed.
    GameObject* orb = Named("PowerProjectile");
    float z = orb->transform()->position().z;
    Seconds(0.5);
    EXPECT_NEAR(orb->transform()->position().z - z, 9, 1.0f);
    Seconds(2.6);
    EXPECT_EQ(Count("PowerProjectile"), 0);
}

TEST_F(PowerHandlerTest, PressesWhilePausedOrWithTheHeroAwayDoNothingAndLockNothing) {
    game::Power_Handler* ph = Scene();
    Time::SetTimeScale(0.00001f);  // the pause
    Press("Power4");
    EXPECT_TRUE(Shown(ph->Power_btn_4));
    EXPECT_FALSE(ph->p4_gun->activeSelf());
    Time::SetTimeScale(1);
    hero->SetActive(false);  // in the car
    Press("Power4");
    Press("Power3");
    EXPECT_TRUE(Shown(ph->Power_btn_4));
    EXPECT_TRUE(Pressable(ph->Power_btn_3));
    hero->SetActive(true);
    Press("Power4");
    EXPECT_FALSE(Shown(ph->Power_btn_4)) << "back to normal with the hero";
}

TEST_F(PowerHandlerTest, MissingPartsAreLoggedOnceAndTheOtherPowersStillWork) {
    {
        LogCapture log;
        game::Power_Handler* ph = Scene(false);
        EXPECT_EQ(log.Count("Power_Handler: missing"), 3) << "gun, laser and beams, once each";
        Press("Power4");
        Press("Power3");
        Seconds(1.5);
        EXPECT_TRUE(Shown(ph->Power_btn_4)) << "no hero: nothing fires, nothing locks";
    }
    Fresh();
    LogCapture log;
    game::Power_Handler* ph = Scene();
    ph->particle_Obj_4->tag = "";  // the muzzle anchor lost
    ph->particle_Obj_4 = nullptr;
    for (int i = 0; i < 3; ++i) {
        Press("Power4");
        Seconds(1.2);
    }
    EXPECT_EQ(log.Count("particle_Obj_4"), 1);
    EXPECT_EQ(Count("PowerMuzzle"), 0);
    EXPECT_TRUE(Shown(ph->Power_btn_4)) << "the lock still ends";
    Press("Power3");
    Seconds(1.1);
    EXPECT_TRUE(ph->particle_Prefab_3->activeSelf()) << "the lasers do not need that anchor";
}

TEST_F(PowerHandlerTest, TheEyeLasersDefeatAnEnemyThroughItsDamageZone) {
    game::Power_Handler* ph = Scene();
    auto* ai = ZonedEnemy({0, 0, 4});
    Frames(5);
    ASSERT_FLOAT_EQ(ai->currentHealth, 100);
    Press("Power3");
    Seconds(2.6);
    EXPECT_FLOAT_EQ(ai->currentHealth, 50) << "one entry of the beam: 50";
    ASSERT_TRUE(Until([&] { return Pressable(ph->Power_btn_3); }, 5)) << "recharged";
    // The second beam finishes it; a dead enemy's scripts are removed soon after, so the
    // death is read while the script is still there.
    Ref<Kestrova::v_AIController> alive = ai;
    Press("Power3");
    bool dead = false;
    Until([&] { return !alive || (dead = alive->isDead && alive->currentHealth <= 0); }, 2.6);
    EXPECT_TRUE(dead);
}

// The blast under the cracks: every enemy within about 3 m pays 50 once, however long it
// stands on them; one farther off keeps its health; nobody is pushed; and the blast body is
// invisible to the probes (the hero stays on the ground, a ray down finds the floor).
TEST_F(PowerHandlerTest, PowerOneTakesFiftyOnceFromEachEnemyOnTheCracksAndSparesTheRest) {
    PlayerPrefs::SetInt(game::keys::CurrentLevel, 2);
    game::Power_Handler* ph = Scene();
    ASSERT_TRUE(Shown(ph->Power_btn_1));
    struct Case {
        Vec3 at;
        float health;  // after the blast
    };
    const Case cases[] = {{{2.0f, 0, 0}, 50},
                          {{-1.5f, 0, -2.0f}, 50},
                          {{0, 0, 2.9f}, 50},
                          {{0, 0, -4.5f}, 100},
                          {{5, 0, 5}, 100}};
    std::vector<Kestrova::v_AIController*> enemies;
    for (const Case& c : cases) enemies.push_back(ZonedEnemy(c.at));
    Seconds(0.5);
    std::vector<Vec3> before;
    for (auto* e : enemies) before.push_back(e->transform()->position());
    const Vec3 heroAt = hero->transform()->position();
    Press("Power1");
    Seconds(0.55);
    ASSERT_EQ(Count("Cracks"), 1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(heroAt + Vec3(1.0f, 2, 0), {0, -1, 0}, hit, 5));
    EXPECT_NEAR(hit.point.y, 0, 0.01f) << "a probe passes the blast and finds the floor";
    EXPECT_NE(hit.gameObject()->name, "Cracks");
    Seconds(1.5);
    for (size_t i = 0; i < enemies.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "enemy at " << cases[i].at.x << ", " << cases[i].at.z);
        EXPECT_FLOAT_EQ(enemies[i]->currentHealth, cases[i].health);
        EXPECT_LT(glm::length(enemies[i]->transform()->position() - before[i]), 0.05f) << "not pushed";
    }
    EXPECT_LT(glm::length(hero->transform()->position() - heroAt), 0.05f) << "the hero is not lifted or pushed";
}

// The gun's shot flies along the hero's facing and is spent on the first enemy it meets: the
// one behind keeps its health, a shot aimed elsewhere hurts nobody, a wall stops it, and a
// dead body in the way does not.
TEST_F(PowerHandlerTest, PowerFourHurtsTheFirstEnemyInLineOnly) {
    struct Case {
        const char* what;
        float yaw;              // the hero's facing
        bool wall;              // a wall between the hero and the first enemy
        float first, second;    // health after the shot; the first is not read when dead
        double frame = kFrame;  // seconds a frame lasts while the shot flies
        bool dead = false;      // the first lies dead in the way
    };
    // At 10 frames a second the shot moves 3 m a frame, more than a zone is deep: it must
    // still meet the first enemy.
    const Case cases[] = {{"aimed", 0, false, 50, 100},
                          {"aimed, at 10 frames a second", 0, false, 50, 100, 1.0 / 10},
                          {"aimed away", 90, false, 100, 100},
                          {"behind a wall", 0, true, 100, 100},
                          {"past a dead one", 0, false, 0, 50, kFrame, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        game::Power_Handler* ph = Scene();
        hero->transform()->SetEulerAngles({0, c.yaw, 0});
        Ref<Kestrova::v_AIController> first = ZonedEnemy({0, 0, 5});
        auto* second = ZonedEnemy({0, 0, 8});
        if (c.dead) {
            Frames(2);  // started: its health set to the full
            first->currentHealth = 0;
            ASSERT_TRUE(Until([&] { return !first || first->isDead; }, 1));
        }
        if (c.wall) {
            GameObject* w = world->CreateGameObject("Wall");
            w->transform()->SetPosition({0, 1, 2.5f});
            w->AddComponent<BoxCollider>()->size = {4, 2, 0.3f};
        }
        Seconds(0.5);
        const Vec3 at = c.dead ? Vec3(0) : first->transform()->position();
        Press("Power4");
        Seconds(0.5);
        if (!c.wall) {
            ASSERT_EQ(Count("PowerShot"), 1) << "the shot is out with the flash";
        }
        testsupport::StepSeconds(*world, 1.0, c.frame);
        if (!c.dead) {
            EXPECT_FLOAT_EQ(first->currentHealth, c.first);
            EXPECT_LT(glm::length(first->transform()->position() - at), 0.05f) << "not pushed";
        }
        EXPECT_FLOAT_EQ(second->currentHealth, c.second);
        EXPECT_EQ(Count("PowerShot"), 0) << "spent on the first hit or at the end of its range";
        EXPECT_TRUE(Shown(ph->Power_btn_4));
    }
}

}  // namespace
