/*
 * Keeps a patrol point's visitor list and answers who may join it. CanEnter changes nothing and
 * Enter checks neither validity nor the limit, so a caller has to ask before entering.
 */
#include "game/ai/vPoint.h"

#include "platform/scene/Registry.h"

#include <algorithm>

namespace Kestrova {

vPoint::~vPoint() = default;

void vPoint::Exit(eng::Transform* t) {
    std::erase_if(visitors, [t](const auto& v) { return v.Get() == t; });
}

bool vPoint::IsOnWay(eng::Transform* t) const {
    return std::any_of(visitors.begin(), visitors.end(), [t](const auto& v) { return v.Get() == t; });
}

// A listed visitor passes even after the point turns invalid. With maxVisitors 1, a newcomer is
// admitted at count 0 and refused at count 1.
bool vPoint::CanEnter(eng::Transform* t) const {
    if (IsOnWay(t)) return true;
    if (!isValid) return false;
    // "Differs", not "below": a scene that lists more visitors than allowed still takes one more.
    return static_cast<int64_t>(visitors.size()) != maxVisitors;
}

void vPoint::Enter(eng::Transform* t) {
    if (!IsOnWay(t)) visitors.emplace_back(t);
}

eng::Vec3 vPoint::position() const { return transform()->position(); }

void vPoint::SetPosition(const eng::Vec3& p) { transform()->SetPosition(p); }

STORMCAPE_REGISTER(vPoint) {
    r.Field("timeToStay", &vPoint::timeToStay);
    r.Field("maxVisitors", &vPoint::maxVisitors);
    r.Field("isValid", &vPoint::isValid);
    r.Field("areaRadius", &vPoint::areaRadius);
}

}  // namespace Kestrova
