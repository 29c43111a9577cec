/*
 * Keeps the notices as one constant table and tells which rows apply to the build being compiled.
 * AllNotices hands out a view of the table in row order, not a copy, and Shipped judges a single
 * row by its desktopOnly flag.
 */
#include "content/AboutNotices.h"

#include <array>

namespace meander::about {

namespace {

// The size must match the rows: one row too many fails to compile, one too few leaves an empty
// notice at the end.
constexpr std::array<Notice, 10> kNotices = {{
    {"SDL2", "SDL2", "Copyright \u00A9 Sam Lantinga", "zlib License", false},
    {"SDL_mixer", "SDL2_mixer", "Copyright \u00A9 Sam Lantinga", "zlib License", false},
    {"Bullet Physics", "bullet", "Copyright \u00A9 Erwin Coumans and contributors", "zlib License",
     false},
    {"GLM", "glm", "Copyright \u00A9 G-Truc Creation", "MIT License", false},
    {"JSON for Modern C++", "nlohmann_json", "Copyright \u00A9 Niels Lohmann", "MIT License",
     false},
    {"CLI11", "CLI11", "Copyright \u00A9 University of Cincinnati, developed by Henry Schreiner",
     "BSD 3-Clause License", false},
    {"stb", "stb", "Sean Barrett and contributors", "Public domain, or MIT License", false},
    {"librsvg", "librsvg-2.0", "Copyright \u00A9 the GNOME Project and contributors",
     "GNU LGPL 2.1 or later", true},
    {"libepoxy", "epoxy", "Copyright \u00A9 Intel Corporation and contributors", "MIT License",
     true},
    {"DejaVu Sans", "DejaVuSans.ttf",
     "Copyright \u00A9 Bitstream, Inc.; DejaVu changes are in the public domain",
     "Bitstream Vera Fonts License", false},
}};

}  // namespace

std::string_view Version() {
  return MEANDER_VERSION;
}

std::span<const Notice> AllNotices() {
  return kNotices;
}

bool Shipped(const Notice& notice) {
#ifdef __EMSCRIPTEN__
  // Drops librsvg and libepoxy, the rows flagged true, and keeps the other eight.
  return !notice.desktopOnly;
#else
  (void)notice;
  return true;
#endif
}

}  // namespace meander::about
