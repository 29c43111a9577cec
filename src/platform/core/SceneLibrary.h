#pragma once
// The scenes a world can load, each a builder function registered by name ("Top", "Desert", ...).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace meander {

class Scene;

/// Creates the objects of a scene; Awake and OnEnable run after it returns.
using SceneBuilder = std::function<void(Scene& scene)>;

class SceneLibrary {
 public:
  void Register(std::string name, SceneBuilder build) {
    builders_[std::move(name)] = std::move(build);
  }
  /// The builder of that name, or nullptr.
  const SceneBuilder* Find(std::string_view name) const {
    auto it = builders_.find(name);
    return it == builders_.end() ? nullptr : &it->second;
  }
  bool Has(std::string_view name) const { return builders_.count(name) != 0; }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& [name, b] : builders_)
      out.push_back(name);
    return out;
  }

 private:
  std::map<std::string, SceneBuilder, std::less<>> builders_;
};

}  // namespace meander
