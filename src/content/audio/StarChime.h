#pragma once
// The ding of one star filling on the result panel: a glockenspiel strike with a celesta fifth
// above it, short enough that three stars in a row stay apart. The sound manager raises the
// pitch star by star, so a full set climbs the major chord.

#include "content/audio/Song.h"

namespace meander {

class StarChime {
 public:
  static constexpr double kSeconds = 0.7;
  static synth::Song Compose();
};

}  // namespace meander
