/*
 * Builds an affine matrix from translation, Euler angles in degrees and scale, and inverts such
 * matrices. The left three columns hold rotation and scale, the last one the translation, and both
 * methods treat the two parts separately.
 */
#include "engine/core/Math.h"

#include <numbers>

namespace tt {

Matrix34 Matrix34::TRS(Vector3 t, Vector3 e, Vector3 s) {
  const float d = std::numbers::pi_v<float> / 180.0f;
  const float cx = std::cos(e.x * d), sx = std::sin(e.x * d);
  const float cy = std::cos(e.y * d), sy = std::sin(e.y * d);
  const float cz = std::cos(e.z * d), sz = std::sin(e.z * d);
  // Applied to a vector Z first, then X, then Y: R = Ry * Rx * Rz.
  const float rz[3][3] = {{cz, -sz, 0}, {sz, cz, 0}, {0, 0, 1}};
  const float rx[3][3] = {{1, 0, 0}, {0, cx, -sx}, {0, sx, cx}};
  const float ry[3][3] = {{cy, 0, sy}, {0, 1, 0}, {-sy, 0, cy}};
  float rxz[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) rxz[i][j] = rx[i][0] * rz[0][j] + rx[i][1] * rz[1][j] + rx[i][2] * rz[2][j];
  Matrix34 r;
  const float sc[3] = {s.x, s.y, s.z};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      // Scaling by column applies the scale before the rotation: a scale of (2, 1, 1) doubles only
      // the first column.
      r.m[i][j] = (ry[i][0] * rxz[0][j] + ry[i][1] * rxz[1][j] + ry[i][2] * rxz[2][j]) * sc[j];
    }
  }
  r.m[0][3] = t.x;
  r.m[1][3] = t.y;
  r.m[2][3] = t.z;
  return r;
}

Matrix34 Matrix34::Inverse() const {
  const float a = m[0][0], b = m[0][1], c = m[0][2];
  const float d = m[1][0], e = m[1][1], f = m[1][2];
  const float g = m[2][0], h = m[2][1], i = m[2][2];
  const float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // A flattened matrix, such as one with a zero scale, has no inverse and yields a default
  // Matrix34. Very small scales land here too: 0.00005 on each axis gives a determinant of
  // 1.25e-13.
  if (std::fabs(det) < 1e-12f) return Matrix34{};
  const float inv = 1.0f / det;
  Matrix34 r;
  r.m[0][0] = (e * i - f * h) * inv;
  r.m[0][1] = (c * h - b * i) * inv;
  r.m[0][2] = (b * f - c * e) * inv;
  r.m[1][0] = (f * g - d * i) * inv;
  r.m[1][1] = (a * i - c * g) * inv;
  r.m[1][2] = (c * d - a * f) * inv;
  r.m[2][0] = (d * h - e * g) * inv;
  r.m[2][1] = (b * g - a * h) * inv;
  r.m[2][2] = (a * e - b * d) * inv;
  const Vector3 t{m[0][3], m[1][3], m[2][3]};
  // From q = A p + t follows p = A⁻¹ q - A⁻¹ t. With a uniform scale of 2 and t.x = 6, the
  // inverse's translation is -3 on x.
  const Vector3 it = r.MultiplyVector(t);
  r.m[0][3] = -it.x;
  r.m[1][3] = -it.y;
  r.m[2][3] = -it.z;
  return r;
}

}  // namespace tt
