#pragma once
// The desert music; see DesertTheme.cpp for the score.

#include "content/audio/Song.h"

namespace meander {

class DesertTheme {
 public:
  /// The whole piece, ready to render; loops seamlessly.
  static synth::Song Compose();
};

}  // namespace meander
