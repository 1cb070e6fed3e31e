#include "engine/ui/Selectable.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"

namespace tt::ui {
namespace {

// Allocated once and never deleted, so selectables destroyed during static teardown can still
// remove themselves.
std::vector<Selectable*>& Registry() {
  static auto* all = new std::vector<Selectable*>();
  return *all;
}

// Uses the middle of the rectangle, not the pivot: a 100 by 40 element with its pivot at the lower
// left is measured at (50, 20) from it. Without a RectTransform the result is the origin, so
// FindInDirection checks for one first.
Vector2 CanvasCentre(const Selectable& s) {
  const RectTransform* rt = s.GetComponent<RectTransform>();
  if (!rt) return {};
  const Vector3 p = rt->LocalToCanvas().MultiplyPoint({rt->rect().center().x, rt->rect().center().y, 0});
  return {p.x, p.y};
}

// Whether a canvas point lies in the element's rectangle (as drawn, turned or scaled).
bool Covers(const RectTransform& r, Vector2 p) {
  const Rect b = r.CanvasBounds();
  constexpr float kSlack = 0.5f;  // edges that meet exactly count as inside
  return p.x >= b.x - kSlack && p.x <= b.xMax() + kSlack && p.y >= b.y - kSlack && p.y <= b.yMax() + kSlack;
}

// A selectable whose centre is clipped away by a mask above it (a row scrolled out of a list's
// viewport) or lies off its root canvas (a panel moved out of sight) can be neither seen nor hit.
bool InSight(const Selectable& s, const RectTransform& rt) {
  const Vector2 centre = CanvasCentre(s);
  const Canvas* root = rt.rootCanvas();
  for (const Transform* t = s.transform().parent(); t; t = t->parent()) {
    const GameObject* node = t->gameObject();
    const bool clips = node->GetComponent<RectMask>() != nullptr || (root && node == root->gameObject());
    if (!clips) continue;
    const auto* r = node->GetComponent<RectTransform>();
    if (r && !Covers(*r, centre)) return false;
  }
  return true;
}

}  // namespace

Selectable::Selectable() { Registry().push_back(this); }

Selectable::~Selectable() {
  std::erase(Registry(), this);
  if (gameObject()) EventSystem::ForgetObject(gameObject());
}

// This is the live list. Creating or destroying a selectable while iterating over it invalidates
// the iterators.
const std::vector<Selectable*>& Selectable::all() { return Registry(); }

// Changes the flag only: the focus is not moved, and the tint follows at the next LateUpdate.
void Selectable::SetInteractable(bool value) { interactable_ = value; }

// Reads the flag alone, so callers that also need the component active test IsActive beside it.
bool Selectable::IsInteractable() const { return interactable_; }

bool Selectable::isFocused() const {
  const EventSystem* es = EventSystem::current();
  // The gameObject() test keeps a null object from comparing equal to a null selection.
  return es && gameObject() && es->currentSelectedGameObject() == gameObject();
}

void Selectable::Select() {
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(gameObject());
}

Selectable* Selectable::Explicit(MoveDirection d) const {
  switch (d) {
    case MoveDirection::Left: return navigation.selectOnLeft;
    case MoveDirection::Right: return navigation.selectOnRight;
    case MoveDirection::Up: return navigation.selectOnUp;
    case MoveDirection::Down: return navigation.selectOnDown;
  }
  return nullptr;
}

Selectable* Selectable::FindInDirection(Vector2 dir) const {
  const RectTransform* self = GetComponent<RectTransform>();
  if (!self) return nullptr;
  const Canvas* root = self->rootCanvas();
  // Measured from the edge the focus leaves by, not the centre: from a wide key in a row, what
  // lies beside it in the row is nearer than something just below that pokes out past its centre.
  const Rect bounds = self->CanvasBounds();
  const Vector2 centre = CanvasCentre(*this);
  const Vector2 from{centre.x + dir.x * bounds.width * 0.5f, centre.y + dir.y * bounds.height * 0.5f};
  Selectable* best = nullptr;
  float bestScore = 0.0f;
  for (Selectable* s : Registry()) {
    if (s == this || !s->IsActive() || !s->IsInteractable() || s->navigation.mode == Navigation::Mode::None) continue;
    const RectTransform* rt = s->GetComponent<RectTransform>();
    if (!rt || rt->rootCanvas() != root) continue;
    // Under a canvas that is switched off (a page kept out of sight) it can be neither seen nor hit.
    if (const Canvas* nearest = rt->canvas(); nearest && !nearest->isDrawn()) continue;
    if (!InSight(*s, *rt)) continue;
    const Vector2 v = CanvasCentre(*s) - from;
    const float dot = v.x * dir.x + v.y * dir.y;
    if (dot <= 0.0f) continue;
    // Favour what lies straight ahead and near: the projection over the squared distance.
    const float score = dot / (v.x * v.x + v.y * v.y);
    if (score > bestScore) {
      bestScore = score;
      best = s;
    }
  }
  return best;
}

Selectable* Selectable::FindSelectableOnLeft() const {
  using M = Navigation::Mode;
  // An explicit link is returned as set, even if null or inactive; Neighbour does the passing
  // over. Vertical and None fall through to null here.
  if (navigation.mode == M::Explicit) return navigation.selectOnLeft;
  if (navigation.mode == M::Horizontal || navigation.mode == M::Automatic) return FindInDirection({-1, 0});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnRight() const {
  using M = Navigation::Mode;
  if (navigation.mode == M::Explicit) return navigation.selectOnRight;
  if (navigation.mode == M::Horizontal || navigation.mode == M::Automatic) return FindInDirection({1, 0});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnUp() const {
  using M = Navigation::Mode;
  if (navigation.mode == M::Explicit) return navigation.selectOnUp;
  // Canvas y grows upwards, so up is positive.
  if (navigation.mode == M::Vertical || navigation.mode == M::Automatic) return FindInDirection({0, 1});
  return nullptr;
}
Selectable* Selectable::FindSelectableOnDown() const {
  using M = Navigation::Mode;
  if (navigation.mode == M::Explicit) return navigation.selectOnDown;
  if (navigation.mode == M::Vertical || navigation.mode == M::Automatic) return FindInDirection({0, -1});
  return nullptr;
}

Selectable* Selectable::Neighbour(MoveDirection d) const {
  // Goes through the virtual methods, so a subclass's override is followed at each hop.
  auto next = [d](const Selectable* s) -> Selectable* {
    switch (d) {
      case MoveDirection::Left: return s->FindSelectableOnLeft();
      case MoveDirection::Right: return s->FindSelectableOnRight();
      case MoveDirection::Up: return s->FindSelectableOnUp();
      case MoveDirection::Down: return s->FindSelectableOnDown();
    }
    return nullptr;
  };
  Selectable* s = next(this);
  // Pass over neighbours that cannot take the focus, along their own neighbour the same way; a loop
  // of such neighbours ends the search.
  constexpr int kMaxHops = 256;
  for (int hops = 0; s && hops < kMaxHops; ++hops) {
    // A chain that comes back to the start ends here. One that circles without it, such as A to B
    // to C to B, is ended by the hop limit.
    if (s == this) return nullptr;
    if (s->IsActive() && s->IsInteractable()) return s;
    s = next(s);
  }
  return nullptr;
}

void Selectable::OnMove(MoveDirection d) {
  if (Selectable* target = Neighbour(d)) target->Select();
}

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  // With navigation off it still shows as pressed but does not take the focus.
  if (navigation.mode != Navigation::Mode::None) Select();
}

// Clears without asking whether it is interactable, so one switched off during a press does not
// stay pressed.
void Selectable::OnPointerUp(PointerEventData&) { pressed_ = false; }

void Selectable::Awake() {}
void Selectable::OnEnable() {}

void Selectable::OnDisable() {
  pressed_ = false;
  // Leaves the graphic untinted instead of frozen in the last state's colour.
  if (targetGraphic) targetGraphic->stateTint = Color::white();
}

void Selectable::LateUpdate() {
  if (!targetGraphic) return;
  // The first matching state wins: disabled, pressed, focused, hovered, then normal. A focused
  // element under the pointer therefore shows selectedColor, not highlightedColor.
  Color tint = colors.normalColor;
  if (!IsInteractable())
    tint = colors.disabledColor;
  else if (pressed_)
    tint = colors.pressedColor;
  else if (isFocused())
    tint = colors.selectedColor;
  else if (const EventSystem* es = EventSystem::current(); es && es->hoveredGameObject() == gameObject())
    tint = colors.highlightedColor;
  targetGraphic->stateTint = tint;
}

void Button::Press() {
  // Clicks and submits both come through here, so this one test covers them.
  if (IsActive() && IsInteractable()) onClick.Raise();
}

void Button::OnPointerClick(PointerEventData&) { Press(); }
void Button::OnSubmit() { Press(); }

}  // namespace tt::ui
