#pragma once
// What each graphics quality level (QualitySettings) means to the renderer: how many pixels the
// 3D scene is drawn with, how many particles may live at once, and which effects are on. The
// screen elements are always drawn at the full resolution, so text stays sharp.

namespace meander {

struct QualityProfile {
  /// The 3D scene's render size as a fraction of the screen's (each side): the fixed scale, and
  /// the top of the range the frame governor moves in.
  float resolutionScale = 1.0f;
  /// The lowest scale the frame governor may take the 3D scene to when frames run long.
  float minResolutionScale = 0.6f;
  /// Most particles alive at once across every emitter.
  int particleBudget = 1500;
  /// Most point and spot lights that light the scene in a frame (the nearest ones win).
  int pointLights = 4;
  /// Soft blob shadows under moving things.
  bool blobShadows = true;
  /// The sun's glow in the sky.
  bool sunGlow = true;

  /// The profile of quality level `level` (clamped to the known levels).
  static QualityProfile ForLevel(int level);
};

}  // namespace meander
