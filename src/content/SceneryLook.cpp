/*
 * Holds the palettes, skies and suns of the three sceneries and hands them out by reference. Each
 * Make function fills one look; its accessor runs it once, at first use, and keeps the result in a
 * function-local static, so the address stays valid until the program ends. RegisterPlayScenes
 * relies on that, since it stores the pointers in scene builders that run later. Skies and sun
 * intensities are parallel lists, and a play scene starts with the first entry of both.
 */
#include "content/SceneryLook.h"

#include <memory>

#include "state/SceneNames.h"

namespace meander {

namespace {

SkyMaterialRef Sky(const char* name, Vec3 zenith, Vec3 horizon, Vec3 ground, Vec3 ambient) {
  auto sky = std::make_shared<SkyMaterial>();
  sky->name = name;
  sky->zenith = zenith;
  sky->horizon = horizon;
  sky->ground = ground;
  // Fog takes the horizon's colour, so distant ground fades into the same colour the sky has
  // behind it.
  sky->fogColor = horizon;
  sky->ambient = ambient;
  return sky;
}

SceneryLook MakeDesert() {
  SceneryLook l;
  l.kind = SceneryLook::Kind::Desert;
  l.name = scene_names::kDesert;
  l.asphalt = {0.36f, 0.34f, 0.33f};
  l.laneMark = {0.97f, 0.96f, 0.9f};
  l.edgeMark = {0.98f, 0.78f, 0.2f};
  l.shoulder = {0.8f, 0.62f, 0.4f};
  l.ground = {0.94f, 0.78f, 0.5f};
  l.groundPatch = {0.88f, 0.66f, 0.42f};
  l.rock = {0.78f, 0.44f, 0.28f};
  l.trunk = {0.55f, 0.38f, 0.22f};
  l.leaves = {0.36f, 0.62f, 0.3f};
  l.leavesDark = {0.25f, 0.48f, 0.24f};
  l.accent = {0.9f, 0.3f, 0.22f};
  l.signBoard = {0.98f, 0.8f, 0.15f};
  l.signFace = {0.15f, 0.12f, 0.1f};
  l.barrier = {0.95f, 0.45f, 0.12f};
  l.bag = {0.12f, 0.12f, 0.14f};
  l.skies = {Sky("DesertNoon", {0.25f, 0.55f, 0.95f}, {0.78f, 0.88f, 0.98f}, {0.9f, 0.75f, 0.5f},
                 {0.6f, 0.55f, 0.5f}),
             Sky("DesertHaze", {0.45f, 0.62f, 0.88f}, {0.96f, 0.86f, 0.7f}, {0.9f, 0.75f, 0.5f},
                 {0.62f, 0.56f, 0.5f}),
             Sky("DesertDusk", {0.3f, 0.28f, 0.6f}, {0.98f, 0.6f, 0.35f}, {0.7f, 0.5f, 0.35f},
                 {0.55f, 0.42f, 0.42f})};
  // One value for each sky above, in the same order: 1.5 under DesertNoon, 1.2 under DesertHaze,
  // 0.8 under DesertDusk. A sky that is added or moved needs its number moved with it.
  l.sunIntensity = {1.5f, 1.2f, 0.8f};
  l.sunColor = {1.0f, 0.95f, 0.85f};
  l.sunAngles = {55.0f, -35.0f, 0.0f};
  return l;
}

SceneryLook MakeJungle() {
  SceneryLook l;
  l.kind = SceneryLook::Kind::Jungle;
  l.name = scene_names::kJungle;
  l.asphalt = {0.3f, 0.31f, 0.31f};
  l.laneMark = {0.96f, 0.97f, 0.94f};
  l.edgeMark = {0.96f, 0.96f, 0.9f};
  l.shoulder = {0.5f, 0.38f, 0.24f};
  l.ground = {0.32f, 0.62f, 0.26f};
  l.groundPatch = {0.26f, 0.52f, 0.2f};
  l.rock = {0.48f, 0.5f, 0.46f};
  l.trunk = {0.45f, 0.3f, 0.18f};
  l.leaves = {0.2f, 0.66f, 0.24f};
  l.leavesDark = {0.1f, 0.45f, 0.18f};
  l.accent = {0.98f, 0.45f, 0.6f};
  l.signBoard = {0.96f, 0.96f, 0.92f};
  l.signFace = {0.1f, 0.42f, 0.2f};
  l.barrier = {0.98f, 0.85f, 0.15f};
  l.bag = {0.15f, 0.2f, 0.14f};
  // The first two skies share a ground colour; JungleStorm darkens it to go with its weaker sun of
  // 0.8.
  l.skies = {Sky("JungleMorning", {0.3f, 0.6f, 0.9f}, {0.8f, 0.93f, 0.9f}, {0.3f, 0.5f, 0.25f},
                 {0.45f, 0.58f, 0.5f}),
             Sky("JungleSteam", {0.55f, 0.7f, 0.75f}, {0.86f, 0.92f, 0.86f}, {0.3f, 0.5f, 0.25f},
                 {0.5f, 0.6f, 0.52f}),
             Sky("JungleStorm", {0.3f, 0.36f, 0.42f}, {0.6f, 0.68f, 0.64f}, {0.25f, 0.4f, 0.22f},
                 {0.4f, 0.46f, 0.44f})};
  l.sunIntensity = {1.4f, 1.1f, 0.8f};
  l.sunColor = {1.0f, 0.97f, 0.88f};
  l.sunAngles = {60.0f, 25.0f, 0.0f};
  return l;
}

SceneryLook MakeSnow() {
  SceneryLook l;
  l.kind = SceneryLook::Kind::Snow;
  l.name = scene_names::kSnow;
  l.asphalt = {0.4f, 0.42f, 0.46f};
  l.laneMark = {0.98f, 0.98f, 1.0f};
  l.edgeMark = {0.95f, 0.3f, 0.25f};
  l.shoulder = {0.82f, 0.86f, 0.9f};
  l.ground = {0.93f, 0.96f, 0.99f};
  l.groundPatch = {0.82f, 0.88f, 0.95f};
  l.rock = {0.55f, 0.58f, 0.64f};
  l.trunk = {0.42f, 0.3f, 0.22f};
  l.leaves = {0.14f, 0.42f, 0.32f};
  l.leavesDark = {0.1f, 0.32f, 0.26f};
  l.accent = {0.85f, 0.2f, 0.25f};
  l.signBoard = {0.2f, 0.45f, 0.85f};
  l.signFace = {0.97f, 0.97f, 1.0f};
  l.barrier = {0.9f, 0.2f, 0.2f};
  l.bag = {0.16f, 0.16f, 0.2f};
  // SnowOvercast gives horizon and ground one colour, so the two run together without an edge.
  l.skies = {Sky("SnowClear", {0.3f, 0.52f, 0.9f}, {0.85f, 0.92f, 1.0f}, {0.9f, 0.93f, 0.97f},
                 {0.6f, 0.65f, 0.75f}),
             Sky("SnowOvercast", {0.62f, 0.66f, 0.74f}, {0.88f, 0.9f, 0.94f}, {0.88f, 0.9f, 0.94f},
                 {0.65f, 0.67f, 0.72f}),
             Sky("SnowEvening", {0.2f, 0.22f, 0.48f}, {0.85f, 0.68f, 0.78f}, {0.8f, 0.8f, 0.9f},
                 {0.5f, 0.48f, 0.6f})};
  l.sunIntensity = {1.3f, 1.0f, 0.7f};
  l.sunColor = {0.95f, 0.97f, 1.0f};
  // The lowest sun of the three: 35 degrees of downward pitch, against 55 in the desert and 60 in
  // the jungle.
  l.sunAngles = {35.0f, -60.0f, 0.0f};
  return l;
}

}  // namespace

const SceneryLook& SceneryLook::Desert() {
  static const SceneryLook look = MakeDesert();
  return look;
}

const SceneryLook& SceneryLook::Jungle() {
  static const SceneryLook look = MakeJungle();
  return look;
}

const SceneryLook& SceneryLook::Snow() {
  static const SceneryLook look = MakeSnow();
  return look;
}

const std::vector<const SceneryLook*>& SceneryLook::All() {
  // Taking the addresses builds all three looks on the first call. The list owns nothing; its
  // entries point at the accessors' statics.
  static const std::vector<const SceneryLook*> all = {&Desert(), &Jungle(), &Snow()};
  return all;
}

}  // namespace meander
