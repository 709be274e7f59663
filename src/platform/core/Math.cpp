/*
 * Builds rotations from angles, axes and directions, reads them back, and does the blending and
 * stepping maths on vectors, angles and plain floats. The rotation builders pass their directions
 * through Normalized, which returns an exact zero for tiny vectors, so degenerate input is caught
 * by a plain comparison and gives the identity. Nothing is stored between calls; SmoothDamp alone
 * carries state, through the velocity its caller holds.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>

namespace eng::math {

Quat AngleAxis(float degrees, const Vec3& axis) {
    Vec3 a = Normalized(axis);
    if (a == Vec3(0)) return Identity();
    return glm::angleAxis(degrees * kDeg2Rad, a);
}

Quat Euler(float x, float y, float z) {
    // z first, then x, then y.
    return AngleAxis(y, Up()) * AngleAxis(x, Right()) * AngleAxis(z, Forward());
}
Quat Euler(const Vec3& d) { return Euler(d.x, d.y, d.z); }

// fmod keeps the sign, so -90 becomes 270. A tiny negative plus 360 can round to exactly 360,
// which the last test turns into 0.
static float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    return r;
}

// asin confines pitch to -90..90, so the angles may differ from those given to Euler while the
// rotation is the same: (100, 0, 0) reads back as (80, 180, 180).
Vec3 EulerAngles(const Quat& q) {
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // m[col][row]; for R = Ry * Rx * Rz the forward column is (cx sy, -sx, cx cy).
    float sx = std::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sx);
    float y, z;
    // Within about a quarter degree of vertical, cos x is too small for the atan2 calls below to
    // be reliable. Yaw and roll then turn about one line, so (90, 30, 10) reads back as (90, 20,
    // 0).
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: fold the roll into the yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0;
    }
    return {Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg)};
}

// `up` is only a hint: y is rebuilt from z and x, so the three axes stay perpendicular even when
// `up` leans towards forward.
Quat LookRotation(const Vec3& forward, const Vec3& up) {
    Vec3 z = Normalized(forward);
    if (z == Vec3(0)) return Identity();
    Vec3 x = glm::cross(up, z);
    if (glm::length(x) < 1e-6f) {
        // Forward parallel to up: pick any perpendicular right.
        x = glm::cross(std::abs(z.y) < 0.9f ? Up() : Forward(), z);
    }
    x = glm::normalize(x);
    Vec3 y = glm::cross(z, x);
    glm::mat3 m(x, y, z);
    return glm::normalize(glm::quat_cast(m));
}

Quat Slerp(const Quat& a, const Quat& b, float t) { return glm::slerp(a, b, Clamp01(t)); }

// The absolute value treats q and -q as the same rotation. Differences below roughly 0.16 degrees
// count as 0, which RotateTowards uses to land on its target and avoid dividing by zero.
float Angle(const Quat& a, const Quat& b) {
    float d = std::min(std::abs(glm::dot(glm::normalize(a), glm::normalize(b))), 1.0f);
    return d > 1.0f - 1e-6f ? 0.0f : 2.0f * std::acos(d) * kRad2Deg;
}

Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.0f) return to;
    return glm::slerp(from, to, std::min(1.0f, maxDegrees / angle));
}

float Angle(const Vec3& a, const Vec3& b) {
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-12f || lb < 1e-12f) return 0;
    float d = std::clamp(glm::dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(d) * kRad2Deg;
}

// The axis decides only the sign: +z to +x about up is +90, and about down it is -90. A zero dot
// product counts as positive.
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis) {
    float a = Angle(from, to);
    float s = glm::dot(axis, glm::cross(from, to));
    return s < 0 ? -a : a;
}

Quat FromToRotation(const Vec3& from, const Vec3& to) {
    Vec3 f = Normalized(from), t = Normalized(to);
    if (f == Vec3(0) || t == Vec3(0)) return Identity();
    float d = glm::dot(f, t);
    if (d > 1.0f - 1e-6f) return Identity();
    // Near opposite directions both 1 + d and the cross product vanish, leaving the general
    // formula below nothing to normalise.
    if (d < -1.0f + 1e-6f) {
        // Half a turn about any axis perpendicular to `from`.
        Vec3 axis = glm::cross(std::abs(f.x) < 0.9f ? Right() : Up(), f);
        return glm::angleAxis(3.14159265358979f, glm::normalize(axis));
    }
    Vec3 axis = glm::cross(f, t);
    // (1 + cos, sin * axis) is the half-angle quaternion scaled by 2 cos(half), so normalising it
    // gives the rotation without trigonometry.
    return glm::normalize(Quat(1.0f + d, axis.x, axis.y, axis.z));
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * Clamp01(t); }
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

// Direction and length blend separately: halfway from (2, 0, 0) to (0, 4, 0) points at 45 degrees
// with length 3. With a near-zero end there is no direction to turn, so it falls back to Lerp.
Vec3 Slerp(const Vec3& a, const Vec3& b, float t) {
    t = Clamp01(t);
    float la = glm::length(a), lb = glm::length(b);
    if (la < 1e-9f || lb < 1e-9f) return Lerp(a, b, t);
    Vec3 na = a / la, nb = b / lb;
    float d = std::clamp(glm::dot(na, nb), -1.0f, 1.0f);
    float theta = std::acos(d) * t;
    // The part of nb perpendicular to na; with na it spans the plane of the turn.
    Vec3 rel = nb - na * d;
    if (glm::length(rel) < 1e-6f) {
        if (d > 0) return Lerp(a, b, t);
        // Opposite directions: turn through any perpendicular.
        rel = glm::cross(na, std::abs(na.y) < 0.9f ? Up() : Right());
    }
    rel = glm::normalize(rel);
    Vec3 dir = na * std::cos(theta) + rel * std::sin(theta);
    return dir * Lerp(la, lb, t);
}

Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The length test also avoids dividing by zero when maxDelta is negative, which otherwise
    // moves away from the target.
    if (len <= maxDelta || len < 1e-9f) return target;
    return current + d / len * maxDelta;
}

Vec3 Normalized(const Vec3& v) {
    float l = glm::length(v);
    return l > 1e-9f ? v / l : Vec3(0);
}
// Dividing by the squared length means the normal need not be unit length.
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal) {
    float n2 = glm::dot(normal, normal);
    if (n2 < 1e-12f) return v;
    return v - normal * (glm::dot(v, normal) / n2);
}
Vec3 ClampMagnitude(const Vec3& v, float max) {
    float l = glm::length(v);
    return l > max && l > 0 ? v * (max / l) : v;
}
float Distance(const Vec3& a, const Vec3& b) { return glm::length(a - b); }

float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }
float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// Also works with a > b: (10, 0, 7.5) gives 0.25.
float InverseLerp(float a, float b, float v) { return a == b ? 0.0f : Clamp01((v - a) / (b - a)); }
float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
// floor wraps negatives upwards, so -30 over 360 gives 330; the clamp absorbs rounding at the
// ends.
float Repeat(float t, float length) { return Clamp(t - std::floor(t / length) * length, 0.0f, length); }
// From 350 to 10, -340 wraps to 20; from 10 to 350, 340 becomes -20.
float DeltaAngle(float current, float target) {
    float d = Repeat(target - current, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    return d;
}
// The result is not wrapped: halfway from 350 to 10 is 360.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }
// Pass the same velocity variable on every step; it is both read and updated.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt) {
    // Critically damped spring, the usual closed-form approximation.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float original = target;
    // Caps the gap the spring acts on: speed 10 with smoothTime 0.5 allows 5 units.
    float maxChange = maxSpeed * smoothTime;
    change = Clamp(change, -maxChange, maxChange);
    target = current - change;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * exp;
    float out = target + (change + temp) * exp;
    // True when the step reached or passed the real target from either side; it then stops there
    // with zero velocity.
    if ((original - current > 0.0f) == (out > original)) {
        out = original;
        velocity = dt > 0 ? (out - original) / dt : 0;
    }
    return out;
}
// The tolerance is 1e-6 for values up to 1 and grows with size beyond that, to 0.001 at 1000.
bool Approximately(float a, float b) {
    return std::abs(b - a) < std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

}  // namespace eng::math
