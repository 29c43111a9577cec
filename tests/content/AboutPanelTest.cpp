// The title's about panel: the "i" button opens it on its first page (the game, its version and
// how to play), its arrows page through the notice of every library and font the game is built
// with, and its close button hides it; the notices cover whatever the build links.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "content/AboutNotices.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/ui/Text.h"
#include "support/SourcePaths.h"
#include "support/SourceScan.h"
#include "support/TitleTestWorld.h"

namespace meander::test {
namespace {

class AboutPanelTest : public TitleTest {
 protected:
  int Clicks() { return Obj("BtnClickSE").GetComponent<AudioSource>()->playCount(); }
  /// Every text shown on the panel now, joined by newlines.
  std::string ShownText() {
    std::string all;
    Collect(Obj("aboutPanel"), all);
    return all;
  }
  void Collect(GameObject& o, std::string& out) {
    if (!o.activeInHierarchy()) return;
    if (const Text* t = o.GetComponent<Text>()) out += t->text + "\n";
    for (Transform* c : o.transform().children())
      Collect(c->gameObject(), out);
  }
  /// The text of each page, from the first, turning with the forward arrow until it goes.
  std::vector<std::string> Pages() {
    std::vector<std::string> pages = {ShownText()};
    while (Shown("btnAboutNext") && pages.size() < 20) {
      Tap("btnAboutNext");
      pages.push_back(ShownText());
    }
    return pages;
  }
  static bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
  }
};

TEST_F(AboutPanelTest, TheInfoButtonOpensItAndItsCloseButtonHidesIt) {
  OpenTitle();
  EXPECT_FALSE(Shown("aboutPanel"));
  const int clicks = Clicks();
  Tap("btnInfo");
  EXPECT_TRUE(Shown("aboutPanel"));
  EXPECT_EQ(Clicks(), clicks + 1);
  // It covers the page: a tap meant for the start button does not get through.
  Tap("btnStart");
  EXPECT_TRUE(logs.Contains("covered by"));
  EXPECT_FALSE(Shown("bgOverlap"));
  Tap("btnCloseAbout");
  EXPECT_FALSE(Shown("aboutPanel"));
  EXPECT_EQ(Clicks(), clicks + 2);
}

TEST_F(AboutPanelTest, ItsPagesTellTheGameHowToPlayAndEveryNotice) {
  OpenTitle();
  Tap("btnInfo");
  const std::vector<std::string> pages = Pages();
  ASSERT_GE(pages.size(), 2u);
  const std::string& first = pages.front();
  EXPECT_TRUE(Holds(first, about::kGameName)) << first;
  EXPECT_TRUE(Holds(first, "Version " + std::string(about::Version()))) << first;
  EXPECT_TRUE(Holds(first, "HOW TO PLAY")) << first;
  EXPECT_TRUE(Holds(first, about::kHowToPlay)) << first;
  EXPECT_TRUE(Holds(first, "1 / " + std::to_string(pages.size()))) << first;

  std::string all;
  for (const std::string& p : pages)
    all += p;
  for (const Notice& n : about::AllNotices()) {
    SCOPED_TRACE(std::string(n.name));
    ASSERT_TRUE(about::Shipped(n));  // a desktop build ships everything
    EXPECT_TRUE(Holds(all, n.name));
    EXPECT_TRUE(Holds(all, n.copyright));
    EXPECT_TRUE(Holds(all, n.licence));
  }
  EXPECT_FALSE(Shown("btnAboutNext"));  // the last page leads nowhere further
  EXPECT_TRUE(Holds(pages.back(), std::to_string(pages.size()) + " / "));

  // Back one page, then closed and opened again: it starts over on the first page.
  Tap("btnAboutPrevious");
  EXPECT_EQ(ShownText(), pages[pages.size() - 2]);
  Tap("btnCloseAbout");
  Tap("btnInfo");
  EXPECT_EQ(ShownText(), first);
  EXPECT_FALSE(Shown("btnAboutPrevious"));
}

/// Each run of `chars` that follows `prefix` in `text`, in order (written out rather than with
/// <regex>, which GCC 12 warns about in the sanitizer build).
std::vector<std::string> WordsAfter(const std::string& text, const std::string& prefix,
                                    const std::string& chars) {
  std::vector<std::string> words;
  for (std::size_t at = text.find(prefix); at != std::string::npos;
       at = text.find(prefix, at + 1)) {
    const std::size_t from = at + prefix.size();
    const std::size_t to = text.find_first_not_of(chars, from);
    if (to != from) words.push_back(text.substr(from, to - from));
  }
  return words;
}

TEST(AboutNoticesTest, TheVersionIsTheBuildsAndEveryLinkedLibraryAndFontHasANotice) {
  const std::string cmake = ReadText(SourcePath("CMakeLists.txt"));
  const std::vector<std::string> version =
      WordsAfter(cmake, "project(meander VERSION ", "0123456789.");
  ASSERT_FALSE(version.empty());
  EXPECT_EQ(about::Version(), version[0]);

  std::set<std::string> notices;
  for (const Notice& n : about::AllNotices())
    notices.insert(std::string(n.package));
  // What the build links, by the names it finds them under; the build's own tools are not
  // shipped.
  std::set<std::string> linked;
  const std::string word = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
  for (const std::string& name : WordsAfter(cmake, "find_package(", word))
    linked.insert(name);
  for (const std::string& name : WordsAfter(cmake, "IMPORTED_TARGET ", word + ".+-"))
    linked.insert(name);
  linked.erase("PkgConfig");
  linked.erase("Threads");
  EXPECT_GE(linked.size(), 8u);
  // Header-only stb and the font the text is drawn with come in without a package.
  if (!LinesHolding(SourcePath("src"), "#include <stb/").empty()) linked.insert("stb");
  if (!LinesHolding(SourcePath("src/platform/render"), "DejaVuSans.ttf").empty())
    linked.insert("DejaVuSans.ttf");
  for (const std::string& lib : linked)
    EXPECT_TRUE(notices.count(lib)) << lib << " is linked but the about panel has no notice for it";
}

}  // namespace
}  // namespace meander::test
