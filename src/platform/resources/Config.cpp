#include "platform/resources/Config.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/resources/JsonText.h"
#include "platform/resources/Resources.h"
#include "platform/system/Log.h"

namespace meander {

using nlohmann::json;

namespace {

json& Doc() {
  static json doc = json::object();
  return doc;
}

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
  Clear();
  auto text = Resources::LoadText(kPath);
  if (!text) {
    Log::Warning("no configuration file; using built-in defaults");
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
  if (!JsonText::Parse(text, doc) || !doc.is_object()) return false;
  Doc() = std::move(doc);
  return true;
}

void Config::Clear() {
  Doc() = json::object();
}

std::string Config::GetString(std::string_view path, std::string_view fallback) {
  const json* v = Lookup(path);
  return v && v->is_string() ? v->get<std::string>() : std::string(fallback);
}

std::vector<std::string> Config::GetStringList(std::string_view path) {
  std::vector<std::string> out;
  const json* v = Lookup(path);
  if (v && v->is_array()) {
    for (const json& e : *v) {
      if (e.is_string()) out.push_back(e.get<std::string>());
    }
  }
  return out;
}

double Config::GetNumber(std::string_view path, double fallback) {
  const json* v = Lookup(path);
  if (!v || !v->is_number()) return fallback;
  double d = v->get<double>();
  return std::isfinite(d) ? d : fallback;
}

bool Config::GetBool(std::string_view path, bool fallback) {
  const json* v = Lookup(path);
  return v && v->is_boolean() ? v->get<bool>() : fallback;
}

bool Config::Has(std::string_view path) {
  return Lookup(path) != nullptr;
}

}  // namespace meander
