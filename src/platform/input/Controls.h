#pragma once
// The controls a player may rebind: each feeds one or more named inputs from one key and one
// controller button. The player's choices are kept as differences from the defaults (by
// control name, in settings.json); the fixed bindings (menus, movement, mouse, triggers) stay
// in Bindings.cpp. The tables the devices use come from KeyBindingsFor / PadButtonBindingsFor.
#include "platform/input/Bindings.h"

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace eng::inputs {

// Two controls clash only when both can be wanted at the same moment: on foot and in flight
// never are, so Jump and Climb may share the space bar.
enum class ControlContext { Anywhere, OnFoot, Flying };

enum class BindDevice { Key, Pad };

struct Control {
    const char* name;   // in settings.json and log lines: "Jump"
    const char* label;  // in the Settings panel: "Jump"
    std::vector<const char*> inputs;
    ControlContext context;
    const char* key;     // SDL scancode name
    const char* altKey;  // a second default key, or null; dropped once the control is rebound
    const char* pad;     // SDL controller button name, or "" for none
};

const std::vector<Control>& Controls();
const Control* FindControl(std::string_view name);

// The player's choices over the defaults: control name -> key or button name. Only controls
// that differ from their default are listed. Names are SDL's canonical spelling ("Left Ctrl").
struct ControlChoices {
    std::map<std::string, std::string, std::less<>> keys, pads;
    bool operator==(const ControlChoices&) const = default;
};

// What the control is bound to now on that device ("" for nothing).
std::string BoundTo(const ControlChoices& c, const Control& control, BindDevice device);

// A key or button name as SDL spells it ("left ctrl" -> "Left Ctrl"); "" when unknown.
std::string CanonicalName(BindDevice device, std::string_view name);

// Why a key or button cannot take a control ("Return works the menus"), or "" when it can.
std::string ReservedReason(BindDevice device, std::string_view canonicalName);

enum class RebindResult { Bound, Swapped, Refused, Unchanged };
struct RebindOutcome {
    RebindResult result = RebindResult::Unchanged;
    std::string message;  // for the panel's status line
};

// Binds `control` to `name` on `device`. A name another control uses in the same context is
// swapped (that control takes this one's old binding) when the swap clashes with nothing
// else, and refused otherwise; a reserved or unknown name is refused. `choices` changes only
// on Bound or Swapped.
RebindOutcome Rebind(ControlChoices& choices, std::string_view control, BindDevice device, std::string_view name);

// Drops every entry that names no control, no key or button, a reserved one, or one that
// clashes with a binding already kept; one log line each (`where` names the file).
// [Limit: the first kMaxChoices entries per device are read; longer lists are cut.]
void Sanitize(ControlChoices& choices, std::string_view where);
inline constexpr size_t kMaxChoices = 64;
inline constexpr size_t kMaxNameBytes = 32;

// The device tables for these choices: the fixed bindings plus every control's. The names
// point into `choices` and the static tables: valid while `choices` lives unchanged.
std::vector<KeyBinding> KeyBindingsFor(const ControlChoices& choices);
std::vector<PadButtonBinding> PadButtonBindingsFor(const ControlChoices& choices);

// The bindings no control owns.
const std::vector<KeyBinding>& FixedKeyBindings();
const std::vector<PadButtonBinding>& FixedPadButtonBindings();

}  // namespace eng::inputs
