// The test programs' entry point. Windows open on SDL's offscreen driver and sound goes to its
// dummy device, whether a program runs under ctest or by hand, and so do the game's own runs
// started from a test, which inherit this environment. A driver named in the environment
// already is kept.

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
