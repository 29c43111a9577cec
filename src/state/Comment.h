#pragma once
// One short text shown on the cut-in, game-over or result screen.

#include <string>

namespace meander {

struct Comment {
  std::string text;
};

}  // namespace meander
