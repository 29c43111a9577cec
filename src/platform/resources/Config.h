#pragma once
// The game's configuration file ("data/config.json" in the content directory): links, ad unit
// and test-device identifiers and other settings that must not be built into the code.
// Values are looked up by dotted path ("links.wembrel"); a missing or wrong-typed value reads as
// the caller's default (a wrong-typed one is logged, once per path).

#include <string>
#include <string_view>
#include <vector>

namespace meander {

class Config {
 public:
  static constexpr const char* kPath = "data/config";

  /// Loads the configuration; a missing or malformed file leaves every value at its default
  /// (logged). Returns whether a file was read.
  static bool Load();
  /// Replaces the configuration with `json` (tests); false when it is not a JSON object.
  static bool LoadFromText(std::string_view json);
  static void Clear();

  static std::string GetString(std::string_view path, std::string_view fallback = "");
  static std::vector<std::string> GetStringList(std::string_view path);
  static double GetNumber(std::string_view path, double fallback = 0.0);
  static bool GetBool(std::string_view path, bool fallback = false);
  static bool Has(std::string_view path);
};

}  // namespace meander
