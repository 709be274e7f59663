#pragma once
// Position, rotation and scale relative to a parent, with the children in index order.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

class Transform;

// The transforms a reader follows (the physics world) that changed since it last read them:
// each followed transform enters once at its first change and leaves again when the reader
// takes it off (Transform::TakeMoved) or when it is destroyed (its entry reads null). Shared
// between the reader and the transforms, so it outlives whichever of them goes first.
struct TransformMoves {
    std::vector<Transform*> moved;
};

class Transform final : public Component {
public:
    Transform() = default;

    // Local space (relative to the parent).
    const Vec3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vec3& p);
    const Quat& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quat& q);
    const Vec3& localScale() const { return localScale_; }
    void SetLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return math::EulerAngles(localRotation_); }
    void SetLocalEulerAngles(const Vec3& e) { SetLocalRotation(math::Euler(e)); }

    // World space.
    Vec3 position() const;
    void SetPosition(const Vec3& p);
    Quat rotation() const;
    void SetRotation(const Quat& q);
    Vec3 eulerAngles() const { return math::EulerAngles(rotation()); }
    void SetEulerAngles(const Vec3& e) { SetRotation(math::Euler(e)); }
    Vec3 lossyScale() const;
    void SetPositionAndRotation(const Vec3& p, const Quat& q);

    Vec3 forward() const { return rotation() * math::Forward(); }
    Vec3 right() const { return rotation() * math::Right(); }
    Vec3 up() const { return rotation() * math::Up(); }
    void SetForward(const Vec3& f) { SetRotation(math::LookRotation(f)); }

    Vec3 TransformPoint(const Vec3& local) const;
    Vec3 InverseTransformPoint(const Vec3& world) const;
    Vec3 TransformDirection(const Vec3& local) const { return rotation() * local; }
    Vec3 InverseTransformDirection(const Vec3& world) const { return glm::inverse(rotation()) * world; }
    Vec3 TransformVector(const Vec3& local) const;  // scaled
    glm::mat4 localToWorldMatrix() const;

    void Translate(const Vec3& d, bool worldSpace = false);
    void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
    void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void LookAt(const Vec3& worldTarget, const Vec3& up = math::Up());

    // Hierarchy.
    Transform* parent() const { return parent_; }
    // Keeps the world pose when worldPositionStays, else keeps the local values.
    void SetParent(Transform* p, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(children_.size()); }
    Transform* GetChild(int i) const;
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int i);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    Transform* root();
    // A direct child by name, or a path "a/b/c" below this transform.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform* p) const;

    // A stamp that changes with every change of this transform or a parent, for caches that
    // follow a transform (physics, render): compare it for equality only. Costs a walk up to the root.
    uint64_t changeCount() const {
        uint64_t c = stamp_;
        for (const Transform* a = parent_; a; a = a->parent_) c = a->stamp_ > c ? a->stamp_ : c;
        return c;
    }

    // Follow this transform's changes into `moves` under the reader's `tag` (null: follow no
    // more). Replaces an earlier follower; the transform leaves that one's list.
    void FollowMoves(const std::shared_ptr<TransformMoves>& moves, uint32_t tag);
    // The reader's tag given with FollowMoves.
    uint32_t moveTag() const { return moveTag_; }
    // Takes this transform off its follower's list, so that its next change enters it again.
    // The reader calls this for the entry it reads; the entry itself it clears with the list.
    void TakeMoved() { movedAt_ = kNotMoved; }

    ~Transform() override;

private:
    friend class GameObject;
    // A change of this transform: a new stamp here (the subtree reads it through changeCount)
    // and the followed transforms below listed with their reader. Only the branches that hold a
    // followed transform are walked, so moving a figure does not visit every bone.
    void Touch();
    void ListMoved();
    // Adds `n` followed transforms to this one's and every parent's count.
    void CountFollowers(int n);
    // The world pose is kept from the last read and made again only after this transform or a
    // parent changed: the cache holds the changeCount it was made at.
    struct WorldCache {
        uint64_t madeAt = 0;      // changeCount when the bits below were set
        unsigned char valid = 0;  // bits: kPosition, kRotation, kScale, kMatrix
        Vec3 position{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 scale{1};
    };
    // The cache's bits, cleared first when this transform or a parent changed since they were set.
    unsigned char& Valid() const {
        const uint64_t now = changeCount();
        if (world_.madeAt != now) {
            world_.madeAt = now;
            world_.valid = 0;
        }
        return world_.valid;
    }
    // Stamps are unique over the process, so a transform moved under another parent (or left a
    // root by its parent's end) never shows a stamp seen before.
    static uint64_t NextStamp();
    enum : unsigned char { kPosition = 1, kRotation = 2, kScale = 4, kMatrix = 8 };
    // What a cached read touches comes first and together: the parent link and stamp every
    // descendant's check walks, then the cached pose, then the local pose a fresh one is made of.
    // With a crowd, each is a cache miss of its own when spread over the record.
    Transform* parent_ = nullptr;
    uint64_t stamp_ = NextStamp();
    mutable WorldCache world_;
    int followers_ = 0;  // followed transforms in this subtree, this one included
    Vec3 localPosition_{0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1};
    std::vector<Transform*> children_;
    static constexpr uint32_t kNotMoved = ~uint32_t{0};
    std::shared_ptr<TransformMoves> moves_;
    uint32_t movedAt_ = kNotMoved;  // this transform's entry in moves_->moved while listed
    uint32_t moveTag_ = 0;
    mutable glm::mat4 worldMatrix_{1};  // the cache's kMatrix part, asked for far less often than the pose
};

}  // namespace eng
