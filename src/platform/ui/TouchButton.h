#pragma once
// An on-screen button: holds the named input `input` while the pointer that pressed it is
// down (so the game sees pressed-this-frame once, held, then released). Needs a raycast
// target (an Image) on its object to be hit.
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Widgets.h"

#include <string>

namespace eng {

class TouchButton final : public Behaviour, public PointerHandler {
public:
    TouchButton() = default;

    std::string input;  // a name from input/Bindings.h, e.g. "Jump"

    bool held() const { return held_; }
    bool HandlesPress() const override { return true; }
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    void OnDisable() override;

private:
    std::string Source() const;
    void Release();
    bool held_ = false;
    std::string heldName_;
};

}  // namespace eng
