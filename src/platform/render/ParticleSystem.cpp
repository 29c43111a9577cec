/*
 * Turns the running counts kept by the emitters into simulated particles and then into quads.
 * Update compares each active emitter's count with what its Source record has consumed, spawns the
 * difference through Emit, then ages and moves the whole pool. BuildQuads reads that pool without
 * changing it. Particles copy the emitter's settings when they are spawned, so they need nothing
 * from it afterwards.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/ParticleEmitter.h"

namespace meander {

namespace {
// An emitter first seen long after it started (the renderer came up late, or the quality
// changed) starts from now instead of bursting out everything it counted before.
constexpr float kCatchUpAge = 0.25f;
// At most this many particles from one emitter in one frame (a long frame must not flood).
constexpr int kMaxPerFrame = 400;
}  // namespace

ParticleSystem::ParticleSystem(int capacity) : capacity_(std::max(capacity, 1)) {
  particles_.reserve(static_cast<std::size_t>(capacity_));
  sources_.reserve(64);
  scratch_.reserve(64);
}

void ParticleSystem::Clear() {
  particles_.clear();
  sources_.clear();
  dropped_ = 0;
}

void ParticleSystem::Add(const Particle& particle) {
  if (static_cast<int>(particles_.size()) < capacity_) particles_.push_back(particle);
}

float ParticleSystem::Random01() {
  // SplitMix64: small, fast and good enough for where sparks fly.
  std::uint64_t z = (rng_ += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1;
  // converting all 64 bits could round up to 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ULL << 24);
}

Vec3 ParticleSystem::RandomUnit() {
  // Equal steps in height cover equal areas of a sphere, so an even z with an even angle spreads
  // the headings evenly.
  const float z = Random01() * 2.0f - 1.0f;
  const float a = Random01() * 2.0f * math::kPi;
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

void ParticleSystem::Emit(ParticleEmitter& e, int count, Vec3 emitterVelocity, int budget) {
  const Transform& t = e.transform();
  const Vec3 origin = t.position();
  const Quat rotation = t.rotation();
  Vec3 axis = glm::length(e.direction) > 1e-6f ? glm::normalize(e.direction) : Vec3(0, 1, 0);
  axis = rotation * axis;
  // Two directions across the cone's axis, to tilt headings within the spread.
  const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
  // The helper is picked well away from the axis: for a parallel pair the cross product would be
  // zero and normalizing it would give NaN.
  const Vec3 side1 = glm::normalize(glm::cross(axis, helper));
  const Vec3 side2 = glm::cross(axis, side1);
  // The tangent grows without limit toward 90 degrees, hence the cap at 89.
  const float spread = std::tan(math::Clamp(e.spread, 0.0f, 89.0f) * math::kDegToRad);
  const float jitter = e.startSize * 0.25f;
  for (int i = 0; i < count; ++i) {
    if (static_cast<int>(particles_.size()) >= budget) {
      // With room for 3 of 10, i is 3 here and 7 are counted as dropped.
      dropped_ += count - i;
      return;
    }
    Vec3 heading;
    if (e.shape == ParticleEmitter::Shape::Sphere) {
      heading = RandomUnit();
    } else {
      const float a = Random01() * 2.0f * math::kPi;
      // The square root spreads points evenly over the disc; without it they would crowd around
      // the axis.
      const float r = std::sqrt(Random01()) * spread;
      heading = glm::normalize(axis + (side1 * std::cos(a) + side2 * std::sin(a)) * r);
    }
    Particle p;
    p.position = origin + RandomUnit() * jitter;
    const float speed = e.startSpeed * (0.75f + 0.5f * Random01());
    p.velocity = heading * speed + emitterVelocity * e.inheritVelocity;
    p.startColor = e.color;
    p.endColor = e.endColor.value_or(e.color);
    // The floor keeps the lifetime above zero, since BuildQuads divides by it.
    p.lifetime = std::max(0.05f, e.lifetime * (0.8f + 0.4f * Random01()));
    p.startSize = e.startSize;
    p.endSize = e.startSize * e.sizeOverLife;
    p.gravity = e.gravity;
    p.damping = e.damping;
    p.glow = e.glow;
    particles_.push_back(p);
  }
}

void ParticleSystem::Update(Scene& scene, float dt, int budget) {
  budget = std::clamp(budget, 0, capacity_);
  // Emitters that went away take their bookkeeping with them; their particles live on.
  std::erase_if(sources_, [](const Source& s) { return !s.emitter; });
  scratch_.clear();
  scene.FindAll(scratch_);
  for (ParticleEmitter* e : scratch_) {
    if (!e->isActiveAndEnabled()) continue;
    auto it = std::find_if(sources_.begin(), sources_.end(),
                           [e](const Source& s) { return s.emitter.get() == e; });
    if (it == sources_.end()) {
      Source s;
      s.emitter = e;
      s.consumed = e->age() > kCatchUpAge ? e->emitted() : 0.0;
      sources_.push_back(s);
      it = sources_.end() - 1;
    }
    const Vec3 position = e->transform().position();
    Vec3 velocity(0.0f);
    if (it->seen && dt > 0.0f) velocity = (position - it->lastPosition) / dt;
    it->lastPosition = position;
    it->seen = true;
    // Fractions carry over: with 7.6 emitted and 5 consumed, 2 are spawned, consumed becomes 7 and
    // 0.6 waits.
    const double pending = static_cast<double>(e->emitted()) - it->consumed;
    if (pending < 1.0) continue;
    const int count = static_cast<int>(std::floor(pending));
    // The whole count is consumed even where Emit is given fewer, so a surplus is discarded
    // instead of spilling into later frames.
    it->consumed += count;
    Emit(*e, std::min(count, kMaxPerFrame), velocity, budget);
  }
  if (dt <= 0.0f) return;
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The last particle fills the gap, and i stays put so that it gets its own step too.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity.y -= p.gravity * dt;
    // Damping of 30 over 0.05 s would give a factor of -0.5 and throw the particle backwards; it
    // stops instead.
    if (p.damping > 0.0f) p.velocity *= std::max(0.0f, 1.0f - p.damping * dt);
    p.position += p.velocity * dt;
    ++i;
  }
}

void ParticleSystem::BuildQuads(Vec3 eye, Vec3 right, Vec3 up, std::vector<ParticleVertex>& out,
                                int& glowStart) const {
  out.clear();
  static constexpr float kCorners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  auto put = [&](const Particle& p) {
    const float t = math::Clamp01(p.age / p.lifetime);
    const float size = math::Lerp(p.startSize, p.endSize, t) * 0.5f;
    const Vec3 c = math::Lerp(p.startColor, p.endColor, t);
    // Quick to appear, solid for most of its life, then gone.
    const float fadeIn = math::Clamp01(t * 12.0f);
    const float alpha = fadeIn * (1.0f - t * t);
    const Vec3 toEye = eye - p.position;
    const float distance = glm::length(toEye);
    // The shift is skipped within two radii of the eye, where it would bring the quad too close.
    const Vec3 centre =
        distance > size * 2.0f ? p.position + toEye * (size * 0.8f / distance) : p.position;
    for (const auto& k : kCorners) {
      ParticleVertex v;
      v.position = centre + (right * k[0] + up * k[1]) * size;
      v.u = k[0];
      v.v = k[1];
      // Covering particles are premultiplied; glowing ones add their colour.
      v.r = c.x * alpha;
      v.g = c.y * alpha;
      v.b = c.z * alpha;
      // Under premultiplied blending a zero alpha leaves the background whole, so the colour only
      // adds.
      v.a = p.glow ? 0.0f : alpha;
      out.push_back(v);
    }
  };
  for (const Particle& p : particles_) {
    if (!p.glow) put(p);
  }
  glowStart = static_cast<int>(out.size());
  for (const Particle& p : particles_) {
    if (p.glow) put(p);
  }
}

}  // namespace meander
