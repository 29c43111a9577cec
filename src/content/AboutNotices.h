#pragma once
// What the about panel tells: the game's name and version, how to play in short, and the notice
// of every library and font the game ships with, as their licences ask.

#include <span>
#include <string_view>

namespace meander {

struct Notice {
  std::string_view name;       // as the panel heads it
  std::string_view package;    // the build's name for it (CMakeLists.txt), or the font's file
  std::string_view copyright;  // the holders, as the project names them
  std::string_view licence;
  bool desktopOnly = false;  // the browser build does without it
};

namespace about {

inline constexpr std::string_view kGameName = "meander";
/// The version this build was made as.
std::string_view Version();
inline constexpr std::string_view kHowToPlay =
    "Drag anywhere to steer: sideways changes lane, down slows and brakes. Reach the goal "
    "without touching anything: one touch of a car, a box or an obstacle loses the stage. "
    "Overtake the meander car ahead, and watch for its tricks.";

/// Every notice, in the order the panel shows them.
std::span<const Notice> AllNotices();
/// Whether this build ships the notice's library or font.
bool Shipped(const Notice& notice);

}  // namespace about

}  // namespace meander
