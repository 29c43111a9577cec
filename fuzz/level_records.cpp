// Level and comment files onto their records: any bytes must read as a record or as absent, and
// every stage a level keeps is one that can be played (its refused ones each said why).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/Log.h"
#include "state/StageData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meander::Log::SetStderrLevel(meander::LogLevel::Error);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // With the type report, as the game's loaders read them.
  std::string problems;
  std::vector<std::string> refused;
  if (auto level = meander::StageData::ParseLevel(text, &problems, &refused)) {
    for (int stage = 0; stage <= 17; ++stage)
      meander::StageData::FindStage(*level, stage);
    for (const meander::Stage& s : level->stages) {
      if (s.goal <= 0 || s.mobcar < 0 || s.mobcar > meander::StageData::MobCarsBefore(s.goal)) {
        std::abort();
      }
    }
    for (const std::string& line : refused) {
      if (line.rfind("stage ", 0) != 0) std::abort();
    }
  }
  if (auto comments = meander::StageData::ParseComments(text, &problems)) {
    meander::StageData::RandomComment(comments->comments);
  }
  return 0;
}
