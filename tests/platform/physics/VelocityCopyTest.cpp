// Rigidbody::velocity answers from a copy kept in the component: every way the velocity in
// Bullet changes (a step, the calls that set or push it, a change of kind) must leave the copy
// equal to Bullet's, bit for bit, before and after the next steps.
#include "PhysicsFixture.h"
#include "platform/physics/PhysicsInternal.h"

#include <btBulletDynamicsCommon.h>

#include <cstring>
#include <functional>
#include <string>

namespace physics_test {
namespace {

struct Case {
    const char* what;
    std::function<void(Rigidbody&)> change;
};
void PrintTo(const Case& c, std::ostream* os) { *os << c.what; }

class VelocityCopyTest : public PhysicsTest, public testing::WithParamInterface<Case> {};

// The copy against Bullet's own, compared as bits (a NaN or -0 would count as different too).
testing::AssertionResult CopyMatches(const Rigidbody& rb, const char* when) {
    const physics_detail::BodySlot* s = physics_detail::SlotOf(rb);
    if (!s) return testing::AssertionFailure() << when << ": the body is out of the world";
    const Vec3 bullet = physics_detail::ToVec(s->body->getLinearVelocity());
    const Vec3 copy = rb.velocity();
    if (std::memcmp(&bullet, &copy, sizeof(Vec3)) == 0) return testing::AssertionSuccess();
    return testing::AssertionFailure() << when << ": copy (" << copy.x << ", " << copy.y << ", " << copy.z
                                       << ") but Bullet has (" << bullet.x << ", " << bullet.y << ", " << bullet.z
                                       << ")";
}

TEST_P(VelocityCopyTest, TheCopyFollowsBulletsVelocity) {
    Ground(0);
    Box("Wall", Vec3(3, 1, 0), 50, Vec3(1, 2, 4))->GetComponent<Rigidbody>()->isKinematic = true;
    GameObject* box = Box("Crate", Vec3(0, 2, 0));
    Rigidbody& rb = *box->GetComponent<Rigidbody>();
    Steps(5);  // falling
    ASSERT_TRUE(CopyMatches(rb, "falling"));
    ASSERT_NE(rb.velocity().y, 0.0f);
    GetParam().change(rb);
    EXPECT_TRUE(CopyMatches(rb, "right after the change"));
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        ASSERT_TRUE(CopyMatches(rb, ("step " + std::to_string(i + 1) + " after the change").c_str()));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, VelocityCopyTest,
    testing::Values(
        Case{"nothing", [](Rigidbody&) {}},
        Case{"set", [](Rigidbody& rb) { rb.SetVelocity(Vec3(4, 1, 0)); }},  // into the wall
        Case{"set on frozen axes",
             [](Rigidbody& rb) {
                 rb.constraints = kFreezePositionX | kFreezePositionY;
                 rb.SetVelocity(Vec3(4, 1, 2));  // the new constraints reach Bullet first
             }},
        Case{"velocity change", [](Rigidbody& rb) { rb.AddForce(Vec3(0, 3, 1), ForceMode::VelocityChange); }},
        Case{"impulse", [](Rigidbody& rb) { rb.AddForce(Vec3(2, 0, 0), ForceMode::Impulse); }},
        Case{"force (reaches it at the step)", [](Rigidbody& rb) { rb.AddForce(Vec3(30, 0, 0)); }},
        Case{"impulse off the centre",
             [](Rigidbody& rb) { rb.AddForceAtPosition(Vec3(0, 0, 3), Vec3(0.5f, 1, 0), ForceMode::Impulse); }},
        Case{"velocity change off the centre",
             [](Rigidbody& rb) { rb.AddForceAtPosition(Vec3(0, 2, 0), Vec3(0.5f, 1, 0), ForceMode::VelocityChange); }},
        Case{"put to sleep", [](Rigidbody& rb) { rb.Sleep(); }},
        Case{"made kinematic, then set",
             [](Rigidbody& rb) {
                 rb.isKinematic = true;
                 rb.SetVelocity(Vec3(1, 0, 0));  // ignored, but the body turns kinematic first
             }},
        Case{"made kinematic and moved",
             [](Rigidbody& rb) {
                 rb.isKinematic = true;
                 rb.MovePosition(Vec3(0, 3, 0));
             }},
        Case{"switched off and on",
             [](Rigidbody& rb) {
                 rb.SetEnabled(false);
                 rb.SetEnabled(true);
             }},
        Case{"teleported", [](Rigidbody& rb) { rb.transform()->SetPosition(Vec3(-2, 5, 0)); }}),
    [](const auto& info) { return CaseName(info.param.what); });

}  // namespace
}  // namespace physics_test
