#pragma once
// The lamps a driver behind reads: brake lamps that light while the car slows or stands, reversing
// lamps while it drives backward, and both indicators flashing together (hazards) while it
// announces a trick. The lamps are glowing meshes; off, they are drawn dark. Each group may also
// have glows, halos larger than its lenses that shine while it is lit, so that a lamp on a car far
// ahead reads as more than a few pixels, and the hazards may flash lights of their own (the roof
// bar's). Reads the car's TrafficCar on the same object; lamps not given are left alone.

#include <vector>

#include "platform/core/Component.h"

namespace meander {

class Light;
class MeshRenderer;
class ParticleEmitter;
class Rigidbody;
class TrafficCar;

class CarLamps : public Component {
 public:
  Handle<MeshRenderer> brakeLamps;
  Handle<MeshRenderer> reverseLamps;
  Handle<MeshRenderer> indicatorLeft;
  Handle<MeshRenderer> indicatorRight;
  /// Glow of a lit lamp, and how bright an unlit lens is drawn (a tint of its colour).
  float litEmission = 2.0f;
  float unlitTint = 0.3f;
  /// Brake lamps off are tail lamps: a deep red, so that braking reads as a jump in brightness.
  float tailEmission = 0.0f;
  float tailTint = 0.45f;
  /// Game seconds of one hazard flash (lit half of it), lit from the warning's first frame.
  float hazardPeriod = 0.5f;
  /// The glows of each group, emitting while it is lit.
  std::vector<Handle<ParticleEmitter>> brakeGlows;
  std::vector<Handle<ParticleEmitter>> reverseGlows;
  std::vector<Handle<ParticleEmitter>> hazardGlows;
  /// Lights that flash with the hazards, at this intensity when lit and dark otherwise.
  std::vector<Handle<Light>> hazardLights;
  float hazardLightIntensity = 1.0f;

  bool braking() const { return braking_; }
  bool reversing() const { return reversing_; }
  bool hazardLit() const { return hazardLit_; }

 private:
  void Start() override;
  void Update() override;

  Handle<TrafficCar> car_;
  Handle<Rigidbody> body_;
  float hazardClock_ = 0.0f;
  bool braking_ = false;
  bool reversing_ = false;
  bool hazardLit_ = false;
};

}  // namespace meander
