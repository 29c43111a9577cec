// The settings store's file format: any file must parse or be refused, and whatever parses must
// survive a write and a read unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/store/SettingsStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  meander::SettingsStore::Values values;
  if (!meander::SettingsStore::Parse(text, values)) return 0;
  // What parsed was valid JSON, so every key and string is valid UTF-8 and comes back exactly.
  meander::SettingsStore::Values again;
  if (!meander::SettingsStore::Parse(meander::SettingsStore::Serialize(values), again)) {
    std::abort();
  }
  if (again != values) std::abort();
  return 0;
}
