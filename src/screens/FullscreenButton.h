#pragma once
// The switch into full screen and back, on the title's top page and in the pause panel. It shows
// only where the host offers full screen (a browser that has it, on a page that is not already
// an app on a screen of its own: platform/system/Host.h), with the face of where a tap goes. A
// tap clicks and asks the host within the tap's own frame, as a browser wants it.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Handle.h"

namespace meander {

class GameObject;
class Scene;
class SoundManager;
struct ElementSpec;

class FullscreenButton : public Component {
 public:
  /// The face shown while the game is not in full screen (a tap goes into it), and the other.
  Handle<GameObject> enterFace;
  Handle<GameObject> leaveFace;
  /// The object holding the scene's SoundManager, for the click.
  Handle<GameObject> soundManagerObject;

  /// Hides the button where full screen is not offered, else shows the face for now.
  void Start() override;
  /// The face follows the screen: the browser also leaves full screen by itself (Back, Esc).
  void Update() override;
  /// The button's tap.
  void OnClick();

  /// A round button of both faces named `name`, at `spec` under `parent`, with its
  /// FullscreenButton bound to its tap.
  static FullscreenButton* Build(Scene& scene, const std::string& name, GameObject* parent,
                                 const ElementSpec& spec, GameObject* soundManagerObject);

 private:
  void ShowFace(bool fullscreen);
  bool shownFullscreen_ = false;
  bool faceKnown_ = false;
};

}  // namespace meander
