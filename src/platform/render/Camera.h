#pragma once
// A camera: where the window looks from. The scene's main camera is the first active, enabled
// camera marked `isMain`.
//
// Its view is made for the reference screen (450 x 975): `fieldOfView` is that screen's vertical
// field of view. A screen of another shape shows at least that view, as large as it fits into the
// screen's safe area, and fills the rest of the screen, notch and all, with more of the same
// perspective: a taller screen keeps the reference's horizontal field (more road ahead, more
// sky), a wider one its vertical field (more roadside, the road as wide as ever). What the game
// logic may rely on being in sight is the reference view, the same on every screen.

#include "platform/core/Component.h"
#include "platform/system/Screen.h"

namespace meander {

class Scene;

class Camera : public Component {
 public:
  /// The shape (width / height) of the reference screen the view is made for.
  static constexpr float kReferenceAspect =
      static_cast<float>(Screen::kDefaultWidth) / static_cast<float>(Screen::kDefaultHeight);

  /// Vertical field of view in degrees, on the reference screen.
  float fieldOfView = 60.0f;
  float nearClip = 0.3f;
  float farClip = 1500.0f;
  bool isMain = false;
  /// Where the reference view sits in a safe area taller than it, as a share of the height left
  /// over that goes below it: 0.5 centres it, 0 keeps its bottom edge on the safe area's (the
  /// extra height all shows above: the road ahead and the sky).
  float tallScreenAnchor = 0.5f;

  /// A view's edges as tangents at unit distance in front of the camera: x right, y up.
  struct View {
    float left = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float top = 0.0f;

    bool Contains(const View& o, float slack = 1e-5f) const {
      return o.left >= left - slack && o.right <= right + slack && o.bottom >= bottom - slack &&
             o.top <= top + slack;
    }
  };

  /// The reference view: what the camera shows on the reference screen, on every screen.
  View ReferenceView() const;
  /// What the camera shows on a screen of `width` x `height` pixels whose safe area is `safe`
  /// (pixels from the screen's bottom-left corner): the reference view fitted into `safe`, and
  /// the screen around it.
  View ViewFor(float width, float height, const ScreenRect& safe) const;

  /// The scene's main camera, or nullptr.
  static Camera* FindMain(Scene& scene);
};

}  // namespace meander
