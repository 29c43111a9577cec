#pragma once
// The top-level record of a level file.

#include <vector>

#include "state/Stage.h"

namespace meander {

struct Level {
  std::vector<Stage> stages;  // in any order; the first record of a stage number wins
};

}  // namespace meander
