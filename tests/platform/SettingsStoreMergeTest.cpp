// The settings store beside other writers and failing disks: every write merges with the file
// as it is (two processes never undo each other's changes, even writing at once), a host can
// have the file re-read, a linked store stays a link, a store path that is no file is never read
// nor replaced, and a disk that is full or read-only is told once each way while the progress
// waits in memory.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <thread>

#include "platform/store/SettingsStore.h"
#include "support/OwnMount.h"
#include "support/TestWorld.h"

namespace meander::test {
namespace {

namespace fs = std::filesystem;
using MergeKind = SettingsStore::MergeKind;
using Values = SettingsStore::Values;

// The merge rule of these tests, by the key's first word.
MergeKind TestRule(std::string_view key) {
  if (key.rfind("grow", 0) == 0) return MergeKind::kGrows;
  if (key.rfind("coins", 0) == 0) return MergeKind::kAdds;
  if (key.rfind("own", 0) == 0) return MergeKind::kOwn;
  return MergeKind::kLastWriter;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Values StoredIn(const std::string& file) {
  Values v;
  EXPECT_TRUE(SettingsStore::Parse(ReadAll(file), v)) << file;
  return v;
}

// Runs `body` in a process of its own (a second game on the same data directory) and waits for
// it; false when it failed or took longer than `seconds` (then it is killed).
bool InAnotherProcess(const std::function<void()>& body, double seconds = 20.0) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid < 0) return false;
  if (pid == 0) {
    body();
    _exit(0);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

class SettingsStoreMergeTest : public WorldTest {
 protected:
  SettingsStoreMergeTest() { SettingsStore::SetMergeRule(&TestRule); }
  ~SettingsStoreMergeTest() override {
    SettingsStore::OpenInMemory();
    SettingsStore::SetMergeRule(nullptr);
  }
  std::string StoreFile() const { return dir.File(SettingsStore::kFileName); }
  TempDir dir;
};

TEST_F(SettingsStoreMergeTest, AKeyBothWritersChangedMergesByItsKind) {
  using V = std::optional<SettingsStore::Value>;
  struct Case {
    const char* what;
    std::string key;
    V base, theirs, mine;
    V merged;
  };
  const Case cases[] = {
      {"a setting: the last writer's", "sound", 1, 0, 2, 2},
      {"a setting another writer set anew", "sound", std::nullopt, 0, 1, 1},
      {"progress: the larger, theirs", "grow_best", 50, 80, 60, 80},
      {"progress: the larger, mine", "grow_best", 50, 60, 80, 80},
      {"progress another writer gained, which this one wiped", "grow_cleared", 0, 1, std::nullopt,
       1},
      {"progress of another type: mine", "grow_best", 1, std::string("x"), 2, 2},
      {"coins: both earned", "coins", 100, 130, 150, 180},
      {"coins: they spent, I earned", "coins", 100, 70, 150, 120},
      {"coins: both spent all there was", "coins", 100, 20, 20, 0},
      {"coins: they earned, I wiped mine", "coins", 100, 150, std::nullopt, 50},
      {"coins: first earned by both", "coins", std::nullopt, 10, 5, 15},
      {"coins beyond the int range", "coins", 0, 2147483000, 2147483000, 2147483647},
      {"coins as floats", "coins_f", 1.0f, 2.5f, 3.0f, 4.5f},
      {"a hand-over: the file gets mine", "own_stage", 2, 5, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Values base, theirs, mine;
    if (c.base) base[c.key] = *c.base;
    if (c.theirs) theirs[c.key] = *c.theirs;
    if (c.mine) mine[c.key] = *c.mine;
    const Values merged = SettingsStore::MergeValues(base, theirs, mine, {c.key}, &TestRule);
    auto it = merged.find(c.key);
    if (!c.merged) {
      EXPECT_EQ(it, merged.end());
    } else {
      ASSERT_NE(it, merged.end());
      EXPECT_EQ(it->second, *c.merged);
    }
  }
}

TEST_F(SettingsStoreMergeTest, AKeyOnlyOneWriterChangedTakesThatOnesValueButProgressNeverFalls) {
  const Values base = {{"grow_a", 1}, {"grow_best", 80}, {"grow_wiped", 1},
                       {"sound", 1},  {"coins", 100},    {"own_stage", 2}};
  // Another writer changed the setting, spent coins, moved its stage and gained a stage; it had
  // not seen this one's "grow_a" nor its best of 80 (a tab that had not heard of that save).
  const Values theirs = {{"grow_best", 50}, {"grow_wiped", 1}, {"sound", 0},
                         {"coins", 40},     {"own_stage", 9},  {"grow_new", 1}};
  // This one wiped "grow_wiped" and set "grow_c"; nothing else.
  Values mine = base;
  mine.erase("grow_wiped");
  mine["grow_c"] = 1;
  const Values merged =
      SettingsStore::MergeValues(base, theirs, mine, {"grow_wiped", "grow_c"}, &TestRule);
  const Values expected = {{"grow_a", 1},    {"grow_best", 80}, {"sound", 0}, {"coins", 40},
                           {"own_stage", 9}, {"grow_new", 1},   {"grow_c", 1}};
  EXPECT_EQ(merged, expected);
}

TEST_F(SettingsStoreMergeTest, AProcessThatPausedNeverUndoesWhatAnotherSavedMeanwhile) {
  // A opens the store and plays on 1-2; B, on the same data directory, clears 1-1, spends coins
  // and turns the sound off; then A clears 1-2.
  ASSERT_TRUE(SettingsStore::Open(dir.path()));
  SettingsStore::SetInt("grow_unlocked_2", 1);
  SettingsStore::SetInt("coins", 100);
  SettingsStore::SetInt("own_playing_stage", 2);
  ASSERT_TRUE(InAnotherProcess([this] {
    SettingsStore::Open(dir.path());
    SettingsStore::SetInt("grow_cleared_1", 1);
    SettingsStore::SetInt("coins", SettingsStore::GetInt("coins") - 30);
    SettingsStore::SetInt("sound", 0);
    SettingsStore::SetInt("own_playing_stage", 1);
  }));
  SettingsStore::SetInt("grow_cleared_2", 1);
  SettingsStore::SetInt("coins", SettingsStore::GetInt("coins") + 50);

  const Values stored = StoredIn(StoreFile());
  const Values expected = {{"grow_unlocked_2", 1}, {"grow_cleared_1", 1}, {"grow_cleared_2", 1},
                           {"coins", 120},         {"sound", 0},          {"own_playing_stage", 1}};
  EXPECT_EQ(stored, expected);
  // This process took in the other's changes, but its own stage stayed its own.
  EXPECT_EQ(SettingsStore::GetInt("grow_cleared_1"), 1);
  EXPECT_EQ(SettingsStore::GetInt("sound", 1), 0);
  EXPECT_EQ(SettingsStore::GetInt("coins"), 120);
  EXPECT_EQ(SettingsStore::GetInt("own_playing_stage"), 2);
}

TEST_F(SettingsStoreMergeTest, TwoProcessesWritingAtOnceLoseNothing) {
  ASSERT_TRUE(SettingsStore::Open(dir.path()));
  constexpr int kWrites = 120;
  auto writer = [this](int id) {
    return [this, id] {
      SettingsStore::Open(dir.path());
      for (int i = 1; i <= kWrites; ++i) {
        SettingsStore::SetInt("k" + std::to_string(id) + "_" + std::to_string(i % 10), i);
        SettingsStore::SetInt("coins", SettingsStore::GetInt("coins") + 1);
        SettingsStore::SetInt("grow_best", std::max(SettingsStore::GetInt("grow_best"), i * id));
      }
    };
  };
  std::fflush(nullptr);
  pid_t pids[2];
  for (int id = 1; id <= 2; ++id) {
    pids[id - 1] = fork();
    ASSERT_GE(pids[id - 1], 0);
    if (pids[id - 1] == 0) {
      writer(id)();
      _exit(0);
    }
  }
  for (pid_t pid : pids) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const Values stored = StoredIn(StoreFile());
  auto at = [&stored](const std::string& key) {
    auto it = stored.find(key);
    return it == stored.end() ? -1 : std::get<int>(it->second);
  };
  EXPECT_EQ(at("coins"), 2 * kWrites) << "a coin earned by one process was lost";
  EXPECT_EQ(at("grow_best"), 2 * kWrites);
  for (int id = 1; id <= 2; ++id) {
    for (int k = 0; k < 10; ++k) {
      const int last = kWrites - (kWrites - k) % 10;
      EXPECT_EQ(at("k" + std::to_string(id) + "_" + std::to_string(k)), last);
    }
  }
}

TEST_F(SettingsStoreMergeTest, AReloadTakesInWhatAnotherWriterSavedAndSaysWhichKeysChanged) {
  ASSERT_TRUE(SettingsStore::Open(dir.path()));
  SettingsStore::SetInt("grow_cleared_1", 1);
  SettingsStore::SetInt("own_playing_stage", 2);
  ASSERT_TRUE(InAnotherProcess([this] {
    SettingsStore::Open(dir.path());
    SettingsStore::SetInt("grow_cleared_2", 1);
    SettingsStore::SetInt("sound", 0);
    SettingsStore::SetInt("own_playing_stage", 7);
  }));
  std::vector<std::string> changed = SettingsStore::Reload();
  std::sort(changed.begin(), changed.end());
  EXPECT_EQ(changed, (std::vector<std::string>{"grow_cleared_2", "sound"}));
  EXPECT_EQ(SettingsStore::GetInt("grow_cleared_2"), 1);
  EXPECT_EQ(SettingsStore::GetInt("own_playing_stage"), 2);
  // Nothing new: nothing changed.
  EXPECT_TRUE(SettingsStore::Reload().empty());
}

TEST_F(SettingsStoreMergeTest, ALinkedStoreKeepsItsLinkAndIsWrittenThroughToItsTarget) {
  const std::string elsewhere = dir.File("synced");
  fs::create_directories(elsewhere);
  const std::string data = dir.File("data");
  fs::create_directories(data);
  struct Case {
    const char* what;
    std::string link;  // what settings.json points to
    bool targetExists;
  };
  const Case cases[] = {
      {"an absolute link", elsewhere + "/store.json", true},
      {"a relative link", "../synced/store.json", true},
      {"a link to a file not made yet", elsewhere + "/new.json", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string link = data + "/" + SettingsStore::kFileName;
    fs::remove(link);
    const std::string target =
        (fs::path(c.link).is_absolute() ? fs::path(c.link) : fs::path(data) / c.link)
            .lexically_normal()
            .string();
    fs::remove(target);
    if (c.targetExists) std::ofstream(target) << SettingsStore::Serialize({{"grow_a", 1}});
    fs::create_symlink(c.link, link);

    ASSERT_TRUE(SettingsStore::Open(data));
    EXPECT_EQ(SettingsStore::GetInt("grow_a"), c.targetExists ? 1 : 0);
    SettingsStore::SetInt("grow_b", 1);
    SettingsStore::SetInt("grow_c", 1);
    EXPECT_TRUE(fs::is_symlink(link)) << "the link was replaced by a file";
    EXPECT_EQ(fs::read_symlink(link).string(), c.link);
    const Values stored = StoredIn(target);
    EXPECT_EQ(stored.count("grow_b") + stored.count("grow_c"), 2u);
    EXPECT_EQ(stored.count("grow_a"), c.targetExists ? 1u : 0u);
    // The backup and the write's own files live beside the target.
    EXPECT_TRUE(fs::exists(target + ".bak"));
    EXPECT_FALSE(fs::exists(data + "/settings.json.bak"));
  }
}

TEST_F(SettingsStoreMergeTest, AStorePathThatIsNoFileIsNeitherReadNorReplaced) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Case cases[] = {
      {"a FIFO", [](const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); }},
      {"a link to a FIFO",
       [](const std::string& p) {
         ASSERT_EQ(mkfifo((p + ".fifo").c_str(), 0644), 0);
         fs::create_symlink(p + ".fifo", p);
       }},
      {"a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }},
      {"a directory", [](const std::string& p) { fs::create_directories(p + "/x"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir d;
    const std::string store = d.File(SettingsStore::kFileName);
    c.make(store);
    // A FIFO read would wait for a writer for ever: first make sure it does not, elsewhere.
    ASSERT_TRUE(InAnotherProcess([&d] { SettingsStore::Open(d.path()); }, 10.0))
        << "opening the store hung";
    logs.Clear();
    ASSERT_TRUE(SettingsStore::Open(d.path()));
    EXPECT_FALSE(SettingsStore::CanSave());
    SettingsStore::SetInt("grow_a", 1);
    SettingsStore::SetInt("grow_b", 1);
    EXPECT_EQ(SettingsStore::GetInt("grow_b"), 1);
    EXPECT_EQ(logs.Count(LogLevel::Error), 1) << logs.Texts().front();
    // Still what it was, and nothing was moved aside.
    struct stat st {};
    ASSERT_EQ(stat(store.c_str(), &st), 0);
    EXPECT_FALSE(S_ISREG(st.st_mode));
    for (const auto& e : fs::directory_iterator(d.path()))
      EXPECT_EQ(e.path().string().find(".corrupt-"), std::string::npos) << e.path();
    // Once it is a file again, the next try saves what waited.
    fs::remove_all(store);
    SettingsStore::SetInt("grow_c", 1);
    EXPECT_TRUE(SettingsStore::CanSave());
    EXPECT_EQ(StoredIn(store).size(), 3u);
  }
}

// Writes past `bytes` into any file fail (EFBIG) while it is held, as on a disk that is full.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &old_);
    oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit lim = old_;
    lim.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lim);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &old_);
    signal(SIGXFSZ, oldHandler_);
  }

 private:
  rlimit old_{};
  void (*oldHandler_)(int) = nullptr;
};

TEST_F(SettingsStoreMergeTest, ADiskThatTakesNoWritesIsToldOnceAndTheProgressWaitsInMemory) {
  ASSERT_TRUE(SettingsStore::Open(dir.path()));
  SettingsStore::SetInt("grow_a", 1);
  const std::string before = ReadAll(StoreFile());
  logs.Clear();
  {
    FileSizeLimit full(16);
    for (int i = 0; i < 20; ++i)
      SettingsStore::SetInt("grow_b", i);
    EXPECT_FALSE(SettingsStore::CanSave());
  }
  EXPECT_EQ(SettingsStore::GetInt("grow_b"), 19);
  EXPECT_EQ(ReadAll(StoreFile()), before) << "a failed write touched the file";
  ASSERT_EQ(logs.lines().size(), 1u) << "one line, not one a write";
  EXPECT_EQ(logs.lines()[0].level, LogLevel::Error);
  EXPECT_NE(logs.lines()[0].text.find("cannot be saved"), std::string::npos);

  // The disk takes writes again: the retry saves what waited, and says so once.
  std::this_thread::sleep_for(std::chrono::duration<double>(SettingsStore::kRetrySeconds + 0.1));
  SettingsStore::RetryIfDue();
  EXPECT_TRUE(SettingsStore::CanSave());
  EXPECT_EQ(std::get<int>(StoredIn(StoreFile()).at("grow_b")), 19);
  ASSERT_EQ(logs.lines().size(), 2u);
  EXPECT_EQ(logs.lines()[1].level, LogLevel::Info);
  EXPECT_NE(logs.lines()[1].text.find("saved again"), std::string::npos);
  SettingsStore::RetryIfDue();
  SettingsStore::SetInt("grow_c", 1);
  EXPECT_EQ(logs.lines().size(), 2u);
}

TEST_F(SettingsStoreMergeTest, ADamagedFileThatCannotBeMendedYetIsToldOnceNotAtEveryTry) {
  // A store that lost a line, on a disk with no room to keep it aside.
  std::string text = SettingsStore::Serialize({{"grow_a", 1}, {"grow_b", 1}, {"grow_c", 1}});
  text.replace(text.find("\"grow_b\""), 1, "#");
  std::ofstream(StoreFile(), std::ios::binary) << text;
  {
    FileSizeLimit full(16);
    ASSERT_TRUE(SettingsStore::Open(dir.path()));
    for (int i = 0; i < 10; ++i)
      SettingsStore::SetInt("grow_d", i);
    EXPECT_FALSE(SettingsStore::CanSave());
  }
  EXPECT_EQ(SettingsStore::GetInt("grow_a"), 1);
  EXPECT_EQ(SettingsStore::GetInt("grow_c"), 1);
  // The damage, the copy that could not be made, the saving that stopped: once each.
  EXPECT_EQ(logs.Count(LogLevel::Error), 3) << ::testing::PrintToString(logs.Texts());
  EXPECT_EQ(ReadAll(StoreFile()), text) << "the damaged file was not kept as it was";

  SettingsStore::SetInt("grow_e", 1);
  EXPECT_TRUE(SettingsStore::CanSave());
  EXPECT_EQ(logs.Count(LogLevel::Error), 3);
  const Values stored = StoredIn(StoreFile());
  EXPECT_EQ(stored.count("grow_a") + stored.count("grow_c") + stored.count("grow_d") +
                stored.count("grow_e"),
            4u);
  int aside = 0;
  for (const auto& e : fs::directory_iterator(dir.path()))
    aside += e.path().string().find(".corrupt-") != std::string::npos ? 1 : 0;
  EXPECT_EQ(aside, 1);
}

TEST_F(SettingsStoreMergeTest, AFullDiskAndAReadOnlyDiskAreToldOnce) {
  const std::string mountDir = dir.File("disk");
  fs::create_directories(mountDir);
  const std::string store = mountDir + "/" + SettingsStore::kFileName;

  // A tmpfs of 64 KiB, filled up after the first write.
  auto full = InOwnMount(mountDir, {}, [&]() -> std::string {
    logs.Clear();
    SettingsStore::Open(mountDir);
    SettingsStore::SetInt("grow_a", 1);
    {
      std::ofstream filler(mountDir + "/filler", std::ios::binary);
      const std::string block(4096, 'x');
      while (filler.write(block.data(), block.size()))
        ;
    }
    for (int i = 0; i < 10; ++i)
      SettingsStore::SetInt("grow_b", i);
    if (SettingsStore::CanSave()) return "a full disk was taken for one that saves";
    if (logs.Count(LogLevel::Error) != 1)
      return "logged " + std::to_string(logs.Count(LogLevel::Error)) + " errors";
    if (!logs.Contains("No space left on device")) return "the log does not say why";
    fs::remove(mountDir + "/filler");
    SettingsStore::SetInt("grow_c", 1);
    if (!SettingsStore::CanSave()) return "saving did not come back";
    Values stored;
    if (!SettingsStore::Parse(ReadAll(store), stored) || stored.size() != 3) {
      return "the progress that waited was not saved";
    }
    return {};
  });
  if (!full) GTEST_SKIP() << "this machine lets no process mount a tmpfs";
  EXPECT_EQ(*full, "");

  // A read-only disk holding a store: it loads, and the player is told at once.
  OwnMount readOnly;
  readOnly.readOnly = true;
  readOnly.prepare = [&] { std::ofstream(store) << SettingsStore::Serialize({{"grow_a", 1}}); };
  auto ro = InOwnMount(mountDir, readOnly, [&]() -> std::string {
    logs.Clear();
    SettingsStore::Open(mountDir);
    if (SettingsStore::GetInt("grow_a") != 1) return "the store did not load";
    if (SettingsStore::CanSave()) return "a read-only disk was taken for one that saves";
    for (int i = 0; i < 10; ++i)
      SettingsStore::SetInt("grow_b", i);
    if (SettingsStore::GetInt("grow_b") != 9) return "the progress was not kept in memory";
    if (logs.lines().size() != 1) return "logged " + std::to_string(logs.lines().size()) + " lines";
    if (!logs.Contains("Read-only file system")) return "the log does not say why";
    return {};
  });
  ASSERT_TRUE(ro.has_value());
  EXPECT_EQ(*ro, "");
}

}  // namespace
}  // namespace meander::test
