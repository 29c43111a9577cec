// One damaged byte in the store file of a whole campaign costs only the entry on its line: the
// store reads a file that is no longer JSON line by line, and takes what a line lost from the
// copy of the file before the last write. A table of positions of every kind (braces, quotes,
// commas, newlines, the marker, a section's name, a byte that is no UTF-8), then a sweep of 400
// seeded positions whose figure is printed.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "support/StoreDamage.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

class SettingsStoreDamageTest : public WorldTest {
 protected:
  SettingsStoreDamageTest() : current(CampaignStore()), previous(current) {
    // The file before the last write: the stage being played was one lower.
    previous["key_playing_stage"] = 15;
    text = SettingsStore::Serialize(current);
  }
  ~SettingsStoreDamageTest() override { SettingsStore::OpenInMemory(); }

  // The position of the `nth` occurrence of `what` in the file, plus `offset`.
  std::size_t At(const std::string& what, int nth = 1, int offset = 0) const {
    std::size_t p = std::string::npos;
    for (int i = 0; i < nth; ++i)
      p = text.find(what, p == std::string::npos ? 0 : p + 1);
    EXPECT_NE(p, std::string::npos) << what;
    return p + static_cast<std::size_t>(offset);
  }

  TempDir dir;
  SettingsStore::Values current;
  SettingsStore::Values previous;
  std::string text;
};

TEST_F(SettingsStoreDamageTest, TheStoreKeepsTheFileBeforeItsLastWriteAndFallsBackToIt) {
  const std::string file = dir.File(SettingsStore::kFileName);
  auto stored = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    SettingsStore::Values v;
    EXPECT_TRUE(SettingsStore::Parse(std::string(std::istreambuf_iterator<char>(in), {}), v))
        << path;
    return v;
  };
  ASSERT_TRUE(SettingsStore::Open(dir.path()));
  SettingsStore::SetInt("key_is_stage_cleared_1_in_1", 1);
  SettingsStore::SetInt("key_is_stage_cleared_2_in_1", 1);
  EXPECT_EQ(stored(file + ".bak"), (SettingsStore::Values{{"key_is_stage_cleared_1_in_1", 1}}));
  EXPECT_EQ(stored(file).size(), 2u);

  // Nothing of a store is left in the file: the game starts from the backup, and the file as
  // it was is kept aside.
  std::ofstream(file, std::ios::binary) << "\x01\x02 not a store";
  logs.Clear();
  ASSERT_TRUE(SettingsStore::Open(dir.path()));
  EXPECT_EQ(SettingsStore::GetInt("key_is_stage_cleared_1_in_1"), 1);
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  EXPECT_TRUE(logs.Contains("started from its backup")) << logs.Texts().front();
  int aside = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    aside += e.path().string().find(".corrupt-") != std::string::npos ? 1 : 0;
  EXPECT_EQ(aside, 1);
  EXPECT_EQ(stored(file), (SettingsStore::Values{{"key_is_stage_cleared_1_in_1", 1}}));
}

TEST_F(SettingsStoreDamageTest, EachKindOfDamagedByteCostsOnlyTheEntryOnItsLine) {
  struct Case {
    const char* what;
    std::size_t position;
    char byte;
    // A newline that becomes part of a token joins two entries' lines into one that does not
    // parse: without the backup both entries go.
    bool costsTheNextEntryWithoutBackup = false;
  };
  const std::string cleared = "\"key_is_stage_cleared_7_in_2\": 1";
  const Case cases[] = {
      {"the opening brace", 0, '['},
      {"the closing brace", text.size() - 2, 'x'},
      {"the newline after the opening brace", 1, '{'},
      {"a section's name", At("\"ints\"", 1, 2), 'u'},
      {"a section's opening brace", At("\"ints\": {", 1, 8), ' '},
      {"a section's closing brace", At("\n }", 1, 2), ']'},
      {"the marker's name", At("meander_settings", 1, 3), 'x'},
      {"the marker's value", At("\"meander_settings\": 1", 1, 20), '"'},
      {"a key's opening quote", At(cleared, 1, 0), '\''},
      {"a key's closing quote", At(cleared, 1, 28), ' '},
      {"a key's letter, to a byte that is no UTF-8", At(cleared, 1, 5), '\xff'},
      {"the colon", At(cleared, 1, 29), ';'},
      {"a value", At(cleared, 1, 31), 'x'},
      {"a comma", At(cleared, 1, 32), '.'},
      {"a newline between entries", At(cleared, 1, 33), ' '},
      {"a newline to a quote", At(cleared, 1, 33), '"', true},
      {"an indent", At(cleared, 1, -1), '{'},
      {"the last entry's value", At("\"key_playing_stage\": 16", 1, 21), '-'},
  };
  for (const bool withBackup : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (withBackup ? ", with the backup" : ", no backup"));
      DamageOutcome out =
          OpenDamagedStore(dir.path(), current, previous, {c.position, c.byte}, withBackup);
      if (withBackup || !c.costsTheNextEntryWithoutBackup) {
        EXPECT_TRUE(out.keptAllButTheDamaged) << out.why << " (damaged: " << out.damagedKey << ")";
      }
    }
  }
}

TEST_F(SettingsStoreDamageTest, FourHundredSeededDamagesKeepAllButTheDamagedEntry) {
  constexpr int kCases = 400;
  // With the backup the store keeps (the figure held), and with the file alone (what reading
  // line by line gives by itself, printed).
  for (const bool withBackup : {true, false}) {
    std::mt19937 random(400);
    std::uniform_int_distribution<std::size_t> position(0, text.size() - 1);
    std::uniform_int_distribution<int> other(1, 255);
    int kept = 0;
    std::string firstFailure;
    for (int i = 0; i < kCases; ++i) {
      DamageCase damage;
      damage.position = position(random);
      damage.byte =
          static_cast<char>(static_cast<unsigned char>(text[damage.position]) ^ other(random));
      DamageOutcome out = OpenDamagedStore(dir.path(), current, previous, damage, withBackup);
      if (out.keptAllButTheDamaged) {
        ++kept;
      } else if (firstFailure.empty()) {
        firstFailure = "byte " + std::to_string(damage.position) + ": " + out.why;
      }
    }
    std::printf(
        "single-byte damages of a %zu-entry store%s: %d of %d kept all but the damaged "
        "entry\n",
        current.size(), withBackup ? " and its backup" : ", no backup", kept, kCases);
    RecordProperty(withBackup ? "kept_with_backup" : "kept_without_backup", kept);
    if (withBackup) {
      EXPECT_GE(kept * 100, kCases * 99) << firstFailure;
    }
  }
}

}  // namespace
}  // namespace meander::test
