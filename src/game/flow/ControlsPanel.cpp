/*
 * Builds and runs the key binding screen around capturing_, which is -1 at rest and a row index
 * while a press is awaited. A click on a row goes to Choose, which records the presses of that
 * moment and holds UI navigation. Update then polls the input until a press reaches Bind or
 * CancelChoice. Bind and ResetToDefaults write to the settings, and Refresh redraws the rows from
 * them, so the rows keep no binding of their own.
 */
#include "game/flow/ControlsPanel.h"

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/prefs/Settings.h"
#include "platform/scene/Registry.h"
#include "platform/ui/UiSystem.h"

#include <map>

namespace game {

namespace in = eng::inputs;

namespace {

// Build has horizontal positions for two columns, so the layout has room for twenty controls.
constexpr int kRowsPerColumn = 10;
constexpr eng::Color kRowColour{0.12f, 0.23f, 0.37f, 1};
constexpr eng::Color kWaitingColour{0.85f, 0.6f, 0.1f, 1};
constexpr eng::Color kTextColour{0.88f, 0.88f, 0.86f, 1};
constexpr eng::Color kProblemColour{1, 0.55f, 0.5f, 1};
constexpr eng::Color kFineColour{0.6f, 0.9f, 0.7f, 1};

eng::Text* Label(eng::World& w, eng::GameObject* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size,
                 int fontSize, int alignment, const std::string& text) {
    eng::GameObject* go = eng::CreateUiChild(w, parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = go->AddComponent<eng::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->alignment = alignment;
    t->color = kTextColour;
    // Lets a click on the text reach the button that the label lies on.
    t->raycastTarget = false;
    t->wrap = false;
    return t;
}

eng::Button* Action(eng::World& w, eng::GameObject* parent, const std::string& label, eng::Vec2 pos, eng::Vec2 size,
                    eng::Color colour, std::function<void()> fn) {
    eng::GameObject* go = eng::CreateUiChild(w, parent, label, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    go->AddComponent<eng::Image>()->color = colour;
    auto* b = go->AddComponent<eng::Button>();
    Label(w, go, "Label", {0, 0}, size, 28, 4, label)->bold = true;
    b->onClick.AddListener(std::move(fn));
    return b;
}

}  // namespace

std::string ControlsPanel::PadLabel(const std::string& button) {
    static const std::map<std::string, std::string, std::less<>> names = {
        {"", "none"},
        {"a", "A"},
        {"b", "B"},
        {"x", "X"},
        {"y", "Y"},
        {"leftshoulder", "LB"},
        {"rightshoulder", "RB"},
        {"leftstick", "L3"},
        {"rightstick", "R3"},
        {"dpup", "D-pad up"},
        {"dpdown", "D-pad down"},
        {"dpleft", "D-pad left"},
        {"dpright", "D-pad right"},
        {"misc1", "Share"},
        {"back", "Back"},
        {"start", "Start"},
        {"touchpad", "Touchpad"},
    };
    auto it = names.find(button);
    // A name missing from the table is shown as it stands, so an unlisted button still gets a
    // readable entry.
    return it == names.end() ? button : it->second;
}

ControlsPanel* ControlsPanel::Create(eng::World& world, eng::GameObject* canvas) {
    eng::GameObject* root =
        eng::CreateUiChild(world, canvas, "ControlsPanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1160, 660});
    // Opaque: the settings rows behind it must not show through.
    root->AddComponent<eng::Image>()->color = {0.05f, 0.11f, 0.16f, 1};
    auto* panel = root->AddComponent<ControlsPanel>();
    // Must come before Open, which writes to the status line and the rows that Build makes.
    panel->Build();
    panel->Open();
    return panel;
}

void ControlsPanel::Build() {
    eng::World& w = *gameObject()->world();
    eng::GameObject* root = gameObject();
    Label(w, root, "Title", {0, 298}, {1100, 44}, 40, 4, "CONTROLS")->color = {1, 0.82f, 0.4f, 1};
    for (int col = 0; col < 2; ++col) {
        const float x = col == 0 ? -290.0f : 290.0f;
        Label(w, root, "Heading", {x - 130, 262}, {300, 28}, 20, 3, "ACTION")->color = {0.6f, 0.7f, 0.8f, 1};
        Label(w, root, "Heading", {x + 75, 262}, {150, 28}, 20, 4, "KEY")->color = {0.6f, 0.7f, 0.8f, 1};
        Label(w, root, "Heading", {x + 210, 262}, {130, 28}, 20, 4, "PAD")->color = {0.6f, 0.7f, 0.8f, 1};
    }
    const auto& controls = in::Controls();
    for (size_t i = 0; i < controls.size(); ++i) {
        const int col = static_cast<int>(i) / kRowsPerColumn, line = static_cast<int>(i) % kRowsPerColumn;
        const eng::Vec2 at(col == 0 ? -290.0f : 290.0f, 225.0f - 48.0f * static_cast<float>(line));
        eng::GameObject* go = eng::CreateUiChild(w, root, std::string("Bind ") + controls[i].name, {0.5f, 0.5f},
                                                 {0.5f, 0.5f}, at, {560, 42});
        Row row;
        // Points into the control table instead of copying the entry. Rows are added in table
        // order, so an index means the same entry in both.
        row.control = &controls[i];
        row.background = go->AddComponent<eng::Image>();
        row.background->color = kRowColour;
        const int index = static_cast<int>(i);
        go->AddComponent<eng::Button>()->onClick.AddListener(*this, [this, index] { Choose(index); });
        // The action's name first: it is the button's label (Button::Label reads the first text).
        Label(w, go, "Action", {-130, 0}, {290, 42}, 24, 3, controls[i].label);
        row.key = Label(w, go, "Key", {75, 0}, {150, 42}, 24, 4, "");
        row.key->bold = true;
        row.pad = Label(w, go, "Pad", {210, 0}, {130, 42}, 22, 4, "");
        row.pad->bold = true;
        rows_.push_back(row);
    }
    status_ = Label(w, root, "Status", {0, -250}, {1100, 32}, 22, 4, "");
    Action(w, root, "RESET TO DEFAULTS", {-170, -296}, {360, 50}, {0.4f, 0.2f, 0.2f, 1}, [this] { ResetToDefaults(); });
    Action(w, root, "BACK", {170, -296}, {220, 50}, {0.16f, 0.62f, 0.56f, 1}, [this] { Close(); });
}

void ControlsPanel::Open() {
    gameObject()->SetActive(true);
    capturing_ = -1;
    Say("Choose an action, then press its new key or controller button.", false);
    Refresh();
}

void ControlsPanel::Close() {
    // Cancelling first restores the row's text and colour and sets the status. OnDisable only
    // clears the state and redraws nothing.
    CancelChoice();
    gameObject()->SetActive(false);
}

// Ends a pending choice when the panel is disabled by some route other than Close; otherwise
// navigation would stay held with no panel left to release it.
void ControlsPanel::OnDisable() {
    capturing_ = -1;
    HoldNavigation(false);
}

void ControlsPanel::HoldNavigation(bool hold) {
    if (eng::World* w = gameObject()->world()) w->GetSystem<eng::UiSystem>().HoldNavigation(hold);
}

void ControlsPanel::Say(const std::string& text, bool problem) {
    // Kept apart from the label, so status() still answers when the text widget is gone.
    statusText_ = text;
    if (eng::Text* t = status_.Get()) {
        t->text = text;
        t->color = problem ? kProblemColour : kFineColour;
    }
}

// Choosing another row during a wait simply moves the wait to that row. An index out of range is
// ignored and leaves any current wait running.
void ControlsPanel::Choose(int index) {
    if (index < 0 || index >= static_cast<int>(rows_.size())) return;
    capturing_ = index;
    chosenAtFrame_ = eng::Time::frameCount();
    // Remembered so that Update can tell the press that picked the row from the new binding. Both
    // are copied into strings because they are compared in a later frame.
    keyAtChoice_ = eng::Input::keyPressedThisFrame();
    padAtChoice_ = eng::Input::padButtonPressedThisFrame();
    HoldNavigation(true);
    Say(std::string("Press the new key or controller button for ") + rows_[static_cast<size_t>(index)].control->label +
            " (Escape cancels).",
        false);
    Refresh();
}

void ControlsPanel::CancelChoice() {
    // Without this test, closing the panel at rest would replace the result of the last change
    // with "Not changed."
    if (capturing_ < 0) return;
    capturing_ = -1;
    HoldNavigation(false);
    Say("Not changed.", false);
    Refresh();
}

void ControlsPanel::ResetToDefaults() {
    capturing_ = -1;
    HoldNavigation(false);
    // Starts from a full copy of the settings, so only the controls are reset and the other values
    // are written back unchanged. An empty set of choices stands for the defaults.
    eng::SettingsValues v = eng::Settings::Get();
    v.controls = {};
    eng::Settings::Set(v);
    Say("Every action is back on its default key and button.", false);
    Refresh();
}

void ControlsPanel::Bind(in::BindDevice device, std::string_view name) {
    // Requires a row to be waiting. The control must be read before capturing_ returns to -1,
    // which would not be a valid index.
    const in::Control* control = rows_[static_cast<size_t>(capturing_)].control;
    capturing_ = -1;
    HoldNavigation(false);
    eng::SettingsValues v = eng::Settings::Get();
    // Rebind works on the local copy, and the copy is stored only when the outcome is Bound or
    // Swapped. A refusal therefore leaves the saved controls as they were and only changes the
    // status line.
    in::RebindOutcome out = in::Rebind(v.controls, control->name, device, name);
    if (out.result == in::RebindResult::Bound || out.result == in::RebindResult::Swapped) eng::Settings::Set(v);
    Say(out.result == in::RebindResult::Refused ? "Refused: " + out.message : out.message,
        out.result == in::RebindResult::Refused);
    Refresh();
}

void ControlsPanel::Update() {
    if (capturing_ < 0) return;
    std::string_view key = eng::Input::keyPressedThisFrame(), pad = eng::Input::padButtonPressedThisFrame();
    // The press that chose the row (Return, Space, the south button) arrives in the same frame.
    if (eng::Time::frameCount() <= chosenAtFrame_ + 1) {
        // For a row chosen with Return in frame 100, Return is ignored in frames 100 and 101 and
        // can be bound from 102 on. A different key is accepted at once.
        if (key == keyAtChoice_) key = {};
        if (pad == padAtChoice_) pad = {};
    }
    // Tested before binding, so Escape and the pad's back and start buttons cannot be assigned
    // from this panel.
    if (key == "escape" || pad == "back" || pad == "start") {
        CancelChoice();
        return;
    }
    // When a key and a pad button arrive in the same frame the key wins. Only one is bound,
    // because Bind ends the wait.
    if (!key.empty())
        Bind(in::BindDevice::Key, key);
    else if (!pad.empty())
        Bind(in::BindDevice::Pad, pad);
}

void ControlsPanel::Refresh() {
    const in::ControlChoices& c = eng::Settings::Get().controls;
    for (size_t i = 0; i < rows_.size(); ++i) {
        Row& r = rows_[i];
        const bool waiting = static_cast<int>(i) == capturing_;
        if (eng::Image* bg = r.background.Get()) bg->color = waiting ? kWaitingColour : kRowColour;
        std::string key = in::BoundTo(c, *r.control, in::BindDevice::Key);
        // A second key is considered only when the control has one, the player has made no key
        // choice for it and the default key is the one in effect.
        if (r.control->altKey && key == r.control->key && !c.keys.count(r.control->name)) {
            // The second default key shows while it still works.
            for (auto& b : in::KeyBindingsFor(c))
                if (std::string_view(b.key) == r.control->altKey && std::string_view(b.input) == r.control->inputs[0]) {
                    key += " / " + std::string(r.control->altKey);
                    break;
                }
        }
        // A waiting row shows dots in both cells, since either a key or a button may be pressed
        // next.
        if (eng::Text* t = r.key.Get()) t->text = waiting ? "..." : key.empty() ? "none" : key;
        if (eng::Text* t = r.pad.Get())
            t->text = waiting ? "..." : PadLabel(in::BoundTo(c, *r.control, in::BindDevice::Pad));
    }
}

STORMCAPE_REGISTER(ControlsPanel) {
    r.Op("Open", &ControlsPanel::Open);
    r.Op("Close", &ControlsPanel::Close);
    r.Op("ResetToDefaults", &ControlsPanel::ResetToDefaults);
    r.Op("CancelChoice", &ControlsPanel::CancelChoice);
}

}  // namespace game
