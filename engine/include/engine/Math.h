/*
 * Supplies small value types for points, colours and rectangles, plus scalar helpers for clamping,
 * blending, rounding and angles. Everything is computed from the arguments and no state is shared,
 * so calls can come in any order. The two vector types convert into each other implicitly, which
 * lets flat and depth-carrying code mix. Equality is exact float comparison, with no tolerance.
 */
#pragma once
#include <algorithm>
#include <cmath>
#include <string>

namespace sprout {

struct Vector2 {
  float x = 0, y = 0;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  Vector2 operator-() const { return {-x, -y}; }
  Vector2 operator*(float s) const { return {x * s, y * s}; }
  Vector2 operator/(float s) const { return {x / s, y / s}; }
  Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  bool operator==(const Vector2&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y); }
  float sqrMagnitude() const { return x * x + y * y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).magnitude(); }
  // t is not clamped, so an easing value beyond 1 overshoots: from 0 to 10 at t = 1.1 gives 11.
  // Mathf::Lerp does clamp.
  static Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  static constexpr Vector2 zero() { return {0, 0}; }
  static constexpr Vector2 one() { return {1, 1}; }
};

struct Vector3 {
  float x = 0, y = 0, z = 0;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0) {}
  // Drops z silently. The left operand picks the operator in mixed sums: Vector2 + Vector3 gives a
  // Vector2 without z, Vector3 + Vector2 keeps z.
  operator Vector2() const { return {x, y}; }
  Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vector3 operator-() const { return {-x, -y, -z}; }
  Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { x += o.x; y += o.y; z += o.z; return *this; }
  Vector3& operator-=(Vector3 o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  bool operator==(const Vector3&) const = default;
  float magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Includes z, so two points at the same x and y but different depths are not at distance 0.
  static float Distance(Vector3 a, Vector3 b) { return (a - b).magnitude(); }
  static Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 zero() { return {0, 0, 0}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
};

// Red, green, blue, alpha as floats from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
  bool operator==(const Color&) const = default;
  // Tints channel by channel, alpha included; white leaves the other colour unchanged.
  Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  static Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
  // Bits above the low 24 are ignored, so alpha comes only from the second argument. 0xFF8000
  // gives r = 1, g = 128/255, b = 0.
  static Color Hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.f, ((rgb >> 8) & 255) / 255.f, (rgb & 255) / 255.f, a};
  }
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Axis-aligned rectangle: x, y is the lower-left corner.
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}
  float xMin() const { return x; }
  float yMin() const { return y; }
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vector2 center() const { return {x + width / 2, y + height / 2}; }
  Vector2 size() const { return {width, height}; }
  // All four edges count as inside, so a point on the shared edge of two touching rectangles is in
  // both.
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
  bool operator==(const Rect&) const = default;
};

namespace Mathf {
constexpr float PI = 3.14159265358979f;
constexpr float Deg2Rad = PI / 180.f;
constexpr float Rad2Deg = 180.f / PI;
// With lo above hi the result is lo, because the max is applied last.
inline float Clamp(float v, float lo, float hi) { return std::max(lo, std::min(hi, v)); }
inline int Clamp(int v, int lo, int hi) { return std::max(lo, std::min(hi, v)); }
inline float Clamp01(float v) { return Clamp(v, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float Abs(float v) { return std::fabs(v); }
// Halves go away from zero: 2.5 gives 3, -2.5 gives -3.
inline int RoundToInt(float v) { return (int)std::lround(v); }
inline int FloorToInt(float v) { return (int)std::floor(v); }
// Floor rather than fmod keeps negative input in range for a positive len: Repeat(-30, 360) gives
// 330. len must not be 0.
inline float Repeat(float t, float len) { return t - std::floor(t / len) * len; }
// Signed shortest angle from a to b in degrees, in [-180, 180).
inline float DeltaAngle(float a, float b) {
  // From 10 to 350 the wrapped difference is 340, which the next step turns into -20.
  float d = Repeat(b - a, 360.f);
  // Exactly half a turn becomes -180, never 180.
  if (d >= 180.f) d -= 360.f;
  return d;
}
}  // namespace Mathf

}  // namespace sprout
