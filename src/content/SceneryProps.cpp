/*
 * Builds the meshes beside and beyond the road out of simple coloured shapes, placed by a seeded
 * random sequence. A Roadside fills two shape sets, one for tall or distant things and one for low
 * things near the road, then cuts each into pieces by position; Skyline builds one mesh from
 * overlapping rows. In a road segment x runs across the road, y up and z along it from 0 to
 * `length`. The helpers share one Scatter, so adding, dropping or reordering a draw changes
 * everything placed after it.
 */
#include "content/SceneryProps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content/SceneryLook.h"
#include "platform/render/ProceduralMesh.h"

namespace meander::scenery_props {

namespace {

using Kind = SceneryLook::Kind;
using template_parts::At;
using template_parts::Scatter;
using template_parts::Shapes;

const Vec3 kUp(0.0f, 1.0f, 0.0f);

// Nearer than the far band the things are small enough to stand close together, and the
// camera, looking down a straight road, sees the near band the most.
constexpr float kNearOuter = 46.0f;
// Limits where the centres of far things are placed; a wide mesa can reach past it.
constexpr float kFarOuter = 140.0f;

Quat Yaw(float degrees) {
  return math::AngleAxis(degrees, kUp);
}

// A leaf or frond: a flat open cone lying along +z from `base`, turned by `yaw` and drooping by
// `droop` degrees.
void Frond(Shapes& s, Vec3 base, float yaw, float droop, float length, float width, Vec3 color) {
  // At 90 degrees the cone, which points up, lies along +z, and more tips it below level. A
  // negative droop raises it: the fern's -40 gives 50 degrees, so its fronds point up and outward.
  // The yaw is applied last, so it turns the drooped frond about the vertical.
  const Quat r = Yaw(yaw) * math::AngleAxis(90.0f + droop, Vec3(1, 0, 0));
  s.Crown(width, length, At(base, r, Vec3(1.0f, 1.0f, 0.25f)), color, 3);
}

// --- Desert -------------------------------------------------------------------------------

void Saguaro(Shapes& s, const SceneryLook& l, Vec3 at, Scatter& rnd) {
  const float h = rnd.Range(4.5f, 8.0f);
  s.Trunk(0.55f, h, At(at), l.leaves, 5, 0.85f);
  // Arms reaching up and out from the stem.
  const int arms = rnd.Next() < 0.5f ? 2 : 1;
  for (int i = 0; i < arms; ++i) {
    // The first arm goes to +x and a second to -x. The sign also flips the 40 degree tilt below,
    // so both arms lean away from the stem.
    const float side = i == 0 ? 1.0f : -1.0f;
    const float y = h * rnd.Range(0.35f, 0.6f);
    s.Trunk(0.4f, rnd.Range(2.0f, 3.2f),
            At(at + Vec3(side * 0.3f, y, 0), math::AngleAxis(side * -40.0f, Vec3(0, 0, 1))),
            l.leaves, 4, 0.85f);
  }
  if (rnd.Next() < 0.3f) s.Box({0.5f, 0.3f, 0.5f}, at + Vec3(0, h + 0.1f, 0), l.accent);
}

void DesertRocks(Shapes& s, const SceneryLook& l, Vec3 at, Scatter& rnd) {
  const float r = rnd.Range(0.9f, 2.2f);
  // The centre is lower than the squashed half height, which sinks the rock into the ground: with
  // r = 2 it spans from -0.8 to 2.2.
  s.Sphere(r, at + Vec3(0, r * 0.35f, 0), l.rock, Vec3(1.3f, 0.75f, 1.0f), 2);
  // A smaller one beside it, away from the road.
  const float away = at.x < 0.0f ? -1.0f : 1.0f;
  if (rnd.Next() < 0.5f)
    s.Sphere(r * 0.55f, at + Vec3(away * r * 1.2f, r * 0.2f, r * 0.6f), l.rock * 0.9f,
             Vec3(1.2f, 0.7f, 1.0f), 2);
}

void Scrub(Shapes& s, const SceneryLook& l, Vec3 at, Scatter& rnd) {
  for (int i = 0; i < 3; ++i) {
    const float r = rnd.Range(0.5f, 0.9f);
    // The first blob is leafy and the other two are dry brown. Each is centred at 0.5 r with a
    // half height of 0.7 r, so its underside is buried.
    s.Sphere(r, at + Vec3(rnd.Range(-1.0f, 1.0f), r * 0.5f, rnd.Range(-1.0f, 1.0f)),
             i == 0 ? l.leavesDark : l.trunk * 1.3f, Vec3(1.0f, 0.7f, 1.0f), 2);
  }
}

void Mesa(Shapes& s, const SceneryLook& l, Vec3 at, float w, float h, float depth) {
  // Layers of red rock, each a little narrower, with a pale band between them.
  s.Box({w, h * 0.55f, depth}, at + Vec3(0, h * 0.275f, 0), l.rock);
  // The bands are slightly wider than the blocks, so their sides stand out and don't coincide with
  // the rock's. For h = 20 the lower block fills 0 to 11, this band 10.4 to 11.6, the upper block
  // 11.6 to 20 and the top band 19.6 to 20.4.
  s.Box({w * 1.01f, h * 0.06f, depth * 1.01f}, at + Vec3(0, h * 0.55f, 0), l.groundPatch);
  s.Box({w * 0.8f, h * 0.42f, depth * 0.8f}, at + Vec3(0, h * 0.79f, 0), l.rock * 0.9f);
  s.Box({w * 0.82f, h * 0.04f, depth * 0.82f}, at + Vec3(0, h, 0), l.groundPatch);
}

void Dune(Shapes& s, const SceneryLook& l, Vec3 at, float r) {
  // Centred on the ground, so just the upper half shows. With r = 5 the dune is 1.1 high, 16
  // across and 10 along the road; callers keep clear by 1.6 r in x and r in z.
  s.Sphere(r, at, l.groundPatch, Vec3(1.6f, 0.22f, 1.0f), 3);
}

void RockPillar(Shapes& s, const SceneryLook& l, Vec3 at, Scatter& rnd) {
  // A weathered pillar: blocks of red rock, each a little turned.
  float y = 0.0f;
  float w = rnd.Range(1.8f, 2.6f);
  for (int i = 0; i < 3; ++i) {
    const float h = rnd.Range(1.4f, 2.4f);
    s.Box({w, h, w * 0.8f}, at + Vec3(0, y + h * 0.5f, 0), i % 2 ? l.rock * 0.9f : l.rock,
          Yaw(rnd.Range(-20.0f, 20.0f)));
    // The next block starts where this one ends and is a fifth narrower: a width of 2.5 goes to
    // 2.0, then 1.6.
    y += h;
    w *= 0.8f;
  }
}

void DesertRoadside(Shapes& s, Shapes& small, const SceneryLook& l, int variant, float length,
                    Scatter& rnd) {
  for (float side : {-1.0f, 1.0f}) {
    // Something tall every so often, so the desert never looks empty...
    for (float z = rnd.Range(8.0f, 16.0f); z < length - 8.0f; z += rnd.Range(16.0f, 28.0f)) {
      const Vec3 at(side * rnd.Range(kInnerX + 3.0f, kNearOuter), 0, z);
      if (rnd.Next() < 0.7f) {
        Saguaro(s, l, at, rnd);
      } else {
        RockPillar(s, l, at, rnd);
      }
    }
    // ... and low things between: rocks, scrub and dunes.
    for (float z = rnd.Range(6.0f, 14.0f); z < length - 8.0f; z += rnd.Range(14.0f, 24.0f)) {
      // One draw picks the kind: a quarter dunes, 40 percent rocks, the rest scrub.
      const float pick = rnd.Next();
      if (pick < 0.25f) {
        const float r = rnd.Range(4.0f, 7.0f);
        // A dune reaches r along the road, so one that would cross either end of the segment is
        // left out. The loop still takes its random step, and the gap stays empty.
        if (z < r || z > length - r) continue;
        Dune(small, l, {side * rnd.Range(kInnerX + r * 1.6f, kNearOuter + 10.0f), 0, z}, r);
        continue;
      }
      const Vec3 at(side * rnd.Range(kInnerX + 3.0f, kNearOuter), 0, z);
      if (pick < 0.65f) {
        DesertRocks(small, l, at, rnd);
      } else {
        Scrub(small, l, at, rnd);
      }
    }
  }
  // Variant 2 has the fuller distance, 10 things instead of 6.
  const int far = variant == 2 ? 10 : 6;
  for (int i = 0; i < far; ++i) {
    const float side = rnd.Next() < 0.5f ? -1.0f : 1.0f;
    const float pick = rnd.Next();
    // The margin keeps the widest mesa, 36 across and so about 22 deep, inside the segment. The
    // range needs a length above 60.
    const float z = rnd.Range(30.0f, length - 30.0f);
    if (pick < 0.5f) {
      const float w = rnd.Range(16.0f, 36.0f), h = rnd.Range(10.0f, 24.0f);
      // Adding half the width to the lower limit keeps the main block's inner side outside the
      // near band: a mesa 36 wide stands at 64 or further out.
      Mesa(s, l, {side * rnd.Range(kNearOuter + w * 0.5f, kFarOuter), 0, z}, w, h, w * 0.6f);
    } else if (pick < 0.7f) {
      // A butte: a narrow tower of rock.
      const float w = rnd.Range(5.0f, 9.0f), h = rnd.Range(14.0f, 26.0f);
      Mesa(s, l, {side * rnd.Range(kNearOuter + w, kFarOuter), 0, z}, w, h, w);
    } else {
      Dune(s, l, {side * rnd.Range(kNearOuter + 20.0f, kFarOuter), 0, z}, rnd.Range(9.0f, 15.0f));
    }
  }
  if (variant == 3) {
    // Telephone poles along the right-hand side.
    for (float z = 30.0f; z < length - 10.0f; z += 60.0f) {
      // Poles stand at fixed steps and draw nothing from `rnd`: a length of 200 gives them at 30,
      // 90 and 150. The crossbar sits half a unit below the top.
      s.Trunk(0.25f, 9.0f, At({kInnerX + 3.0f, 0.0f, z}), l.trunk, 4, 0.8f);
      s.Box({3.0f, 0.25f, 0.25f}, {kInnerX + 3.0f, 8.5f, z}, l.trunk);
    }
  }
}

// --- Jungle -------------------------------------------------------------------------------

void Palm(Shapes& s, const SceneryLook& l, Vec3 at, float h, Scatter& rnd) {
  const float lean = rnd.Range(-9.0f, 9.0f);
  const Quat tilt = math::AngleAxis(lean, Vec3(0, 0, 1));
  s.Trunk(0.45f, h, At(at, tilt), l.trunk, 3, 0.6f);
  // The trunk's own tilt is applied to its height, so the fronds stay on its end. A 10 high palm
  // leaning 9 degrees has its top about 1.6 to the side.
  const Vec3 top = at + tilt * Vec3(0, h, 0);
  // Four fronds repeat every 90 degrees, so a turn within that range covers every distinct
  // direction.
  const float turn = rnd.Range(0.0f, 90.0f);
  for (int i = 0; i < 4; ++i) {
    Frond(s, top, turn + 90.0f * static_cast<float>(i), rnd.Range(15.0f, 35.0f), 5.5f, 1.4f,
          i % 2 ? l.leaves : l.leavesDark);
  }
}

void Broadleaf(Shapes& s, const SceneryLook& l, Vec3 at, float r, Scatter& rnd) {
  const float trunk = r * 1.3f;
  // The trunk runs on into the crown so that no gap shows. With r = 4 it ends at 6.4, while the
  // crown spans 4.4 to 10.8.
  s.Trunk(0.55f, trunk + r * 0.3f, At(at), l.trunk, 3);
  s.Sphere(r, at + Vec3(0, trunk + r * 0.6f, 0), rnd.Next() < 0.5f ? l.leaves : l.leavesDark,
           Vec3(1.2f, 0.8f, 1.1f), 2);
  // Four trees in ten get a second crown. The others have a 30 percent chance of a blossom, so
  // about 18 percent of all trees carry one.
  if (rnd.Next() < 0.4f) {
    s.Sphere(r * 0.7f, at + Vec3(r * 0.6f, trunk + r * 1.1f, r * 0.3f), l.leaves * 1.1f,
             Vec3(1.1f, 0.8f, 1.0f), 2);
  } else if (rnd.Next() < 0.3f)
    s.Sphere(0.5f, at + Vec3(-r * 0.7f, trunk + r, -r * 0.4f), l.accent);
}

void Fern(Shapes& s, const SceneryLook& l, Vec3 at, Scatter& rnd) {
  const float turn = rnd.Range(0.0f, 120.0f);
  const float size = rnd.Range(2.0f, 3.2f);
  for (int i = 0; i < 3; ++i) {
    // The negative droop makes the fronds rise from the middle. They stand 120 degrees apart,
    // which is why `turn` stops at 120.
    Frond(s, at + Vec3(0, 0.3f, 0), turn + 120.0f * static_cast<float>(i), -40.0f, size, 0.9f,
          i % 2 ? l.leaves : l.groundPatch * 0.8f);
  }
  if (rnd.Next() < 0.25f) s.Box({0.5f, 0.5f, 0.5f}, at + Vec3(0, 1.2f, 0), l.accent);
}

void Bush(Shapes& s, const SceneryLook& l, Vec3 at, Scatter& rnd) {
  const float r = rnd.Range(1.4f, 2.6f);
  s.Sphere(r, at + Vec3(0, r * 0.5f, 0), l.leavesDark, Vec3(1.3f, 0.8f, 1.1f), 2);
}

void JungleRoadside(Shapes& s, Shapes& small, const SceneryLook& l, int variant, float length,
                    Scatter& rnd) {
  for (float side : {-1.0f, 1.0f}) {
    // Undergrowth along the shoulder.
    for (float z = rnd.Range(3.0f, 8.0f); z < length - 4.0f; z += rnd.Range(8.0f, 13.0f)) {
      // This strip ends a unit before the trees' strip begins, so the undergrowth's centres stay
      // in front of the trunks.
      const Vec3 at(side * rnd.Range(kInnerX + 3.5f, kInnerX + 9.0f), 0, z);
      if (rnd.Next() < 0.6f) {
        Fern(small, l, at, rnd);
      } else {
        Bush(small, l, at, rnd);
      }
    }
    // Behind it the trees, close together.
    for (float z = rnd.Range(7.0f, 12.0f); z < length - 7.0f; z += rnd.Range(10.0f, 15.0f)) {
      const Vec3 at(side * rnd.Range(kInnerX + 10.0f, kNearOuter), 0, z);
      if (rnd.Next() < 0.5f) {
        Palm(s, l, at, rnd.Range(8.0f, 13.0f), rnd);
      } else {
        Broadleaf(s, l, at, rnd.Range(2.6f, 4.2f), rnd);
      }
    }
  }
  // The forest beyond: big crowns that close the view to the sides.
  const int far = variant == 2 ? 10 : 7;
  for (int i = 0; i < far; ++i) {
    const float side = rnd.Next() < 0.5f ? -1.0f : 1.0f;
    const float z = rnd.Range(20.0f, length - 20.0f);
    // Far things start 6 beyond the near band, and the trees drawn for them below are bigger than
    // the near ones.
    const Vec3 at(side * rnd.Range(kNearOuter + 6.0f, kFarOuter), 0, z);
    if (rnd.Next() < 0.35f) {
      Palm(s, l, at, rnd.Range(12.0f, 17.0f), rnd);
    } else {
      Broadleaf(s, l, at, rnd.Range(5.0f, 8.0f), rnd);
    }
  }
}

// --- Snow ---------------------------------------------------------------------------------

void Pine(Shapes& s, const SceneryLook& l, Vec3 at, float h) {
  s.Trunk(0.35f, h * 0.25f, At(at), l.trunk, 3);
  // The tiers overlap, each starting inside the one below. For h = 10 the trunk ends at 2.5, the
  // lowest tier spans 1.8 to 6.3, the middle one 4 to 8 and the snowy one 6.2 to 9.8.
  s.Crown(h * 0.3f, h * 0.45f, At(at + Vec3(0, h * 0.18f, 0)), l.leaves, 5);
  // Turned by half of a fifth of a turn, so this five-sided tier's corners fall between those of
  // the tiers above and below.
  s.Crown(h * 0.24f, h * 0.4f, At(at + Vec3(0, h * 0.4f, 0), Yaw(36.0f)), l.leavesDark, 5);
  // Snow lies on the top tier.
  s.Crown(h * 0.16f, h * 0.36f, At(at + Vec3(0, h * 0.62f, 0)), l.ground, 5);
}

void SnowyRock(Shapes& s, const SceneryLook& l, Vec3 at, Scatter& rnd) {
  const float r = rnd.Range(1.0f, 2.4f);
  s.Sphere(r, at + Vec3(0, r * 0.35f, 0), l.rock, Vec3(1.3f, 0.75f, 1.0f), 2);
  s.Sphere(r * 0.9f, at + Vec3(0, r * 0.75f, 0), l.ground, Vec3(1.25f, 0.3f, 0.95f), 2);
}

void SnowRoadside(Shapes& s, Shapes& small, const SceneryLook& l, int variant, float length,
                  Scatter& rnd) {
  for (float side : {-1.0f, 1.0f}) {
    // The plough's banks along the shoulder.
    for (float z = 12.0f; z < length - 12.0f; z += rnd.Range(16.0f, 24.0f)) {
      const float r = rnd.Range(1.4f, 2.2f);
      // A long low bank: it reaches 5 r each way along the road, at most 11, so the 12 left free
      // at both ends keeps it inside the segment. Its half width is 1.2 r, so the inner edge lies
      // exactly on kInnerX.
      small.Sphere(r, {side * (kInnerX + r * 1.2f), 0.0f, z}, l.groundPatch, Vec3(1.2f, 0.6f, 5.0f),
                   2);
    }
    for (float z = rnd.Range(6.0f, 12.0f); z < length - 8.0f; z += rnd.Range(10.0f, 16.0f)) {
      const Vec3 at(side * rnd.Range(kInnerX + 6.0f, kNearOuter), 0, z);
      const float pick = rnd.Next();
      if (pick < 0.8f) {
        Pine(s, l, at, rnd.Range(6.0f, 12.0f));
      } else {
        SnowyRock(small, l, at, rnd);
      }
    }
  }
  const int far = variant == 2 ? 10 : 7;
  for (int i = 0; i < far; ++i) {
    const float side = rnd.Next() < 0.5f ? -1.0f : 1.0f;
    const float z = rnd.Range(25.0f, length - 25.0f);
    const Vec3 at(side * rnd.Range(kNearOuter + 4.0f, kFarOuter), 0, z);
    // Variant 3 has 7 far things, so the remainder is zero for i = 0 alone and the segment gets
    // one cabin. It takes the place of a tree or rock.
    if (variant == 3 && i % 8 == 0) {
      // A cabin with a snowy roof.
      s.Box({8, 5, 6}, at + Vec3(0, 2.5f, 0), l.trunk);
      s.Box({9, 1.2f, 7}, at + Vec3(0, 5.6f, 0), l.ground);
      // The door stands 0.15 out of the wall at z = -3, enough to show, and faces back towards
      // cars coming along +z.
      s.Box({1.2f, 2.0f, 0.2f}, at + Vec3(0, 1.0f, -3.05f), l.accent);
    } else if (rnd.Next() < 0.8f) {
      Pine(s, l, at, rnd.Range(11.0f, 18.0f));
    } else {
      SnowyRock(s, l, at, rnd);
    }
  }
}

// --- Skylines -----------------------------------------------------------------------------

// Calls `place(x, size)` for shapes along a row across the view, both sides of the road's gap.
// `size` is the shape's half width; each is kept clear of the gap.
// Past `reach` the row would be beyond the fog's end from the camera; a portrait view sees less
// than half of it.
template <typename Place>
void Row(Scatter& rnd, float minHalf, float maxHalf, float reach, Place place) {
  for (float side : {-1.0f, 1.0f}) {
    // `x` is the inner edge of the next shape, not its centre, and starts one unit outside the
    // gap.
    float x = kSkylineGap + 1.0f;
    // The row ends at the first shape whose outer edge would reach `reach`. `minHalf` must be
    // above zero, or `x` might not advance and the loop could go on for ever.
    for (float half = rnd.Range(minHalf, maxHalf); x + half * 2.0f < reach;
         half = rnd.Range(minHalf, maxHalf)) {
      place(side * (x + half), half);
      // The step is less than the shape's full width of 2 half, so neighbours overlap and the row
      // has no holes: a shape 40 wide moves the next one on by 24 to 36.
      x += half * rnd.Range(1.2f, 1.8f);
    }
  }
}

MeshRef DesertSkyline(const SceneryLook& l, Scatter& rnd) {
  Shapes s;
  const Vec3 near = l.rock * 0.85f, far = l.rock * 0.95f + Vec3(0.05f);
  Row(rnd, 14.0f, 34.0f, 240.0f, [&](float x, float half) {
    // The back row starts 100 behind the front one, whose own spread is at most 40, so the rows
    // keep their order in depth. It is also taller, so it shows above the front.
    const float z = kSkylineDistance + 100.0f + rnd.Range(0.0f, 30.0f);
    const float h = rnd.Range(45.0f, 80.0f);
    s.Box({half * 2.0f, h, half * 1.2f}, {x, h * 0.5f, z}, far);
  });
  Row(rnd, 10.0f, 28.0f, 300.0f, [&](float x, float half) {
    const float z = kSkylineDistance + rnd.Range(0.0f, 40.0f);
    const float h = rnd.Range(25.0f, 55.0f);
    s.Box({half * 2.0f, h * 0.7f, half}, {x, h * 0.35f, z}, near);
    // The upper step is narrower and rests on the lower: for h = 50 the blocks span 0 to 35 and 35
    // to 50.
    s.Box({half * 1.5f, h * 0.3f, half * 0.8f}, {x, h * 0.85f, z}, near * 0.92f);
  });
  return s.Share();
}

MeshRef JungleSkyline(const SceneryLook& l, Scatter& rnd) {
  Shapes s;
  // Rolling green hills, half sunk in the ground; a darker line in front of a paler one.
  Row(rnd, 40.0f, 70.0f, 240.0f, [&](float x, float half) {
    const float z = kSkylineDistance + 90.0f + rnd.Range(0.0f, 20.0f);
    s.Sphere(half, {x, -half * 0.1f, z}, l.leaves * 0.9f, Vec3(1.0f, rnd.Range(0.9f, 1.3f), 0.5f),
             3);
  });
  Row(rnd, 26.0f, 50.0f, 300.0f, [&](float x, float half) {
    const float z = kSkylineDistance + rnd.Range(0.0f, 30.0f);
    s.Sphere(half, {x, -half * 0.2f, z}, l.leavesDark, Vec3(1.0f, rnd.Range(0.7f, 1.0f), 0.5f), 3);
  });
  return s.Share();
}

MeshRef SnowSkyline(const SceneryLook& l, Scatter& rnd) {
  Shapes s;
  auto mountain = [&](float x, float half, float z, float h, Vec3 rock) {
    // Drawn once and used for both cones, so the faces of the snow cap line up with those of the
    // rock. Six sides repeat every 60 degrees.
    const Quat turn = Yaw(rnd.Range(0.0f, 60.0f));
    s.ConeAt(half, h, {x, 0.0f, z}, rock, 6, turn);
    // The snow cap: the top of the same cone a little wider, so it sits over the rock.
    const float cap = 0.4f;
    s.ConeAt(half * cap * 1.06f, h * cap, {x, h * (1.0f - cap) - 0.5f, z}, l.ground, 6, turn);
  };
  Row(rnd, 40.0f, 65.0f, 240.0f, [&](float x, float half) {
    mountain(x, half, kSkylineDistance + 80.0f + rnd.Range(0.0f, 20.0f), rnd.Range(75.0f, 115.0f),
             l.rock * 1.05f);
  });
  Row(rnd, 30.0f, 55.0f, 300.0f, [&](float x, float half) {
    mountain(x, half, kSkylineDistance + rnd.Range(0.0f, 30.0f), rnd.Range(40.0f, 70.0f),
             l.rock * 0.85f);
  });
  return s.Share();
}

void AddRoadside(Shapes& s, Shapes& small, const SceneryLook& look, int variant, float length) {
  // A fixed seed for each scenery and variant, so a template looks the same whenever it is built:
  // Desert 1 gives 101, Snow 3 gives 123. Variants must stay below 10, or the seeds of two
  // sceneries would meet.
  Scatter rnd(static_cast<std::uint32_t>(static_cast<int>(look.kind) * 10 + variant + 100));
  switch (look.kind) {
    case Kind::Desert:
      DesertRoadside(s, small, look, variant, length, rnd);
      break;
    case Kind::Jungle:
      JungleRoadside(s, small, look, variant, length, rnd);
      break;
    case Kind::Snow:
      SnowRoadside(s, small, look, variant, length, rnd);
      break;
  }
}

}  // namespace

namespace {

// Cuts `m` into the pieces Roadside describes.
std::vector<MeshRef> Pieces(const Mesh& m, float length) {
  // Rounded up, so a remainder gets a stretch of its own: two and a half piece lengths make 3. A
  // length of zero still gives one.
  const int stretches = std::max(1, static_cast<int>(std::ceil(length / kPieceLength)));
  const std::size_t triangles = m.triangleCount();
  std::vector<int> pieceOf(triangles);
  for (std::size_t t = 0; t < triangles; ++t) {
    Vec3 c(0.0f);
    for (std::size_t k = 0; k < 3; ++k)
      c += m.positions[m.indices[t * 3 + k]];
    c /= 3.0f;
    // A triangle goes whole to the stretch holding its centre, so a piece can reach a little past
    // its borders. The clamp puts shapes that stick out of the segment's ends into the first or
    // last stretch.
    const int stretch = std::clamp(static_cast<int>(c.z / kPieceLength), 0, stretches - 1);
    // Bands 0 and 1 are near and far on the -x side, 2 and 3 the same on +x. A centre at x = -60
    // in stretch 1 gives band 1, so piece 5.
    const int band = (c.x < 0.0f ? 0 : 2) + (std::abs(c.x) < kNearOuter ? 0 : 1);
    pieceOf[t] = stretch * 4 + band;
  }
  std::vector<MeshRef> pieces;
  // Maps a vertex of `m` to its place in the current piece, with UINT32_MAX for one not yet
  // copied. It is reset for each piece, since a vertex used by two pieces must be copied into
  // both.
  std::vector<std::uint32_t> remap(m.positions.size());
  for (int piece = 0; piece < stretches * 4; ++piece) {
    Mesh out;
    std::fill(remap.begin(), remap.end(), UINT32_MAX);
    for (std::size_t t = 0; t < triangles; ++t) {
      if (pieceOf[t] != piece) continue;
      for (std::size_t k = 0; k < 3; ++k) {
        const std::uint32_t i = m.indices[t * 3 + k];
        if (remap[i] == UINT32_MAX) {
          remap[i] = static_cast<std::uint32_t>(out.positions.size());
          // The three arrays grow together, because one index addresses all of them; `m` must hold
          // a normal and a colour for each position.
          out.positions.push_back(m.positions[i]);
          out.normals.push_back(m.normals[i]);
          out.colors.push_back(m.colors[i]);
        }
        out.indices.push_back(remap[i]);
      }
    }
    // Empty pieces are dropped, so an entry's place in the result doesn't tell its stretch or
    // band.
    if (out.indices.empty()) continue;
    // Has to come before the mesh is moved away and shared, so that the bounds fit this piece's
    // vertices and not the whole roadside.
    out.RecalculateBounds();
    pieces.push_back(ProceduralMesh::Share(std::move(out)));
  }
  return pieces;
}

}  // namespace

// The shape sets are temporary; what stays is the copied pieces, with big and small things kept in
// separate lists.
Roadside::Roadside(const SceneryLook& look, int variant, float length) {
  Shapes big, small;
  AddRoadside(big, small, look, variant, length);
  pieces = Pieces(big.mesh, length);
  smallPieces = Pieces(small.mesh, length);
}

MeshRef Skyline(const SceneryLook& look) {
  Scatter rnd(static_cast<std::uint32_t>(static_cast<int>(look.kind) + 500));
  switch (look.kind) {
    case Kind::Desert:
      return DesertSkyline(look, rnd);
    case Kind::Jungle:
      return JungleSkyline(look, rnd);
    case Kind::Snow:
      // Snow leaves the switch for the last return, which also gives the function a result on
      // every path.
      break;
  }
  return SnowSkyline(look, rnd);
}

}  // namespace meander::scenery_props
