// The configuration file: any text loads or is refused, and lookups never fail.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/resources/Config.h"
#include "platform/system/Log.h"
#include "state/Consts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Wrong-typed values are warned about; the fuzzer only wants crashes.
  meander::Log::SetStderrLevel(meander::LogLevel::Error);
  std::string_view text(reinterpret_cast<const char*>(data), size);
  meander::Config::Clear();
  if (meander::Config::LoadFromText(text)) {
    meander::Consts::ApplySettings();
    meander::Config::GetStringList("ads.testDevices");
    meander::Config::GetNumber("ads.loadLatency");
    meander::Config::GetBool("developer.keys");
    meander::Config::GetString("links");
  }
  return 0;
}
