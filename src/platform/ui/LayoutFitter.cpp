/*
 * Keeps a fitter registered with its scene's screen layer from waking until destruction, fitting
 * once on waking.
 */
#include "platform/ui/LayoutFitter.h"

#include "platform/core/Scene.h"
#include "platform/ui/UiLayer.h"

namespace meander {

void LayoutFitter::Awake() {
  scene().System<UiLayer>().AddFitter(this);
  Fit();
}

void LayoutFitter::OnDestroy() {
  if (UiLayer* layer = scene().FindSystem<UiLayer>()) layer->RemoveFitter(this);
}

}  // namespace meander
