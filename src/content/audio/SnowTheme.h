#pragma once
// The snow music; see SnowTheme.cpp for the score.

#include "content/audio/Song.h"

namespace meander {

class SnowTheme {
 public:
  /// The whole piece, ready to render; loops seamlessly.
  static synth::Song Compose();
};

}  // namespace meander
