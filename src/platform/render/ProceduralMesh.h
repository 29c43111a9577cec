#pragma once
// Low-poly meshes built in code: boxes, cylinders and spheres, flat shaded, in white (the
// renderer's colour tints them) or in the colour given.

#include <vector>

#include "platform/render/Mesh.h"

namespace meander {

class ProceduralMesh {
 public:
  /// A box of `size` centred on `center`.
  static Mesh Box(Vec3 size, Vec3 center = Vec3(0.0f), Vec3 color = Vec3(1.0f));
  /// A closed cylinder of `radius` and `length` along the axis `axis` (0 = x, 1 = y, 2 = z),
  /// centred on the origin, with `sides` flat sides (at least 3).
  static Mesh Cylinder(float radius, float length, int axis, int sides = 10,
                       Vec3 color = Vec3(1.0f));
  /// A faceted sphere of `radius` with `rings` bands (at least 2) of 2 x `rings` facets.
  static Mesh Sphere(float radius, int rings = 4, Vec3 color = Vec3(1.0f));
  /// A prism: the convex `outline`, given as (z, y) points in order around it, extruded `width`
  /// along x and centred on x = 0. The two outline faces are painted `sideColor`; the face
  /// between outline points i and i + 1 is painted `edgeColors[i]` (or `sideColor` where the
  /// list is short). Good for the side views of cars and buses.
  static Mesh Extrusion(const std::vector<Vec2>& outline, float width, Vec3 sideColor,
                        const std::vector<Vec3>& edgeColors = {});
  /// A cone (or, with `topRadius` above 0, a frustum) standing on y = 0, `height` tall, with
  /// `sides` flat sides (at least 3). Without `base` its bottom is left open (a tree's crown,
  /// never seen from below, costs a third fewer vertices).
  static Mesh Cone(float radius, float height, int sides = 7, Vec3 color = Vec3(1.0f),
                   float topRadius = 0.0f, bool base = true);
  /// A flat disc of `radius` facing +x or -x (`facing` +1 or -1), `sides` corners, centred on
  /// `x` (a wheel's hub cap).
  static Mesh Disc(float radius, float x, int facing, int sides = 6, Vec3 color = Vec3(1.0f));
  /// A shared copy, ready to hand to renderers.
  static MeshRef Share(Mesh mesh);
};

}  // namespace meander
