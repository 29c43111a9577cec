/*
 * Build stacks two pictures over a transparent button, and ShowFace keeps one of them visible. The
 * host's full-screen state is read again at every update, so a tap only asks the host for the
 * switch and the picture changes once the host reports it.
 */
#include "screens/FullscreenButton.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/system/Host.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuilder.h"
#include "screens/SoundManager.h"

namespace meander {

void FullscreenButton::Start() {
  if (!Host::FullscreenOffered()) {
    gameObject().SetActive(false);
    return;
  }
  ShowFace(Host::IsFullscreen());
}

void FullscreenButton::Update() {
  ShowFace(Host::IsFullscreen());
}

void FullscreenButton::ShowFace(bool fullscreen) {
  // Without faceKnown_, a first call with false would match the initial shownFullscreen_ and
  // return before either face had been set.
  if (faceKnown_ && fullscreen == shownFullscreen_) return;
  faceKnown_ = true;
  shownFullscreen_ = fullscreen;
  if (enterFace) enterFace->SetActive(!fullscreen);
  if (leaveFace) leaveFace->SetActive(fullscreen);
}

void FullscreenButton::OnClick() {
  if (soundManagerObject) {
    if (auto* sound = soundManagerObject->GetComponent<SoundManager>()) sound->PlayBtnClickSE();
  }
  Host::ToggleFullscreen();
}

FullscreenButton* FullscreenButton::Build(Scene& scene, const std::string& name, GameObject* parent,
                                          const ElementSpec& spec, GameObject* soundManagerObject) {
  // One button with two faces over a clear hit area, as the title's sound button.
  Button* button = UiBuilder::PictureButton(scene, name, parent, spec, "");
  button->GetComponent<Image>()->color = Color(1.0f, 1.0f, 1.0f, 0.0f);
  const ElementSpec face = ElementSpec::At(0, 0, spec.size.x, spec.size.y);
  auto* fullscreen = button->gameObject().AddComponent<FullscreenButton>();
  fullscreen->enterFace =
      &UiBuilder::Picture(scene, name + "Enter", &button->gameObject(), face, "btn_fullscreen")
           ->gameObject();
  fullscreen->leaveFace =
      &UiBuilder::Picture(scene, name + "Leave", &button->gameObject(), face, "btn_fullscreen_exit")
           ->gameObject();
  // Matches the state outside full screen until the first ShowFace call sets both faces.
  fullscreen->leaveFace->SetActive(false);
  fullscreen->soundManagerObject = soundManagerObject;
  // The tap callback captures a handle and tests it, so a tap that outlives this component does
  // nothing.
  Handle<FullscreenButton> handle = fullscreen;
  button->onClick.Add([handle] {
    if (handle) handle->OnClick();
  });
  return fullscreen;
}

}  // namespace meander
