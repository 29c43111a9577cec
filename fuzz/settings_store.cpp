// The settings store's file format, read as the store reads a file: whole when it is one, else
// line by line for what a damaged file still holds. Any file must parse or be refused, and
// whatever either reader takes must survive a write and a read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/store/SettingsStore.h"

namespace {

void ExpectRoundTrip(const meander::SettingsStore::Values& values) {
  // What parsed was valid JSON, so every key and string is valid UTF-8 and comes back exactly.
  meander::SettingsStore::Values again;
  if (!meander::SettingsStore::Parse(meander::SettingsStore::Serialize(values), again)) {
    std::abort();
  }
  if (again != values) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  meander::SettingsStore::Values values;
  if (meander::SettingsStore::Parse(text, values)) {
    ExpectRoundTrip(values);
    return 0;
  }
  std::vector<std::size_t> lost;
  if (meander::SettingsStore::ParseLines(text, values, &lost)) ExpectRoundTrip(values);
  return 0;
}
