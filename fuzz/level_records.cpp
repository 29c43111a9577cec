// Level and comment files onto their records: any bytes must read as a record or as absent.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/system/Log.h"
#include "state/StageData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  meander::Log::SetStderrLevel(meander::LogLevel::Error);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  // With the type report, as the game's loaders read them.
  std::string problems;
  if (auto level = meander::StageData::ParseLevel(text, &problems)) {
    for (int stage = 0; stage <= 17; ++stage)
      meander::StageData::FindStage(*level, stage);
  }
  if (auto comments = meander::StageData::ParseComments(text, &problems)) {
    meander::StageData::RandomComment(comments->comments);
  }
  return 0;
}
