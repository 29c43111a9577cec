#pragma once
// The small line that tells the player their progress cannot be saved right now (a full or
// read-only disk, a browser that refuses its storage): up while the settings store says so, gone
// as soon as a save works again. It sits on the title and on the end panels, where a player
// looks after gaining something; the log has the reason, the player only needs to know.

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace meander {

class GameObject;
class Scene;
struct ElementSpec;

class SavingNotice : public Component {
 public:
  static constexpr const char* kText = "Progress can't be saved right now";

  /// The plate with the text, shown and hidden.
  Handle<GameObject> line;

  void OnEnable() override { Show(); }
  void Update() override { Show(); }

  /// Adds the notice under `parent`: a dark plate ("textCannotSave") at `spec` with the text at
  /// `fontSize`, hidden while saving works.
  static SavingNotice* Build(Scene& scene, GameObject* parent, const ElementSpec& spec,
                             int fontSize);

 private:
  void Show();
};

}  // namespace meander
