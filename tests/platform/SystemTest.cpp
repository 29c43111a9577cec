// System services: the shared random generator and opening links.

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <set>

#include "platform/system/Links.h"
#include "platform/system/Random.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

// Draws from the seeded random generator are checked for range, spread and repeatability, and
// links first against the rule for what may be opened and then through Links::Open. The launch
// switch and the opener are shared static state, so the last test, which launches a script of its
// own, puts both back before it waits for the result.
class SystemTest : public WorldTest {};

TEST_F(SystemTest, RandomRangeIsHalfOpenUniformAndRepeatsForASeed) {
  std::vector<int> counts(3, 0);
  for (int i = 0; i < 30000; ++i) {
    int v = Random::Range(-1, 2);
    ASSERT_GE(v, -1);
    ASSERT_LT(v, 2);
    // Values -1 to 1 shift to the indexes 0 to 2.
    ++counts[static_cast<std::size_t>(v + 1)];
  }
  // The standard deviation of each count is about 82, so a margin of 500 is some six deviations
  // wide.
  for (int c : counts)
    EXPECT_NEAR(c, 10000, 500);
  // An empty or reversed range gives its lower bound.
  EXPECT_EQ(Random::Range(5, 5), 5);
  EXPECT_EQ(Random::Range(5, 1), 5);
  EXPECT_EQ(Random::Range(0, 1), 0);
  Random::Seed(42);
  int a = Random::Range(0, 1000000);
  float fa = Random::Range(0.0f, 1.0f);
  // Reseeding must replay the integer and the float draw in the same order.
  Random::Seed(42);
  EXPECT_EQ(Random::Range(0, 1000000), a);
  EXPECT_EQ(Random::Range(0.0f, 1.0f), fa);
  for (int i = 0; i < 1000; ++i) {
    float f = Random::Range(2.0f, 3.0f);
    ASSERT_GE(f, 2.0f);
    ASSERT_LE(f, 3.0f);
  }
}

TEST_F(SystemTest, OnlyWebAndStoreLinksMayBeOpened) {
  const std::pair<const char*, bool> cases[] = {
      {"https://twitter.com/meandergame", true},
      {"http://example.org/a?b=c", true},
      {"HTTPS://EXAMPLE.ORG", true},
      {"market://details?id=com.meander.game", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.org/a b", false},
      {"https://example.org/\n--flag", false},
      {"--help", false},
      {"https:", false},
      {"", false},
      {"ftp://example.org", false},
  };
  for (auto [url, allowed] : cases) {
    SCOPED_TRACE(url);
    EXPECT_EQ(Links::IsAllowed(url), allowed);
  }
}

TEST_F(SystemTest, HeadlessLinksAreLoggedNotStartedAndRefusedOnesAreErrors) {
  Links::SetLaunchEnabled(false);
  EXPECT_TRUE(Links::Open("https://twitter.com/meandergame"));
  EXPECT_TRUE(logs.Contains("open link https://twitter.com/meandergame"));
  EXPECT_FALSE(Links::Open("file:///etc/passwd"));
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
}

TEST_F(SystemTest, LaunchedLinksGoToTheOpenerAsOneArgument) {
  TempDir dir;
  std::string out = dir.File("args");
  std::string opener = dir.File("opener.sh");
  {
    std::FILE* f = std::fopen(opener.c_str(), "w");
    ASSERT_NE(f, nullptr);
    // The script records its argument count and first argument; a URL split at ";" or expanded at
    // "$(x)" would change the text. The doubled percent signs reach the script as single ones.
    std::fprintf(f, "#!/bin/sh\nprintf '%%s|%%s' \"$#\" \"$1\" > '%s'\n", out.c_str());
    std::fclose(f);
  }
  chmod(opener.c_str(), 0755);
  Links::SetOpener(opener);
  Links::SetLaunchEnabled(true);
  EXPECT_TRUE(Links::Open("https://example.org/?a=1;b=$(x)"));
  Links::SetLaunchEnabled(false);
  Links::SetOpener("xdg-open");
  std::string got;
  // The script may not have written its file yet, so this polls for up to 200 times 10 ms, about
  // two seconds.
  for (int i = 0; i < 200 && got.empty(); ++i) {
    usleep(10000);
    std::FILE* f = std::fopen(out.c_str(), "r");
    if (!f) continue;
    char buf[256] = {};
    std::fgets(buf, sizeof buf, f);
    std::fclose(f);
    got = buf;
  }
  EXPECT_EQ(got, "1|https://example.org/?a=1;b=$(x)");
}

}  // namespace
}  // namespace meander::test
