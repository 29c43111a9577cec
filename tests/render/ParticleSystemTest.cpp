// The particles behind the emitters: they follow the emitters' counts, keep to the budget,
// freeze with the game, outlive their emitter and head where the emitter points.

#include "platform/render/ParticleEmitter.h"
#include "platform/render/ParticleSystem.h"
#include "platform/time/Time.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class ParticleSystemTest : public WorldTest {
 protected:
  ParticleEmitter* Emitter(float rate, Vec3 at = Vec3(0.0f)) {
    GameObject* o = scene().CreateObject("Emitter");
    o->transform().SetPosition(at);
    auto* e = o->AddComponent<ParticleEmitter>();
    e->rate = rate;
    e->lifetime = 1.0f;
    return e;
  }
  /// One frame of the game, then the particles for it.
  void Frame(int budget = 1000) {
    Step();
    particles.Update(scene(), Time::deltaTime(), budget);
  }
  ParticleSystem particles{2000};
};

TEST_F(ParticleSystemTest, EmitsWhatTheEmitterCountsWhileItsEmissionIsOn) {
  ParticleEmitter* e = Emitter(60.0f);
  for (int i = 0; i < 30; ++i)
    Frame();
  // Half a second at 60 a second, give or take the particle in progress.
  EXPECT_NEAR(particles.aliveCount(), 30, 1);
  e->emission().SetEnabled(false);
  const int before = particles.aliveCount();
  for (int i = 0; i < 10; ++i)
    Frame();
  EXPECT_EQ(particles.aliveCount(), before);  // none new, none old enough to go yet
  for (int i = 0; i < 60; ++i)
    Frame();
  EXPECT_EQ(particles.aliveCount(), 0);  // a second later every one has faded
}

TEST_F(ParticleSystemTest, KeepsToTheBudgetAcrossEmitters) {
  Emitter(3000.0f);
  Emitter(3000.0f, Vec3(5, 0, 0));
  for (int i = 0; i < 20; ++i) {
    Frame(250);
    ASSERT_LE(particles.aliveCount(), 250);
  }
  EXPECT_EQ(particles.aliveCount(), 250);
  EXPECT_GT(particles.dropped(), 0);
}

TEST_F(ParticleSystemTest, FreezesWhileTheGameStandsStillAndOutlivesItsEmitter) {
  ParticleEmitter* e = Emitter(60.0f);
  e->startSpeed = 10.0f;
  for (int i = 0; i < 6; ++i)
    Frame();
  ASSERT_GT(particles.aliveCount(), 0);
  const Vec3 before = particles.particles().front().position;
  Time::SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i)
    Frame();
  EXPECT_EQ(particles.particles().front().position, before);
  Time::SetTimeScale(1.0f);
  const int alive = particles.aliveCount();
  scene().Destroy(&e->gameObject());
  Frame();
  EXPECT_EQ(particles.aliveCount(), alive);
  EXPECT_NE(particles.particles().front().position, before);
}

TEST_F(ParticleSystemTest, ParticlesHeadWhereTheEmitterPointsAndRideAlongWithIt) {
  ParticleEmitter* e = Emitter(100.0f);
  e->direction = Vec3(0, 0, -1);
  e->spread = 5.0f;
  e->startSpeed = 10.0f;
  // Turned a quarter to the right, backwards is -x.
  e->transform().SetRotation(math::Euler(0, 90, 0));
  for (int i = 0; i < 12; ++i)
    Frame();
  ASSERT_GT(particles.aliveCount(), 5);
  for (const Particle& p : particles.particles()) {
    EXPECT_LT(p.velocity.x, -7.0f);
    EXPECT_NEAR(p.velocity.y, 0.0f, 1.5f);
  }
  // An emitter moving at 30 units a second along z hands its speed on with inheritVelocity.
  particles.Clear();
  e->inheritVelocity = 1.0f;
  for (int i = 0; i < 12; ++i) {
    e->transform().SetPosition(e->transform().position() + Vec3(0, 0, 0.5f));
    Frame();
  }
  ASSERT_GT(particles.aliveCount(), 5);
  EXPECT_NEAR(particles.particles().back().velocity.z, 30.0f, 3.0f);
}

TEST_F(ParticleSystemTest, QuadsListCoveringParticlesBeforeGlowingOnes) {
  ParticleEmitter* smoke = Emitter(60.0f);
  ParticleEmitter* fire = Emitter(60.0f);
  fire->glow = true;
  smoke->glow = false;
  for (int i = 0; i < 10; ++i)
    Frame();
  std::vector<ParticleVertex> quads;
  int glowStart = 0;
  particles.BuildQuads(Vec3(0, 0, -50), Vec3(1, 0, 0), Vec3(0, 1, 0), quads, glowStart);
  ASSERT_EQ(quads.size(), static_cast<std::size_t>(particles.aliveCount()) * 4);
  ASSERT_GT(glowStart, 0);
  ASSERT_LT(static_cast<std::size_t>(glowStart), quads.size());
  EXPECT_EQ(glowStart % 4, 0);
  for (int i = 0; i < glowStart; ++i)
    EXPECT_GT(quads[static_cast<std::size_t>(i)].a, 0.0f);
  for (std::size_t i = static_cast<std::size_t>(glowStart); i < quads.size(); ++i)
    EXPECT_EQ(quads[i].a, 0.0f);  // glowing particles add light, they cover nothing
}

}  // namespace
}  // namespace meander::test
