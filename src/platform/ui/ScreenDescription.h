#pragma once
// The screen and what is on it as JSON, for a page's tests to check a layout against: the
// screen's size and safe area, and every control and text of the current scene's screen layer
// (UiLayer::ListScreenElements), in screen pixels from the top-left corner:
//
//   {"scene": "Top", "width": 1170, "height": 2532,
//    "safe": {"x": 0, "y": 141, "width": 1170, "height": 2289},
//    "elements": [{"name": "btnStart", "kind": "control", "x": 180, "y": 1580, "width": 700,
//                  "height": 257}, {"name": "txtStart", "kind": "text", "size": 79, ...}, ...]}

#include <string>

namespace meander {

class World;

std::string DescribeScreen(World& world);

}  // namespace meander
