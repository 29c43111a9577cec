// The developer's list of frame passes to leave out, read from the environment.

#include <gtest/gtest.h>

#include "platform/render/SceneRenderer.h"

namespace meander::test {
namespace {

TEST(SkippedPassesTest, NamesListedByCommasTurnTheirPassesOff) {
  struct Case {
    const char* list;
    unsigned expected;
  };
  const Case cases[] = {
      {nullptr, 0u},
      {"", 0u},
      {"sky", kSkipSky},
      {"meshes,fog", kSkipMeshes | kSkipFog},
      {"shadows,particles,ui,upscale", kSkipShadows | kSkipParticles | kSkipUi | kSkipUpscale},
      // Stray commas and names no pass has change nothing else.
      {",sky,,", kSkipSky},
      {"sky,clouds", kSkipSky},
      {"Sky", 0u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list ? c.list : "(null)");
    EXPECT_EQ(ParseSkippedPasses(c.list), c.expected);
  }
}

}  // namespace
}  // namespace meander::test
