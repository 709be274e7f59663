// Car zones and the lift-and-throw on a small physics scene: a hero standing in a car's zone,
// car templates waiting switched off, the throw's timing, direction and clean-up.
#include "game/objectives/ObjectivesTestSupport.h"
#include "game/objectives/detection.h"
#include "game/objectives/pick_script.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/input/Bindings.h"
#include "platform/input/Controls.h"
#include "platform/input/Input.h"
#include "platform/prefs/Settings.h"
#include "platform/ui/Widgets.h"

#include <cmath>
#include <functional>

using namespace eng;
using game::detection;
using game::pick_script;

namespace {

// Given to each template's Rigidbody and used again as the divisor in the expected throw speeds: a
// 2000 push over one 0.02 s step gives 2000 * 0.02 / 100 = 0.4 m/s.
constexpr float kCarMass = 100;

// Scene for the lift-and-throw tests. The hero starts at z = -20, well outside a zone built at the
// origin, so a test chooses the moment of entry with StandAt. The car number then links the parts:
// the zone registers it in detection's statics, and the thrower picks the template of that number.
class CarThrowTest : public objectivestest::PropsFixture {
public:
    void SetUp() override {
        PropsFixture::SetUp();
        // These statics outlive a single test's world, so a number left by an earlier test would
        // look like a registered car here. TearDown clears them again for whatever runs next.
        detection::current_car_No = 0;
        detection::current_car = nullptr;
        hero = Body("Hero", "Player", 0, -20);
        hero->gameObject()->AddComponent<Animator>()->SetController("humanoid");
        hands = Obj("Hands");
        hands->tag = "generate_car";
        hands->transform()->SetParent(hero->transform(), false);
        // Local to the hero, so the point where the copy appears moves and turns with him: 2.5 m
        // up and 1 m ahead.
        hands->transform()->SetLocalPosition(Vec3(0, 2.5f, 1));
        button = Obj("Pick Button", false);
        // The templates are active themselves but sit under a holder that is switched off. That
        // keeps them out of Copy()'s search, while a copy made without a parent is active at once.
        GameObject* templates = Obj("Car Templates", false);
        thrower = Obj("Thrower")->AddComponent<pick_script>();
        thrower->pickButton = button;
        // Pointers to the seven separate fields let one loop fill them. Index i receives template
        // i + 1, so car number 4 goes with car4 and "Car Template 4".
        Ref<GameObject>* slots[] = {&thrower->car1, &thrower->car2, &thrower->car3, &thrower->car4,
                                    &thrower->car5, &thrower->car6, &thrower->car7};
        for (int i = 0; i < 7; ++i) {
            GameObject* t = Obj("Car Template " + std::to_string(i + 1));
            t->transform()->SetParent(templates->transform(), false);
            t->AddComponent<BoxCollider>()->size = Vec3(1.8f, 1.2f, 4);
            t->AddComponent<Rigidbody>()->mass = kCarMass;
            *slots[i] = t;
        }
    }
    void TearDown() override {
        detection::current_car_No = 0;
        detection::current_car = nullptr;
        PropsFixture::TearDown();
    }
    // A parked car with a 6 m pick-up zone around it, at (x, 0, z).
    detection* Car(int number, float x, float z) {
        GameObject* car = Obj("Car " + std::to_string(number));
        car->transform()->SetPosition(Vec3(x, 0, z));
        // The turn is deliberately not zero, so a copy that takes the real car's rotation can be
        // told from one left at the template's own. The zone turns along with the car.
        car->transform()->SetEulerAngles(Vec3(0, 30, 0));
        auto* zone = car->AddComponent<BoxCollider>();
        zone->size = Vec3(6, 3, 6);
        zone->isTrigger = true;
        auto* d = car->AddComponent<detection>();
        d->car_No = number;
        d->Pick_Button = button;
        return d;
    }
    // Moves the hero in one jump, without walking, then runs three frames so the zones can notice
    // the entry or exit before the caller checks anything.
    void StandAt(float x, float z) {
        hero->transform()->SetPosition(Vec3(x, 0, z));
        Frames(3);
    }
    // The active copy of car template n, if one is in the scene.
    GameObject* Copy(int n) { return GameObject::Find("Car Template " + std::to_string(n)); }

    Rigidbody* hero = nullptr;
    GameObject* hands = nullptr;
    GameObject* button = nullptr;
    pick_script* thrower = nullptr;
};

TEST_F(CarThrowTest, StandingInAZoneShowsTheButtonAndRegistersTheCarAndAnyBodyLeavingHidesItForOneStep) {
    detection* car = Car(3, 0, 0);
    // Starts at (1, 1), inside the zone, so that moving it away later counts as a body leaving.
    Rigidbody* enemy = Body("Enemy", "Enemy", 1, 1);
    Frames(2);
    // The hero is still 20 m away here, so the zone has found him without his entering it.
    EXPECT_EQ(car->Player.Get(), hero->gameObject());
    EXPECT_FALSE(Shown(button));
    StandAt(0.5f, -1);
    EXPECT_TRUE(Shown(button));
    EXPECT_EQ(detection::current_car_No, 3);
    EXPECT_EQ(detection::current_car.Get(), car->gameObject());
    // The enemy walks out while the hero stays in: hidden for that step, back on the next one.
    enemy->transform()->SetPosition(Vec3(30, 0, 0));
    // `back` can only turn true after `hidden` has, so the two together prove the order: shown,
    // hidden, shown again.
    bool hidden = false, back = false;
    for (int f = 0; f < 6; ++f) {
        // A longer frame could run several physics steps, and the one step without the button
        // would pass between two checks unseen.
        testsupport::Step(*world, 1, 0.02);  // one physics step per frame
        if (!Shown(button))
            hidden = true;
        else if (hidden)
            back = true;
    }
    EXPECT_TRUE(hidden);
    EXPECT_TRUE(back);
    StandAt(0, -20);
    EXPECT_FALSE(Shown(button)) << "gone when the hero leaves";
    EXPECT_EQ(detection::current_car_No, 3) << "the car stays registered";
}

TEST_F(CarThrowTest, ACarIsLiftedHeldAndThrownAsACopyOfItsTemplateAndTheCopyIsGoneTenSecondsLater) {
    detection* car = Car(4, 0, 0);
    Ref<GameObject> real = car->gameObject();
    Frames(2);
    StandAt(0, -1);
    Frames(1);
    EXPECT_EQ(thrower->Child_Current_Car.Get(), thrower->car4.Get());
    EXPECT_EQ(thrower->anim.Get(), hero->gameObject()->GetComponent<Animator>());
    thrower->pick_Car();
    Frames(2);
    EXPECT_TRUE(hero->gameObject()->GetComponent<Animator>()->GetCurrentAnimatorStateInfo(0).IsName("Giant2HandGrab"));
    testsupport::StepSeconds(*world, 1.1);
    EXPECT_EQ(Copy(4), nullptr) << "nothing yet at 1.1 s";
    EXPECT_TRUE(real->activeSelf());
    testsupport::StepSeconds(*world, 0.2);
    GameObject* copy = Copy(4);
    ASSERT_NE(copy, nullptr) << "spawned at 1.25 s";
    EXPECT_EQ(copy->transform()->parent(), nullptr);
    EXPECT_LT(glm::length(copy->transform()->position() - hands->transform()->position()), 0.05f);
    EXPECT_NEAR(copy->transform()->eulerAngles().y, 30, 0.1f) << "turned as the real car";
    EXPECT_FALSE(real->activeSelf()) << "the real car vanishes";
    EXPECT_FALSE(Shown(button));
    Rigidbody* rb = copy->GetComponent<Rigidbody>();
    testsupport::StepSeconds(*world, 0.15);
    EXPECT_TRUE(rb->isKinematic) << "held";
    testsupport::StepSeconds(*world, 0.7);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_LT(glm::length(rb->velocity()), 1e-3f);
    testsupport::StepSeconds(*world, 0.25);
    EXPECT_FALSE(rb->isKinematic) << "thrown";
    EXPECT_TRUE(rb->useGravity);
    EXPECT_GT(rb->velocity().z, 0.1f) << "along the hero's facing (+z)";
    // A Ref turns false once its object is destroyed, which the last check relies on. The plain
    // pointers `copy` and `rb` must not be used after that point.
    Ref<GameObject> thrown = copy;
    testsupport::StepSeconds(*world, 9.8);
    EXPECT_TRUE(thrown);
    testsupport::StepSeconds(*world, 0.4);
    EXPECT_FALSE(thrown) << "removed 10 s after the throw";
}

TEST_F(CarThrowTest, TheHeroHoldsTheCarOverheadInTheLiftStateFromTheGrabToTheThrow) {
    auto* anim = hero->gameObject()->GetComponent<Animator>();
    // Replaces the fixture's "humanoid" controller, since this test reads the "Lift" and "Idle"
    // states and the "IsLifting" flag.
    anim->SetController("hero");
    Car(2, 0, 0);
    Frames(2);
    StandAt(0, -1);
    Frames(1);
    auto inLift = [&] { return anim->GetCurrentAnimatorStateInfo(0).IsName("Lift"); };
    thrower->pick_Car();
    testsupport::StepSeconds(*world, 1.1);
    EXPECT_FALSE(anim->GetBool("IsLifting")) << "still reaching for the car";
    EXPECT_FALSE(inLift());
    testsupport::StepSeconds(*world, 0.4);  // the copy is in the hands
    ASSERT_NE(Copy(2), nullptr);
    EXPECT_TRUE(anim->GetBool("IsLifting"));
    EXPECT_TRUE(inLift()) << "carried overhead";
    testsupport::StepSeconds(*world, 0.5);
    EXPECT_TRUE(inLift()) << "and held there until the throw";
    testsupport::StepSeconds(*world, 0.5);  // thrown at 2.25 s
    EXPECT_FALSE(Copy(2)->GetComponent<Rigidbody>()->isKinematic);
    EXPECT_FALSE(anim->GetBool("IsLifting"));
    testsupport::StepSeconds(*world, 0.4);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle")) << "back to standing after the throw";
}

TEST_F(CarThrowTest, TheThrowUsesOnlyTheHorizontalFacingAndAlwaysTheSameLift) {
    struct Case {
        Vec3 euler;  // the hero's facing
    };
    // The last two cases also pitch the hero. At -40 degrees the level part of the facing is cos
    // 40 = 0.77 long, so the sideways speed drops from 0.4 to about 0.31 m/s while the lift stays
    // the same.
    for (Case c : {Case{Vec3(0, 0, 0)}, Case{Vec3(0, 90, 0)}, Case{Vec3(-40, 45, 0)}, Case{Vec3(30, 200, 0)}}) {
        SCOPED_TRACE(c.euler.x + c.euler.y);
        // Leaving a zone keeps its car registered, so the previous case's number has to be cleared
        // by hand.
        detection::current_car_No = 0;
        detection* car = Car(2, 0, 0);
        Frames(2);
        StandAt(0, -1);
        hero->transform()->SetEulerAngles(c.euler);
        const Vec3 f = hero->transform()->forward();
        thrower->pick_Car();
        testsupport::StepSeconds(*world, 1.3);
        GameObject* copy = Copy(2);
        ASSERT_NE(copy, nullptr);
        Rigidbody* rb = copy->GetComponent<Rigidbody>();
        testsupport::StepSeconds(*world, 1.0);  // thrown, gravity off in this scene
        const Vec3 v = rb->velocity();
        // One physics step. The expected speeds are force * dt / mass for a push lasting a single
        // step, so the lift comes to 160 * 0.02 / 100 = 0.032 m/s. With gravity off, that speed is
        // still there when it is read.
        const float dt = 0.02f;
        EXPECT_NEAR(v.x, 2000 * f.x * dt / kCarMass, 0.02f);
        EXPECT_NEAR(v.z, 2000 * f.z * dt / kCarMass, 0.02f);
        EXPECT_NEAR(v.y, 160 * dt / kCarMass, 0.005f) << "the lift does not depend on the facing";
        // A leftover copy would be found by Copy(2) in the next case, and a leftover car would
        // keep a second zone at the same spot.
        Destroy(copy), Destroy(car->gameObject());
        hero->transform()->SetEulerAngles(Vec3(0));
        StandAt(0, -20);
    }
}

TEST_F(CarThrowTest, ASecondZoneTakesOverSoTheThrowTakesTheSecondCar) {
    detection* first = Car(1, 0, 0);
    // At 20 m apart the two 6 m zones cannot overlap, so the hero is in one at a time.
    detection* second = Car(6, 20, 0);
    Frames(2);
    StandAt(0, -1);
    StandAt(20, -1);
    EXPECT_EQ(detection::current_car_No, 6);
    EXPECT_EQ(detection::current_car.Get(), second->gameObject());
    EXPECT_EQ(thrower->Child_Current_Car.Get(), thrower->car6.Get()) << "chosen on the next frame";
    thrower->pick_Car();
    testsupport::StepSeconds(*world, 1.4);
    EXPECT_NE(Copy(6), nullptr);
    EXPECT_FALSE(second->gameObject()->activeSelf());
    EXPECT_TRUE(first->gameObject()->activeSelf());
}

TEST_F(CarThrowTest, WithNoCarRegisteredOnlyTheGrabPlaysTheButtonStaysAndItIsLoggedOnce) {
    struct Case {
        int number;
    };
    // 0 stands for no car, and 9 lies beyond the seven templates; both must end without a copy.
    for (Case c : {Case{0}, Case{9}}) {
        SCOPED_TRACE(c.number);
        LogCapture log;
        detection::current_car_No = c.number;
        // Switched on by hand, as no zone exists here to show it, so the later check can tell
        // whether the routine hides it.
        button->SetActive(true);
        Frames(1);
        thrower->pick_Car();
        thrower->pick_Car();  // two presses, two routines
        testsupport::StepSeconds(*world, 1.5);
        for (int n = 1; n <= 7; ++n) EXPECT_EQ(Copy(n), nullptr);
        EXPECT_TRUE(Shown(button));
        // At most one, not exactly one: the same thrower serves both cases, and a message given in
        // the first need not come again in the second.
        EXPECT_LE(log.Count("pick_script on 'Thrower'"), 1);
    }
}

// Presses at 0 and 0.5 s bring copies at 1.25 and 1.75 s. The count at 1.9 s comes before either
// is thrown or removed. The first copy has already switched the real car off by then, and the
// second must still appear.
TEST_F(CarThrowTest, TwoPressesWithinTheGrabThrowTwoCopies) {
    Car(5, 0, 0);
    Frames(2);
    StandAt(0, -1);
    thrower->pick_Car();
    testsupport::StepSeconds(*world, 0.5);
    thrower->pick_Car();
    testsupport::StepSeconds(*world, 1.4);
    int copies = 0;
    // Find would return a single object, so the bodies are counted instead. The template has the
    // same name but is inactive under its holder and must not be part of the two.
    for (Rigidbody* rb : world->FindObjectsOfType<Rigidbody>())
        if (rb->gameObject()->name == "Car Template 5") ++copies;
    EXPECT_EQ(copies, 2);
}

}  // namespace

namespace {

TEST_F(CarThrowTest, OnKeysThePickInputLiftsTheCarOnlyWhileThePickButtonShows) {
    Car(3, 0, 0);
    Frames(2);
    // Press and release each get a frame of their own, with NewFrame ahead of each change, so the
    // game sees one short press.
    auto tap = [&] {
        Input::NewFrame();
        Input::SetButton(inputs::kPick, true, "test");
        world->Frame(objectivestest::kFrame);
        Input::NewFrame();
        Input::SetButton(inputs::kPick, false, "test");
        world->Frame(objectivestest::kFrame);
    };
    tap();  // standing away: nothing to lift
    // Waits past the 1.25 s at which a copy would appear; checking sooner would prove nothing.
    testsupport::StepSeconds(*world, 1.5);
    EXPECT_EQ(Copy(3), nullptr);
    StandAt(0, -1);
    ASSERT_TRUE(Shown(button));
    tap();
    testsupport::StepSeconds(*world, 1.5);
    EXPECT_NE(Copy(3), nullptr);
}

TEST_F(CarThrowTest, ThePickButtonNamesTheKeyThePlayerBoundToLiftingThroughEveryRebinding) {
    // Settings are shared by the whole test program, so the destructor puts the defaults back
    // however the test ends.
    struct Restore {
        ~Restore() { Settings::Set(SettingsValues{}); }
    } restore;
    Settings::Set(SettingsValues{});
    // As the level builds it: the key after the word, on a button that waits switched off.
    GameObject* labelObject = Obj("Label");
    labelObject->transform()->SetParent(button->transform(), false);
    Text* label = labelObject->AddComponent<Text>();
    label->text = "LIFT  E";
    auto choose = [](const char* control, const char* key) {
        SettingsValues v = Settings::Get();
        inputs::Rebind(v.controls, control, inputs::BindDevice::Key, key);
        Settings::Set(v);
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        const char* shown;
    };
    // The order matters, because each change builds on the settings left by the one before. Attack
    // can only push lifting onto J because the previous case put lifting on F.
    const Case cases[] = {
        {"the default key", [] {}, "LIFT  E"},
        {"lifting on F", [&] { choose("Pick", "F"); }, "LIFT  F"},
        {"attack takes F: lifting swaps onto attack's J", [&] { choose("Attack", "F"); }, "LIFT  J"},
        {"back to the defaults", [] { Settings::Set(SettingsValues{}); }, "LIFT  E"},
    };
    Frames(1);  // the thrower starts
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        // Checked before any frame runs, so the label has to change during Settings::Set itself;
        // the second check shows that a frame does not undo it.
        EXPECT_EQ(label->text, c.shown);
        Frames(1);
        EXPECT_EQ(label->text, c.shown) << "and it stays so";
    }
}

}  // namespace
