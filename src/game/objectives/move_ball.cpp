/*
 * Steers a rigid body by copying another object's rotation and pushing along its forward
 * direction, and shows an explosion object on collision.
 */
#include "game/objectives/move_ball.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Registry.h"

namespace game {

void move_ball::Update() {
    if (!player) player = eng::GameObject::FindWithTag("particle_Obj_2");
    // Switched off only on the frame it is found, so an explosion shown by a collision stays on.
    if (!explosion) {
        explosion = eng::GameObject::FindWithTag("explode");
        if (explosion) explosion->SetActive(false);
    }
    if (!player) return;
    transform()->SetRotation(player->transform()->rotation());
    if (auto* rb = GetComponent<eng::Rigidbody>())
        rb->AddForce(kPush * player->transform()->forward(), eng::ForceMode::Force);
}

void move_ball::OnCollisionEnter(const eng::Collision&) {
    eng::Log::Info("lou");
    if (explosion) explosion->SetActive(true);
}

STORMCAPE_REGISTER(move_ball) {
    r.Field("player", &move_ball::player);
    r.Field("explosion", &move_ball::explosion);
}

}  // namespace game
