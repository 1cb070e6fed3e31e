/*
 * Small value types for geometry and colour, plus an affine transform that acts on them. The
 * arithmetic operators return new values; among them only += and -= change their left side.
 * Equality compares components exactly, with no tolerance for rounding. Points are treated as
 * column vectors, so in a matrix product the right-hand factor acts first.
 */
#pragma once
#include <cmath>

namespace tt {

struct Vector2 {
  float x = 0.0f, y = 0.0f;
  constexpr Vector2() = default;
  constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr bool operator==(const Vector2&) const = default;
};

struct Vector3 {
  float x = 0.0f, y = 0.0f, z = 0.0f;
  constexpr Vector3() = default;
  constexpr Vector3(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}

  constexpr Vector3 operator+(Vector3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(Vector3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  Vector3& operator+=(Vector3 o) { return *this = *this + o; }
  Vector3& operator-=(Vector3 o) { return *this = *this - o; }
  constexpr bool operator==(const Vector3&) const = default;

  float Magnitude() const { return std::sqrt(x * x + y * y + z * z); }
  // Zero for a vector too short to have a direction, as a game engine's normalisation does.
  Vector3 Normalized() const {
    const float m = Magnitude();
    // A NaN length fails this comparison too, so it gives the zero vector instead of spreading.
    return m > 1e-5f ? *this / m : Vector3{};
  }
  static float Distance(Vector3 a, Vector3 b) { return (a - b).Magnitude(); }
  // t is not clamped: from 0 to 10, t = 0.5 gives 5 and t = 1.5 overshoots to 15.
  static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) { return a + (b - a) * t; }
  static constexpr Vector3 Scale(Vector3 a, Vector3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
  static constexpr Vector3 zero() { return {}; }
  static constexpr Vector3 one() { return {1, 1, 1}; }
};

inline constexpr Vector3 operator*(float s, Vector3 v) { return v * s; }

struct Color {
  // Defaults to opaque white, whereas the vectors default to zero.
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr bool operator==(const Color&) const = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color Lerp(Color x, Color y, float t) {
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  }
};

// Affine 3x4 transform (rotation-scale in m[0..2][0..2], translation in m[..][3]).
struct Matrix34 {
  // Starts as identity. The fourth row is implied as 0 0 0 1 and never stored.
  float m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};

  Vector3 MultiplyPoint(Vector3 p) const {
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
  }
  // Leaves out the translation column, so directions and offsets turn and scale but do not move.
  Vector3 MultiplyVector(Vector3 v) const {
    return {m[0][0] * v.x + m[0][1] * v.y + m[0][2] * v.z, m[1][0] * v.x + m[1][1] * v.y + m[1][2] * v.z,
            m[2][0] * v.x + m[2][1] * v.y + m[2][2] * v.z};
  }
  Matrix34 operator*(const Matrix34& o) const {
    Matrix34 r;
    for (int i = 0; i < 3; ++i) {
      for (int j = 0; j < 4; ++j) {
        // The implied last row adds this matrix's own translation to column 3 only. If this one
        // scales x by 2 and moves it by 5, and o moves x by 3, the result moves x by 5 + 2 * 3 =
        // 11.
        float s = (j == 3) ? m[i][3] : 0.0f;
        for (int k = 0; k < 3; ++k) s += m[i][k] * o.m[k][j];
        r.m[i][j] = s;
      }
    }
    return r;
  }
  // Inverse of an affine matrix; a singular one (zero scale) gives identity.
  Matrix34 Inverse() const;
  // Translation * Rotation(Euler degrees, applied Z, then X, then Y) * Scale.
  static Matrix34 TRS(Vector3 t, Vector3 eulerDegrees, Vector3 s);
};

}  // namespace tt
