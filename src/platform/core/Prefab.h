#pragma once
// Templates: stored object trees from which scene objects are made. A template is a builder
// function registered by resource name (e.g. "RoadDesert1") with the position and rotation its
// root is stored with. A Prefab is a cheap reference to one, held in component fields.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"

namespace meander {

class GameObject;

/// Fills in a new root object: adds components and children and sets their fields. Handlers do
/// not run until the whole tree is built.
using TemplateBuilder = std::function<void(GameObject& root)>;

struct TemplateEntry {
  std::string name;
  TemplateBuilder build;
  Vec3 position{0.0f};
  Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
};

class Prefab {
 public:
  Prefab() = default;
  explicit Prefab(const TemplateEntry* entry) : entry_(entry) {}

  explicit operator bool() const { return entry_ != nullptr; }
  const std::string& name() const;
  Vec3 position() const { return entry_ ? entry_->position : Vec3(0.0f); }
  Quat rotation() const { return entry_ ? entry_->rotation : Quat(1.0f, 0.0f, 0.0f, 0.0f); }
  const TemplateEntry* entry() const { return entry_; }

  friend bool operator==(const Prefab& a, const Prefab& b) { return a.entry_ == b.entry_; }

 private:
  const TemplateEntry* entry_ = nullptr;
};

/// The templates a world knows, by resource name. Entries never move once registered.
class TemplateLibrary {
 public:
  void Register(std::string name, TemplateBuilder build, Vec3 position = Vec3(0.0f),
                Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));
  /// The template of that name, or an empty Prefab.
  Prefab Find(std::string_view name) const;
  bool Has(std::string_view name) const { return entries_.count(name) != 0; }
  std::size_t size() const { return entries_.size(); }
  /// Calls `visit` with every template, in name order (the window uploads their meshes early).
  template <class F>
  void ForEach(F&& visit) const {
    for (const auto& [name, entry] : entries_)
      visit(*entry);
  }

 private:
  std::map<std::string, std::unique_ptr<TemplateEntry>, std::less<>> entries_;
};

}  // namespace meander
