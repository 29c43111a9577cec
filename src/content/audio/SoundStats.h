#pragma once
// Figures about a clip's samples that tell whether it is fit to play: how loud it peaks and on
// average, and for loops how big the jump at the seam is compared with the clip's own largest
// step between neighbouring samples.

#include "platform/audio/PcmBuffer.h"

namespace meander {

struct SoundStats {
  double peak = 0.0;      // of full scale, 0..1
  double rms = 0.0;       // of full scale
  double seamStep = 0.0;  // |first - last| sample, of full scale, worst channel
  double maxStep = 0.0;   // largest |x[i+1] - x[i]| inside the clip, of full scale

  static SoundStats Of(const PcmBuffer& pcm);
  /// Decibels relative to full scale (-inf for 0).
  static double Dbfs(double level);
};

}  // namespace meander
