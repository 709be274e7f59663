#pragma once
// An eng::Event for component fields: a copy of the component (a spawned template) starts with
// no listeners, so code listeners never follow a copy into an object they do not know.
#include "platform/core/Event.h"

namespace Kestrova {

template <class... Args>
class FreshEvent : public eng::Event<Args...> {
public:
    FreshEvent() = default;
    FreshEvent(const FreshEvent&) : eng::Event<Args...>() {}
    FreshEvent& operator=(const FreshEvent&) { return *this; }
};

}  // namespace Kestrova
