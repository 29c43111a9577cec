#include "content/TutorialLook.h"

#include "platform/ui/Image.h"

namespace meander {

namespace {
const Color kPlain{1.0f, 1.0f, 1.0f, 1.0f};
// Greyed towards the panel's paper, so the green of the wide button stands alone.
const Color kMuted{0.78f, 0.8f, 0.82f, 1.0f};
}  // namespace

void TutorialLook::OnEnable() {
  Apply(true);
}

void TutorialLook::OnDisable() {
  Apply(false);
}

void TutorialLook::Apply(bool tutorial) {
  if (heading) heading->text = tutorial ? kTutorialHeading : kPausedHeading;
  if (!resume) return;
  resume->transform().SetLocalScale(Vec3(tutorial ? kResumeScale : 1.0f));
  if (auto* image = resume->GetComponent<Image>()) image->color = tutorial ? kMuted : kPlain;
}

}  // namespace meander
