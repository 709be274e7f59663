/*
 * Checks the shapes colliders report, how physics copes with unusable sizes, masses and poses, and
 * how template copies are wired. Each test builds objects in the fixture's world, and those that
 * need motion run Steps and then read transforms, velocities or captured log lines. Expected
 * numbers are worked out by hand from size, scale and rotation, so changing an input means working
 * them out again. The bad-input test runs a table of cases through one shared world and empties it
 * after each.
 */
#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/SceneLoader.h"

#include <fstream>
#include <functional>

namespace physics_test {
namespace {

// The using lines make Box and Ground public here. A BadCase build function receives a plain
// ColliderTest&, and a test class derived from it could not reach protected members through such a
// reference.
class ColliderTest : public PhysicsTest {
public:
    using PhysicsTest::Box;
    using PhysicsTest::Ground;
};

// Tests containment only: bounds that are too large pass, and so does an empty list. The extents
// and vertex counts have to be checked separately.
void ExpectInside(const std::vector<Vec3>& tris, const Bounds& b, float slack = 1e-3f) {
    for (const Vec3& p : tris)
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(p[i], b.min()[i] - slack);
            EXPECT_LE(p[i], b.max()[i] + slack);
        }
}

TEST_F(ColliderTest, BoundsAndTrianglesFollowCentreScaleAndRotation) {
    GameObject* go = world->CreateGameObject("Crate");
    go->transform()->SetPosition(Vec3(10, 0, 0));
    go->transform()->SetRotation(math::Euler(0, 90, 0));  // local x now along world -z or +z
    go->transform()->SetLocalScale(Vec3(2, 1, 1));
    auto* box = go->AddComponent<BoxCollider>();
    box->size = Vec3(1, 2, 3);
    box->center = Vec3(0, 1, 0);
    // Size (1, 2, 3) times scale (2, 1, 1) is (2, 2, 3). The quarter turn about y swaps x and z to
    // give (3, 2, 2), so the half extents are (1.5, 1, 1). The centre offset lies along y, which
    // the turn leaves alone, so the centre is (10, 1, 0).
    Bounds b = box->bounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    EXPECT_NEAR(b.center.y, 1, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-4f);  // local z (3) turned onto world x
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-4f);
    EXPECT_NEAR(b.extents.z, 1.0f, 1e-4f);  // local x (1) scaled by 2
    // The box ends at x = 10 + 1.5 = 11.5, so 11.4 is inside and 11.6 is not.
    EXPECT_TRUE(b.Contains(Vec3(11.4f, 1.9f, -0.9f)));
    EXPECT_FALSE(b.Contains(Vec3(11.6f, 1, 0)));
    std::vector<Vec3> tris;
    box->AppendTriangles(tris);
    // Six faces of two triangles, with three vertices written out for each: 6 * 2 * 3 = 36.
    ASSERT_EQ(tris.size(), 36u);
    ExpectInside(tris, b);
    // Every corner of the bounds is a vertex (an axis-aligned result for a 90 degree turn).
    EXPECT_NE(std::find_if(tris.begin(), tris.end(), [&](const Vec3& p) { return glm::length(p - b.max()) < 1e-3f; }),
              tris.end());

    auto* ball = world->CreateGameObject("Ball")->AddComponent<SphereCollider>();
    ball->transform()->SetLocalScale(Vec3(1, 3, 2));
    ball->radius = 0.5f;
    EXPECT_NEAR(ball->bounds().extents.x, 1.5f, 1e-5f) << "a sphere scales by its largest axis";
    tris.clear();
    ball->AppendTriangles(tris);
    ExpectInside(tris, ball->bounds());
    // The ball was never moved from the origin, so a vertex's length is its distance from the
    // centre: 0.5 * 3 = 1.5.
    for (const Vec3& p : tris) EXPECT_NEAR(glm::length(p), 1.5f, 1e-3f);

    auto* capsule = world->CreateGameObject("Pill")->AddComponent<CapsuleCollider>();
    capsule->radius = 0.5f;
    capsule->height = 3;
    // Direction 2 lays the capsule along z. The height includes the round ends, so it reaches 3 /
    // 2 = 1.5 along z and only the radius, 0.5, along x.
    capsule->direction = 2;
    Bounds cb = capsule->bounds();
    EXPECT_NEAR(cb.extents.z, 1.5f, 1e-5f);
    EXPECT_NEAR(cb.extents.x, 0.5f, 1e-5f);
    tris.clear();
    capsule->AppendTriangles(tris);
    ExpectInside(tris, cb);
    for (const Vec3& p : tris) {  // every vertex half a metre from the axis segment
        // The inner segment is the half height less the radius, 1.5 - 0.5 = 1. Clamping z to that
        // range gives the nearest point on it, for the straight side and the caps alike.
        Vec3 onAxis(0, 0, std::clamp(p.z, -1.0f, 1.0f));
        EXPECT_NEAR(glm::length(p - onAxis), 0.5f, 1e-3f);
    }
}

TEST_F(ColliderTest, MeshColliderMakesStaticGroundFromTriangles) {
    GameObject* ramp = world->CreateGameObject("Ramp");
    auto* mesh = ramp->AddComponent<MeshCollider>();
    // A 10 m square tilted up along +x: y = 0.2 x.
    mesh->SetMesh({{-5, -1, -5}, {5, 1, -5}, {5, 1, 5}, {-5, -1, 5}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    // Straight down at x = 2 the slope is at 0.2 * 2 = 0.4.
    ASSERT_TRUE(Physics::Raycast(Vec3(2, 10, 0), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.point.y, 0.4f, 1e-3f);
    EXPECT_EQ(hit.collider, mesh);
    std::vector<Vec3> tris;
    mesh->AppendTriangles(tris);
    // Two triangles of three vertices; the four shared corners are repeated, not indexed.
    EXPECT_EQ(tris.size(), 6u);
    EXPECT_NEAR(mesh->bounds().extents.y, 1.0f, 1e-5f);
    GameObject* ball = world->CreateGameObject("Ball");
    ball->transform()->SetPosition(Vec3(0, 3, 0));
    ball->AddComponent<SphereCollider>()->radius = 0.25f;
    ball->AddComponent<Rigidbody>();
    Steps(100);
    // Height grows with x, so downhill is towards negative x.
    EXPECT_LT(ball->transform()->position().x, -0.5f) << "rolled down the slope";
    EXPECT_GT(ball->transform()->position().y, -1.5f) << "stayed on top of the mesh";
}

// One row of the bad-input table. build runs before the first step and sets up the object;
// afterStart, which may be empty, runs two steps later, when the object has already been
// simulated.
struct BadCase {
    const char* name;  // also the object's name, which the log line must carry
    std::function<void(ColliderTest&, GameObject*)> build;
    std::function<void(GameObject*)> afterStart;  // a script doing something bad later
};

TEST_F(ColliderTest, BadInputIsReportedOnceAndNeverLeavesNaNInTransforms) {
    // Returns the body so that a case can set its mass in the same expression.
    auto addBody = [](GameObject* g) { return g->AddComponent<Rigidbody>(); };
    const BadCase cases[] = {
        {"ZeroBox",
         [&](ColliderTest&, GameObject* g) {
             g->AddComponent<BoxCollider>()->size = Vec3(0, 1, 1);
             addBody(g);
         },
         {}},
        {"NegativeBox", [](ColliderTest&, GameObject* g) { g->AddComponent<BoxCollider>()->size = Vec3(-1); }, {}},
        {"NaNBox",
         [&](ColliderTest&, GameObject* g) {
             g->AddComponent<BoxCollider>()->size = Vec3(NAN, 1, 1);
             addBody(g);
         },
         {}},
        {"FlatBall",
         [&](ColliderTest&, GameObject* g) {
             g->AddComponent<SphereCollider>()->radius = 0;
             addBody(g);
         },
         {}},
        {"InsideOutBall",
         [&](ColliderTest&, GameObject* g) {
             g->AddComponent<SphereCollider>()->radius = -2;
             addBody(g);
         },
         {}},
        {"BadCapsule",
         [&](ColliderTest&, GameObject* g) {
             // Three bad fields on one collider still have to give a single log line, because the
             // count below is per object.
             auto* c = g->AddComponent<CapsuleCollider>();
             c->radius = -1;
             c->height = NAN;
             c->direction = 7;
             addBody(g);
         },
         {}},
        {"Massless",
         [&](ColliderTest&, GameObject* g) {
             g->AddComponent<BoxCollider>();
             addBody(g)->mass = 0;
         },
         {}},
        {"NegativeMass",
         [&](ColliderTest&, GameObject* g) {
             g->AddComponent<BoxCollider>();
             addBody(g)->mass = -5;
         },
         {}},
        {"NaNMass",
         [&](ColliderTest&, GameObject* g) {
             g->AddComponent<BoxCollider>();
             addBody(g)->mass = NAN;
         },
         {}},
        {"LostBody",
         [&](ColliderTest&, GameObject* g) {
             // Starts out valid and is broken only by afterStart, so the bad pose reaches a body
             // that is already being simulated. LostWall does the same to a collider without a
             // Rigidbody.
             g->AddComponent<BoxCollider>();
             addBody(g);
         },
         [](GameObject* g) { g->transform()->SetPosition(Vec3(NAN, 0, 0)); }},
        {"LostWall", [](ColliderTest&, GameObject* g) { g->AddComponent<BoxCollider>(); },
         [](GameObject* g) { g->transform()->SetRotation(Quat(NAN, 0, 0, 0)); }},
        {"NaNPush",
         [&](ColliderTest&, GameObject* g) {
             // Shape and mass are fine here; only the impulse is bad. The velocity check at the
             // end of the loop matters as much as the one on the transform.
             g->AddComponent<BoxCollider>();
             addBody(g);
         },
         [](GameObject* g) { g->GetComponent<Rigidbody>()->AddForce(Vec3(0, NAN, 0), ForceMode::Impulse); }},
        {"BrokenMesh",
         [](ColliderTest&, GameObject* g) {
             // With two vertices, indices 5 and 2 are out of range, and four indices don't make
             // whole triangles.
             g->AddComponent<MeshCollider>()->SetMesh({{0, 0, 0}, {1, 0, 0}}, {0, 1, 5, 2});
         },
         {}},
        {"ZeroAxisHinge",
         [&](ColliderTest&, GameObject* g) {
             g->AddComponent<BoxCollider>();
             addBody(g);
             g->AddComponent<HingeJoint>()->axis = Vec3(0);
         },
         {}},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so the count below covers this case's lines only.
        LogCapture log;
        Ground(-5);
        GameObject* g = world->CreateGameObject(c.name);
        g->transform()->SetPosition(Vec3(0, 1, 0));
        c.build(*this, g);
        // Dropped from almost straight above the bad object, so that a bad value passed on through
        // contact would show up in a healthy one.
        Box("Bystander", Vec3(0.2f, 3, 0.1f));
        Steps(2);
        if (c.afterStart) c.afterStart(g);
        Steps(100);
        // The bad value is still there through about a hundred steps, so exactly one line shows
        // that the report isn't repeated every step.
        EXPECT_EQ(log.Count(c.name), 1) << "one line naming the object";
        for (const std::string& line : log.Lines()) {
            if (line.find(c.name) != std::string::npos) {
                EXPECT_NE(line.find("fix the"), std::string::npos) << line;
            }
        }
        // Covers everything in the world, the bystander and the ground included, not just the
        // object under test.
        for (auto& o : world->objects()) {
            EXPECT_TRUE(Finite(o->transform()->position())) << o->name;
            EXPECT_TRUE(Finite(o->transform()->rotation())) << o->name;
        }
        // Some cases have no Rigidbody, such as NegativeBox and BrokenMesh.
        if (auto* rb = g->GetComponent<Rigidbody>()) {
            EXPECT_TRUE(Finite(rb->velocity()));
        }
        // The loop walks the world's own list, so it needs Destroy to leave that list alone until
        // the step after it. That step clears the world before the next case builds its ground.
        for (auto& o : world->objects()) Destroy(o.get());
        Steps(1);
    }
}

TEST_F(ColliderTest, MasslessBodyMovesLikeOneKilogram) {
    LogCapture log;
    GameObject* g = Box("Massless", Vec3(0, 10, 0), 0);
    auto* rb = g->GetComponent<Rigidbody>();
    // Without gravity the impulse is the only thing acting on the body, and at 1 kg it gives 3 / 1
    // = 3 m/s.
    rb->useGravity = false;
    rb->AddForce(Vec3(3, 0, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
    EXPECT_TRUE(log.Contains("treating it as 1 kg"));
}

// Scene files use the registered fields; template copies get bodies and joints of their own.
TEST_F(ColliderTest, TemplateCopiesCarryTheirSettingsAndOwnTheirBodiesAndJoints) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "templates");
    // The hinge on the root refers to "shade", which is listed after it, so references can be
    // resolved only once all the objects have been read. The box on the last object is switched
    // off in the file, and copies have to keep that.
    std::ofstream(dir.path() / "templates" / "lamp.json") << R"({"objects": [
        {"id": "root", "name": "Lamp", "layer": 8, "components": [
            {"type": "HingeJoint", "fields": {"connectedBody": {"ref": "shade"}, "anchor": [0, 0, 0],
                                               "axis": [0, 0, 1], "useLimits": false}}]},
        {"id": "shade", "name": "Shade", "parent": "root", "position": [0, -1, 0], "components": [
            {"type": "CapsuleCollider", "fields": {"radius": 0.2, "height": 0.8, "direction": 1,
                                                   "center": [0, 0.1, 0], "isTrigger": false}},
            {"type": "Rigidbody", "fields": {"mass": 2.5, "drag": 0.1, "angularDrag": 0.2, "useGravity": true,
                                             "isKinematic": false, "constraints": 0}}]},
        {"id": "zone", "name": "Glow", "parent": "root", "components": [
            {"type": "SphereCollider", "fields": {"radius": 1.5, "isTrigger": true}},
            {"type": "BoxCollider", "enabled": false, "fields": {"size": [1, 2, 3]}}]}]})";
    Templates::Get().SetDirectory(dir.path() / "templates");
    // Templates::Get() is shared, so it is cleared before the lookup, to have the lamp read from
    // this directory, and again at the end, so that it isn't left for later tests.
    Templates::Get().Clear();
    std::vector<std::string> errors;
    GameObject* tmpl = Templates::Get().Find("lamp", &errors);
    ASSERT_NE(tmpl, nullptr) << (errors.empty() ? "" : errors[0]);
    // The copies stand 10 m apart, so a 1 m swing can't bring the two shades into contact.
    GameObject* a = Instantiate(tmpl, Vec3(0, 5, 0), math::Identity());
    GameObject* b = Instantiate(tmpl, Vec3(10, 5, 0), math::Identity());
    auto* shadeA = a->transform()->Find("Shade")->gameObject()->GetComponent<Rigidbody>();
    auto* shadeB = b->transform()->Find("Shade")->gameObject()->GetComponent<Rigidbody>();
    EXPECT_EQ(shadeA->mass, 2.5f);
    EXPECT_EQ(shadeA->angularDrag, 0.2f);
    auto* capsule = shadeA->GetComponent<CapsuleCollider>();
    EXPECT_EQ(capsule->height, 0.8f);
    EXPECT_EQ(capsule->center, Vec3(0, 0.1f, 0));
    // The reference must lead to the shade of the same copy; one still pointing at the template or
    // at the other lamp would tie the wrong bodies together.
    EXPECT_EQ(a->GetComponent<HingeJoint>()->connectedBody.Get(), shadeA);
    EXPECT_EQ(b->GetComponent<HingeJoint>()->connectedBody.Get(), shadeB);
    auto* glow = a->transform()->Find("Glow")->gameObject();
    EXPECT_TRUE(glow->GetComponent<SphereCollider>()->isTrigger);
    EXPECT_FALSE(glow->GetComponent<BoxCollider>()->enabled());
    // Each lamp's shade hangs from its own hinge; pushing one leaves the other still.
    shadeA->SetVelocity(Vec3(0, 0, 0));
    // VelocityChange ignores mass, so the 2.5 kg shade gets the full 3 m/s. The push is along x
    // and the hinge axis along z, so it swings in the x-y plane.
    shadeB->AddForce(Vec3(3, 0, 0), ForceMode::VelocityChange);
    Steps(30);
    Vec3 pa = shadeA->transform()->position(), pb = shadeB->transform()->position();
    // Each shade was placed 1 m below its hinge, and a swing keeps that distance. The pushed one
    // must also have moved more than 0.3 m sideways, while the other stays at x = 0.
    EXPECT_NEAR(glm::length(pa - Vec3(0, 5, 0)), 1.0f, 0.03f);
    EXPECT_NEAR(glm::length(pb - Vec3(10, 5, 0)), 1.0f, 0.03f);
    EXPECT_NEAR(pa.x, 0.0f, 1e-3f);
    EXPECT_GT(pb.x, 10.3f);
    Templates::Get().Clear();
}

}  // namespace
}  // namespace physics_test
