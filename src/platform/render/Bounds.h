#pragma once
// An axis-aligned box: the space a shape occupies. An empty Bounds contains nothing and grows
// to the first point it is given.

#include <algorithm>
#include <limits>

#include "platform/core/Math.h"

namespace meander {

struct Bounds {
  Vec3 min{std::numeric_limits<float>::max()};
  Vec3 max{std::numeric_limits<float>::lowest()};

  static Bounds FromCenterSize(Vec3 center, Vec3 size) {
    return {center - size * 0.5f, center + size * 0.5f};
  }

  bool empty() const { return min.x > max.x || min.y > max.y || min.z > max.z; }
  Vec3 center() const { return empty() ? Vec3(0.0f) : (min + max) * 0.5f; }
  Vec3 size() const { return empty() ? Vec3(0.0f) : max - min; }

  void Encapsulate(Vec3 p) {
    min = glm::min(min, p);
    max = glm::max(max, p);
  }
  void Encapsulate(const Bounds& b) {
    if (b.empty()) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
  }
  /// The world box around this box taken through `m` (its eight corners).
  Bounds Transformed(const Mat4& m) const {
    Bounds out;
    if (empty()) return out;
    for (int i = 0; i < 8; ++i) {
      Vec3 c((i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z);
      out.Encapsulate(Vec3(m * glm::vec4(c, 1.0f)));
    }
    return out;
  }
};

}  // namespace meander
