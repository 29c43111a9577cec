#pragma once
// Parsing JSON text from files the game does not control: never throws, bounds the nesting
// depth, and reads fields of a record leniently (a missing or wrong-typed field keeps its
// default) so that content faults never stop the game.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace meander {

class JsonText {
 public:
  /// Deepest nesting accepted; deeper text is malformed.
  static constexpr int kMaxDepth = 64;

  /// Parses `text` into `out`; false (out untouched) for malformed or too deeply nested text.
  static bool Parse(std::string_view text, nlohmann::json& out);

  /// The integer field `key` of `object`, or `fallback` when missing, not a whole number or out
  /// of the int range.
  static int Int(const nlohmann::json& object, std::string_view key, int fallback = 0);
  static float Float(const nlohmann::json& object, std::string_view key, float fallback = 0.0f);
  static bool Bool(const nlohmann::json& object, std::string_view key, bool fallback = false);
  static std::string String(const nlohmann::json& object, std::string_view key,
                            std::string_view fallback = "");
  /// The array field `key`, or nullptr when missing or not an array.
  static const nlohmann::json* Array(const nlohmann::json& object, std::string_view key);
  static const nlohmann::json* Object(const nlohmann::json& object, std::string_view key);
  /// The strings of the array field `key`; non-string entries are skipped.
  static std::vector<std::string> StringList(const nlohmann::json& object, std::string_view key);
};

}  // namespace meander
