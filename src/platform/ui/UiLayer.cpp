/*
 * Flattens the canvases' object trees into nodes_, a list in drawing order that tells what is in
 * front of what, and fills the draw list in the same walk. Drawing reads the list forwards and hit
 * tests read it backwards, so a tap lands on what is seen on top. Finger taps, taps by name and
 * the screen listing each call Rebuild before using node indices, because an index holds only
 * until the next Rebuild. A touch is remembered in presses_ from its start to its end, so drags
 * and the release reach the control that was first pressed.
 */
#include "platform/ui/UiLayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "platform/system/Log.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutFitter.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace meander {

// These are starting capacities, not limits. Rebuild clears the lists without freeing them, so
// ordinary frames refill the same memory.
UiLayer::UiLayer(Scene& scene) : SceneSystem(scene) {
  canvases_.reserve(8);
  sorted_.reserve(8);
  fitters_.reserve(16);
  nodes_.reserve(256);
  draw_.reserve(256);
  presses_.reserve(10);
}

void UiLayer::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) {
    canvases_.push_back(canvas);
  }
}

// sorted_ keeps raw pointers from the last Rebuild, so the canvas has to leave both lists.
void UiLayer::RemoveCanvas(Canvas* canvas) {
  std::erase(canvases_, canvas);
  std::erase(sorted_, canvas);
}

void UiLayer::AddFitter(LayoutFitter* fitter) {
  if (std::find(fitters_.begin(), fitters_.end(), fitter) == fitters_.end()) {
    fitters_.push_back(fitter);
  }
}

void UiLayer::RemoveFitter(LayoutFitter* fitter) {
  std::erase(fitters_, fitter);
}

// Adds `object` before its children, which puts a parent behind them. An object without a
// RectTransform gets no node, but its children are still visited and inherit its group's opacity
// and blocking.
void UiLayer::Visit(GameObject& object, float alpha, bool blocks, int sortingOrder) {
  if (object.IsDestroyed() || !object.activeSelf()) return;
  const std::size_t index = nodes_.size();
  auto* rect = object.GetComponent<RectTransform>();
  if (auto* group = object.GetComponent<CanvasGroup>(); group && group->enabled()) {
    // Opacities multiply down the tree: a group at 0.5 inside another at 0.5 gives 0.25. Blocking
    // can only be switched off on the way down; an inner group can't switch it on again.
    alpha *= group->alpha;
    blocks = blocks && group->blocksRaycasts;
  }
  Graphic* graphic = object.GetComponent<Graphic>();
  if (graphic && !graphic->enabled()) graphic = nullptr;
  if (rect) {
    Node n;
    n.rect = rect;
    n.groupAlpha = alpha;
    n.groupBlocks = blocks;
    // Only the group opacity counts here, not the graphic's own colour, so a fully transparent
    // graphic can still catch taps.
    n.takesTaps = graphic && graphic->raycastTarget && blocks && alpha > 0.0f;
    n.order = static_cast<int>(index);
    nodes_.push_back(n);
    if (graphic) {
      draw_.push_back({graphic, rect, graphic->color.a * alpha, n.order, sortingOrder});
    }
  }
  for (Transform* child : object.transform().children())
    Visit(child->gameObject(), alpha, blocks, sortingOrder);
  // Reached by index, since the recursion may have reallocated nodes_. A node at 3 with two
  // childless children at 4 and 5 gets 5; a childless node gets its own index.
  if (rect) nodes_[index].subtreeEnd = static_cast<int>(nodes_.size()) - 1;
}

void UiLayer::Rebuild() {
  nodes_.clear();
  draw_.clear();
  sorted_.assign(canvases_.begin(), canvases_.end());
  // A handful of canvases: an insertion sort, which unlike std::stable_sort needs no buffer.
  auto before = [](const Canvas* a, const Canvas* b) {
    // The serial breaks ties, so the order doesn't depend on when canvases were added.
    if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
    return a->gameObject().serial() < b->gameObject().serial();
  };
  for (std::size_t i = 1; i < sorted_.size(); ++i) {
    for (std::size_t j = i; j > 0 && before(sorted_[j], sorted_[j - 1]); --j)
      std::swap(sorted_[j], sorted_[j - 1]);
  }
  for (Canvas* c : sorted_) {
    // Visit checks only an object's own active flag, so inactive ancestors of the canvas have to
    // be caught here.
    if (c->IsDestroyed() || !c->gameObject().activeInHierarchy()) continue;
    Visit(c->gameObject(), 1.0f, true, c->sortingOrder);
  }
}

// Returns an index into nodes_, or -1. Walking from the end finds the frontmost element first.
int UiLayer::HitNode(Vec2 p) const {
  for (std::size_t i = nodes_.size(); i-- > 0;) {
    const Node& n = nodes_[i];
    if (n.takesTaps && n.rect->ContainsScreenPoint(p)) return static_cast<int>(i);
  }
  return -1;
}

RectTransform* UiLayer::Raycast(Vec2 screenPoint) {
  Rebuild();
  int i = HitNode(screenPoint);
  return i < 0 ? nullptr : nodes_[static_cast<std::size_t>(i)].rect;
}

// A disabled control is passed over in favour of one further up, but an enabled one that isn't
// interactable is still returned. Callers then drop the tap instead of handing it to an outer
// control.
Selectable* UiLayer::ControlFor(GameObject& object) {
  for (Transform* t = &object.transform(); t; t = t->parent()) {
    if (auto* s = t->gameObject().GetComponent<Selectable>(); s && s->enabled()) return s;
  }
  return nullptr;
}

Selectable* UiLayer::TapAt(Vec2 screenPoint) {
  RectTransform* hit = Raycast(screenPoint);
  if (!hit) return nullptr;
  Selectable* control = ControlFor(hit->gameObject());
  if (!control || !control->IsInteractable()) return nullptr;
  // The handlers may destroy the control, so a Handle is tested before each further call and gives
  // nullptr at the end if it is gone.
  Handle<Selectable> keep = control;
  control->OnPointerDown(screenPoint);
  if (keep) keep->OnPointerClick(screenPoint);
  if (keep) keep->OnPointerUp(screenPoint);
  return keep.get();
}

Selectable* UiLayer::FindTappable(std::string_view name, std::string* why, Vec2& centre) {
  Rebuild();
  int found = -1;
  std::uint64_t bestSerial = 0;
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    GameObject& obj = nodes_[i].rect->gameObject();
    if (obj.name() != name) continue;
    // The first in creation order, as a find by name would give.
    if (found < 0 || obj.serial() < bestSerial) {
      found = static_cast<int>(i);
      bestSerial = obj.serial();
    }
  }
  if (found < 0) {
    if (why) *why = "no active screen element of that name";
    return nullptr;
  }
  const Node& target = nodes_[static_cast<std::size_t>(found)];
  // Tests the group values instead of takesTaps, so a named element without a graphic of its own
  // can still be tapped through a control on it or above it.
  if (target.groupAlpha <= 0.0f || !target.groupBlocks) {
    if (why) *why = "the element is hidden or lets taps through";
    return nullptr;
  }
  Selectable* control = ControlFor(target.rect->gameObject());
  if (!control || !control->IsInteractable()) {
    if (why) *why = "nothing there reacts to taps";
    return nullptr;
  }
  centre = target.rect->screenCenter();
  int top = HitNode(centre);
  // Indices up to subtreeEnd are the target, its descendants or things behind it. With the target
  // at 3 and subtreeEnd 5, a hit at 4 is its own label and passes, while a hit at 6 covers it.
  if (top > target.subtreeEnd) {
    if (why) {
      *why =
          "covered by \"" + nodes_[static_cast<std::size_t>(top)].rect->gameObject().name() + "\"";
    }
    return nullptr;
  }
  return control;
}

bool UiLayer::CanTapByName(std::string_view name) {
  Vec2 centre;
  return FindTappable(name, nullptr, centre) != nullptr;
}

bool UiLayer::TapByName(std::string_view name) {
  std::string why;
  Vec2 centre;
  Selectable* control = FindTappable(name, &why, centre);
  if (!control) {
    // A script may tap on for hundreds of thousands of frames: the log keeps the first few.
    Log::Repeated(LogLevel::Warning, "refused taps",
                  "tap on \"" + std::string(name) + "\": " + why);
    return false;
  }
  Handle<Selectable> keep = control;
  control->OnPointerDown(centre);
  if (keep) keep->OnPointerClick(centre);
  if (keep) keep->OnPointerUp(centre);
  return true;
}

// Appends to `out` without clearing it. An element with both a visible text and a control is
// listed as a text only.
void UiLayer::ListScreenElements(std::vector<ScreenElement>& out) {
  Rebuild();
  const Screen& screen = scene().world().screen();
  const auto w = static_cast<float>(screen.width()), h = static_cast<float>(screen.height());
  for (const Node& n : nodes_) {
    if (n.groupAlpha <= 0.0f) continue;
    GameObject& obj = n.rect->gameObject();
    ScreenElement e;
    e.object = &obj;
    const auto* text = obj.GetComponent<Text>();
    if (text && text->enabled() && !text->text.empty() && text->color.a > 0.0f) {
      e.kind = ScreenElement::Kind::Text;
      // fabs keeps the height positive under a mirrored scale; font size 40 at scale -0.5 gives
      // 20.
      e.textSize = static_cast<float>(text->fontSize) * std::fabs(obj.transform().lossyScale().y);
    } else if (auto* control = obj.GetComponent<Selectable>();
               n.takesTaps && control && control->enabled() && control->IsInteractable()) {
      e.kind = ScreenElement::Kind::Control;
    } else {
      continue;
    }
    Vec3 c[4];
    n.rect->GetWorldCorners(c);
    // Takes the extremes of all four corners, since a rotated rectangle's first corner need not be
    // its lowest or leftmost.
    Vec2 low(c[0]), high(c[0]);
    for (const Vec3& p : c) {
      low = glm::min(low, Vec2(p));
      high = glm::max(high, Vec2(p));
    }
    if (high.x <= 0.0f || high.y <= 0.0f || low.x >= w || low.y >= h) continue;  // off screen
    e.rect = {low.x, low.y, high.x - low.x, high.y - low.y};
    out.push_back(e);
  }
}

void UiLayer::HandleTouches() {
  const std::vector<Touch>& touches = scene().world().input().touches();
  // Once its control is destroyed a press is forgotten, and the rest of that finger's touch is
  // ignored.
  std::erase_if(presses_, [](const Press& p) { return !p.target; });
  for (const Touch& t : touches) {
    auto press = std::find_if(presses_.begin(), presses_.end(),
                              [&t](const Press& p) { return p.fingerId == t.fingerId; });
    switch (t.phase) {
      case TouchPhase::Began: {
        // Rebuilt for each touch, because the handlers of an earlier one in this frame may have
        // changed the tree.
        Rebuild();
        int hit = HitNode(t.position);
        if (hit < 0) break;
        Selectable* control = ControlFor(nodes_[static_cast<std::size_t>(hit)].rect->gameObject());
        if (!control || !control->IsInteractable()) break;  // swallowed by what it hit
        // Keeps one press per finger when an id begins again while its old press is still held.
        if (press != presses_.end()) presses_.erase(press);
        presses_.push_back({t.fingerId, control});
        control->OnPointerDown(t.position);
        break;
      }
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        if (press != presses_.end() && press->target && t.phase == TouchPhase::Moved) {
          press->target->OnDrag(t.position);
        }
        break;
      case TouchPhase::Ended:
      case TouchPhase::Canceled: {
        if (press == presses_.end()) break;
        // Copied out first, since erasing invalidates `press`.
        Handle<Selectable> control = press->target;
        presses_.erase(press);
        if (!control) break;
        if (t.phase == TouchPhase::Ended) {
          Rebuild();
          int hit = HitNode(t.position);
          // A click needs the release to resolve to the pressed control; a different child of the
          // same button will do. A cancelled touch skips the click but still gets OnPointerUp.
          if (hit >= 0 &&
              ControlFor(nodes_[static_cast<std::size_t>(hit)].rect->gameObject()) ==
                  control.get() &&
              control->IsInteractable()) {
            control->OnPointerClick(t.position);
          }
        }
        if (control) control->OnPointerUp(t.position);
        break;
      }
    }
  }
}

void UiLayer::BeginFrame() {
  for (Canvas* c : canvases_) {
    if (!c->IsDestroyed()) c->Refresh();
  }
  for (LayoutFitter* f : fitters_) {
    if (!f->IsDestroyed() && f->isActiveAndEnabled()) f->Fit();
  }
  Input& input = scene().world().input();
  // Held presses are handled even in a frame without touches, so those whose control has gone are
  // cleared.
  if (!input.touches().empty() || !presses_.empty()) HandleTouches();
  for (const std::string& name : input.tappedNames())
    TapByName(name);
}

void UiLayer::LateUpdate() {
  Rebuild();
}

}  // namespace meander
