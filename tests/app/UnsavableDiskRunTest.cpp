// A whole stage on a disk that takes no writes, through the meander executable: a full disk (a
// tiny tmpfs filled up) and a read-only one holding the player's store. The stage plays to its
// end as always, the player's progress of the run waits in memory, and the log says once that
// it cannot be saved, not once a write.

#include <fstream>

#include "platform/store/SettingsStore.h"
#include "support/OwnMount.h"
#include "support/RunMeander.h"

namespace meander::test {
namespace {

int Lines(const std::string& text, const std::string& fragment) {
  int n = 0;
  for (std::size_t p = text.find(fragment); p != std::string::npos; p = text.find(fragment, p + 1))
    ++n;
  return n;
}

TEST(UnsavableDiskRunTest, AFullDiskAndAReadOnlyDiskAreToldOnceInAWholeStage) {
  for (const bool readOnly : {false, true}) {
    SCOPED_TRACE(readOnly ? "read-only" : "full");
    TempDir out;
    const std::string data = out.File("data");
    std::filesystem::create_directories(data);
    OwnMount disk;
    disk.readOnly = readOnly;
    disk.prepare = [&] {
      if (readOnly) {
        std::ofstream(data + "/" + SettingsStore::kFileName)
            << SettingsStore::Serialize({{"key_is_stage_cleared_1_in_1", 1}});
        return;
      }
      std::ofstream filler(data + "/filler", std::ios::binary);
      const std::string block(1024, 'x');
      while (filler.write(block.data(), block.size()))
        ;
    };
    auto result = InOwnMount(data, disk, [&]() -> std::string {
      RunResult r =
          RunMeander("--headless --autopilot --level 1 --stage 2 --data-dir " + data, out);
      if (r.exitCode != 0) return "exit " + std::to_string(r.exitCode) + ": " + r.err;
      if (r.err.find("game over display: stage cleared") == std::string::npos) {
        return "the stage did not play to its end: " + r.err;
      }
      const int told = Lines(r.err, "progress cannot be saved");
      if (told != 1) return "told " + std::to_string(told) + " times:\n" + r.err;
      if (Lines(r.err, "error") != 1) return "other errors:\n" + r.err;
      return {};
    });
    if (!result) GTEST_SKIP() << "this machine lets no process mount a tmpfs";
    EXPECT_EQ(*result, "");
  }
}

}  // namespace
}  // namespace meander::test
