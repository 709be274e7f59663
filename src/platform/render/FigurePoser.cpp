#include "platform/render/FigurePoser.h"

#include "platform/core/GameObject.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace eng {

namespace {
constexpr float kTau = 6.2831853f;
const char* const kBones[] = {"Hips",          "Spine",         "Chest",         "Head",         "LeftUpperArm",
                              "LeftLowerArm",  "RightUpperArm", "RightLowerArm", "LeftUpperLeg", "LeftLowerLeg",
                              "RightUpperLeg", "RightLowerLeg", "LeftFoot",      "RightFoot"};

bool Has(const std::string& s, const char* k) { return s.find(k) != std::string::npos; }

// How far a dying figure has fallen (0 standing, 1 lying) at normalized time t of its state:
// it gives way at once and gathers speed as a fall does, down by 60 % of the state.
float DeathFall(float t) {
    const float u = std::clamp(t / 0.6f, 0.0f, 1.0f);
    return u * (2 - u) * 0.35f + u * u * 0.65f;
}

Transform* FindBone(Transform* t, const std::string& name) {
    for (Transform* c : t->children()) {
        if (c->gameObject()->name == name) return c;
        if (Transform* f = FindBone(c, name)) return f;
    }
    return nullptr;
}
}  // namespace

PrimitiveFigurePoser::Stance PrimitiveFigurePoser::StanceFor(const std::string& stateName) {
    std::string s = stateName;
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Most specific first: "run attack" is an attack, "dead idle" is dead.
    if (Has(s, "dead") || Has(s, "death") || Has(s, "die")) return Stance::Dead;
    if (Has(s, "reaction") || Has(s, "recoil") || Has(s, "flinch")) return Stance::Flinch;
    if (Has(s, "kick")) return Stance::Kick;
    if (Has(s, "attack") || Has(s, "punch") || Has(s, "hit") || Has(s, "strike")) return Stance::Attack;
    if (Has(s, "block")) return Stance::Block;
    if (Has(s, "roll") || Has(s, "dodge")) return Stance::Roll;
    if (Has(s, "lift") || Has(s, "carry")) return Stance::Lift;
    if (Has(s, "fly")) return Stance::Fly;
    if (Has(s, "jump") || Has(s, "fall") || Has(s, "air")) return Stance::Jump;
    if (Has(s, "victory") || Has(s, "win") || Has(s, "cheer")) return Stance::Victory;
    if (Has(s, "strafe")) return Stance::Strafe;
    if (Has(s, "run") || Has(s, "sprint")) return Stance::Run;
    if (Has(s, "walk") || Has(s, "locomotion") || Has(s, "move")) return Stance::Walk;
    if (Has(s, "idle")) return Stance::Idle;
    return Stance::Rest;
}

Vec3 PrimitiveFigurePoser::BoneAngles(Stance pose, const std::string& b, float t, float amount, float strafeSide) {
    // Left-handed, y up: a negative x turn swings a hanging limb forward; a positive x turn
    // tips an upright body forward; a positive z turn swings a hanging limb toward +x.
    float wave = std::sin(kTau * t);
    float swing = std::sin(3.14159265f * std::clamp(t, 0.0f, 1.0f));  // 0 -> 1 -> 0 over the state
    bool left = b.rfind("Left", 0) == 0;
    float side = left ? 1.0f : -1.0f;
    switch (pose) {
        case Stance::Idle:
            if (b == "Spine") return {2 * wave, 0, 0};
            if (b == "LeftUpperArm") return {0, 0, -6};
            if (b == "RightUpperArm") return {0, 0, 6};
            break;
        case Stance::Walk:
        case Stance::Run: {
            float a = (pose == Stance::Run ? 45.0f : 28.0f) * amount;
            if (b == "LeftUpperLeg") return {-a * wave, 0, 0};
            if (b == "RightUpperLeg") return {a * wave, 0, 0};
            if (b == "LeftLowerLeg") return {a * 0.8f * std::max(0.0f, wave), 0, 0};
            if (b == "RightLowerLeg") return {a * 0.8f * std::max(0.0f, -wave), 0, 0};
            if (b == "LeftUpperArm") return {a * 0.8f * wave, 0, -6};
            if (b == "RightUpperArm") return {-a * 0.8f * wave, 0, 6};
            if (b == "LeftLowerArm" || b == "RightLowerArm") return {pose == Stance::Run ? -60.0f : -20.0f, 0, 0};
            if (b == "Spine" && pose == Stance::Run) return {10, 0, 0};
            break;
        }
        case Stance::Strafe: {
            // Side steps: the legs open and close across the body, the guard stays up.
            const float a = 22.0f * amount;
            const float open = a * std::max(0.0f, wave), close = a * std::max(0.0f, -wave);
            const float lead = strafeSide >= 0 ? -1.0f : 1.0f;  // the leading leg opens first
            if (b == "LeftUpperLeg") return {-8 * amount * wave, 0, lead < 0 ? -close : -open};
            if (b == "RightUpperLeg") return {8 * amount * wave, 0, lead < 0 ? open : close};
            if (b == "LeftLowerLeg" || b == "RightLowerLeg") return {12 * amount * std::abs(wave), 0, 0};
            if (b == "LeftUpperArm" || b == "RightUpperArm") return {-45, 0, 0};
            if (b == "LeftLowerArm" || b == "RightLowerArm") return {-70, 0, 0};
            if (b == "Spine") return {6, 0, 0};
            break;
        }
        case Stance::Attack:
            if (b == "RightUpperArm") return {-90 * swing, 0, 0};
            if (b == "RightLowerArm") return {-40 * (1 - swing), 0, 0};
            if (b == "LeftUpperArm") return {-50, 0, 0};
            if (b == "LeftLowerArm") return {-90, 0, 0};
            if (b == "Spine") return {0, -25 * swing, 0};
            break;
        case Stance::Kick:
            if (b == "RightUpperLeg") return {-85 * swing, 0, 0};
            if (b == "RightLowerLeg") return {40 * (1 - swing), 0, 0};
            if (b == "LeftUpperArm" || b == "RightUpperArm") return {-40, 0, 20 * -side};
            if (b == "Spine") return {-10 * swing, 0, 0};
            break;
        case Stance::Block:
            if (b == "LeftUpperArm" || b == "RightUpperArm") return {-75, 0, 0};
            if (b == "LeftLowerArm" || b == "RightLowerArm") return {-85, 0, 0};
            if (b == "Spine") return {8, 0, 0};
            if (b == "LeftUpperLeg" || b == "RightUpperLeg") return {-15, 0, 0};
            if (b == "LeftLowerLeg" || b == "RightLowerLeg") return {25, 0, 0};
            break;
        case Stance::Jump:
            if (b == "LeftUpperLeg" || b == "RightUpperLeg") return {-45, 0, 0};
            if (b == "LeftLowerLeg" || b == "RightLowerLeg") return {70, 0, 0};
            if (b == "LeftUpperArm" || b == "RightUpperArm") return {-140, 0, 0};
            break;
        case Stance::Roll:
            if (b == "Hips") return {360 * std::clamp(t, 0.0f, 1.0f), 0, 0};
            if (b == "LeftUpperLeg" || b == "RightUpperLeg") return {-100, 0, 0};
            if (b == "LeftLowerLeg" || b == "RightLowerLeg") return {120, 0, 0};
            if (b == "LeftUpperArm" || b == "RightUpperArm") return {-60, 0, 0};
            if (b == "Spine") return {40, 0, 0};
            break;
        case Stance::Fly:
            if (b == "Hips") return {80, 0, 0};
            if (b == "RightUpperArm") return {-170, 0, 0};
            if (b == "LeftUpperArm") return {0, 0, -10};
            if (b == "LeftUpperLeg") return {3 * wave, 0, 0};
            if (b == "RightUpperLeg") return {-3 * wave, 0, 0};
            break;
        case Stance::Lift:
            // Both arms straight up under the load, the knees a little bent, a slow sway.
            if (b == "LeftUpperArm") return {-172, 0, -8};
            if (b == "RightUpperArm") return {-172, 0, 8};
            if (b == "LeftLowerArm" || b == "RightLowerArm") return {-12, 0, 0};
            if (b == "Spine") return {-6 + 2 * wave, 0, 0};
            if (b == "LeftUpperLeg" || b == "RightUpperLeg") return {-12, 0, 0};
            if (b == "LeftLowerLeg" || b == "RightLowerLeg") return {20, 0, 0};
            break;
        case Stance::Victory:
            if (b == "LeftUpperArm") return {0, 0, -155 + 8 * wave};
            if (b == "RightUpperArm") return {0, 0, 155 - 8 * wave};
            if (b == "Head") return {-15, 0, 0};
            break;
        case Stance::Flinch:
            // Knocked back a step: the back bends away from the blow and the arms come up.
            if (b == "Spine") return {-14 * swing, 0, 0};
            if (b == "Chest") return {-8 * swing, 0, 0};
            if (b == "Head") return {-12 * swing, 0, 0};
            if (b == "LeftUpperArm" || b == "RightUpperArm") return {-35 * swing, 0, 12 * side * swing};
            if (b == "LeftLowerArm" || b == "RightLowerArm") return {-40 * swing, 0, 0};
            break;
        case Stance::Dead: {
            // A fall, not a held pose: the knees give, the body tips back and the arms trail,
            // over the first 60 % of the state; the ragdoll takes over from where it lands.
            const float k = DeathFall(t), bend = 4 * k * (1 - k);  // bend: 0 -> 1 -> 0 on the way down
            if (b == "Hips") return {-90 * k, 0, 0};
            if (b == "Spine") return {-10 * bend, 0, 0};
            if (b == "LeftUpperLeg" || b == "RightUpperLeg") return {-30 * bend, 0, 0};
            if (b == "LeftLowerLeg" || b == "RightLowerLeg") return {60 * bend, 0, 0};
            if (b == "LeftUpperArm") return {-40 * bend, 0, -6 - 24 * k};
            if (b == "RightUpperArm") return {-40 * bend, 0, 6 + 24 * k};
            break;
        }
        case Stance::Rest: break;
    }
    return {0, 0, 0};
}

bool PrimitiveFigurePoser::Drives(Stance pose, const std::string& b) {
    const bool limb = b.find("Arm") != std::string::npos || b.find("Leg") != std::string::npos;
    switch (pose) {
        case Stance::Rest: return false;
        // A death is the whole body's: a standing base layer under it must not show through.
        case Stance::Dead: return true;
        case Stance::Flinch: return b.find("Arm") != std::string::npos || b == "Spine" || b == "Chest" || b == "Head";
        default: return limb;
    }
}

float PrimitiveFigurePoser::HipsDrop(Stance pose, float t) {
    if (pose != Stance::Dead) return 0;
    // The hips sink as the body tips, keeping the feet near the ground; at the end the figure
    // lies flat.
    return 0.88f * (1 - std::cos(1.5707963f * DeathFall(t)));
}

const PrimitiveFigurePoser::Rest& PrimitiveFigurePoser::RestOf(Transform* t) {
    auto it = rest_.find(t);
    // A dead entry under this address belonged to a destroyed limb; this one is new.
    if (it != rest_.end() && it->second.t) return it->second;
    if (it != rest_.end()) {
        it->second = {t, t->localRotation(), t->localPosition()};
        return it->second;
    }
    // Dead limbs are dropped whenever the table has doubled since the last sweep, so the
    // sweeps cost a constant per limb seen.
    if (rest_.size() >= sweepAt_) {
        std::erase_if(rest_, [](const auto& kv) { return !kv.second.t; });
        sweepAt_ = std::max<size_t>(64, rest_.size() * 2);
    }
    return rest_.emplace(t, Rest{t, t->localRotation(), t->localPosition()}).first->second;
}

void PrimitiveFigurePoser::Pose(Transform& root, const std::vector<FigureLayer>& layers) {
    if (layers.empty()) return;
    const FigureLayer& base = layers.front();
    Stance basePose = StanceFor(base.state);
    float amount = 1;
    if (base.magnitude >= 0 && (basePose == Stance::Walk || basePose == Stance::Run || basePose == Stance::Strafe)) {
        if (basePose == Stance::Walk && base.magnitude > 0.75f) basePose = Stance::Run;
        // A slow step is a short one (fading in and out of the state, or strafing slowly).
        amount = std::clamp(basePose == Stance::Run ? base.magnitude : base.magnitude * 2, 0.25f, 1.0f);
    }
    const float side = base.sideways >= 0 ? 1.0f : -1.0f;
    const Stance baseNext = base.next.empty() ? Stance::Rest : StanceFor(base.next);
    // Each upper layer's stances, read once per figure rather than once per bone.
    stances_.resize(layers.size());
    for (size_t i = 1; i < layers.size(); ++i)
        stances_[i] = {StanceFor(layers[i].state), layers[i].next.empty() ? Stance::Rest : StanceFor(layers[i].next)};
    for (const char* bone : kBones) {
        Transform* t = FindBone(&root, bone);
        if (!t) continue;
        const std::string name = bone;
        Vec3 angles = BoneAngles(basePose, name, base.time, amount, side);
        float drop = HipsDrop(basePose, base.time);
        if (!base.next.empty()) {
            const float f = std::clamp(base.blend, 0.0f, 1.0f);
            angles = glm::mix(angles, BoneAngles(baseNext, name, base.nextTime, amount, side), f);
            drop += (HipsDrop(baseNext, base.nextTime) - drop) * f;
        }
        // Upper layers blend over what lies below by their weight; a bone their pose leaves
        // alone (or a state with no pose, such as "Empty") lets the layers below show through.
        for (size_t i = 1; i < layers.size(); ++i) {
            const FigureLayer& l = layers[i];
            const float w = std::clamp(l.weight, 0.0f, 1.0f);
            if (w <= 0) continue;
            const Stance cur = stances_[i].first;
            Vec3 a = Drives(cur, name) ? BoneAngles(cur, name, l.time) : angles;
            float d = Drives(cur, name) ? HipsDrop(cur, l.time) : drop;
            if (!l.next.empty()) {
                const Stance nx = stances_[i].second;
                const float f = std::clamp(l.blend, 0.0f, 1.0f);
                if (Drives(nx, name)) {
                    a = glm::mix(a, BoneAngles(nx, name, l.nextTime), f);
                    d += (HipsDrop(nx, l.nextTime) - d) * f;
                } else {
                    a = glm::mix(a, angles, f);
                    d += (drop - d) * f;
                }
            }
            angles = glm::mix(angles, a, w);
            drop += (d - drop) * w;
        }
        const Rest& rest = RestOf(t);
        t->SetLocalRotation(rest.rotation * math::Euler(angles));
        if (name == "Hips") {
            const Vec3 at = rest.position - Vec3(0, rest.position.y * drop, 0);
            if (t->localPosition() != at) t->SetLocalPosition(at);
        }
    }
}

}  // namespace eng
