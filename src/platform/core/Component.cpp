/*
 * Forwards tag queries to the owning object, coping with none, and finds and caches the type table
 * when Type() first needs it.
 */
#include "platform/core/Component.h"

#include "platform/core/GameObject.h"

namespace eng {

const std::string& Component::tag() const {
    static const std::string none;
    return gameObject_ ? gameObject_->tag : none;
}
const ComponentType& Component::LearnType() const {
    type_ = &ComponentType::Of(*this);
    return *type_;
}

bool Component::CompareTag(std::string_view t) const { return gameObject_ && gameObject_->tag == t; }

}  // namespace eng
