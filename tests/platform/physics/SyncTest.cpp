#include "PhysicsFixture.h"

namespace physics_test {
namespace {

class SyncTest : public PhysicsTest {
protected:
    PhysicsWorld& Physics() { return world->GetSystem<PhysicsWorld>(); }
    // A ray along +z at height y from z = -10; the name of what it hits first, or "".
    std::string AlongZ(float x, float y = 0.5f) {
        RaycastHit hit;
        return eng::Physics::Raycast(Vec3(x, y, -10), Vec3(0, 0, 1), hit, 30) ? hit.gameObject()->name : "";
    }
};

TEST_F(SyncTest, ScriptMovesBetweenStepsAreSeenByTheNextQuery) {
    Ground(0);
    GameObject* post = StaticBox("Post", Vec3(0, 0.5f, 0), Vec3(1));
    GameObject* crate = Box("Crate", Vec3(3, 0.5f, 0));
    crate->GetComponent<Rigidbody>()->isKinematic = true;
    // A solid part of the crate's body on a child object, and a trigger riding on it.
    GameObject* lid = world->CreateGameObject("Lid", crate->transform());
    lid->transform()->SetLocalPosition(Vec3(0, 1, 0));
    lid->AddComponent<BoxCollider>()->size = Vec3(1, 0.2f, 1);
    GameObject* zone = world->CreateGameObject("Zone", crate->transform());
    auto* zoneVolume = zone->AddComponent<SphereCollider>();
    zoneVolume->isTrigger = true;
    Steps(2);
    ASSERT_EQ(AlongZ(0), "Post");
    ASSERT_EQ(AlongZ(3), "Crate");
    ASSERT_EQ(AlongZ(3, 1.5f), "Lid");

    post->transform()->SetPosition(Vec3(-6, 0.5f, 0));  // a static collider
    EXPECT_EQ(AlongZ(0), "");
    EXPECT_EQ(AlongZ(-6), "Post");
    crate->transform()->SetPosition(Vec3(6, 0.5f, 0));  // a body, with its child part
    EXPECT_EQ(AlongZ(3), "");
    EXPECT_EQ(AlongZ(6), "Crate");
    EXPECT_EQ(AlongZ(6, 1.5f), "Lid");
    lid->transform()->SetLocalPosition(Vec3(0, 2, 0));  // a part moved on its body
    EXPECT_EQ(AlongZ(6, 1.5f), "");
    EXPECT_EQ(AlongZ(6, 2.5f), "Lid");
    std::vector<Collider*> found = eng::Physics::OverlapSphere(Vec3(6, 0.5f, 0), 0.1f, Physics::kAllLayers, true);
    EXPECT_NE(std::find(found.begin(), found.end(), zoneVolume), found.end());  // the trigger followed

    // The step writes poses back; the next query still sees them where the step left them.
    crate->GetComponent<Rigidbody>()->MovePosition(Vec3(9, 0.5f, 0));
    Steps(1);
    EXPECT_EQ(AlongZ(9), "Crate");
    EXPECT_EQ(AlongZ(9, 2.5f), "Lid");
    EXPECT_EQ(AlongZ(6), "");
    EXPECT_EQ(AlongZ(6, 2.5f), "");
}

TEST_F(SyncTest, AQueryOnAnUnchangedWorldHandsNothingToBullet) {
    Ground(0);
    GameObject* post = StaticBox("Post", Vec3(0, 0.5f, 0), Vec3(1));
    for (int i = 0; i < 20; ++i) Box("Box", Vec3(static_cast<float>(i) * 1.5f - 15, 2, 5));
    Steps(3);  // falling: every body moves each step
    AlongZ(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(AlongZ(0), "Post");
        EXPECT_EQ(Physics().lastSyncCount(), 0u) << "query " << i;
    }
    post->transform()->SetPosition(Vec3(0.2f, 0.5f, 0));
    EXPECT_EQ(AlongZ(0), "Post");
    EXPECT_EQ(Physics().lastSyncCount(), 1u);
    EXPECT_EQ(AlongZ(0), "Post");
    EXPECT_EQ(Physics().lastSyncCount(), 0u);
    // A new member is one more; the step itself reads every member's settings.
    StaticBox("Other", Vec3(4, 0.5f, 0), Vec3(1));
    EXPECT_EQ(AlongZ(4), "Other");
    EXPECT_EQ(Physics().lastSyncCount(), 1u);
    EXPECT_EQ(AlongZ(4), "Other");
    EXPECT_EQ(Physics().lastSyncCount(), 0u);
}

TEST_F(SyncTest, ATriggerMovedWhileOnlyRaysAskedIsWhereItWentForTheNextQueryThatReportsTriggers) {
    Ground(0);
    GameObject* zone = Trigger("Zone", Vec3(0, 0.5f, 0), Vec3(1));
    Steps(1);
    auto zonesAt = [&](float x) {
        std::vector<Collider*> found = eng::Physics::OverlapSphere(Vec3(x, 0.5f, 0), 0.1f, Physics::kAllLayers, true);
        return std::count(found.begin(), found.end(), zone->GetComponent<Collider>());
    };
    ASSERT_EQ(zonesAt(0), 1);
    zone->transform()->SetPosition(Vec3(5, 0.5f, 0));
    // Rays never see trigger volumes; they leave the move for a query that does.
    EXPECT_EQ(AlongZ(0), "");
    EXPECT_EQ(AlongZ(5), "");
    EXPECT_EQ(zonesAt(0), 0);
    EXPECT_EQ(zonesAt(5), 1);
    zone->transform()->SetPosition(Vec3(-5, 0.5f, 0));
    EXPECT_EQ(AlongZ(-5), "");
    Steps(1);  // the step reads every collider, the moved trigger with them
    EXPECT_EQ(zonesAt(5), 0);
    EXPECT_EQ(zonesAt(-5), 1);
}

TEST_F(SyncTest, AnObjectDestroyedAfterItMovedIsForgottenByTheNextQuery) {
    Ground(0);
    GameObject* post = StaticBox("Post", Vec3(0, 0.5f, 0), Vec3(1));
    // Falling boxes: the step's write-back lists their moves, and then the frame destroys them.
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 5; ++i) boxes.push_back(Box("Box", Vec3(static_cast<float>(i) * 1.5f + 3, 4, 0)));
    Steps(2);
    for (GameObject* b : boxes) eng::Destroy(b);
    Steps(1);
    // And one moved by a script, destroyed before any query looked at it.
    GameObject* late = StaticBox("Late", Vec3(-3, 0.5f, 0), Vec3(1));
    EXPECT_EQ(AlongZ(-3), "Late");
    late->transform()->SetPosition(Vec3(-4, 0.5f, 0));
    eng::Destroy(late);
    testsupport::Step(*world, 1, 0.001);  // too short a frame for a fixed step; it still destroys
    EXPECT_EQ(AlongZ(0), "Post");
    EXPECT_EQ(AlongZ(4.5f), "");
    EXPECT_EQ(AlongZ(-4), "");
    post->transform()->SetPosition(Vec3(1, 0.5f, 0));
    EXPECT_EQ(AlongZ(1), "Post");
    EXPECT_EQ(Physics().lastSyncCount(), 1u);
}

TEST_F(SyncTest, FieldChangesReachBulletByTheNextStep) {
    Ground(0);
    GameObject* post = StaticBox("Post", Vec3(0, 0.5f, 0), Vec3(1));
    Steps(1);
    ASSERT_EQ(AlongZ(1.5f), "");
    post->GetComponent<BoxCollider>()->size = Vec3(4, 1, 1);
    Steps(1);
    EXPECT_EQ(AlongZ(1.5f), "Post");
    post->layer = 7;
    Steps(1);
    RaycastHit hit;
    EXPECT_FALSE(eng::Physics::Raycast(Vec3(0, 0.5f, -10), Vec3(0, 0, 1), hit, 30, ~(1 << 7)));
}

TEST_F(SyncTest, IgnoredPairsEndWithTheColliderThatGoes) {
    struct Case {
        const char* how;
        bool kept;  // a disabled collider keeps its pairs for when it comes back
    };
    const Case cases[] = {{"object destroyed", false},
                          {"collider destroyed", false},
                          {"collider disabled, then destroyed", false},
                          {"collider disabled", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        GameObject* a = Box("A", Vec3(0, 3, 0));
        GameObject* b = StaticBox("B", Vec3(0, 0.5f, 0), Vec3(1));
        Collider* ca = a->GetComponent<Collider>();
        Collider* cb = b->GetComponent<Collider>();
        eng::Physics::IgnoreCollision(ca, cb);
        Steps(1);
        ASSERT_TRUE(Physics().IsIgnored(ca, cb));
        const std::string how = c.how;
        if (how == "object destroyed") {
            eng::Destroy(a);
        } else if (how == "collider destroyed") {
            eng::Destroy(ca);
        } else if (how == "collider disabled, then destroyed") {
            ca->SetEnabled(false);
            Steps(1);
            eng::Destroy(ca);
        } else {
            ca->SetEnabled(false);
        }
        Steps(1);
        // Compares addresses only: safe on a freed collider.
        EXPECT_EQ(Physics().IsIgnored(ca, cb), c.kept);
        if (c.kept) {
            // It comes back still ignoring B: it falls through.
            ca->SetEnabled(true);
            Steps(60);
            EXPECT_LT(a->transform()->position().y, -1.0f);
            eng::Destroy(a);
        }
        eng::Destroy(b);
        Steps(1);
    }
}

TEST_F(SyncTest, TheWorldCountsTheThreadTimeSpentInBulletsStep) {
    Ground(0);
    for (int i = 0; i < 30; ++i) Box("Box", Vec3(static_cast<float>(i % 6) * 1.2f, 1 + static_cast<float>(i / 6), 0));
    Steps(1);
    const double first = Physics().bulletStepSeconds();
    EXPECT_EQ(Physics().bulletSteps(), 1u);
    EXPECT_GT(first, 0.0);
    Steps(20);
    EXPECT_EQ(Physics().bulletSteps(), 21u);
    EXPECT_GT(Physics().bulletStepSeconds(), first);
    EXPECT_LT(Physics().bulletStepSeconds(), 5.0);  // thread CPU seconds, not nanoseconds
}

}  // namespace
}  // namespace physics_test
