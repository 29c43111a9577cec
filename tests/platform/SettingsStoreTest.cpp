// The settings store: typed values with defaults, persistence across processes, survival of a
// SIGKILL in the middle of writes, corrupt files kept aside, and files with a few unreadable
// entries that keep all the rest.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "platform/store/SettingsStore.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> AsideFiles(const std::string& dir) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.path().filename().string().find(".corrupt-") != std::string::npos) {
      out.push_back(e.path().string());
    }
  }
  return out;
}

class SettingsStoreTest : public WorldTest {
 protected:
  ~SettingsStoreTest() override { SettingsStore::OpenInMemory(); }
  TempDir dir;
};

TEST_F(SettingsStoreTest, ReadsNameTheirDefaultAndTypesStayApart) {
  EXPECT_EQ(SettingsStore::GetInt("missing", 7), 7);
  EXPECT_EQ(SettingsStore::GetFloat("missing", 0.5f), 0.5f);
  EXPECT_EQ(SettingsStore::GetString("missing", "x"), "x");
  SettingsStore::SetInt("n", 3);
  SettingsStore::SetFloat("f", 1.25f);
  SettingsStore::SetString("s", "text");
  EXPECT_EQ(SettingsStore::GetInt("n"), 3);
  EXPECT_EQ(SettingsStore::GetFloat("f"), 1.25f);
  EXPECT_EQ(SettingsStore::GetString("s"), "text");
  // A key read as another type gives the default, as the key was written as something else.
  EXPECT_EQ(SettingsStore::GetInt("f", -1), -1);
  EXPECT_EQ(SettingsStore::GetFloat("n", -1.0f), -1.0f);
  EXPECT_TRUE(SettingsStore::HasKey("n"));
  SettingsStore::DeleteKey("n");
  EXPECT_FALSE(SettingsStore::HasKey("n"));
  SettingsStore::DeleteAll();
  EXPECT_FALSE(SettingsStore::HasKey("s"));
}

TEST_F(SettingsStoreTest, AValueSetInOneProcessIsReadByTheNext) {
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    SettingsStore::Open(dir.path());
    SettingsStore::SetInt("key_playing_level", 2);
    SettingsStore::SetFloat("MusicVolume", 0.75f);
    SettingsStore::SetString("name", "quote \" and \xc3\xa9");
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ASSERT_TRUE(SettingsStore::Open(dir.path()));
  EXPECT_EQ(SettingsStore::GetInt("key_playing_level"), 2);
  EXPECT_EQ(SettingsStore::GetFloat("MusicVolume"), 0.75f);
  EXPECT_EQ(SettingsStore::GetString("name"), "quote \" and \xc3\xa9");
  EXPECT_FALSE(fs::exists(dir.File("settings.json.tmp")));
}

TEST_F(SettingsStoreTest, AKilledWriterNeverLosesAnAcknowledgedWriteNorTearsTheFile) {
  constexpr int kKeys = 40;
  std::mt19937 rng(12345);
  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE(round);
    TempDir d;
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(fds[0]);
      SettingsStore::Open(d.path());
      for (int i = 1;; ++i) {
        SettingsStore::SetInt("k" + std::to_string(i % kKeys), i);
        // Acknowledged only once the set returned.
        if (write(fds[1], &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(1);
      }
    }
    close(fds[1]);
    int wanted = std::uniform_int_distribution<int>(1, 150)(rng);
    int last = 0;
    int value = 0;
    while (last < wanted && read(fds[0], &value, sizeof value) == sizeof value)
      last = value;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    while (read(fds[0], &value, sizeof value) == sizeof value)
      last = value;
    close(fds[0]);

    SettingsStore::Values values;
    std::string text = ReadAll(d.File("settings.json"));
    ASSERT_TRUE(SettingsStore::Parse(text, values)) << text;
    for (int k = 0; k < kKeys; ++k) {
      // The newest acknowledged value of this key, and at most one unacknowledged write later.
      int acked = 0;
      for (int i = 1; i <= last; ++i) {
        if (i % kKeys == k) acked = i;
      }
      auto it = values.find("k" + std::to_string(k));
      if (acked == 0) continue;
      ASSERT_NE(it, values.end()) << "key k" << k << " lost after " << last << " writes";
      int stored = std::get<int>(it->second);
      EXPECT_GE(stored, acked);
      EXPECT_LE(stored, last + 1);
    }
  }
}

TEST_F(SettingsStoreTest, ACorruptFileIsKeptAsideLoggedAndTheGameStartsFromDefaults) {
  const std::string cases[] = {
      "",
      "{",
      "not json at all",
      "[1, 2, 3]",
      R"({"ints": {"key_playing_stage": 3}})",  // no format marker
      R"({"meander_settings": "1", "ints": {"key_playing_stage": 3}})",
      std::string("\x00\xff\xfe binary \x01", sizeof "\x00\xff\xfe binary \x01" - 1),
      // A section that is not an object: not a file this game wrote.
      R"({"meander_settings": 1, "ints": [["key_playing_stage", 3]]})",
      R"({"meander_settings": 1, "ints": {"key_playing_stage": 3}, "strings": "x"})",
      // Over the size limit, though well formed.
      R"({"meander_settings": 1, "strings": {"s": ")" + std::string(5u << 20u, 'x') + R"("}})",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text.substr(0, 100));
    TempDir d;
    {
      std::ofstream out(d.File("settings.json"), std::ios::binary);
      out << text;
    }
    logs.Clear();
    ASSERT_TRUE(SettingsStore::Open(d.path()));
    EXPECT_TRUE(SettingsStore::values().empty());
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
    auto aside = AsideFiles(d.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), text);
    // The store works on and writes a fresh file.
    SettingsStore::SetInt("key_playing_stage", 4);
    SettingsStore::Values reread;
    EXPECT_TRUE(SettingsStore::Parse(ReadAll(d.File("settings.json")), reread));
  }
}

// A saved game with progress in every section, and room for one more entry in `section`.
std::string StoreFileWith(const std::string& section, const std::string& entry) {
  auto extra = [&](const char* name) { return section == name ? ", " + entry : std::string(); };
  return R"({"meander_settings": 1,
 "ints": {"key_is_stage_cleared_1_1": 1, "key_is_stage_unlocked_1_2": 1)" +
         extra("ints") + R"(},
 "floats": {"MusicVolume": 0.25)" +
         extra("floats") + R"(},
 "strings": {"name": "Ann")" +
         extra("strings") + "}}\n";
}

void ExpectTheGoodEntries(const SettingsStore::Values& values) {
  const SettingsStore::Values good = {{"key_is_stage_cleared_1_1", 1},
                                      {"key_is_stage_unlocked_1_2", 1},
                                      {"MusicVolume", 0.25f},
                                      {"name", std::string("Ann")}};
  for (const auto& [key, value] : good) {
    auto it = values.find(key);
    ASSERT_NE(it, values.end()) << key << " was lost";
    EXPECT_EQ(it->second, value) << key;
  }
}

TEST_F(SettingsStoreTest, AFileWithSomeUnreadableEntriesKeepsTheRest) {
  struct Case {
    const char* section;
    const char* value;  // of the entry "Odd"
  };
  const Case cases[] = {
      {"ints", R"("3")"},          // a string among the ints
      {"ints", "1.5"},             // a fraction is no int
      {"ints", "2147483648"},      // past the int range
      {"ints", "-2147483649"},     //
      {"ints", "1e300"},           //
      {"ints", "true"},            //
      {"ints", "null"},            //
      {"ints", R"({"a": 1})"},     // a nested object
      {"ints", "[1, 2]"},          //
      {"floats", R"("0.5")"},      // a string among the floats
      {"floats", "1e300"},         // past the float range
      {"floats", "{}"},            //
      {"floats", "false"},         //
      {"strings", "3"},            // a number among the strings
      {"strings", R"(["a"])"},     //
      {"strings", R"({"s": 1})"},  //
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + ": " + c.value);
    TempDir d;
    const std::string text = StoreFileWith(c.section, std::string(R"("Odd": )") + c.value);
    std::ofstream(d.File("settings.json"), std::ios::binary) << text;
    logs.Clear();
    ASSERT_TRUE(SettingsStore::Open(d.path()));
    ExpectTheGoodEntries(SettingsStore::values());
    EXPECT_FALSE(SettingsStore::HasKey("Odd"));
    // The one entry is logged once, by key and section, as an error.
    int named = 0;
    for (const auto& line : logs.lines()) {
      if (line.text.find("\"Odd\"") == std::string::npos) continue;
      ++named;
      EXPECT_EQ(line.level, LogLevel::Error);
      EXPECT_NE(line.text.find(c.section), std::string::npos) << line.text;
    }
    EXPECT_EQ(named, 1);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1);
    // The original bytes are kept beside the store, and the store is clean again at once.
    auto aside = AsideFiles(d.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), text);
    SettingsStore::Values reread;
    std::vector<SettingsStore::Dropped> dropped;
    ASSERT_TRUE(SettingsStore::Parse(ReadAll(d.File("settings.json")), reread, &dropped));
    EXPECT_TRUE(dropped.empty());
    EXPECT_EQ(reread, SettingsStore::values());
    // So the next start loads it quietly and keeps no second copy.
    logs.Clear();
    ASSERT_TRUE(SettingsStore::Open(d.path()));
    ExpectTheGoodEntries(SettingsStore::values());
    EXPECT_TRUE(logs.lines().empty()) << logs.Texts().front();
    EXPECT_EQ(AsideFiles(d.path()).size(), 1u);
  }
}

TEST_F(SettingsStoreTest, EveryUnreadableEntryIsLoggedOnceAndTheFileIsCopiedOnce) {
  const std::string text = StoreFileWith("ints", R"("Odd": 1.5, "Odder": "2")");
  std::ofstream(dir.File("settings.json"), std::ios::binary) << text;
  ASSERT_TRUE(SettingsStore::Open(dir.path()));
  ExpectTheGoodEntries(SettingsStore::values());
  EXPECT_EQ(logs.Count(LogLevel::Error), 2);
  EXPECT_TRUE(logs.Contains("\"Odd\""));
  EXPECT_TRUE(logs.Contains("\"Odder\""));
  auto aside = AsideFiles(dir.path());
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_EQ(ReadAll(aside[0]), text);
}

TEST_F(SettingsStoreTest, NumbersThatReadAsTheirSectionsTypeAreKept) {
  struct Case {
    const char* section;
    const char* value;  // of the entry "Odd"
    SettingsStore::Value expected;
  };
  const Case cases[] = {
      {"ints", "1.0", 1},  // JSON has one kind of number: this is the whole number 1
      {"ints", "-2147483648", -2147483647 - 1},
      {"ints", "2147483647", 2147483647},
      {"floats", "3", 3.0f},  // a whole number is a float too
      {"floats", "-2", -2.0f},
      {"floats", "18446744073709551615", 18446744073709551615.0f},
      {"strings", R"("")", std::string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.section) + ": " + c.value);
    TempDir d;
    const std::string text = StoreFileWith(c.section, std::string(R"("Odd": )") + c.value);
    std::ofstream(d.File("settings.json"), std::ios::binary) << text;
    logs.Clear();
    ASSERT_TRUE(SettingsStore::Open(d.path()));
    ExpectTheGoodEntries(SettingsStore::values());
    auto it = SettingsStore::values().find("Odd");
    ASSERT_NE(it, SettingsStore::values().end());
    EXPECT_EQ(it->second, c.expected);
    EXPECT_TRUE(logs.lines().empty()) << logs.Texts().front();
    EXPECT_TRUE(AsideFiles(d.path()).empty());
    EXPECT_EQ(ReadAll(d.File("settings.json")), text);
  }
}

TEST_F(SettingsStoreTest, SerializedValuesParseBackExactly) {
  SettingsStore::Values v = {{"i", -2147483647 - 1}, {"f", 0.1f}, {"s", std::string("a\nb")}};
  SettingsStore::Values back;
  ASSERT_TRUE(SettingsStore::Parse(SettingsStore::Serialize(v), back));
  EXPECT_EQ(back, v);
}

TEST_F(SettingsStoreTest, AnUnusableDirectoryKeepsTheStoreInMemory) {
  std::string file = dir.File("plain-file");
  std::ofstream(file) << "x";
  EXPECT_FALSE(SettingsStore::Open(file + "/sub"));
  EXPECT_EQ(logs.Count(LogLevel::Error), 1);
  SettingsStore::SetInt("a", 1);
  EXPECT_EQ(SettingsStore::GetInt("a"), 1);
}

}  // namespace
}  // namespace meander::test
