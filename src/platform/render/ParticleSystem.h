#pragma once
// The particles of the scene's emitters: emitted as each ParticleEmitter counts them, moved in
// game time (so they freeze while the game is paused), and handed to the renderer as
// camera-facing quads. Lives in the window's renderer, not in the scene: headless runs keep
// only the emitters' counts. Particles outlive their emitter (an explosion's last sparks fade
// after its object is gone). At most `budget` particles live at once; emission beyond it is
// dropped. Has its own random generator, so drawing never changes the game's random sequence.

#include <cstdint>
#include <vector>

#include "platform/core/Handle.h"
#include "platform/core/Math.h"

namespace meander {

class Scene;
class ParticleEmitter;

struct Particle {
  Vec3 position{0.0f};
  Vec3 velocity{0.0f};
  Vec3 startColor{1.0f};
  Vec3 endColor{1.0f};
  float age = 0.0f;
  float lifetime = 1.0f;
  float startSize = 0.5f;
  float endSize = 0.75f;
  float gravity = 0.0f;
  float damping = 0.0f;
  bool glow = false;
};

/// One corner of a particle quad: world position, colour with opacity (premultiplied for
/// covering particles, additive for glowing ones) and the corner's place on the round sprite.
struct ParticleVertex {
  Vec3 position{0.0f};
  float u = 0.0f;
  float v = 0.0f;
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 0.0f;
};

class ParticleSystem {
 public:
  /// Room for `capacity` particles, allocated now; budgets above it are clamped.
  explicit ParticleSystem(int capacity = 4096);

  /// Emits what the scene's active emitters counted since the last call and moves every
  /// particle by `dt` seconds of game time, keeping at most `budget` alive.
  void Update(Scene& scene, float dt, int budget);
  /// Forgets every particle and emitter (a new scene).
  void Clear();
  /// Adds one particle as it is (the renderer's warm-up; tests), within the capacity.
  void Add(const Particle& particle);

  const std::vector<Particle>& particles() const { return particles_; }
  int aliveCount() const { return static_cast<int>(particles_.size()); }
  int capacity() const { return capacity_; }
  /// Particles not emitted because the budget was full, since the last Clear.
  std::int64_t dropped() const { return dropped_; }

  /// Writes four vertices per particle into `out` (replacing its contents), covering particles
  /// first, then glowing ones from index `glowStart` (a multiple of 4). `right` and `up` are the
  /// camera's axes in the world; each quad is pulled toward `eye` by most of its radius, so a
  /// puff on the road is not cut in half by it.
  void BuildQuads(Vec3 eye, Vec3 right, Vec3 up, std::vector<ParticleVertex>& out,
                  int& glowStart) const;

 private:
  struct Source {
    Handle<ParticleEmitter> emitter;
    double consumed = 0.0;
    Vec3 lastPosition{0.0f};
    bool seen = false;
  };

  void Emit(ParticleEmitter& emitter, int count, Vec3 emitterVelocity, int budget);
  float Random01();
  Vec3 RandomUnit();

  int capacity_;
  std::vector<Particle> particles_;
  std::vector<Source> sources_;
  std::vector<ParticleEmitter*> scratch_;
  std::uint64_t rng_ = 0x9e3779b97f4a7c15ULL;
  std::int64_t dropped_ = 0;
};

}  // namespace meander
