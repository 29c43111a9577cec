#pragma once
// A picture of the game's content, known by its name ("img_oldman_1"). The renderer loads the
// pixels by name; the game only keeps, compares and hands on names.

#include <string>

namespace meander {

struct Sprite {
  std::string name;

  bool empty() const { return name.empty(); }
  friend bool operator==(const Sprite& a, const Sprite& b) { return a.name == b.name; }
};

}  // namespace meander
