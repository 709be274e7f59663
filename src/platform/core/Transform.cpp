/*
 * Keeps each transform's local pose as the stored truth and derives the world pose from it through
 * the parent chain. A setter writes local values and calls Touch, which takes a fresh stamp; world
 * getters compare stamps up to the root and rebuild just the part that is asked for. Touch also
 * enters followed transforms of the subtree in their reader's list, guided by follower counts that
 * reparenting has to carry from one parent chain to the other.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

#include <algorithm>

namespace eng {

uint64_t Transform::NextStamp() {
    // Counting starts at 1, so a new cache, whose madeAt is 0, reads as stale.
    static uint64_t last = 0;
    return ++last;
}

void Transform::Touch() {
    stamp_ = NextStamp();
    if (followers_ > 0) ListMoved();
}

void Transform::ListMoved() {
    if (moves_ && movedAt_ == kNotMoved) {
        movedAt_ = static_cast<uint32_t>(moves_->moved.size());
        moves_->moved.push_back(this);
    }
    // The count includes this transform, so a followed one with a count of 1, or an unfollowed one
    // with 0, has nothing to list below it.
    if (followers_ == (moves_ ? 1 : 0)) return;  // nothing followed below
    for (Transform* c : children_)
        if (c->followers_ > 0) c->ListMoved();
}

void Transform::CountFollowers(int n) {
    for (Transform* a = this; a; a = a->parent_) a->followers_ += n;
}

Transform::~Transform() {
    // The entry is nulled, not erased, because other transforms hold their own indices into the
    // same list.
    if (moves_ && movedAt_ != kNotMoved) moves_->moved[movedAt_] = nullptr;
}

void Transform::FollowMoves(const std::shared_ptr<TransformMoves>& moves, uint32_t tag) {
    // Following the same list again changes just the tag and keeps a pending entry.
    if (moves_ != moves) {
        if (moves_ && movedAt_ != kNotMoved) moves_->moved[movedAt_] = nullptr;
        movedAt_ = kNotMoved;
        // Gives +1 for a first follow, -1 for letting go and 0 for swapping one list for another.
        CountFollowers((moves ? 1 : 0) - (moves_ ? 1 : 0));
        moves_ = moves;
    }
    moveTag_ = tag;
}

void Transform::SetLocalPosition(const Vec3& p) {
    localPosition_ = p;
    Touch();
}
void Transform::SetLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    Touch();
}
void Transform::SetLocalScale(const Vec3& s) {
    localScale_ = s;
    Touch();
}

Vec3 Transform::position() const {
    if (!(Valid() & kPosition)) {
        world_.position = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        world_.valid |= kPosition;
    }
    return world_.position;
}
void Transform::SetPosition(const Vec3& p) { SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p); }
Quat Transform::rotation() const {
    if (!(Valid() & kRotation)) {
        world_.rotation = parent_ ? parent_->rotation() * localRotation_ : localRotation_;
        world_.valid |= kRotation;
    }
    return world_.rotation;
}
void Transform::SetRotation(const Quat& q) { SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q); }
Vec3 Transform::lossyScale() const {
    if (!(Valid() & kScale)) {
        world_.scale = parent_ ? parent_->lossyScale() * localScale_ : localScale_;
        world_.valid |= kScale;
    }
    return world_.scale;
}
void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
    // One walk over the children, not one per part.
    localPosition_ = parent_ ? parent_->InverseTransformPoint(p) : p;
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    Touch();
}

Vec3 Transform::TransformPoint(const Vec3& local) const {
    // Scale, then rotation, then offset: with scale 2, no rotation and position (1,0,0), local
    // (3,0,0) becomes (7,0,0) in the parent. The inverse below undoes these in reverse order.
    Vec3 p = localPosition_ + localRotation_ * (localScale_ * local);
    return parent_ ? parent_->TransformPoint(p) : p;
}
Vec3 Transform::InverseTransformPoint(const Vec3& world) const {
    Vec3 p = parent_ ? parent_->InverseTransformPoint(world) : world;
    Vec3 v = glm::inverse(localRotation_) * (p - localPosition_);
    // An axis scaled to nearly zero cannot be inverted; it yields 0 instead of infinity.
    auto safe = [](float s) { return std::abs(s) < 1e-12f ? 0.0f : 1.0f / s; };
    return v * Vec3(safe(localScale_.x), safe(localScale_.y), safe(localScale_.z));
}
// Subtracting the mapped origin cancels the translation and leaves rotation and scale.
Vec3 Transform::TransformVector(const Vec3& local) const { return TransformPoint(local) - TransformPoint(Vec3(0)); }
glm::mat4 Transform::localToWorldMatrix() const {
    if (!(Valid() & kMatrix)) {
        glm::mat4 m = glm::mat4_cast(localRotation_);
        m[0] *= localScale_.x;
        m[1] *= localScale_.y;
        m[2] *= localScale_.z;
        m[3] = glm::vec4(localPosition_, 1.0f);
        worldMatrix_ = parent_ ? parent_->localToWorldMatrix() * m : m;
        world_.valid |= kMatrix;
    }
    return worldMatrix_;
}

void Transform::Translate(const Vec3& d, bool worldSpace) {
    SetPosition(position() + (worldSpace ? d : rotation() * d));
}
void Transform::Rotate(const Vec3& e, bool worldSpace) {
    Quat r = math::Euler(e);
    if (worldSpace)
        SetRotation(r * rotation());
    else
        SetLocalRotation(localRotation_ * r);
}
void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    Quat r = math::AngleAxis(degrees, axis);
    SetPosition(point + r * (position() - point));
    SetRotation(r * rotation());
}
void Transform::LookAt(const Vec3& target, const Vec3& up) {
    Vec3 d = target - position();
    // A target at this position gives no direction, so the rotation stays as it is.
    if (glm::length(d) > 1e-6f) SetRotation(math::LookRotation(d, up));
}

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // Refuse cycles: a transform cannot move under its own descendant.
    for (Transform* a = p; a; a = a->parent_)
        if (a == this) return;
    // The world pose must be read before the parent link changes, since the getters walk that
    // link.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    if (parent_) {
        std::erase(parent_->children_, this);
        // The old chain loses this whole subtree's count, while the subtree's own counts stay
        // valid for the new chain.
        if (followers_ > 0) parent_->CountFollowers(-followers_);
    }
    parent_ = p;
    if (p) {
        p->children_.push_back(this);
        if (followers_ > 0) p->CountFollowers(followers_);
    }
    if (worldPositionStays) {
        SetPosition(wp);
        SetRotation(wr);
        Vec3 ps = p ? p->lossyScale() : Vec3(1);
        // World scale 2 under a parent scaled 4 gives local 0.5; under a parent axis near zero the
        // world value itself is kept.
        auto div = [](float a, float b) { return std::abs(b) < 1e-12f ? a : a / b; };
        localScale_ = Vec3(div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z));
    }
    // Needed even after the setters above, because localScale_ was written directly and the
    // local-values path has stamped nothing yet.
    Touch();
    if (gameObject()) gameObject()->OnParentChanged();
}

Transform* Transform::GetChild(int i) const {
    return i >= 0 && i < childCount() ? children_[static_cast<size_t>(i)] : nullptr;
}
int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& s = parent_->children_;
    return static_cast<int>(std::find(s.begin(), s.end(), this) - s.begin());
}
void Transform::SetSiblingIndex(int i) {
    if (!parent_) return;
    auto& s = parent_->children_;
    std::erase(s, this);
    // Clamped after the removal, so with three children an index of 3 becomes 2, the end of the
    // remaining two.
    i = std::clamp(i, 0, static_cast<int>(s.size()));
    s.insert(s.begin() + i, this);
}
void Transform::SetAsLastSibling() {
    if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}
Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_) t = t->parent_;
    return t;
}
Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (Transform* c : children_) {
        if (c->gameObject() && c->gameObject()->name == head) {
            if (slash == std::string::npos) return c;
            // A failed branch does not end the search: with two children named "a", "a/b" is also
            // tried under the second.
            if (Transform* r = c->Find(path.substr(slash + 1))) return r;
        }
    }
    return nullptr;
}
// Counts a transform as its own child, since the walk starts at this one.
bool Transform::IsChildOf(const Transform* p) const {
    for (const Transform* a = this; a; a = a->parent_)
        if (a == p) return true;
    return false;
}

}  // namespace eng
