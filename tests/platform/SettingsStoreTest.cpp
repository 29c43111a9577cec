// The settings store: typed values with defaults, persistence across processes, survival of a
// SIGKILL in the middle of writes, and corrupt files kept aside.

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
      R"({"ints": {"key_playing_stage": 3}})",                           // no format marker
      R"({"meander_settings": 1, "ints": {"key_playing_stage": "3"}})",  // wrong type
      R"({"meander_settings": 1, "floats": {"f": 1e300}})",
      std::string("\x00\xff\xfe binary \x01", sizeof "\x00\xff\xfe binary \x01" - 1),
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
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
