/*
 * Holds one process-wide JSON document and answers typed reads from it by dotted path. A getter
 * finds its node with Lookup, then passes it through Checked, which turns a wrong-typed node into
 * an absent one, so both cases end in the fallback. Replacing or clearing the document also
 * empties the set of reported paths, so a new file gets its own warnings.
 */
#include "platform/resources/Config.h"

#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/resources/JsonText.h"
#include "platform/resources/Resources.h"
#include "platform/system/Log.h"

namespace meander {

using nlohmann::json;

namespace {

// Starts as an empty object, so reads made before any load simply find nothing.
json& Doc() {
  static json doc = json::object();
  return doc;
}

// Paths already reported as holding the wrong type: each is reported once per loaded file.
std::set<std::string, std::less<>>& Reported() {
  static std::set<std::string, std::less<>> reported;
  return reported;
}

/// `v` when it is there; a value of the wrong type (`is` false) is reported and reads as absent.
const json* Checked(const json* v, bool is, std::string_view path, const char* kind) {
  if (!v || is) return v;
  if (Reported().insert(std::string(path)).second) {
    Log::Warning("configuration: " + std::string(path) + " is not " + kind + "; using the default");
  }
  return nullptr;
}

// Descends one object per dotted part: "links.wembrel" finds "links" in the root, then "wembrel"
// inside it. An empty path gives the root, and a key that itself contains a dot cannot be reached.
// The pointer leads into Doc(), so it must not be kept across a load or Clear.
const json* Lookup(std::string_view path) {
  const json* node = &Doc();
  while (!path.empty()) {
    auto dot = path.find('.');
    std::string_view part = path.substr(0, dot);
    if (!node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return node;
}

}  // namespace

bool Config::Load() {
  // Clearing first means a failed load leaves the defaults, not values from an earlier file.
  Clear();
  auto text = Resources::LoadText(kPath);
  if (!text) {
    // Why it could not be read is logged already.
    Log::Warning("configuration " + Resources::FilePath(kPath) +
                 " not loaded; using built-in defaults");
    return false;
  }
  if (!LoadFromText(*text)) {
    Log::Error("configuration file " + Resources::FilePath(kPath) +
               " is not a JSON object; using built-in defaults");
    return false;
  }
  return true;
}

bool Config::LoadFromText(std::string_view text) {
  json doc;
  // Parsing into a local keeps the current configuration when the text is refused.
  if (!JsonText::Parse(text, doc) || !doc.is_object()) return false;
  Doc() = std::move(doc);
  Reported().clear();
  return true;
}

void Config::Clear() {
  Doc() = json::object();
  Reported().clear();
}

std::string Config::GetString(std::string_view path, std::string_view fallback) {
  const json* v = Lookup(path);
  v = Checked(v, v && v->is_string(), path, "a string");
  return v ? v->get<std::string>() : std::string(fallback);
}

std::vector<std::string> Config::GetStringList(std::string_view path) {
  std::vector<std::string> out;
  const json* v = Lookup(path);
  v = Checked(v, v && v->is_array(), path, "a list");
  if (v) {
    for (const json& e : *v) {
      if (e.is_string()) out.push_back(e.get<std::string>());
    }
    // Called only for its warning: the result is ignored, and the strings already collected are
    // still returned.
    if (out.size() != v->size()) Checked(v, false, path, "a list of strings only");
  }
  return out;
}

double Config::GetNumber(std::string_view path, double fallback) {
  const json* v = Lookup(path);
  v = Checked(v, v && v->is_number(), path, "a number");
  if (!v) return fallback;
  double d = v->get<double>();
  return std::isfinite(d) ? d : fallback;
}

bool Config::GetBool(std::string_view path, bool fallback) {
  const json* v = Lookup(path);
  v = Checked(v, v && v->is_boolean(), path, "true or false");
  return v ? v->get<bool>() : fallback;
}

bool Config::Has(std::string_view path) {
  return Lookup(path) != nullptr;
}

}  // namespace meander
