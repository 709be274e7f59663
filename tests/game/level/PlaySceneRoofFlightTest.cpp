// In the shipped play scene, on the depot level: the office block beside the way in stands
// higher than the hero can jump, and the hero takes off, flies up over it, comes down on its
// roof and stands there, on keys and the camera's own frame as a player would.
#include "PlaySceneFixture.h"
#include "game/character/vThirdPersonMotor.h"
#include "platform/input/Bindings.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>

using namespace eng;
using Kestrova::vThirdPersonMotor;

namespace roof_flight {

constexpr double kFrame = 1.0 / 60.0;

class PlaySceneRoofFlightTest : public testsupport::PlaySceneFixture {
protected:
    void TearDown() override {
        Input::Reset();
        PlaySceneFixture::TearDown();
    }
    void Frame() {
        Input::NewFrame();
        world->Frame(kFrame);
    }
    void Press(const char* input) {
        Input::NewFrame();
        Input::SetButton(input, true);
        world->Frame(kFrame);
        Input::NewFrame();
        Input::SetButton(input, false);
        world->Frame(kFrame);
    }
    // A frame in which `input` goes down (or up) and stays so.
    void Hold(const char* input, bool down) {
        Input::NewFrame();
        Input::SetButton(input, down);
        world->Frame(kFrame);
    }
    template <class P>
    bool Until(P pred, double maxSeconds) {
        for (int i = 0; i < static_cast<int>(maxSeconds / kFrame); ++i) {
            if (pred()) return true;
            Frame();
        }
        return pred();
    }
    // Sticks toward `target` on the ground plane, in the camera's frame as the input reads them.
    void Steer(Vec3 from, Vec3 target) {
        Transform* cam = GameObject::FindWithTag("MainCamera")->transform();
        Vec3 f = cam->forward();
        f.y = 0;
        f = glm::normalize(f);
        const Vec3 right(f.z, 0, -f.x);
        Vec3 to = target - from;
        to.y = 0;
        const float len = glm::length(to);
        if (len < 1e-3f) {
            Input::SetAxis("Horizontal", 0);
            Input::SetAxis("Vertical", 0);
            return;
        }
        to /= len;
        const float k = std::min(1.0f, len / 2);  // ease off near the spot
        Input::SetAxis("Horizontal", glm::dot(to, right) * k);
        Input::SetAxis("Vertical", glm::dot(to, f) * k);
    }
    static float Flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0, a.z - b.z)); }
};

TEST_F(PlaySceneRoofFlightTest, TheHeroFliesOntoARoofAboveJumpingHeightAndStandsOnIt) {
    auto* ctl = Play(1);
    ASSERT_NE(ctl, nullptr);
    ctl->Continue();
    GameObject* hero = ctl->currentPlayer.Get();
    ASSERT_NE(hero, nullptr);
    auto* motor = hero->GetComponent<vThirdPersonMotor>();
    ASSERT_NE(motor, nullptr);
    GameObject* roof = GameObject::Find("Office Roof Rim");
    ASSERT_TRUE(roof && roof->activeInHierarchy() && roof->transform()->IsChildOf(ctl->level[0]->transform()));
    Transform* rt = roof->transform();
    const float top = rt->position().y + rt->localScale().y / 2;
    const Vec3 centre = rt->position();
    ASSERT_TRUE(Until([&] { return motor->isGrounded; }, 2));
    const float ground = hero->transform()->position().y;

    // How high a jump reaches here.
    float apex = ground;
    Press(inputs::kJump);
    for (int i = 0; i < 120; ++i) {
        apex = std::max(apex, hero->transform()->position().y);
        Frame();
    }
    ASSERT_TRUE(Until([&] { return motor->isGrounded; }, 2));
    EXPECT_GT(top, apex + 1) << "a jump reaches " << apex - ground << " m, the roof stands " << top - ground << " m";

    // Up: a jump, then flight, climbing well above the roof.
    Press(inputs::kJump);
    for (int i = 0; i < 15; ++i) Frame();
    ASSERT_FALSE(motor->isGrounded);
    Press(inputs::kFly);
    ASSERT_TRUE(motor->isFlying);
    Hold(inputs::kFlyUp, true);
    ASSERT_TRUE(Until([&] { return hero->transform()->position().y > top + 2; }, 4)) << "climbs above the roof";
    Hold(inputs::kFlyUp, false);
    // Across: over the middle of the roof, then hold still there.
    const bool over = Until(
        [&] {
            Steer(hero->transform()->position(), centre);
            return Flat(hero->transform()->position(), centre) < 0.8f;
        },
        8);
    Input::SetAxis("Horizontal", 0);
    Input::SetAxis("Vertical", 0);
    ASSERT_TRUE(over) << "reaches the roof's middle";
    ASSERT_TRUE(Until(
        [&] {
            Steer(hero->transform()->position(), centre);
            const Vec3 v = hero->GetComponent<Rigidbody>()->velocity();
            return glm::length(Vec3(v.x, 0, v.z)) < 0.5f;
        },
        3));
    Input::SetAxis("Horizontal", 0);
    Input::SetAxis("Vertical", 0);
    // Down: the descent ends in a landing on the roof.
    Hold(inputs::kFlyDown, true);
    EXPECT_TRUE(Until([&] { return !motor->isFlying; }, 6)) << "lands";
    Hold(inputs::kFlyDown, false);
    for (int i = 0; i < 60; ++i) Frame();
    EXPECT_TRUE(motor->isGrounded);
    EXPECT_NEAR(hero->transform()->position().y, top, 0.15f) << "standing on the roof, not beside it";
    EXPECT_LT(Flat(hero->transform()->position(), centre), 2.9f) << "on this roof";
    EXPECT_GT(motor->currentHealth, 0);
}

}  // namespace roof_flight
