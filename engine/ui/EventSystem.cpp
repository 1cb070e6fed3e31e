#include "engine/ui/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiRenderer.h"

namespace tt::ui {
namespace {

std::vector<EventSystem*>& Enabled() {
  static auto* list = new std::vector<EventSystem*>();
  return *list;
}

PointerHandler* HandlerOn(GameObject* go, uint32_t kind) {
  if (!go) return nullptr;
  for (const auto& c : go->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->pointerEvents() & kind)) return h;
  }
  return nullptr;
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

enum Phase { kBegan, kHeld, kEnded };

}  // namespace

GameObject* FindHandlerObject(GameObject* from, uint32_t kind, PointerHandler** handler) {
  for (Transform* t = from ? &from->transform() : nullptr; t; t = t->parent()) {
    if (PointerHandler* h = HandlerOn(t->gameObject(), kind)) {
      if (handler) *handler = h;
      return t->gameObject();
    }
  }
  if (handler) *handler = nullptr;
  return nullptr;
}

EventSystem::~EventSystem() { std::erase(Enabled(), this); }

EventSystem* EventSystem::current() { return Enabled().empty() ? nullptr : Enabled().front(); }

void EventSystem::OnEnable() {
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(Enabled(), this);
  for (Pointer& p : pointers_) p = Pointer{};
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (go == selected_) return;
  GameObject* old = selected_;
  selected_ = go;
  if (old)
    if (auto* s = old->GetComponent<Selectable>()) s->OnDeselect();
  if (go)
    if (auto* s = go->GetComponent<Selectable>()) s->OnSelect();
}

void EventSystem::ForgetObject(GameObject* go) {
  for (EventSystem* es : Enabled()) es->Forget(go);
}

void EventSystem::Forget(GameObject* go) {
  if (selected_ == go) selected_ = nullptr;
  for (Pointer& p : pointers_) {
    if (p.data.pointerPress == go) p.data.pointerPress = nullptr;
    if (p.data.pointerDrag == go) p.data.pointerDrag = nullptr;
    if (p.data.hit == go) p.data.hit = nullptr;
  }
}

bool EventSystem::PressTakenByUi(int fingerId) {
  EventSystem* es = current();
  if (!es || fingerId < 0 || fingerId >= static_cast<int>(es->pointers_.size())) return false;
  es->ProcessFrame();
  const Pointer& p = es->pointers_[static_cast<size_t>(fingerId)];
  return p.taken;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) {
  // Screen canvases lie over the scene (and so over every render-texture canvas shown in it).
  static auto* order = new std::vector<Canvas*>();
  order->clear();
  for (Canvas* c : UiRenderer::Get().RootCanvases(false, false)) order->push_back(c);
  std::stable_partition(order->begin(), order->end(),
                        [](const Canvas* c) { return c->renderMode == RenderMode::RenderTexture; });
  for (auto it = order->rbegin(); it != order->rend(); ++it) {
    Canvas& root = **it;
    if (!root.isDrawn()) continue;
    Vector2 canvasPoint;
    if (!root.ScreenToCanvas(screen, canvasPoint)) continue;
    const float h = root.targetSize().y;
    const float px = canvasPoint.x, py = h - canvasPoint.y;
    GameObject* top = nullptr;
    UiRenderer::ForEachGraphic(root, h, [&](Graphic& g, const PixelRect* clip) {
      if (!g.raycastTarget) return;
      if (clip && !(px >= static_cast<float>(clip->x) && px < static_cast<float>(clip->x + clip->w) &&
                    py >= static_cast<float>(clip->y) && py < static_cast<float>(clip->y + clip->h)))
        return;
      if (g.Raycast(screen)) top = g.gameObject();
    });
    if (top) return top;
  }
  return nullptr;
}

void EventSystem::Update() { ProcessFrame(); }

void EventSystem::ProcessFrame() {
  if (processedFrame_ == Time::frameCount) return;
  processedFrame_ = Time::frameCount;

  bool seen[10] = {};
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch& t = Input::GetTouch(i);
    if (t.fingerId < 0 || t.fingerId >= static_cast<int>(pointers_.size())) continue;
    seen[t.fingerId] = true;
    const Pointer& p = pointers_[static_cast<size_t>(t.fingerId)];
    if (t.phase == TouchPhase::Began || !p.down) ProcessPointer(t.fingerId, t.position, kBegan);
    if (t.phase == TouchPhase::Ended)
      ProcessPointer(t.fingerId, t.position, kEnded);
    else if (t.phase != TouchPhase::Began)
      ProcessPointer(t.fingerId, t.position, kHeld);
  }
  // A finger that vanished without an end (input reset, focus loss) is released where it was.
  for (size_t f = 0; f < pointers_.size(); ++f) {
    if (seen[f]) continue;
    if (pointers_[f].down) ProcessPointer(static_cast<int>(f), pointers_[f].data.position, kEnded);
    pointers_[f].taken = false;
  }
  ProcessScroll();
  ProcessNavigation();
}

void EventSystem::ProcessPointer(int fingerId, Vector2 position, int phase) {
  Pointer& p = pointers_[static_cast<size_t>(fingerId)];
  PointerEventData& d = p.data;
  if (phase == kBegan) {
    if (p.down) ProcessPointer(fingerId, position, kEnded);
    p = Pointer{};
    p.down = true;
    d.pointerId = fingerId;
    d.position = d.pressPosition = position;
    d.hit = RaycastTop(position);
    p.taken = d.hit != nullptr;
    // A press that lands outside the focused element (on nothing, or on something that cannot be
    // focused) takes the focus away; a selectable under it then takes the focus itself.
    GameObject* selectable = nullptr;
    for (Transform* t = d.hit ? &d.hit->transform() : nullptr; t && !selectable; t = t->parent())
      if (auto* s = t->gameObject()->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) selectable = t->gameObject();
    if (selectable != selected_) SetSelectedGameObject(nullptr);
    PointerHandler* down = nullptr;
    d.pointerPress = FindHandlerObject(d.hit, PointerHandler::Down, &down);
    if (!d.pointerPress) d.pointerPress = FindHandlerObject(d.hit, PointerHandler::Click);
    d.pointerDrag = FindHandlerObject(d.hit, PointerHandler::Drag);
    d.eligibleForClick = true;
    if (down) down->OnPointerDown(d);
    return;
  }
  if (!p.down) return;
  d.delta = position - d.position;
  d.position = position;
  if (d.pointerDrag && !d.dragging && Length(position - d.pressPosition) >= dragThreshold) {
    d.dragging = true;
    if (PointerHandler* h = HandlerOn(d.pointerDrag, PointerHandler::Drag)) h->OnBeginDrag(d);
    // Dragging something else than what was pressed cancels the press: no click follows.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
      if (PointerHandler* up = HandlerOn(d.pointerPress, PointerHandler::Up)) up->OnPointerUp(d);
      d.pointerPress = nullptr;
      d.eligibleForClick = false;
    }
  }
  if (d.dragging && d.pointerDrag && !(d.delta == Vector2{}))
    if (PointerHandler* h = HandlerOn(d.pointerDrag, PointerHandler::Drag)) h->OnDrag(d);
  if (phase != kEnded) return;

  if (d.pointerPress) {
    if (PointerHandler* up = HandlerOn(d.pointerPress, PointerHandler::Up)) up->OnPointerUp(d);
    PointerHandler* click = nullptr;
    GameObject* pressClick = FindHandlerObject(d.pointerPress, PointerHandler::Click, &click);
    GameObject* releaseClick = FindHandlerObject(RaycastTop(position), PointerHandler::Click);
    if (d.eligibleForClick && click && pressClick == releaseClick) click->OnPointerClick(d);
  }
  if (d.dragging && d.pointerDrag)
    if (PointerHandler* h = HandlerOn(d.pointerDrag, PointerHandler::Drag)) h->OnEndDrag(d);
  const bool taken = p.taken;
  p = Pointer{};
  p.taken = taken;  // still true in the frame of the release
}

void EventSystem::ProcessScroll() {
  const Vector2 steps = Input::mouseScrollDelta();
  if (steps == Vector2{}) return;
  const Vector2 at = Input::mousePosition();
  PointerHandler* h = nullptr;
  FindHandlerObject(RaycastTop(at), PointerHandler::Scroll, &h);
  if (!h) return;
  PointerEventData d;
  d.position = at;
  d.scrollDelta = steps;
  h->OnScroll(d);
}

void EventSystem::ProcessNavigation() {
  if (!sendNavigationEvents) return;
  const Vector2 stick = Input::leftStick();
  const bool stickNow[4] = {stick.x < -stickThreshold, stick.x > stickThreshold, stick.y > stickThreshold,
                            stick.y < -stickThreshold};
  bool stickEdge[4];
  for (int i = 0; i < 4; ++i) {
    stickEdge[i] = stickNow[i] && !stickHeld_[i];
    stickHeld_[i] = stickNow[i];
  }
  auto pressed = [&](KeyCode key, GamepadButton pad, int stickIndex) {
    return Input::GetKeyDown(key) || Input::GetButtonDown(pad) || stickEdge[stickIndex];
  };
  if (pressed(KeyCode::LeftArrow, GamepadButton::DpadLeft, 0))
    Navigate(MoveDirection::Left);
  else if (pressed(KeyCode::RightArrow, GamepadButton::DpadRight, 1))
    Navigate(MoveDirection::Right);
  else if (pressed(KeyCode::UpArrow, GamepadButton::DpadUp, 2))
    Navigate(MoveDirection::Up);
  else if (pressed(KeyCode::DownArrow, GamepadButton::DpadDown, 3))
    Navigate(MoveDirection::Down);
  // The controller's A is the right face button.
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetButtonDown(GamepadButton::FaceRight)) Submit();
}

void EventSystem::Navigate(MoveDirection direction) {
  if (!selected_ || !selected_->activeInHierarchy()) return;
  auto* s = selected_->GetComponent<Selectable>();
  if (s && s->isActiveAndEnabled()) s->OnMove(direction);
}

void EventSystem::Submit() {
  if (!selected_ || !selected_->activeInHierarchy()) return;
  auto* s = selected_->GetComponent<Selectable>();
  if (s && s->isActiveAndEnabled() && s->IsInteractable()) s->OnSubmit();
}

}  // namespace tt::ui
