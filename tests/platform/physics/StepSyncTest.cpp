// The step hands Bullet only the records whose fields or Transforms changed. Every field a
// script may write without telling anyone must still get there: each case below changes one
// thing on an otherwise still scene (nothing moving, so nothing else brings the record up to
// date) and reads Bullet's own objects after a single step, without a query in between.
#include "PhysicsFixture.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <functional>
#include <string>

namespace physics_test {
namespace {

using physics_detail::SlotOf;

// One object for each kind of record the cases touch, filled by Build and handed by reference to a
// case's two functions. A case may repoint a member at a new object, and its check then reads that
// one. The pointers are plain handles to objects made in the fixture's world.
struct Scene {
    GameObject* crate;   // dynamic body floating without gravity, at rest: the step never moves it
    GameObject* lid;     // a solid part of the crate on a child object
    GameObject* pill;    // a kinematic capsule body
    GameObject* post;    // static box
    GameObject* zone;    // static trigger box
    GameObject* ball;    // static sphere
    GameObject* weight;  // dynamic body under gravity, held by frozen axes: never moves either
    GameObject* slab;    // static mesh of one triangle
};

// Dereferences the slot unchecked, so the object needs an enabled Rigidbody that a step has
// already taken in. A case that ends with the body gone has to look elsewhere, as "body switched
// off" does through the lid.
btRigidBody& BodyOf(GameObject* go) { return *SlotOf(*go->GetComponent<Rigidbody>())->body; }
// Reaches the object through the collider's slot, for the scene's static and trigger objects that
// have no Rigidbody. It needs a live slot too, which is why "static switched off" tests SlotOf
// itself.
btCollisionObject& ObjectOf(GameObject* go) { return *SlotOf(*go->GetComponent<Collider>())->object; }

// Bullet's box of an object's shape in its own frame (the extent of the shape).
btVector3 ShapeExtent(const btCollisionObject& o) {
    btVector3 lo, hi;
    // The identity transform keeps position and rotation out of the result, so only a change of
    // the shape can alter the extent. For a compound shape it spans all the parts, which lets the
    // lid show up in the crate's extent.
    o.getCollisionShape()->getAabb(btTransform::getIdentity(), lo, hi);
    return hi - lo;
}
// Bullet's box of an object where it stands.
btVector3 WorldCentre(const btCollisionObject& o) {
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    // The midpoint cancels any margin added equally on both sides. It also shows a collider's
    // centre offset, whether that is held in the shape or in the object's transform.
    return (lo + hi) * 0.5f;
}

// Whether the object's broadphase leaf holds the box Bullet's own pass would give it at `pose`
// (its shape there, grown by the contact margin): what pairs are looked for with.
bool LeafHoldsBoxAt(const btCollisionObject& o, const btTransform& pose) {
    // The caller names the expected pose instead of the object's own, so a leaf left at the old
    // place fails even if the object's transform was updated.
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(pose, lo, hi);
    const btVector3 margin(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
    // The cast holds only while the world's broadphase is a btDbvtBroadphase, whose proxies carry
    // the tree leaf.
    const auto* proxy = static_cast<const btDbvtProxy*>(o.getBroadphaseHandle());
    // Containment rather than equality, because the tree may keep a leaf larger than the box it
    // was given. A missing proxy or leaf counts as not reached.
    return proxy && proxy->leaf && proxy->leaf->volume.Contain(btDbvtVolume::FromMM(lo - margin, hi + margin));
}
btTransform At(float x, float y, float z) { return btTransform(btQuaternion::getIdentity(), btVector3(x, y, z)); }

// One row of the parameter table: change edits the scene as a script would, reached looks at the
// outcome. A check must not run a physics query, since a query can hand changes to Bullet itself
// and hide a step that missed them.
struct Case {
    const char* what;
    std::function<void(Scene&)> change;
    // Reads what Bullet holds; false before the change, true once it reached Bullet.
    std::function<bool(Scene&, PhysicsWorld&)> reached;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in Case's namespace.
// Without it a failure would print the parameter as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

// Takes WithParamInterface beside PhysicsTest because testing::TestWithParam would bring in its
// own testing::Test base in place of the shared fixture.
class StepSyncTest : public PhysicsTest, public testing::WithParamInterface<Case> {
protected:
    // Places the objects well apart so that even the enlarged shapes stay clear of their
    // neighbours: the zone widened to 4 spans x -12 to -8, while the post begins at -6.5.
    Scene Build() {
        Scene s;
        Ground(0);
        s.crate = Box("Crate", Vec3(0, 4, 0), 2);
        s.crate->GetComponent<Rigidbody>()->useGravity = false;
        s.lid = world->CreateGameObject("Lid", s.crate->transform());
        // The lid's top is at 0.6 + 0.1 = 0.7 above the crate's centre, so it sticks out of the
        // crate and adds to the compound's height. "part turned trigger" depends on that.
        s.lid->transform()->SetLocalPosition(Vec3(0, 0.6f, 0));
        s.lid->AddComponent<BoxCollider>()->size = Vec3(1, 0.2f, 1);
        s.pill = world->CreateGameObject("Pill");
        s.pill->transform()->SetPosition(Vec3(6, 4, 0));
        s.pill->AddComponent<CapsuleCollider>();
        s.pill->AddComponent<Rigidbody>()->isKinematic = true;
        s.post = StaticBox("Post", Vec3(-6, 0.5f, 0), Vec3(1));
        s.zone = Trigger("Zone", Vec3(-10, 0.5f, 0), Vec3(1));
        s.ball = world->CreateGameObject("Ball");
        s.ball->transform()->SetPosition(Vec3(10, 0.5f, 0));
        s.ball->AddComponent<SphereCollider>();
        s.weight = Box("Weight", Vec3(0, 4, 8));
        // Keeps gravity on while nothing can move, which gives "world gravity" a body to read. The
        // crate can't serve there, as its own gravity is off.
        s.weight->GetComponent<Rigidbody>()->constraints = kFreezeAll;
        s.slab = world->CreateGameObject("Slab");
        s.slab->transform()->SetPosition(Vec3(0, 0.5f, -8));
        s.slab->AddComponent<MeshCollider>()->SetMesh({Vec3(0), Vec3(1, 0, 0), Vec3(0, 0, 1)}, {0, 1, 2});
        return s;
    }
    PhysicsWorld& Physics() { return world->GetSystem<PhysicsWorld>(); }
};

Rigidbody* CrateBody(Scene& s) { return s.crate->GetComponent<Rigidbody>(); }
CapsuleCollider* PillCapsule(Scene& s) { return s.pill->GetComponent<CapsuleCollider>(); }

// The rows are built before any fixture exists, so the lambdas capture nothing and get their scene
// as an argument. Each threshold must lie between the settled value and the changed one: a mass of
// 2 gives an inverse of 0.5, a mass of 8 gives 0.125.
std::vector<Case> Cases() {
    return {
        {"body mass", [](Scene& s) { CrateBody(s)->mass = 8; },
         [](Scene& s, PhysicsWorld&) { return std::abs(BodyOf(s.crate).getInvMass() - 0.125f) < 1e-6f; }},
        {"body drag", [](Scene& s) { CrateBody(s)->drag = 3; },
         [](Scene& s, PhysicsWorld&) { return BodyOf(s.crate).getLinearDamping() > 0; }},
        {"body angular drag", [](Scene& s) { CrateBody(s)->angularDrag = 4; },
         [](Scene& s, PhysicsWorld&) { return BodyOf(s.crate).getAngularDamping() > 0.05f; }},
        {"body made kinematic", [](Scene& s) { CrateBody(s)->isKinematic = true; },
         [](Scene& s, PhysicsWorld&) { return BodyOf(s.crate).isKinematicObject(); }},
        {"body made dynamic", [](Scene& s) { s.pill->GetComponent<Rigidbody>()->isKinematic = false; },
         [](Scene& s, PhysicsWorld&) { return !BodyOf(s.pill).isKinematicObject(); }},
        {"body gravity switched on", [](Scene& s) { CrateBody(s)->useGravity = true; },
         [](Scene& s, PhysicsWorld&) { return BodyOf(s.crate).getGravity().y() < -9; }},
        {"world gravity", [](Scene&) { eng::Physics::gravity = Vec3(0, -3, 0); },
         [](Scene& s, PhysicsWorld&) { return BodyOf(s.weight).getGravity().y() == -3.0f; }},
        {"body constraints", [](Scene& s) { CrateBody(s)->constraints = kFreezePositionX | kFreezeRotationY; },
         [](Scene& s, PhysicsWorld&) {
             // Bullet multiplies motion by these factors, so a frozen axis reads as 0.
             return BodyOf(s.crate).getLinearFactor().x() == 0 && BodyOf(s.crate).getAngularFactor().y() == 0;
         }},
        {"body layer", [](Scene& s) { s.crate->layer = 7; },
         [](Scene& s, PhysicsWorld&) { return physics_detail::ProxyOf(&BodyOf(s.crate))->layer == 7; }},
        {"body switched off", [](Scene& s) { CrateBody(s)->SetEnabled(false); },
         [](Scene& s, PhysicsWorld&) {
             // Without its body the lid stands as a static collider of its own, so its role tells
             // that the switch arrived without touching the crate's body.
             return SlotOf(*s.lid->GetComponent<Collider>())->role == physics_detail::Role::Static;
         }},
        {"body moved by its Transform", [](Scene& s) { s.crate->transform()->SetPosition(Vec3(0, 7, 0)); },
         [](Scene& s, PhysicsWorld&) { return BodyOf(s.crate).getWorldTransform().getOrigin().y() > 6.5f; }},
        {"body moved through MovePosition",
         [](Scene& s) { s.pill->GetComponent<Rigidbody>()->MovePosition(Vec3(6, 5, 0)); },
         [](Scene& s, PhysicsWorld&) { return BodyOf(s.pill).getWorldTransform().getOrigin().y() > 4.9f; }},
        {"body scaled", [](Scene& s) { s.pill->transform()->SetLocalScale(Vec3(3)); },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(BodyOf(s.pill)).x() > 2.5f; }},
        {"part size", [](Scene& s) { s.lid->GetComponent<BoxCollider>()->size = Vec3(5, 0.2f, 1); },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(BodyOf(s.crate)).x() > 4.5f; }},
        {"part centre", [](Scene& s) { s.lid->GetComponent<BoxCollider>()->center = Vec3(0, 3, 0); },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(BodyOf(s.crate)).y() > 3.5f; }},
        {"part moved on its body", [](Scene& s) { s.lid->transform()->SetLocalPosition(Vec3(0, 3, 0)); },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(BodyOf(s.crate)).y() > 3.5f; }},
        {"part turned trigger", [](Scene& s) { s.lid->GetComponent<Collider>()->isTrigger = true; },
         [](Scene& s, PhysicsWorld&) {
             // Both halves matter: the lid must become a trigger and also leave the crate's
             // compound. With a crate reaching 0.5 each way, the height drops from 1.2 to 1.0,
             // below the 1.1 limit.
             return SlotOf(*s.lid->GetComponent<Collider>())->role == physics_detail::Role::Trigger &&
                    ShapeExtent(BodyOf(s.crate)).y() < 1.1f;
         }},
        {"part layer", [](Scene& s) { s.lid->layer = 7; },
         [](Scene& s, PhysicsWorld&) { return SlotOf(*s.lid->GetComponent<Collider>())->layer == 7; }},
        {"capsule radius", [](Scene& s) { PillCapsule(s)->radius = 1.5f; },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(BodyOf(s.pill)).x() > 2.9f; }},
        {"capsule height", [](Scene& s) { PillCapsule(s)->height = 6; },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(BodyOf(s.pill)).y() > 5.9f; }},
        {"capsule direction", [](Scene& s) { PillCapsule(s)->direction = 0; },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(BodyOf(s.pill)).x() > 1.9f; }},
        {"static size", [](Scene& s) { s.post->GetComponent<BoxCollider>()->size = Vec3(3, 1, 1); },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(ObjectOf(s.post)).x() > 2.9f; }},
        {"static centre", [](Scene& s) { s.post->GetComponent<BoxCollider>()->center = Vec3(0, 2, 0); },
         [](Scene& s, PhysicsWorld&) { return WorldCentre(ObjectOf(s.post)).y() > 2.4f; }},
        {"static moved", [](Scene& s) { s.post->transform()->SetPosition(Vec3(-6, 3, 0)); },
         [](Scene& s, PhysicsWorld&) { return WorldCentre(ObjectOf(s.post)).y() > 2.9f; }},
        {"static layer", [](Scene& s) { s.post->layer = 7; },
         [](Scene& s, PhysicsWorld&) { return physics_detail::ProxyOf(&ObjectOf(s.post))->layer == 7; }},
        {"static turned trigger", [](Scene& s) { s.post->GetComponent<Collider>()->isTrigger = true; },
         [](Scene& s, PhysicsWorld&) {
             return (ObjectOf(s.post).getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
         }},
        {"static switched off", [](Scene& s) { s.post->GetComponent<Collider>()->SetEnabled(false); },
         [](Scene& s, PhysicsWorld&) { return !SlotOf(*s.post->GetComponent<Collider>()); }},
        {"mesh replaced",
         [](Scene& s) {
             // Same vertex count and same indices as before, so only the positions tell the new
             // mesh from the old one.
             s.slab->GetComponent<MeshCollider>()->SetMesh({Vec3(0), Vec3(4, 0, 0), Vec3(0, 0, 4)}, {0, 1, 2});
         },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(ObjectOf(s.slab)).x() > 3.9f; }},
        {"sphere radius", [](Scene& s) { s.ball->GetComponent<SphereCollider>()->radius = 2; },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(ObjectOf(s.ball)).x() > 3.9f; }},
        {"trigger size", [](Scene& s) { s.zone->GetComponent<BoxCollider>()->size = Vec3(4, 1, 1); },
         [](Scene& s, PhysicsWorld&) { return ShapeExtent(ObjectOf(s.zone)).x() > 3.9f; }},
        {"trigger moved", [](Scene& s) { s.zone->transform()->SetPosition(Vec3(-10, 3, 0)); },
         [](Scene& s, PhysicsWorld&) { return WorldCentre(ObjectOf(s.zone)).y() > 2.9f; }},
        // Trigger volumes are boxed when they move or join, not by Bullet's pass at every step.
        {"trigger moved: its box", [](Scene& s) { s.zone->transform()->SetPosition(Vec3(-10, 3, 0)); },
         [](Scene& s, PhysicsWorld&) { return LeafHoldsBoxAt(ObjectOf(s.zone), At(-10, 3, 0)); }},
        {"trigger made: its box with the margin",
         [](Scene& s) {
             // Repoints the scene's zone at the new object, so the check follows a trigger that
             // joined after the scene had settled.
             s.zone = s.zone->world()->CreateGameObject("Late");
             s.zone->transform()->SetPosition(Vec3(-14, 0.5f, 0));
             s.zone->AddComponent<BoxCollider>()->isTrigger = true;
         },
         [](Scene& s, PhysicsWorld&) {
             // The name check keeps the answer false while zone still means the original trigger.
             return s.zone->name == "Late" && LeafHoldsBoxAt(ObjectOf(s.zone), At(-14, 0.5f, 0));
         }},
        {"trigger layer", [](Scene& s) { s.zone->layer = 7; },
         [](Scene& s, PhysicsWorld&) { return physics_detail::ProxyOf(&ObjectOf(s.zone))->layer == 7; }},
        {"trigger turned solid", [](Scene& s) { s.zone->GetComponent<Collider>()->isTrigger = false; },
         [](Scene& s, PhysicsWorld&) {
             return (ObjectOf(s.zone).getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) == 0;
         }},
    };
}

TEST_P(StepSyncTest, AChangedFieldReachesBulletAtTheNextStep) {
    const Case& c = GetParam();
    Scene s = Build();
    Steps(3);  // settled: nothing left for the step to hand over
    // Proves that the check can tell the two states apart; a case already true here would pass
    // without any sync.
    ASSERT_FALSE(c.reached(s, Physics()));
    Steps(1);
    // If the step read everything each time, every case would pass without a change being noticed.
    // A count of zero on the still scene rules that out.
    ASSERT_EQ(Physics().lastSyncCount(), 0u) << "the step read a still scene again";
    c.change(s);
    // Exactly one step, since a change that needed a second one would break the promise under
    // test.
    Steps(1);
    EXPECT_TRUE(c.reached(s, Physics()));
}

// GoogleTest wants unique names made of letters, digits and underscores, so two descriptions must
// still differ once CaseName has converted them.
INSTANTIATE_TEST_SUITE_P(Fields, StepSyncTest, testing::ValuesIn(Cases()),
                         [](const auto& info) { return CaseName(info.param.what); });

}  // namespace
}  // namespace physics_test
