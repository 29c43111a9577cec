/*
 * Derives an element's rectangle from its parent's and converts between the anchored position and
 * the Transform's local position. Sizes resolve by recursion: rect() asks ComputeSize(), which
 * asks parentRect(), which asks the parent's rect(). Nothing is cached here, so a change to a
 * parent shows in the next read. As only the local position is stored, the setters for anchors,
 * pivot and size delta read the anchored position first, change the field, then write the position
 * back.
 */
#include "platform/ui/RectTransform.h"

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace meander {

RectTransform* RectTransform::parentRectTransform() const {
  Transform* parent = transform().parent();
  return parent ? parent->gameObject().GetComponent<RectTransform>() : nullptr;
}

UiRect RectTransform::parentRect() const {
  Transform* parent = transform().parent();
  if (!parent) {
    const Screen& screen = world().screen();
    return {0.0f, 0.0f, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
  }
  if (RectTransform* p = parentRectTransform()) return p->rect();
  return {};
}

Vec2 RectTransform::ComputeSize() const {
  UiRect parent = parentRect();
  // Anchors 0 and 1 in a parent 200 wide with a size delta of -20 give a width of 180; equal
  // anchors span nothing, so the size delta is the size.
  return sizeDelta_ + (anchorMax_ - anchorMin_) * parent.size();
}

UiRect RectTransform::rect() const {
  Vec2 size = ComputeSize();
  return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const UiRect& parent) const {
  // The pivot picks the point within the anchor area: anchors 0 and 1 with pivot 0.25 give 0.25,
  // which in a parent starting at -100 and 200 wide is x = -50.
  Vec2 anchor = anchorMin_ + (anchorMax_ - anchorMin_) * pivot_;
  return parent.min() + anchor * parent.size();
}

Vec2 RectTransform::anchoredPosition() const {
  Vec3 local = transform().localPosition();
  return Vec2(local.x, local.y) - AnchorReference(parentRect());
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
  Vec2 xy = AnchorReference(parentRect()) + p;
  transform().SetLocalPosition(Vec3(xy.x, xy.y, transform().localPosition().z));
}

Vec3 RectTransform::anchoredPosition3D() const {
  Vec2 a = anchoredPosition();
  return {a.x, a.y, transform().localPosition().z};
}

void RectTransform::SetAnchoredPosition3D(Vec3 p) {
  Vec2 xy = AnchorReference(parentRect()) + Vec2(p.x, p.y);
  transform().SetLocalPosition(Vec3(xy.x, xy.y, p.z));
}

template <class F>
void RectTransform::KeepingChildren(F&& change) {
  const auto& children = transform().children();
  if (children.empty()) {
    change();
    return;
  }
  struct Kept {
    RectTransform* rect;
    Vec2 anchored;
  };
  // Layout changes are rare (building a scene, a resize); the small list is fine here.
  std::vector<Kept> kept;
  kept.reserve(children.size());
  for (Transform* child : children) {
    if (auto* r = child->gameObject().GetComponent<RectTransform>()) {
      // Has to be read before change(), because it is computed from this element's rectangle,
      // which change() alters.
      kept.push_back({r, r->anchoredPosition()});
    }
  }
  change();
  for (const Kept& k : kept)
    k.rect->SetAnchoredPosition(k.anchored);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
  Vec2 anchored = anchoredPosition();
  KeepingChildren([&] {
    anchorMin_ = min;
    anchorMax_ = max;
    SetAnchoredPosition(anchored);
  });
}

void RectTransform::SetPivot(Vec2 pivot) {
  Vec2 anchored = anchoredPosition();
  KeepingChildren([&] {
    pivot_ = pivot;
    SetAnchoredPosition(anchored);
  });
}

void RectTransform::SetSizeDelta(Vec2 sizeDelta) {
  if (sizeDelta == sizeDelta_) return;
  Vec2 anchored = anchoredPosition();
  KeepingChildren([&] {
    sizeDelta_ = sizeDelta;
    // With stretched anchors and a pivot off the anchor point, the anchor point itself moves.
    SetAnchoredPosition(anchored);
  });
}

void RectTransform::SetSize(Vec2 size) {
  UiRect parent = parentRect();
  // The inverse of ComputeSize(): a width of 150 across a fully spanned parent 200 wide needs a
  // size delta of -50.
  SetSizeDelta(size - (anchorMax_ - anchorMin_) * parent.size());
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  UiRect r = rect();
  const Transform& t = transform();
  out[0] = t.TransformPoint(Vec3(r.x, r.y, 0.0f));
  out[1] = t.TransformPoint(Vec3(r.x, r.y + r.height, 0.0f));
  out[2] = t.TransformPoint(Vec3(r.x + r.width, r.y + r.height, 0.0f));
  out[3] = t.TransformPoint(Vec3(r.x + r.width, r.y, 0.0f));
}

bool RectTransform::ContainsScreenPoint(Vec2 p) const {
  UiRect r = rect();
  // Contains() includes the edges, so an empty rectangle would still accept a point lying exactly
  // on it.
  if (r.width <= 0.0f || r.height <= 0.0f) return false;
  Vec3 local = transform().InverseTransformPoint(Vec3(p.x, p.y, transform().position().z));
  return r.Contains(Vec2(local.x, local.y));
}

Vec2 RectTransform::screenCenter() const {
  Vec3 c = transform().TransformPoint(Vec3(rect().center(), 0.0f));
  return {c.x, c.y};
}

}  // namespace meander
