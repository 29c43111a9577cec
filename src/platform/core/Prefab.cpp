/*
 * Registers templates by name and looks them up as Prefabs, which point straight at the library's
 * entries and so must not outlive it.
 */
#include "platform/core/Prefab.h"

namespace meander {

const std::string& Prefab::name() const {
  // Static because a reference is returned, which must stay valid for an empty Prefab too.
  static const std::string kEmpty;
  return entry_ ? entry_->name : kEmpty;
}

void TemplateLibrary::Register(std::string name, TemplateBuilder build, Vec3 position,
                               Quat rotation) {
  auto entry = std::make_unique<TemplateEntry>();
  // Copied, not moved: the name is still needed as the map key below.
  entry->name = name;
  entry->build = std::move(build);
  entry->position = position;
  entry->rotation = rotation;
  auto it = entries_.find(name);
  if (it != entries_.end()) {
    // Replace in place so Prefabs already handed out see the new builder.
    *it->second = std::move(*entry);
  } else {
    entries_.emplace(std::move(name), std::move(entry));
  }
}

Prefab TemplateLibrary::Find(std::string_view name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? Prefab() : Prefab(it->second.get());
}

}  // namespace meander
