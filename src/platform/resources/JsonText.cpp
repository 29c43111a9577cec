/*
 * Parses JSON without exceptions and reads single fields with a fallback. Parse scans the nesting
 * depth first and hands the text to the parser only if that passes. The readers all go through
 * Field, which gives null for a missing key or a non-object, and then check the type before
 * converting, since a mismatched get would throw.
 */
#include "platform/resources/JsonText.h"

#include <cmath>
#include <limits>

namespace meander {

using nlohmann::json;

namespace {

// Rejects nesting beyond the limit before the parser builds anything.
bool DepthWithin(std::string_view text, int limit) {
  // Brackets inside strings do not count, and the escape flag keeps \" from ending a string. With
  // a limit of 64, the 65th open bracket fails. Unbalanced text can pass here and is left for the
  // parser to reject.
  int depth = 0;
  bool inString = false;
  bool escape = false;
  for (char c : text) {
    if (inString) {
      if (escape) {
        escape = false;
      } else if (c == '\\') {
        escape = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > limit) return false;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return true;
}

// The result points into `object`, so it lasts only as long as that value stays alive and
// unchanged; Array and Object pass the same pointer on.
const json* Field(const json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

}  // namespace

bool JsonText::Parse(std::string_view text, json& out) {
  if (!DepthWithin(text, kMaxDepth)) return false;
  // With exceptions off, a syntax error comes back as a discarded value, which must be caught
  // before `out` is assigned.
  json parsed = json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) return false;
  out = std::move(parsed);
  return true;
}

int JsonText::Int(const json& object, std::string_view key, int fallback) {
  const json* v = Field(object, key);
  if (!v) return fallback;
  if (v->is_number_integer()) {
    // Unsigned values need their own comparison: read as signed, 18446744073709551615 would become
    // -1 and pass the range test below.
    if (v->is_number_unsigned()) {
      auto u = v->get<std::uint64_t>();
      return u <= static_cast<std::uint64_t>(std::numeric_limits<int>::max()) ? static_cast<int>(u)
                                                                              : fallback;
    }
    auto n = v->get<std::int64_t>();
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return fallback;
    return static_cast<int>(n);
  }
  if (v->is_number_float()) {
    double d = v->get<double>();
    // 3.0 is accepted as 3, while 1.5 gives the fallback. The range is tested before the cast
    // because converting an out-of-range double to int is undefined.
    if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
        d > std::numeric_limits<int>::max()) {
      return fallback;
    }
    return static_cast<int>(d);
  }
  return fallback;
}

float JsonText::Float(const json& object, std::string_view key, float fallback) {
  const json* v = Field(object, key);
  if (!v || !v->is_number()) return fallback;
  double d = v->get<double>();
  // The limit is tested while the value is still a double: 1e39 is finite here but too big for a
  // float.
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) return fallback;
  return static_cast<float>(d);
}

bool JsonText::Bool(const json& object, std::string_view key, bool fallback) {
  const json* v = Field(object, key);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

std::string JsonText::String(const json& object, std::string_view key, std::string_view fallback) {
  const json* v = Field(object, key);
  return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

const json* JsonText::Array(const json& object, std::string_view key) {
  const json* v = Field(object, key);
  return v && v->is_array() ? v : nullptr;
}

const json* JsonText::Object(const json& object, std::string_view key) {
  const json* v = Field(object, key);
  return v && v->is_object() ? v : nullptr;
}

std::vector<std::string> JsonText::StringList(const json& object, std::string_view key) {
  std::vector<std::string> out;
  if (const json* a = Array(object, key)) {
    for (const json& e : *a) {
      if (e.is_string()) out.push_back(e.get<std::string>());
    }
  }
  return out;
}

}  // namespace meander
