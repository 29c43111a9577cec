#pragma once
// A particle effect (exhaust flames, smoke, an explosion). It emits `rate` particles per second
// of game time while its emission is on; the window draws them. Headless it keeps the count of
// particles it would have emitted, so tests can see whether it runs.
//
// An effect with a `duration` ends after it; with `destroyWhenDone` its object then goes away.
//
// How particles move and look: each starts at the emitter, heading along `direction` (in the
// emitter's own axes) within a cone of `spread` degrees, or every way for a Sphere; it keeps
// `inheritVelocity` of the emitter's own motion, falls with `gravity` (negative rises), slows
// with `damping`, grows from `startSize` to `startSize` x `sizeOverLife` and fades from
// `color` to `endColor` and to nothing at the end of its life. `glow` particles add light
// (flames, sparks) instead of covering what lies behind (smoke).

#include <cstdint>
#include <optional>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace meander {

class ParticleEmitter : public Component {
 public:
  /// Switches one emitter's emission; a small value that refers to it (missing emitter: no-op).
  class Emission {
   public:
    Emission() = default;
    explicit Emission(ParticleEmitter* emitter) : emitter_(emitter) {}
    bool enabled() const { return emitter_ && emitter_->emitting; }
    void SetEnabled(bool on) {
      if (emitter_) emitter_->emitting = on;
    }
    ParticleEmitter* emitter() const { return emitter_.get(); }

   private:
    Handle<ParticleEmitter> emitter_;
  };

  bool emitting = true;
  /// Particles per second of game time.
  float rate = 20.0f;
  /// Seconds each particle lives, and its start speed and size.
  float lifetime = 1.0f;
  float startSpeed = 2.0f;
  float startSize = 0.5f;
  Vec3 color{1.0f};

  enum class Shape : std::uint8_t { Cone, Sphere };
  Shape shape = Shape::Cone;
  /// Heading of new particles in the emitter's own axes (Cone).
  Vec3 direction{0.0f, 1.0f, 0.0f};
  /// Half-angle of the cone in degrees.
  float spread = 20.0f;
  /// Fraction of the emitter's velocity new particles keep (1: they ride along with it).
  float inheritVelocity = 0.0f;
  /// Downward acceleration in units per second squared; negative rises.
  float gravity = 0.0f;
  /// Fraction of the speed lost per second.
  float damping = 0.0f;
  /// Size at the end of a particle's life as a multiple of startSize.
  float sizeOverLife = 1.5f;
  /// Colour at the end of a particle's life; unset, it keeps `color` throughout.
  std::optional<Vec3> endColor;
  bool glow = false;

  /// Seconds of game time the effect runs; 0 for ever.
  float duration = 0.0f;
  bool destroyWhenDone = false;

  Emission emission() { return Emission(this); }
  /// Particles emitted so far (fractional, headless bookkeeping).
  float emitted() const { return emitted_; }
  /// Seconds of game time since the effect started.
  float age() const { return age_; }

  void Update() override;

 private:
  float emitted_ = 0.0f;
  float age_ = 0.0f;
};

}  // namespace meander
