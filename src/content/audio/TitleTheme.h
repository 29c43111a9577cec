#pragma once
// The title music; see TitleTheme.cpp for the score.

#include "content/audio/Song.h"

namespace meander {

class TitleTheme {
 public:
  /// The whole piece, ready to render; loops seamlessly.
  static synth::Song Compose();
};

}  // namespace meander
