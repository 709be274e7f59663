// A moved trigger or body does not ask the pair cache again for partners whose leaves met its
// leaf before the move: it counts on every such pair being there already. After every step,
// every trigger and body whose broadphase leaves meet, and which the filter lets pair, must
// have their pair, whatever moved (the trigger riding on a walker, the walker, both, small hit
// boxes and large sensors) and when an ignore between them is set or lifted mid-overlap.
#include "PhysicsFixture.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <string>
#include <vector>

namespace physics_test {
namespace {

// Moves its kinematic body along a circle, one step of the circle per physics step.
class Circler : public Behaviour {
public:
    Vec3 centre{0};
    float radius = 1, perStep = 0.05f;
    float angle = 0;
    void FixedUpdate() override {
        angle += perStep;
        GetComponent<Rigidbody>()->MovePosition(centre + Vec3(std::cos(angle), 0, std::sin(angle)) * radius);
    }
};

class TriggerPairsTest : public PhysicsTest {
protected:
    GameObject* Walker(const std::string& name, Vec3 centre, float radius, float perStep, float phase) {
        GameObject* g = Box(name, centre + Vec3(radius, 0, 0), 1, Vec3(0.5f, 1.8f, 0.5f));
        g->GetComponent<Rigidbody>()->isKinematic = true;
        auto* c = g->AddComponent<Circler>();
        c->centre = centre;
        c->radius = radius;
        c->perStep = perStep;
        c->angle = phase;
        return g;
    }
    // A trigger box riding on `parent` (a hit box) or standing alone.
    GameObject* Rider(const std::string& name, Transform* parent, Vec3 local, float size) {
        GameObject* g = world->CreateGameObject(name, parent);
        g->transform()->SetLocalPosition(local);
        auto* c = g->AddComponent<SphereCollider>();
        c->radius = size;
        c->isTrigger = true;
        return g;
    }

    int met = 0;  // trigger-body leaves found meeting with the filter's leave, over the whole run

    // Pairs the filter allows between leaves that meet, but that the pair cache lacks.
    int MissingPairs() {
        btDiscreteDynamicsWorld& w = world->GetSystem<PhysicsWorld>().bullet();
        btOverlappingPairCache* cache = w.getBroadphase()->getOverlappingPairCache();
        const btCollisionObjectArray& objects = w.getCollisionObjectArray();
        int missing = 0;
        for (int i = 0; i < objects.size(); ++i)
            for (int j = i + 1; j < objects.size(); ++j) {
                auto* a = static_cast<btDbvtProxy*>(objects[i]->getBroadphaseHandle());
                auto* b = static_cast<btDbvtProxy*>(objects[j]->getBroadphaseHandle());
                if (!a || !b || !a->leaf || !b->leaf) continue;
                const bool trigger =
                    (a->m_collisionFilterGroup | b->m_collisionFilterGroup) & btBroadphaseProxy::SensorTrigger;
                if (!trigger || !Intersect(a->leaf->volume, b->leaf->volume)) continue;
                if (a > b) std::swap(a, b);
                if (!cache->needsBroadphaseCollision(a, b)) continue;
                ++met;
                if (!cache->findPair(a, b)) ++missing;
            }
        return missing;
    }
};

TEST_F(TriggerPairsTest, EveryTriggerWhoseLeafMeetsABodysHasItsPair) {
    struct Case {
        const char* name;
        float walkerStep;  // radians per step of the walkers' circles
        float riderSize;   // the riders' radius: hit boxes to sensors
        bool standingZones;
        int toggleIgnoreAt;  // step at which an ignore between walkers' riders and bodies flips; -1 none
    };
    const Case cases[] = {
        {"hit boxes on slow walkers", 0.02f, 0.1f, false, -1},
        {"hit boxes on fast walkers", 0.15f, 0.1f, false, -1},
        {"sensors on walkers", 0.05f, 2.0f, false, -1},
        {"walkers through standing zones", 0.08f, 0.1f, true, -1},
        {"ignore set and lifted mid-overlap", 0.05f, 0.6f, true, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        met = 0;
        Physics::gravity = Vec3(0);
        std::vector<GameObject*> made;
        std::vector<Collider*> bodies, riders;
        for (int k = 0; k < 6; ++k) {
            const float phase = static_cast<float>(k) * 1.1f;
            GameObject* w = Walker("W" + std::to_string(k), Vec3(0.3f * static_cast<float>(k % 3), 0, 0),
                                   1.0f + 0.4f * static_cast<float>(k), c.walkerStep * (k % 2 ? 1.0f : -1.3f), phase);
            made.push_back(w);
            bodies.push_back(w->GetComponent<Collider>());
            for (int h = 0; h < 2; ++h)
                riders.push_back(Rider("R" + std::to_string(k) + std::to_string(h), w->transform(),
                                       Vec3(h ? 0.3f : -0.3f, 0.5f, 0.2f), c.riderSize)
                                     ->GetComponent<Collider>());
        }
        if (c.standingZones)
            for (int z = 0; z < 4; ++z) {
                GameObject* zone = Rider("Z" + std::to_string(z), nullptr,
                                         Vec3(static_cast<float>(z) - 1.5f, 0, 0.5f * static_cast<float>(z)), 0.7f);
                made.push_back(zone);
                riders.push_back(zone->GetComponent<Collider>());
            }
        for (int s = 0; s < 80; ++s) {
            if (s == c.toggleIgnoreAt || s == c.toggleIgnoreAt + 20) {
                const bool ignore = s == c.toggleIgnoreAt;
                for (Collider* r : riders)
                    for (Collider* b : bodies) Physics::IgnoreCollision(r, b, ignore);
            }
            Steps(1);
            ASSERT_EQ(MissingPairs(), 0) << "step " << s;
        }
        EXPECT_GT(met, 20) << "the riders and walkers hardly met: the case proves nothing";
        for (GameObject* g : made) Destroy(g);
        Steps(1);
    }
}

}  // namespace
}  // namespace physics_test
