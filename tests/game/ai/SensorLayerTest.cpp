// The enemy's target sensor on a layer of its own: it stops meeting the crowd of enemies around
// it (every pair it meets is tested each physics step) and still finds the hero; tracking a
// target on the crowd's layer brings that layer back.
#include "AITestSupport.h"
#include "game/ai/v_AISphereSensor.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsListener.h"

#include <algorithm>

using namespace eng;
using namespace Kestrova;

namespace {

constexpr int kHeroLayer = 8, kEnemyLayer = 9, kSensorLayer = 10;

// Counts the other objects' trigger volumes that report an overlap with its object (its own
// sensor's reports reach it too, naming what the sensor found instead).
class SensedBy : public Behaviour, public PhysicsListener {
public:
    int enters = 0;
    void OnTriggerEnter(Collider& other) override { enters += other.isTrigger; }
};

class SensorLayerTest : public aitest::AITest {
protected:
    void TearDown() override {
        Physics::IgnoreLayerCollision(kSensorLayer, kEnemyLayer, false);
        AITest::TearDown();
    }
    aitest::Enemy Crowded(Vec3 pos, int sensorLayer) {
        aitest::Enemy e = MakeEnemy(pos, false);
        e.go->layer = kEnemyLayer;
        GameObject* s = world->CreateGameObject("Sensor", e.go->transform());
        s->layer = sensorLayer;
        s->transform()->SetLocalPosition({0, 1, 0});
        auto* sphere = s->AddComponent<SphereCollider>();
        sphere->radius = 5;
        sphere->isTrigger = true;
        s->AddComponent<v_AISphereSensor>();
        e.go->AddComponent<SensedBy>();
        return e;
    }
    GameObject* HeroBody(Vec3 pos) {
        aitest::Hero h = MakeHero(pos);
        h.go->layer = kHeroLayer;
        auto* c = h.go->AddComponent<CapsuleCollider>();
        c->center = {0, 1, 0};
        h.go->AddComponent<Rigidbody>()->isKinematic = true;
        return h.go;
    }
    static v_AISphereSensor* SensorOf(const aitest::Enemy& e) {
        return e.go->GetComponentInChildren<v_AISphereSensor>();
    }
};

TEST_F(SensorLayerTest, ASensorOnItsOwnLayerFindsTheHeroWithoutMeetingTheCrowd) {
    struct Case {
        int sensorLayer;
        bool meetsCrowd;
    };
    for (Case c : {Case{kEnemyLayer, true}, Case{kSensorLayer, false}}) {
        SCOPED_TRACE(testing::Message() << "sensor layer " << c.sensorLayer);
        aitest::Enemy a = Crowded({0, 0, 0}, c.sensorLayer);
        aitest::Enemy b = Crowded({2, 0, 0}, c.sensorLayer);
        GameObject* hero = HeroBody({0, 0, 3});
        Tick(3);
        EXPECT_EQ(Physics::GetIgnoreLayerCollision(c.sensorLayer, kEnemyLayer), !c.meetsCrowd);
        for (const aitest::Enemy* e : {&a, &b}) {
            EXPECT_EQ(SensorOf(*e)->GetTargetTransform(), hero->transform());
            // Each enemy stands in the other's sensor (and its own, which never reports it).
            EXPECT_EQ(e->go->GetComponent<SensedBy>()->enters, c.meetsCrowd ? 1 : 0);
        }
        EXPECT_EQ(hero->GetComponent<SensedBy>(), nullptr);
        for (GameObject* g : {a.go, b.go, hero}) Destroy(g);
        Tick(1);
    }
}

TEST_F(SensorLayerTest, TrackingATargetOnTheCrowdsLayerMeetsThatLayerAgain) {
    aitest::Enemy a = Crowded({0, 0, 0}, kSensorLayer);
    aitest::Enemy b = Crowded({2, 0, 0}, kSensorLayer);
    aitest::Enemy c = Crowded({-2, 0, 0}, kSensorLayer);
    Tick(2);
    ASSERT_TRUE(Physics::GetIgnoreLayerCollision(kSensorLayer, kEnemyLayer));
    SensorOf(a)->SetTagToDetect(b.go->transform());  // "Enemy" is tracked from now on
    EXPECT_FALSE(Physics::GetIgnoreLayerCollision(kSensorLayer, kEnemyLayer));
    Tick(2);
    auto& listed = SensorOf(a)->targetsInArea;
    auto lists = [&](GameObject* g) {
        return std::any_of(listed.begin(), listed.end(),
                           [g](const Ref<Transform>& r) { return r.Get() == g->transform(); });
    };
    EXPECT_TRUE(lists(b.go));
    EXPECT_TRUE(lists(c.go));  // heard through the sensor once the layers met again
    EXPECT_GE(c.go->GetComponent<SensedBy>()->enters, 1);
}

}  // namespace
