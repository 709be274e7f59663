// The hero's animator parameters while the hero stands still: once every write of a frame
// changes nothing, the hero stops writing; anything that moves a parameter or the hero's own
// state must bring the writes back in the very next frame.
#include "CharacterTestSupport.h"

#include <functional>

using namespace eng;
using chartest::CharacterTest;

namespace {

class HeroAnimatorWritesTest : public CharacterTest {};

TEST_F(HeroAnimatorWritesTest, ASettledHeroWritesAgainAfterAnyChange) {
    struct Case {
        const char* what;
        std::function<void(Hero&)> disturb;  // between two frames, after the hero settled
        std::function<bool(Hero&)> written;  // after one more frame: the hero's values are back
    };
    const std::vector<Case> cases = {
        {"a script clears IsGrounded", [](Hero& h) { h.animator->SetBool("IsGrounded", false); },
         [](Hero& h) { return h.animator->GetBool("IsGrounded"); }},
        {"a script sets GroundDistance", [](Hero& h) { h.animator->SetFloat("GroundDistance", 5); },
         [](Hero& h) { return h.animator->GetFloat("GroundDistance") == h.motor->groundDistance; }},
        {"a script sets InputMagnitude", [](Hero& h) { h.animator->SetFloat("InputMagnitude", 0.7f); },
         [](Hero& h) { return h.animator->GetFloat("InputMagnitude") < 0.7f; }},  // damped back toward 0
        {"the hero crouches", [](Hero& h) { h.motor->Crouch(); },
         [](Hero& h) { return h.motor->isCrouching && h.animator->GetBool("IsCrouching"); }},
        {"the hero strafes", [](Hero& h) { h.motor->Strafe(); },
         [](Hero& h) { return h.animator->GetBool("IsStrafing"); }},
        {"the movement is locked", [](Hero& h) { h.motor->lockMovement = true; },
         [](Hero& h) { return h.animator->GetBool("IsGrounded") && h.animator->GetFloat("InputMagnitude") == 0; }},
        {"the controller is loaded again", [](Hero& h) { h.animator->SetController("hero"); },
         [](Hero& h) { return h.animator->GetBool("IsGrounded"); }},
        {"a script sets AttackID", [](Hero& h) { h.animator->SetInteger("AttackID", 7); },
         [](Hero& h) { return h.animator->GetInteger("AttackID") == h.melee->GetAttackID(); }},
        {"a script sets IsBlocking", [](Hero& h) { h.animator->SetBool("IsBlocking", true); },
         [](Hero& h) { return !h.animator->GetBool("IsBlocking"); }},
        {"a script sets MoveSet_ID", [](Hero& h) { h.animator->SetFloat("MoveSet_ID", 3); },
         [](Hero& h) { return h.animator->GetFloat("MoveSet_ID") < 3; }},  // damped back
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Ground();
        Camera(0);
        Hero h = MakeHero();
        Frames(120);
        ASSERT_TRUE(h.motor->isGrounded);
        ASSERT_TRUE(h.animator->GetBool("IsGrounded"));
        const uint64_t settled = h.animator->parameterChanges();
        Frames(1);
        ASSERT_EQ(h.animator->parameterChanges(), settled) << "the standing hero's writes are all no-ops";
        c.disturb(h);
        Frames(1);
        EXPECT_TRUE(c.written(h));
    }
}

}  // namespace
