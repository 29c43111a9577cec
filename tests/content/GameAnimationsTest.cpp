// The game's animation states: each under the name its screens and cars play it by, moving what
// they expect it to move.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "content/GameAnimations.h"

namespace meander::test {
namespace {

// Checks the animation states that GameAnimations makes, as plain data with no scene and no
// playback. A table pairs each fade, spin and rest state with its name, its looping and the tracks
// it should have, and one loop compares them; the slide from the left has its own test because its
// track is worked out from the arguments.
TEST(GameAnimations, EachStateHasTheNameItIsPlayedByAndItsTracks) {
  struct Case {
    AnimationState state;
    const char* name;
    bool loop;
    // An empty optional means the state must not have that track at all, so Spin may not touch
    // opacity.
    std::optional<AnimationTrack<float>> opacity;
    std::optional<AnimationTrack<float>> rotation;
  };
  const Case cases[] = {
      {GameAnimations::FadeIn(0.4f), "FadeIn", false, AnimationTrack<float>{0, 1}, std::nullopt},
      {GameAnimations::FadeOut(0.4f), "FadeOut", false, AnimationTrack<float>{1, 0}, std::nullopt},
      {GameAnimations::Spin(0.75f), "Spin", true, std::nullopt, AnimationTrack<float>{0, -360}},
      {GameAnimations::Normal(), "Normal", false, AnimationTrack<float>{1, 1},
       AnimationTrack<float>{0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.state.name, c.name);
    EXPECT_EQ(c.state.loop, c.loop);
    EXPECT_TRUE(c.state.realTime);  // menus animate while the game is frozen
    // Asserted first, because the lines below read both optionals and must not do so when just one
    // is set.
    ASSERT_EQ(c.state.opacity.has_value(), c.opacity.has_value());
    if (c.opacity) {
      EXPECT_EQ(c.state.opacity->from, c.opacity->from);
      EXPECT_EQ(c.state.opacity->to, c.opacity->to);
    }
    ASSERT_EQ(c.state.rotation.has_value(), c.rotation.has_value());
    if (c.rotation) {
      EXPECT_EQ(c.state.rotation->from, c.rotation->from);
      EXPECT_EQ(c.state.rotation->to, c.rotation->to);
    }
  }
}

TEST(GameAnimations, LevelMoveInFromLeftStartsItsDistanceLeftOfTheRestPosition) {
  // The start is the rest x less the distance, 40 - 1080 = -1040; y stays at -60, so the slide is
  // purely sideways.
  const AnimationState s = GameAnimations::LevelMoveInFromLeft({40, -60}, 1080.0f);
  EXPECT_EQ(s.name, "LevelMoveInFromLeft");
  EXPECT_FLOAT_EQ(s.duration, 0.3f);
  ASSERT_TRUE(s.anchoredPosition.has_value());
  EXPECT_EQ(s.anchoredPosition->from, Vec2(-1040, -60));
  EXPECT_EQ(s.anchoredPosition->to, Vec2(40, -60));
  EXPECT_EQ(s.easing, Easing::EaseOut);
}

}  // namespace
}  // namespace meander::test
