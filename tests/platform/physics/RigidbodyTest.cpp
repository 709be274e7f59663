/*
 * Plays small scenes through the physics world and compares how bodies fall, sleep, collide and
 * react to scripts with values worked out by hand. A test places objects, sets fields or calls
 * methods on the Rigidbody, advances with Steps, then reads the Transform, the body's velocity or
 * a Recorder's counts. That order matters: forces, flag changes and Transform moves are checked
 * after at least one step has carried them into the simulation. The expected numbers rest on a
 * fixed step of 0.02 s and, where gravity acts, 9.81 m/s² downwards, so changing either breaks
 * many of them.
 */
#include "PhysicsFixture.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace physics_test {
namespace {

using RigidbodyTest = PhysicsTest;

TEST_F(RigidbodyTest, BoxFallsLandsOnTheGroundAndGoesToSleep) {
    Ground();
    GameObject* box = Box("Crate", Vec3(0, 3, 0));
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(10);
    EXPECT_LT(box->transform()->position().y, 3.0f);  // the Transform follows the body
    // Ten steps are 0.2 s of free fall, about -1.96 m/s, so the limit of -1 leaves room for
    // damping.
    EXPECT_LT(rb->velocity().y, -1.0f);
    EXPECT_FALSE(rb->IsSleeping());
    // -1 means not asleep yet and also keeps the loop going; the first sleeping step replaces it
    // and ends the search.
    int stepsToSleep = -1;
    for (int i = 0; i < 400 && stepsToSleep < 0; ++i) {
        Steps(1);
        if (rb->IsSleeping()) stepsToSleep = i;
    }
    ASSERT_GE(stepsToSleep, 0) << "still awake after 8 s";
    // The 2.5 m drop takes about 0.71 s, or 36 steps, 10 of them run before the count starts.
    // Sleep at a count of 50 or less would come too close to the landing.
    EXPECT_GT(stepsToSleep, 50) << "fell asleep before it could have landed";
    // Resting on the top face (y = 0): the centre half a metre up, upright, still.
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->transform()->position().x, 0.0f, 0.01f);
    EXPECT_LT(math::Angle(box->transform()->rotation(), Quat(1, 0, 0, 0)), 1.0f);
    EXPECT_LT(glm::length(rb->velocity()), 0.01f);
    Vec3 asleep = box->transform()->position();
    Steps(50);
    EXPECT_TRUE(rb->IsSleeping());
    // Exact equality is intended: a sleeping body must not drift at all, not even by rounding.
    EXPECT_EQ(box->transform()->position(), asleep);
    rb->WakeUp();
    EXPECT_FALSE(rb->IsSleeping());
}

// The car throw: a continuous force for one step changes the velocity by F * dt / m.
TEST_F(RigidbodyTest, ContinuousForceForOneStepChangesVelocityByForceTimesStepOverMass) {
    struct Case {
        float mass;
        Vec3 facing;
        bool gravity;
    };
    // Masses run from 0.5 to 1200 kg, so the same push gives anything from 80 m/s sideways (2000 *
    // 0.02 / 0.5) down to 0.033 m/s.
    const Case cases[] = {
        {1, {0, 0, 1}, false},           {5, {1, 0, 0}, false},
        {1200, {0.6f, 0, -0.8f}, false}, {80, {-0.7071f, 0, 0.7071f}, false},
        {1200, {0, 0, 1}, true},         {0.5f, {-1, 0, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mass " << c.mass << " facing " << c.facing.x << "," << c.facing.z
                                        << (c.gravity ? " with gravity" : ""));
        GameObject* car = Box("Car", Vec3(0, 50, 0), c.mass, Vec3(2, 1, 4));
        auto* rb = car->GetComponent<Rigidbody>();
        rb->useGravity = c.gravity;
        // This step comes before the force so that the starting velocity is measured, not assumed;
        // with gravity on it already holds one step of fall.
        Steps(1);
        Vec3 before = rb->velocity();
        Vec3 force(2000 * c.facing.x, 160, 2000 * c.facing.z);
        rb->AddForce(force, ForceMode::Force);
        Steps(1);
        // For 1200 kg facing +z with gravity, z gains 2000 * 0.02 / 1200 = 0.033 and y gains
        // 0.0027 - 0.196.
        Vec3 expected = before + force * 0.02f / c.mass + (c.gravity ? Physics::gravity * 0.02f : Vec3(0));
        Vec3 got = rb->velocity();
        // The tolerance grows with the speed, since float error does: 1e-4 up to 1 m/s, about
        // 0.008 at 80 m/s.
        float tol = 1e-4f * std::max(1.0f, glm::length(expected));
        EXPECT_NEAR(got.x, expected.x, tol);
        EXPECT_NEAR(got.y, expected.y, tol);
        EXPECT_NEAR(got.z, expected.z, tol);
        // The force lasted one step only.
        Steps(1);
        // The third step adds its own share of gravity; with that taken off, a remaining
        // difference could only come from force carried over.
        Vec3 after = rb->velocity() - (c.gravity ? Physics::gravity * 0.02f : Vec3(0));
        EXPECT_NEAR(glm::length(after - got), 0.0f, tol);
        // The next case puts its car at the same spot, so this one has to be gone, with a step
        // run, before the loop goes on.
        Destroy(car);
        Steps(1);
    }
}

TEST_F(RigidbodyTest, ForceModesScaleByStepAndMassAsDocumented) {
    struct Case {
        ForceMode mode;
        Vec3 dv;  // for a force of (10, 0, 0) on 4 kg
    };
    // The expected gains in x are 0.05, 0.2, 2.5 and 10 m/s: Force uses both step and mass,
    // Acceleration only the step, Impulse only the mass, VelocityChange neither.
    const Case cases[] = {{ForceMode::Force, {10 * 0.02f / 4, 0, 0}},
                          {ForceMode::Acceleration, {10 * 0.02f, 0, 0}},
                          {ForceMode::Impulse, {10.0f / 4, 0, 0}},
                          {ForceMode::VelocityChange, {10, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject* go = Box("B", Vec3(0, 10, 0), 4);
        auto* rb = go->GetComponent<Rigidbody>();
        // Without gravity the y velocity must stay zero, which shows that the force adds nothing
        // off its own axis.
        rb->useGravity = false;
        rb->AddForce(Vec3(10, 0, 0), c.mode);
        Steps(1);
        EXPECT_NEAR(rb->velocity().x, c.dv.x, 1e-5f);
        EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
        Destroy(go);
        Steps(1);
    }
}

TEST_F(RigidbodyTest, ScriptMovingTheTransformTeleportsTheBodyAndKeepsItsVelocity) {
    Ground();
    GameObject* box = Box("Crate", Vec3(0, 20, 0));
    auto* rb = box->GetComponent<Rigidbody>();
    Steps(20);
    float vy = rb->velocity().y;
    ASSERT_LT(vy, -3.0f);
    box->transform()->SetPosition(Vec3(7, 30, -2));
    Steps(1);
    Vec3 p = box->transform()->position();
    EXPECT_NEAR(p.x, 7.0f, 1e-4f);
    EXPECT_NEAR(p.z, -2.0f, 1e-4f);
    // The step updates velocity first and then moves by the new velocity. With vy near -3.92 the
    // body drops about 0.082 m from 30, which also shows that the teleport kept its speed.
    EXPECT_NEAR(p.y, 30.0f + (vy - 9.81f * 0.02f) * 0.02f, 1e-3f);
    EXPECT_LT(rb->velocity().y, vy);  // still falling, a little faster
    // A rotation set by script is taken over too.
    box->transform()->SetRotation(math::Euler(0, 90, 0));
    Steps(1);
    EXPECT_LT(math::Angle(box->transform()->rotation(), math::Euler(0, 90, 0)), 0.5f);
    // A teleport wakes a sleeping body.
    box->transform()->SetPosition(Vec3(0, 0.5f, 0));
    // The box is set down at its resting height, so the speed left from the fall is cleared to let
    // it settle and sleep.
    rb->SetVelocity(Vec3(0));
    for (int i = 0; i < 300 && !rb->IsSleeping(); ++i) Steps(1);
    ASSERT_TRUE(rb->IsSleeping());
    box->transform()->SetPosition(Vec3(0, 5, 0));
    Steps(5);
    EXPECT_FALSE(rb->IsSleeping());
    // A body left asleep would hang at exactly 5; falling below that proves it is simulated again.
    EXPECT_LT(box->transform()->position().y, 5.0f);
}

TEST_F(RigidbodyTest, KinematicBodyFollowsMovePositionAndPushesDynamicBodies) {
    Ground();
    GameObject* pusher = Box("Pusher", Vec3(-3, 0.5f, 0), 1);
    auto* kin = pusher->GetComponent<Rigidbody>();
    kin->isKinematic = true;
    GameObject* crate = Box("Crate", Vec3(0, 0.5f, 0), 1);
    Steps(5);
    EXPECT_NEAR(pusher->transform()->position().y, 0.5f, 1e-5f) << "kinematic bodies ignore gravity";
    Vec3 start = crate->transform()->position();
    for (int i = 0; i < 50; ++i) {
        // Each target builds on the Transform as the last step left it, so the loop covers 2.5 m
        // only if every step writes the new position back: -3 + 50 * 0.05 = -0.5.
        kin->MovePosition(pusher->transform()->position() + Vec3(0.05f, 0, 0));
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform()->position().x, -0.5f, 1e-3f);
    // The pusher's front face travels from -2.5 to 0 while the crate's near face starts at -0.5,
    // so the crate has to give way by about half a metre.
    EXPECT_GT(crate->transform()->position().x, start.x + 0.4f) << "the moving kinematic body pushed the crate";
    // 0.05 m in a step of 0.02 s is 2.5 m/s.
    EXPECT_NEAR(kin->velocity().x, 2.5f, 0.05f) << "a MovePosition step gives the kinematic body its speed";
    // A Transform move teleports: no velocity.
    pusher->transform()->SetPosition(Vec3(-10, 0.5f, 0));
    Steps(1);
    EXPECT_NEAR(glm::length(kin->velocity()), 0.0f, 1e-4f);
    EXPECT_NEAR(pusher->transform()->position().x, -10.0f, 1e-5f);
}

TEST_F(RigidbodyTest, KinematicToggleAndGravityFlagTakeEffectAtTheNextStep) {
    GameObject* car = Box("Car", Vec3(0, 10, 0), 900);
    auto* rb = car->GetComponent<Rigidbody>();
    Steps(10);
    rb->isKinematic = true;  // "it hangs in place"
    // The switch needs a step to take effect, so the height is recorded after it and must then
    // hold exactly.
    Steps(1);
    float y = car->transform()->position().y;
    Steps(20);
    EXPECT_EQ(car->transform()->position().y, y);
    rb->useGravity = true;
    rb->isKinematic = false;
    // Forces right after the switch count, in the same frame.
    rb->AddForce(Vec3(0, 160, 2000), ForceMode::Force);
    Steps(1);
    // 2000 * 0.02 / 900 is 0.044 m/s: the force is neither lost to the kinematic state the body
    // was in nor applied twice.
    EXPECT_NEAR(rb->velocity().z, 2000 * 0.02f / 900, 1e-5f);
    EXPECT_LT(rb->velocity().y, 0.0f);
    rb->useGravity = false;
    Vec3 v = rb->velocity();
    Steps(5);
    // With gravity off again the fall neither speeds up nor stops; the speed already gained stays.
    EXPECT_NEAR(rb->velocity().y, v.y, 1e-5f);
}

TEST_F(RigidbodyTest, FrozenAxesStayPutUnderForcesAndContacts) {
    GameObject* go = Box("B", Vec3(0, 5, 0), 2);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->constraints = kFreezePositionX | kFreezeRotation;
    // 100 on 2 kg is 50 m/s along both x and z; only the free z axis may show it.
    rb->AddForce(Vec3(100, 0, 100), ForceMode::Impulse);
    rb->AddTorque(Vec3(50, 50, 50), ForceMode::Impulse);
    Steps(10);
    EXPECT_NEAR(go->transform()->position().x, 0.0f, 1e-6f);
    EXPECT_GT(go->transform()->position().z, 1.0f);
    EXPECT_LT(math::Angle(go->transform()->rotation(), Quat(1, 0, 0, 0)), 1e-3f);
    rb->constraints = kConstraintNone;
    // 5 rad/s over 0.2 s is at most about 57 degrees, so passing 10 shows that the rotation was
    // released, with room for damping.
    rb->AddTorque(Vec3(0, 5, 0), ForceMode::VelocityChange);
    Steps(10);
    EXPECT_GT(math::Angle(go->transform()->rotation(), Quat(1, 0, 0, 0)), 10.0f);
}

TEST_F(RigidbodyTest, DragSlowsAsOneOverOnePlusDragTimesStep) {
    GameObject* go = Box("B", Vec3(0, 5, 0), 1);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 2;
    rb->SetVelocity(Vec3(10, 0, 0));
    Steps(10);
    // Each step divides the speed by 1 + 2 * 0.02 = 1.04, so after ten steps 10 m/s has become
    // about 6.76.
    EXPECT_NEAR(rb->velocity().x, 10.0f * std::pow(1.0f / (1.0f + 2 * 0.02f), 10.0f), 1e-3f);
}

TEST_F(RigidbodyTest, CollidersOnChildObjectsMakeOneBody) {
    Ground();
    // A dumbbell: two boxes on children 2 m apart, the body on the parent.
    GameObject* root = world->CreateGameObject("Dumbbell");
    root->transform()->SetPosition(Vec3(0, 3, 0));
    for (float x : {-1.0f, 1.0f}) {
        GameObject* end = world->CreateGameObject("End", root->transform());
        end->transform()->SetLocalPosition(Vec3(x, 0, 0));
        end->AddComponent<BoxCollider>()->size = Vec3(0.5f);
    }
    // The body is added after the child colliders, and they must report it at once, before a step
    // has run.
    auto* rb = root->AddComponent<Rigidbody>();
    for (auto* c : root->GetComponentsInChildren<Collider>()) EXPECT_EQ(c->attachedRigidbody(), rb);
    Steps(150);
    // It rests on both ends: level, a quarter metre up, with the children carried along.
    EXPECT_NEAR(root->transform()->position().y, 0.25f, 0.02f);
    EXPECT_LT(math::Angle(root->transform()->rotation(), Quat(1, 0, 0, 0)), 2.0f);
    auto kids = root->transform()->children();
    EXPECT_NEAR(kids[0]->position().y, 0.25f, 0.02f);
    EXPECT_NEAR(glm::length(kids[0]->position() - kids[1]->position()), 2.0f, 1e-3f);
    // A ray finds the child collider that was hit, with the body.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Vec3(1, 5, 0), Vec3(0, -1, 0), hit));
    // The child at x = 1 was created second, so it is expected at index 1.
    EXPECT_EQ(hit.collider, kids[1]->gameObject()->GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, rb);
}

TEST_F(RigidbodyTest, RemovingTheBodyLeavesItsCollidersAsStaticGeometry) {
    GameObject* shelf = Box("Shelf", Vec3(0, 2, 0), 1, Vec3(2, 0.2f, 2));
    auto* rb = shelf->GetComponent<Rigidbody>();
    // Gravity is off so that the shelf is still at y = 2 when its body is removed.
    rb->useGravity = false;
    Steps(1);
    Destroy(rb);
    Steps(1);
    EXPECT_EQ(shelf->GetComponent<Collider>()->attachedRigidbody(), nullptr);
    GameObject* ball = Box("Ball", Vec3(0, 3, 0));
    Steps(100);
    // The shelf's top is at 2 + 0.1 and the box is half a metre from centre to base, hence 2.6.
    EXPECT_NEAR(ball->transform()->position().y, 2.6f, 0.02f) << "the ball rests on the now static shelf";
    EXPECT_NEAR(shelf->transform()->position().y, 2.0f, 1e-5f);
}

// One Bullet step per fixed step, nothing left to timing: the same scene plays out the same.
TEST_F(RigidbodyTest, SameSceneRunsTheSameTwice) {
    auto run = [] {
        // Each run owns a fresh world, so nothing carries over from the first to the second; only
        // the positions are returned, by value.
        World w;
        GameObject* g = w.CreateGameObject("Ground");
        g->transform()->SetPosition(Vec3(0, -0.5f, 0));
        g->AddComponent<BoxCollider>()->size = Vec3(20, 1, 20);
        std::vector<Transform*> boxes;
        for (int i = 0; i < 30; ++i) {
            GameObject* b = w.CreateGameObject("Box");
            // The small sideways offsets and the growing tilts make the stack collapse in many
            // uneven contacts, where a difference in order or timing would soon show.
            b->transform()->SetPosition(Vec3(0.3f * (i % 3), 1 + 1.1f * i, 0.2f * (i % 2)));
            b->transform()->SetRotation(math::Euler(7.0f * i, 11.0f * i, 0));
            b->AddComponent<BoxCollider>();
            b->AddComponent<Rigidbody>();
            boxes.push_back(b->transform());
        }
        testsupport::Step(w, 150, kStep);
        std::vector<Vec3> out;
        for (Transform* t : boxes) out.push_back(t->position());
        return out;
    };
    std::vector<Vec3> a = run(), b = run();
    ASSERT_EQ(a.size(), b.size());
    // Positions are compared exactly; a tolerance would hide the first signs of the runs drifting
    // apart.
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << "box " << i;
    EXPECT_LT(a[29].y, 20.0f) << "the top box fell from 32.9 m onto the pile";
}

// The ragdoll switch: the enemy's box turns into a trigger volume while its body stays.
TEST_F(RigidbodyTest, ColliderTurnedIntoATriggerStopsHoldingTheBodyUp) {
    GameObject* ground = Ground();
    auto* groundEars = ground->AddComponent<Recorder>();
    GameObject* enemy = Box("Enemy", Vec3(0, 0.5f, 0));
    enemy->AddComponent<Recorder>();
    auto* box = enemy->GetComponent<Collider>();
    GameObject* net = Box("Net", Vec3(0, -3, 0), 1, Vec3(4, 0.5f, 4));  // kinematic, below the ground
    net->GetComponent<Rigidbody>()->isKinematic = true;
    auto* netEars = net->AddComponent<Recorder>();
    // The box starts in touch with the ground, and these steps let the contact be reported, once,
    // before the switch.
    Steps(20);
    ASSERT_EQ(groundEars->collisionEnter, 1);
    box->isTrigger = true;
    Steps(1);
    EXPECT_EQ(groundEars->collisionExit, 1) << "the contact with the ground ended with the switch";
    Steps(60);
    // The net's underside is at -3.25 and the enemy is half a metre from centre to top, so below
    // -4 it has left the net and the exit must have been counted.
    EXPECT_LT(enemy->transform()->position().y, -4.0f) << "nothing solid holds it up";
    EXPECT_EQ(netEars->triggerEnter, 1) << "as a trigger it passed through the net";
    EXPECT_EQ(netEars->triggerExit, 1);
    EXPECT_EQ(netEars->collisionEnter, 0);
    // Solid again: it lands on the ground like before.
    box->isTrigger = false;
    // x = 6 is clear of the net, which ends at x = 2, and the speed gained in the long fall is
    // cleared before the landing is tested.
    enemy->transform()->SetPosition(Vec3(6, 2, 0));
    enemy->GetComponent<Rigidbody>()->SetVelocity(Vec3(0));
    Steps(100);
    EXPECT_NEAR(enemy->transform()->position().y, 0.5f, 0.02f);
}

// A figure's body: one upright capsule whose centre sits off the object's origin. It stands on
// its bottom, rays find its collider where the volume is, and only a body of several volumes
// goes through a compound shape.
TEST_F(RigidbodyTest, ABodyOfOneVolumeOffItsOriginStandsOnItAndIsHitWhereItIs) {
    struct Case {
        const char* what;
        Vec3 center;
        bool secondVolume;  // a box on a child object too
        bool compound;
    };
    const Case cases[] = {
        {"centred on the origin", {0, 0, 0}, false, false},
        {"centred at the waist", {0, 0.9f, 0}, false, false},
        {"off to the side too", {0.5f, 0.9f, 0}, false, false},
        {"with a second volume", {0, 0.9f, 0}, true, true},
    };
    Ground();
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const float x = 4.0f * static_cast<float>(n++);  // side by side, a body apart
        GameObject* go = world->CreateGameObject(std::string("Figure ") + c.what);
        // Origins start at 0.5, so the capsule centred on its origin begins with its bottom 0.4 m
        // below the surface (0.5 - 0.9) and has to be pushed out, while the others drop half a
        // metre.
        go->transform()->SetPosition(Vec3(x, 0.5f, 0));
        auto* capsule = go->AddComponent<CapsuleCollider>();
        capsule->radius = 0.3f;
        capsule->height = 1.8f;
        capsule->center = c.center;
        // The pack sits behind the capsule and its lower edge is 1.05 m above the origin, clear of
        // both the ground and the ray cast at 0.4.
        if (c.secondVolume) {
            GameObject* pack = world->CreateGameObject("Pack");
            pack->transform()->SetParent(go->transform(), false);
            pack->transform()->SetLocalPosition(Vec3(0, 1.2f, -0.4f));
            pack->AddComponent<BoxCollider>()->size = Vec3(0.3f);
        }
        auto* rb = go->AddComponent<Rigidbody>();
        rb->mass = 70;
        // Rotation is frozen because a capsule standing on its round end could tip over, more so
        // with a pack on its back.
        rb->constraints = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ;
        Steps(90);
        // The capsule's bottom (centre less half its height) rests on the ground at y = 0.
        EXPECT_NEAR(go->transform()->position().y + c.center.y - 0.9f, 0.0f, 0.02f);
        EXPECT_NEAR(go->transform()->position().x, x, 0.01f);
        // The body's reported position is the object's origin, not the centre of its volume, even
        // where the two are 0.9 m or more apart.
        EXPECT_LT(glm::length(rb->position() - go->transform()->position()), 1e-4f);
        btRigidBody* body = world->GetSystem<PhysicsWorld>().BulletBody(*rb);
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->getCollisionShape()->isCompound(), c.compound);
        // A ray from the side at knee height meets the capsule's surface.
        const Vec3 knee = go->transform()->position() + Vec3(c.center.x, c.center.y - 0.5f, 0);
        RaycastHit hit;
        // The ray passes 0.5 m below the centre, within the capsule's straight part (0.9 - 0.3 =
        // 0.6 m each way), so the surface is a full radius, 0.3, from the axis.
        ASSERT_TRUE(Physics::Raycast(knee - Vec3(2, 0, 0), Vec3(1, 0, 0), hit, 3));
        EXPECT_EQ(hit.collider, capsule);
        EXPECT_EQ(hit.rigidbody, rb);
        EXPECT_NEAR(hit.point.x, knee.x - 0.3f, 0.01f);
        // Moving the volume on the object reaches the body.
        capsule->center.x += 0.25f;
        Steps(1);
        ASSERT_TRUE(Physics::Raycast(knee - Vec3(2, 0, 0), Vec3(1, 0, 0), hit, 3));
        // The ray still uses the old knee point, so the surface moves with the centre from -0.3 to
        // -0.3 + 0.25 = -0.05.
        EXPECT_NEAR(hit.point.x, knee.x - 0.05f, 0.02f);
    }
}

}  // namespace
}  // namespace physics_test
