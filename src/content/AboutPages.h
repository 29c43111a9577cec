#pragma once
// The about panel's pages: one shows at a time, the panel's arrows turn them, and the panel
// opens on its first page each time.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Handle.h"
#include "platform/ui/Text.h"

namespace meander {

class AboutPages : public Component {
 public:
  std::vector<Handle<GameObject>> pages;
  /// Reads "2 / 4".
  Handle<Text> pageLabel;
  Handle<GameObject> previous;
  Handle<GameObject> next;

  void OnEnable() override { Show(0); }
  void Next() { Show(current_ + 1); }
  void Previous() { Show(current_ - 1); }
  int current() const { return current_; }

 private:
  void Show(int page);

  int current_ = 0;
};

}  // namespace meander
