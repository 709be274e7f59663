#pragma once
// Collision volumes on scene objects. A collider joins the physics world of its World while it
// is enabled on an active object; it belongs to the Rigidbody on its own object or the nearest
// parent (a compound body), or is static level geometry when there is none.
// Sizes are metres in the object's local space, scaled by the object's lossy scale. A Transform
// moved by a script is seen by the next query or step; changes to the fields (sizes, centre,
// trigger flag) and to the object's layer by the next step, or by a query once the object has
// moved too (nothing tells the world of a field change, so only the step looks at them all). A static
// collider moved by a script does not wake bodies asleep on it: give moving level parts a
// kinematic Rigidbody. Bad sizes (zero, negative, NaN) are logged and clamped to 0.01 m.
#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <vector>

class btCollisionShape;

namespace eng {

// A world-space axis-aligned box.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};  // half the size
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.0f; }
    bool Contains(const Vec3& p) const;
    bool Intersects(const Bounds& o) const;
    void Encapsulate(const Vec3& p);
    void Encapsulate(const Bounds& b);
};

class Rigidbody;
class PhysicsWorld;

class Collider : public Behaviour {  // enabled flag = Behaviour::enabled()
public:
    Collider() = default;
    ~Collider() override;

    bool isTrigger = false;  // reports overlaps, never pushes
    Vec3 center{0};          // local offset of the volume's centre

    virtual Bounds bounds() const = 0;     // world-space AABB of the volume, now
    Rigidbody* attachedRigidbody() const;  // this object's or a parent's body, or null (static)

    // World-space triangles of the volume's surface, three vertices each, appended to `out`
    // (used to bake navigation from level geometry). Spheres and capsules are tessellated.
    virtual void AppendTriangles(std::vector<Vec3>& out) const = 0;

    // The physics world's view of this collider: builds a Bullet shape in the collider's own
    // space scaled by `scale` (bad sizes clamped and reported); `onBody` when it will be part of
    // a Rigidbody (meshes then use their convex hull). The caller owns the shape.
    virtual btCollisionShape* CreateShape(const Vec3& scale, bool onBody) const = 0;
    // Changes whenever a field that shapes the volume changes (sizes, centre, trigger flag).
    virtual uint64_t ShapeKey() const;
    // The lossy scale as the volume uses it: absolute, with zero and NaN parts made small/1.
    Vec3 SafeScale() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // Internal: the world's record of this collider (null while out of the world).
    void* physicsSlot = nullptr;

protected:
    // Local-to-world matrix of the volume: object pose with `center` applied (scale included).
    glm::mat4 VolumeMatrix() const;
};

class BoxCollider final : public Collider {
public:
    Vec3 size{1, 1, 1};  // metres, local

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vec3>& out) const override;
    btCollisionShape* CreateShape(const Vec3& scale, bool onBody) const override;
    uint64_t ShapeKey() const override;
};

class SphereCollider final : public Collider {
public:
    float radius = 0.5f;  // metres, scaled by the largest scale axis

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vec3>& out) const override;
    btCollisionShape* CreateShape(const Vec3& scale, bool onBody) const override;
    uint64_t ShapeKey() const override;
};

class CapsuleCollider final : public Collider {
public:
    float radius = 0.5f;  // metres
    float height = 2.0f;  // total, end to end, including the caps; at least 2 * radius
    int direction = 1;    // axis: 0 x, 1 y, 2 z

    Bounds bounds() const override;
    void AppendTriangles(std::vector<Vec3>& out) const override;
    btCollisionShape* CreateShape(const Vec3& scale, bool onBody) const override;
    uint64_t ShapeKey() const override;
};

}  // namespace eng
