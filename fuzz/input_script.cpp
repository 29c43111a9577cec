// Scripted input: any file parses or is refused with a message, and a parsed script applies.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/input/Input.h"
#include "platform/input/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  auto script = meander::InputScript::Parse(text, error);
  if (!script) {
    if (error.empty()) std::abort();
    return 0;
  }
  meander::Input input;
  for (std::int64_t frame = 0; frame < 64; ++frame) {
    script->Apply(frame, input);
    input.BeginFrame(1.0f / 60.0f);
  }
  return 0;
}
