#pragma once
// Vector and rotation helpers in the game's convention: left-handed, y up, +z forward,
// +x right; Euler angles in degrees applied z, then x, then y; read back in [0, 360).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

namespace math {
constexpr float kDeg2Rad = 0.017453292519943295f;
constexpr float kRad2Deg = 57.29577951308232f;

inline Vec3 Forward() { return {0, 0, 1}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Right() { return {1, 0, 0}; }
inline Quat Identity() { return Quat(1, 0, 0, 0); }

Quat Euler(const Vec3& degrees);
Quat Euler(float x, float y, float z);
Vec3 EulerAngles(const Quat& q);  // each in [0, 360)
Quat AngleAxis(float degrees, const Vec3& axis);
// +z of the result points along forward; identity when forward is zero.
Quat LookRotation(const Vec3& forward, const Vec3& up = Up());
Quat Slerp(const Quat& a, const Quat& b, float t);  // t clamped to [0, 1]
Quat RotateTowards(const Quat& from, const Quat& to, float maxDegrees);
float Angle(const Quat& a, const Quat& b);  // degrees
float Angle(const Vec3& a, const Vec3& b);  // degrees, 0 when either is zero
float SignedAngle(const Vec3& from, const Vec3& to, const Vec3& axis);
Quat FromToRotation(const Vec3& from, const Vec3& to);

Vec3 Lerp(const Vec3& a, const Vec3& b, float t);  // t clamped
Vec3 LerpUnclamped(const Vec3& a, const Vec3& b, float t);
Vec3 Slerp(const Vec3& a, const Vec3& b, float t);  // spherical, magnitudes interpolated
Vec3 MoveTowards(const Vec3& current, const Vec3& target, float maxDelta);
Vec3 Normalized(const Vec3& v);  // zero stays zero
Vec3 ProjectOnPlane(const Vec3& v, const Vec3& normal);
Vec3 ClampMagnitude(const Vec3& v, float max);
float Distance(const Vec3& a, const Vec3& b);

float Clamp(float v, float lo, float hi);
float Clamp01(float v);
float Lerp(float a, float b, float t);  // t clamped
float InverseLerp(float a, float b, float v);
float MoveTowards(float current, float target, float maxDelta);
float DeltaAngle(float current, float target);  // shortest difference, degrees in (-180, 180]
float LerpAngle(float a, float b, float t);
float Repeat(float t, float length);
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed, float dt);
bool Approximately(float a, float b);
}  // namespace math

}  // namespace eng
