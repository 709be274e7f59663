#pragma once
// The Settings panel's list of controls: every action with its key and controller button.
// Choosing a row waits for the next key or button (Escape, or the controller's back or start,
// cancels); the new binding applies at once and is saved. A name another action uses is
// swapped or refused, as Controls.h rules, and the status line says which. Built in code from
// the control table, so the list never falls behind it.
#include "platform/input/Controls.h"
#include "platform/ui/Widgets.h"

#include <string>
#include <vector>

namespace game {

class ControlsPanel : public eng::Behaviour {
public:
    // Makes the panel under `canvas` (once) and returns its component; the panel starts open.
    static ControlsPanel* Create(eng::World& world, eng::GameObject* canvas);

    void Open();
    void Close();
    // Waits for a new key or button for row `index` (the control table's order).
    void Choose(int index);
    void CancelChoice();
    void ResetToDefaults();
    void Refresh();
    void Update() override;
    void OnDisable() override;

    int capturing() const { return capturing_; }  // the row waiting for a key, or -1
    const std::string& status() const { return statusText_; }

    // How a controller button shows on the panel ("leftshoulder" -> "LB"); "none" for "".
    static std::string PadLabel(const std::string& button);

private:
    struct Row {
        const eng::inputs::Control* control = nullptr;
        eng::Ref<eng::Image> background;
        eng::Ref<eng::Text> key, pad;
    };
    void Build();
    void Bind(eng::inputs::BindDevice device, std::string_view name);
    void Say(const std::string& text, bool problem);
    void HoldNavigation(bool hold);

    std::vector<Row> rows_;
    eng::Ref<eng::Text> status_;
    std::string statusText_;
    int capturing_ = -1;
    int64_t chosenAtFrame_ = 0;
    std::string keyAtChoice_, padAtChoice_;  // the press that chose the row is not the new key
};

}  // namespace game
