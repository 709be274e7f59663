/*
 * Keeps the list of rebindable controls and turns a player's choices into key and pad button
 * tables. Choices hold only what differs from the defaults, so a lookup tries them first and falls
 * back to the control's row. Names read from a settings file go through Sanitize, and single
 * changes go through Rebind; both bring names to SDL's spelling, reject reserved ones and keep two
 * controls that can be active together off the same name. KeyBindingsFor and PadButtonBindingsFor
 * then join the result to the fixed menu bindings.
 */
#include "platform/input/Controls.h"

#include "platform/core/Log.h"

#include <SDL.h>

#include <algorithm>

namespace eng::inputs {

namespace {

using C = ControlContext;

// Printable and short, for log lines about names read from a file.
std::string Shown(std::string_view s) {
    std::string out;
    // Bytes from 0x80 up fail one of the two tests whether char is signed or not, so they become
    // '?' as well.
    for (char ch : s.substr(0, kMaxNameBytes)) out += ch >= 0x20 && ch < 0x7f ? ch : '?';
    if (s.size() > kMaxNameBytes) out += "...";
    return out;
}

// On foot and flying exclude each other, so Jump and FlyUp can share Space, while an Anywhere
// control clashes with both groups. Identity is by address: pass references into Controls(), not
// copies, or a control would clash with itself.
bool Clash(const Control& a, const Control& b) {
    return &a != &b && (a.context == C::Anywhere || b.context == C::Anywhere || a.context == b.context);
}

const char* Default(const Control& c, BindDevice d) { return d == BindDevice::Key ? c.key : c.pad; }

auto& MapOf(ControlChoices& c, BindDevice d) { return d == BindDevice::Key ? c.keys : c.pads; }
const auto& MapOf(const ControlChoices& c, BindDevice d) { return d == BindDevice::Key ? c.keys : c.pads; }

// The bound name, pointing into `c` or the table.
const char* BoundPtr(const ControlChoices& c, const Control& control, BindDevice d) {
    const auto& m = MapOf(c, d);
    auto it = m.find(control.name);
    // A stored empty string is still a choice: it means unbound and hides the default. The pointer
    // is good only until that entry changes or goes away.
    return it == m.end() ? Default(control, d) : it->second.c_str();
}

// Going back to the default erases the entry instead of storing it. ActiveAltKey depends on this:
// Roll put back on Left Ctrl has no entry and so regains C.
void Choose(ControlChoices& c, const Control& control, BindDevice d, const std::string& name) {
    auto& m = MapOf(c, d);
    if (name == Default(control, d))
        m.erase(control.name);
    else
        m[control.name] = name;
}

// The control in a clashing context that is bound to `name`, other than `self` and `skip`.
const Control* Holder(const ControlChoices& c, const Control& self, BindDevice d, std::string_view name,
                      const Control* skip = nullptr) {
    // Several controls may be unbound at once, as LockOn and Pick are on the pad, so an empty name
    // counts as held by nobody.
    if (name.empty()) return nullptr;
    for (const Control& o : Controls())
        if (&o != skip && Clash(self, o) && BoundPtr(c, o, d) == name) return &o;
    return nullptr;
}

// The second default key, while the control keeps its default key and nothing clashing uses it.
const char* ActiveAltKey(const ControlChoices& c, const Control& control) {
    // The second key gives way without a swap: with Block bound to C, Roll loses C but keeps Left
    // Ctrl. Jump on R leaves FlyUp its R, since those two do not clash.
    if (!control.altKey || c.keys.count(control.name)) return nullptr;
    return Holder(c, control, BindDevice::Key, control.altKey) ? nullptr : control.altKey;
}

}  // namespace

// Order matters: when two changed controls claim one name, Sanitize resets the later row. The
// first column is the key under which choices are stored, so renaming it orphans saved entries.
// Main defaults must not clash with each other, because Sanitize can only undo choices.
const std::vector<Control>& Controls() {
    static const std::vector<Control> t = {
        {"Jump", "Jump", {kJump}, C::OnFoot, "Space", nullptr, "a"},
        {"Attack", "Attack", {kFire1}, C::OnFoot, "J", nullptr, "x"},
        {"StrongAttack", "Strong attack", {kFire2}, C::OnFoot, "K", nullptr, "y"},
        {"Block", "Block", {kBlock}, C::OnFoot, "L", nullptr, "leftshoulder"},
        {"Roll", "Roll", {kRoll}, C::OnFoot, "Left Ctrl", "C", "b"},
        {"Sprint", "Sprint", {kSprint}, C::OnFoot, "Left Shift", nullptr, "leftstick"},
        {"Crouch", "Crouch", {kCrouch}, C::OnFoot, "X", nullptr, "rightstick"},
        {"LockOn", "Lock on", {"LockOn"}, C::OnFoot, "Tab", nullptr, ""},
        {"Fly", "Take off / land", {kFly}, C::Anywhere, "F", nullptr, "rightshoulder"},
        {"FlyUp", "Climb (flying)", {kFlyUp}, C::Flying, "Space", "R", "a"},
        {"FlyDown", "Descend (flying)", {kFlyDown}, C::Flying, "Q", nullptr, "b"},
        {"Power1", "Power 1: blast", {kPower1}, C::Anywhere, "1", nullptr, "dpup"},
        {"Power2", "Power 2: projectile", {kPower2}, C::Anywhere, "2", nullptr, "dpright"},
        {"Power3", "Power 3: eye lasers", {kPower3}, C::Anywhere, "3", nullptr, "dpdown"},
        {"Power4", "Power 4: gun", {kPower4}, C::Anywhere, "4", nullptr, "dpleft"},
        {"Pick", "Lift car / pick up", {kPick, kAction}, C::Anywhere, "E", nullptr, ""},
        {"DropRight", "Drop weapon", {kDropRight}, C::Anywhere, "G", nullptr, ""},
        {"DropLeft", "Drop shield", {kDropLeft}, C::Anywhere, "V", nullptr, ""},
        {"Holster", "Holster weapons", {kHolster}, C::Anywhere, "H", nullptr, ""},
        {"Transform", "Car form", {kTransform}, C::Anywhere, "T", nullptr, "misc1"},
    };
    return t;
}

const Control* FindControl(std::string_view name) {
    for (const Control& c : Controls())
        if (name == c.name) return &c;
    return nullptr;
}

// These rows stay whatever the player chooses. Space also serves as a control's default, so it
// remains open to rebinding; Return and Backspace do not, so ReservedReason refuses them.
const std::vector<KeyBinding>& FixedKeyBindings() {
    static const std::vector<KeyBinding> t = {
        {"Space", kSubmit},  {"Return", kSubmit}, {"Keypad Enter", kSubmit}, {"Escape", kPause},     {"Left", kUiLeft},
        {"Right", kUiRight}, {"Up", kUiUp},       {"Down", kUiDown},         {"Backspace", kCancel},
    };
    return t;
}

// The face buttons and d-pad here double as control defaults and can be rebound; back and start
// cannot.
const std::vector<PadButtonBinding>& FixedPadButtonBindings() {
    static const std::vector<PadButtonBinding> t = {
        {"a", kSubmit},  {"b", kCancel},      {"back", kCancel},   {"start", kPause},
        {"dpup", kUiUp}, {"dpdown", kUiDown}, {"dpleft", kUiLeft}, {"dpright", kUiRight},
    };
    return t;
}

// Returns a copy, which Rebind needs: it still uses the old name after replacing the choices.
std::string BoundTo(const ControlChoices& c, const Control& control, BindDevice device) {
    return BoundPtr(c, control, device);
}

// A trip through SDL and back settles the spelling, so "left ctrl" becomes "Left Ctrl". The other
// functions compare names exactly and would miss a match without it. Empty, overlong and unknown
// names all give "".
std::string CanonicalName(BindDevice device, std::string_view name) {
    if (name.empty() || name.size() > kMaxNameBytes) return "";
    const std::string n(name);
    if (device == BindDevice::Key) {
        SDL_Scancode sc = SDL_GetScancodeFromName(n.c_str());
        return sc == SDL_SCANCODE_UNKNOWN ? "" : SDL_GetScancodeName(sc);
    }
    SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(n.c_str());
    const char* s = b == SDL_CONTROLLER_BUTTON_INVALID ? nullptr : SDL_GameControllerGetStringForButton(b);
    // SDL may return null here, and a std::string must not be built from null.
    return s ? s : "";
}

// Expects a name from CanonicalName; an empty result means the name is free to use.
std::string ReservedReason(BindDevice device, std::string_view name) {
    auto isDefault = [&](std::string_view n) {
        for (const Control& c : Controls())
            if (n == Default(c, device)) return true;
        return false;
    };
    if (device == BindDevice::Key) {
        for (auto& a : KeyAxisBindings())
            if (name == a.negative || name == a.positive) return std::string(name) + " moves the hero";
        // The loop below would refuse Escape too; this line only gives a more fitting reason.
        if (name == "Escape") return "Escape pauses and cancels";
        for (auto& b : FixedKeyBindings())
            if (name == b.key && !isDefault(name)) return std::string(name) + " works the menus";
        return "";
    }
    if (name == "guide") return "the guide button belongs to the system";
    for (auto& b : FixedPadButtonBindings())
        if (name == b.button && !isDefault(name)) return std::string(name) + " works the menus";
    return "";
}

// Moves one control to a new name, swapping with the present holder if there is exactly one. Block
// moved to J takes it from Attack, which gets L. The message is filled in for every outcome.
RebindOutcome Rebind(ControlChoices& choices, std::string_view control, BindDevice device, std::string_view name) {
    const Control* c = FindControl(control);
    if (!c) return {RebindResult::Refused, "no control called " + Shown(control)};
    const std::string canon = CanonicalName(device, name);
    if (canon.empty()) return {RebindResult::Refused, Shown(name) + " cannot be bound"};
    if (std::string why = ReservedReason(device, canon); !why.empty())
        return {RebindResult::Refused, why + ": not changed"};
    const std::string old = BoundTo(choices, *c, device);
    if (canon == old) return {RebindResult::Unchanged, std::string(c->label) + " stays on " + canon};
    // Edits go into a copy, so a refusal further down leaves the caller's choices untouched.
    ControlChoices next = choices;
    Choose(next, *c, device, canon);
    const Control* other = Holder(choices, *c, device, canon);
    if (!other) {
        choices = std::move(next);
        return {RebindResult::Bound, std::string(c->label) + ": " + canon};
    }
    // Held by two (Space: Jump on foot and Climb in flight) there is no single swap to make.
    if (const Control* second = Holder(choices, *c, device, canon, other))
        return {RebindResult::Refused, canon + " is " + other->label + "'s and " + second->label + "'s: not changed"};
    // The other control takes the old binding, unless that would clash with a third one.
    if (const Control* third = Holder(next, *other, device, old, c))
        return {RebindResult::Refused,
                canon + " is " + other->label + "'s, and " + old + " is " + third->label + "'s: not changed"};
    // An empty old name is stored too: LockOn, unbound on the pad, moved to x leaves Attack with
    // nothing.
    Choose(next, *other, device, old);
    choices = std::move(next);
    return {RebindResult::Swapped, std::string(c->label) + ": " + canon + "; " + other->label + " now on " +
                                       (old.empty() ? std::string("nothing") : old)};
}

// Repairs each device's map in two passes: first drop entries that are invalid alone, then settle
// clashes between those left. Each dropped entry is logged, except one that merely repeats a
// default.
void Sanitize(ControlChoices& choices, std::string_view where) {
    for (BindDevice d : {BindDevice::Key, BindDevice::Pad}) {
        auto& m = MapOf(choices, d);
        const char* what = d == BindDevice::Key ? "key" : "button";
        std::map<std::string, std::string, std::less<>> kept;
        size_t seen = 0;
        for (auto& [name, bound] : m) {
            // Rejected entries count towards the limit as well, which also bounds the number of
            // warnings from this loop.
            if (++seen > kMaxChoices) {
                Log::Warning("settings file {}: more than {} {} bindings; the rest are ignored", where, kMaxChoices,
                             what);
                break;
            }
            const Control* c = FindControl(name);
            // An empty name is a control left without a binding (what a swap can leave).
            std::string canon = bound.empty() ? "" : CanonicalName(d, bound);
            std::string problem;
            if (!c)
                problem = "no such control";
            else if (canon.empty() && !bound.empty())
                problem = "no such " + std::string(what);
            else if (!canon.empty())
                problem = ReservedReason(d, canon);
            if (!problem.empty()) {
                Log::Warning("settings file {}: {} binding \"{}\" = \"{}\" ignored ({})", where, what, Shown(name),
                             Shown(bound), problem);
                continue;
            }
            // An unknown control has already been skipped, so c is not null here.
            if (canon != Default(*c, d)) kept[name] = canon;
        }
        m = std::move(kept);
        // Two controls on one name (a hand edit): the later control in the list goes back to its
        // default, until nothing clashes. Each pass drops one entry, so this ends.
        for (bool again = true; again;) {
            // Each drop restarts the scan, because a control sent back to its default can meet a
            // new clash. With Jump and Attack on M and Roll on J, Attack returns to J, and the
            // next pass sends Roll back to Left Ctrl.
            again = false;
            for (const Control& c : Controls()) {
                const char* bound = BoundPtr(choices, c, d);
                const Control* other = Holder(choices, c, d, bound);
                if (!other) continue;
                const bool mine = m.count(c.name) > 0, theirs = m.count(other->name) > 0;
                // With no entry to erase on either side, going on would repeat this pass forever.
                if (!mine && !theirs) continue;  // the defaults never clash
                // Both pointers lie in the one Controls() vector, so the greater address is the
                // later row. If only one side was changed, that side is dropped wherever it
                // stands.
                const Control* drop = mine && theirs ? std::max(other, &c) : (mine ? &c : other);
                Log::Warning("settings file {}: {} binding \"{}\" = \"{}\" ignored ({} has it)", where, what,
                             drop->name, m[drop->name], drop == &c ? other->name : c.name);
                m.erase(drop->name);
                again = true;
                break;
            }
        }
    }
}

// Rows point into choices for changed keys, so choices must outlive the result and stay
// unmodified. A control gives one row per key and input: Pick yields E for both Pick and Action,
// Roll yields Left Ctrl and C.
std::vector<KeyBinding> KeyBindingsFor(const ControlChoices& choices) {
    std::vector<KeyBinding> out = FixedKeyBindings();
    for (const Control& c : Controls()) {
        const char* key = BoundPtr(choices, c, BindDevice::Key);
        const char* alt = ActiveAltKey(choices, c);
        for (const char* input : c.inputs) {
            if (*key) out.push_back({key, input});
            if (alt) out.push_back({alt, input});
        }
    }
    return out;
}

std::vector<PadButtonBinding> PadButtonBindingsFor(const ControlChoices& choices) {
    std::vector<PadButtonBinding> out = FixedPadButtonBindings();
    for (const Control& c : Controls()) {
        const char* pad = BoundPtr(choices, c, BindDevice::Pad);
        // An unbound control, such as LockOn by default, adds no row.
        if (*pad)
            for (const char* input : c.inputs) out.push_back({pad, input});
    }
    return out;
}

}  // namespace eng::inputs
