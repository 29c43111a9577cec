#pragma once
// The jungle music; see JungleTheme.cpp for the score.

#include "content/audio/Song.h"

namespace meander {

class JungleTheme {
 public:
  /// The whole piece, ready to render; loops seamlessly.
  static synth::Song Compose();
};

}  // namespace meander
