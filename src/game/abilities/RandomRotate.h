#pragma once
// Makes its object wobble about its own axes, in steps of `stepTime`, while any camera draws it.
#include "platform/core/Behaviour.h"
#include "platform/render/Renderer.h"

namespace game {

class RandomRotate : public eng::Behaviour, public eng::VisibilityListener {
public:
    bool isRotate = true;
    int fps = 30;
    int x = 100, y = 200, z = 300;  // amplitude factor per axis
    float stepTime = 0;             // 1 / fps, set at start
    float phaseX = 0, phaseY = 0, phaseZ = 0;
    bool onScreen = false;

    void Start() override;
    void OnBecameVisible() override;
    void OnBecameInvisible() override;

    // The rotation of one step at game time `t` (degrees, about the object's own axes).
    eng::Vec3 StepAngles(float t) const;

private:
    eng::Routine RotateLoop();
};

}  // namespace game
