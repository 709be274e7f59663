#pragma once
// A smoke trail: puffs leave the object's position at `rate` per second, drift under
// `constantForce` (an acceleration, m/s²) while they grow and fade out over `lifetime` seconds.
// The puffs are a fixed pool of sphere meshes made when the plume starts (children of its
// object, placed in world space), so a running plume allocates nothing.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

#include <vector>

namespace eng {

class MeshRenderer;

class SmokePlume final : public Behaviour {
public:
    bool emit = true;
    Vec3 constantForce{0, 1, 0};  // m/s² on every puff
    float rate = 12;              // puffs per second [> 0]
    float lifetime = 1.2f;        // seconds a puff lives [> 0]
    float startSize = 0.25f;      // metres across when it leaves
    float endSize = 0.9f;         // metres across when it is gone
    Color color{0.85f, 0.85f, 0.85f, 1};

    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // The puffs alive now (for tests): world positions.
    size_t AliveCount() const;
    Vec3 PuffPosition(size_t i) const { return puffs_[i].position; }
    Vec3 PuffVelocity(size_t i) const { return puffs_[i].velocity; }
    bool PuffAlive(size_t i) const { return puffs_[i].age >= 0; }
    size_t PoolSize() const { return puffs_.size(); }

private:
    struct Puff {
        Ref<GameObject> go;
        Vec3 position{0};
        Vec3 velocity{0};
        float age = -1;  // < 0: free
    };
    std::vector<Puff> puffs_;
    float sinceLast_ = 0;
    size_t next_ = 0;
};

}  // namespace eng
