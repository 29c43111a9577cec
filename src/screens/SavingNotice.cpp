/*
 * Shows or hides a warning plate by asking the settings store on enable and at every update, so no
 * save has to report its failure or recovery here.
 */
#include "screens/SavingNotice.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiBuilder.h"

namespace meander {

namespace {
const Color kPlate{0.07f, 0.09f, 0.14f, 0.8f};
const Color kLetters{1.0f, 0.93f, 0.62f, 1.0f};
}  // namespace

void SavingNotice::Show() {
  const bool show = !SettingsStore::CanSave();
  // Comparing with activeSelf first means SetActive is called only on a change.
  if (line && line->activeSelf() != show) line->SetActive(show);
}

SavingNotice* SavingNotice::Build(Scene& scene, GameObject* parent, const ElementSpec& spec,
                                  int fontSize) {
  GameObject* plate =
      &UiBuilder::CreateElement(scene, "textCannotSave", parent, spec)->gameObject();
  plate->AddComponent<Image>()->color = kPlate;
  UiBuilder::Label(scene, "txtCannotSave", plate, ElementSpec::At({0, 0}, spec.size), kText,
                   fontSize, kLetters);
  // The component goes on the parent because, on the plate, hiding it would also stop the Update
  // that brings it back.
  auto* notice = parent->AddComponent<SavingNotice>();
  notice->line = plate;
  plate->SetActive(!SettingsStore::CanSave());
  return notice;
}

}  // namespace meander
