/*
 * Turns each frame's touches, mouse, wheel, keys and gamepad into calls on components.
 * ProcessFrame runs once per frame: it feeds every tracked touch through ProcessPointer as began,
 * held or ended, then updates the hover, the wheel and the navigation. Pointer events start from
 * the object RaycastTop finds and climb the parents to the nearest object with a handler of the
 * right kind; keys go to the selected object instead. What a press found is kept in its Pointer
 * until the release, so drag and click are judged against where the press began.
 */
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

// The enabled event systems, in the order they were enabled. The list is allocated once and not
// freed, so a system destroyed during program exit can still take itself out.
std::vector<EventSystem*>& Enabled() {
  static auto* list = new std::vector<EventSystem*>();
  return *list;
}

// The kind is a bit mask tested against pointerEvents(), so a component that implements the
// interface but does not list this kind is passed over. The first match in component order is
// returned.
PointerHandler* HandlerOn(GameObject* go, uint32_t kind) {
  if (!go) return nullptr;
  for (const auto& c : go->components()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c.get()); h && (h->pointerEvents() & kind)) return h;
  }
  return nullptr;
}

// Every enabled handler of that kind on the object gets the event, in component order (a slider and
// a component watching its release both hear the release).
template <class F>
void Execute(GameObject* go, uint32_t kind, F&& call) {
  if (!go) return;
  const auto& components = go->components();
  // Walks by index and reads the size again at each step, because a handler may add components to
  // its own object while it runs.
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (!c->isActiveAndEnabled()) continue;
    if (auto* h = dynamic_cast<PointerHandler*>(c); h && (h->pointerEvents() & kind)) call(*h);
  }
}

float Length(Vector2 v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// The touch phases reduced to three: whatever is neither Began nor Ended is handled as kHeld.
enum Phase { kBegan, kHeld, kEnded };

}  // namespace

// Climbs from the object itself to the root and stops at the first handler, so a press on a
// button's label reaches the button. A null start finds nothing.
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
  // Registers at most once, which keeps ForgetObject from visiting the same system twice.
  if (std::find(Enabled().begin(), Enabled().end(), this) == Enabled().end()) Enabled().push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(Enabled(), this);
  // Presses in progress are dropped silently: no release or end of drag is sent for them.
  for (Pointer& p : pointers_) p = Pointer{};
}

void EventSystem::SetSelectedGameObject(GameObject* go) {
  if (go == selected_) return;
  GameObject* old = selected_;
  // The new selection is stored before the callbacks run, so OnDeselect and OnSelect already see
  // it as the current one; the old object hears first.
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
  if (hovered_ == go) hovered_ = nullptr;
  // The pointer itself stays down. With pointerPress null, the later release sends neither a
  // release event nor a click.
  for (Pointer& p : pointers_) {
    if (p.data.pointerPress == go) p.data.pointerPress = nullptr;
    if (p.data.pointerDrag == go) p.data.pointerDrag = nullptr;
    if (p.data.hit == go) p.data.hit = nullptr;
  }
}

bool EventSystem::PressTakenByUi(int fingerId) {
  EventSystem* es = current();
  if (!es || fingerId < 0 || fingerId >= static_cast<int>(es->pointers_.size())) return false;
  // Makes sure this frame's presses are routed before the answer is read, so it does not matter
  // whether the caller updates before or after the event system.
  es->ProcessFrame();
  const Pointer& p = es->pointers_[static_cast<size_t>(fingerId)];
  return p.taken;
}

GameObject* EventSystem::RaycastTop(Vector2 screen) {
  // Screen canvases lie over the scene (and so over every render-texture canvas shown in it).
  static auto* order = new std::vector<Canvas*>();
  order->clear();
  for (Canvas* c : UiRenderer::Get().RootCanvases(false, false)) order->push_back(c);
  // Render-texture canvases go to the front of the list and the walk below runs from the back, so
  // they are tried last. The stable partition keeps the canvases' order within both groups.
  std::stable_partition(order->begin(), order->end(),
                        [](const Canvas* c) { return c->renderMode == RenderMode::RenderTexture; });
  for (auto it = order->rbegin(); it != order->rend(); ++it) {
    Canvas& root = **it;
    if (!root.isDrawn()) continue;
    Vector2 canvasPoint;
    if (!root.ScreenToCanvas(screen, canvasPoint)) continue;
    const float h = root.targetSize().y;
    // Clip rectangles count y downwards while canvas space counts it upwards: on a target 1080
    // high, canvas y 1000 becomes py 80.
    const float px = canvasPoint.x, py = h - canvasPoint.y;
    GameObject* top = nullptr;
    UiRenderer::ForEachGraphic(root, h, [&](Graphic& g, const PixelRect* clip) {
      if (!g.raycastTarget) return;
      // The right and bottom edges are excluded, so two clips that touch do not both contain the
      // shared edge.
      if (clip && !(px >= static_cast<float>(clip->x) && px < static_cast<float>(clip->x + clip->w) &&
                    py >= static_cast<float>(clip->y) && py < static_cast<float>(clip->y + clip->h)))
        return;
      // Overwrites earlier hits on purpose: later graphics draw over earlier ones, so the last hit
      // is the top-most.
      if (g.Raycast(screen)) top = g.gameObject();
    });
    if (top) return top;
  }
  return nullptr;
}

void EventSystem::Update() { ProcessFrame(); }

void EventSystem::ProcessFrame() {
  if (processedFrame_ == Time::frameCount) return;
  // Marked before any handler runs, so a handler that calls PressTakenByUi does not start the
  // frame a second time.
  processedFrame_ = Time::frameCount;

  bool seen[10] = {};
  for (int i = 0; i < Input::touchCount(); ++i) {
    const Touch& t = Input::GetTouch(i);
    if (t.fingerId < 0 || t.fingerId >= static_cast<int>(pointers_.size())) continue;
    seen[t.fingerId] = true;
    const Pointer& p = pointers_[static_cast<size_t>(t.fingerId)];
    // A touch whose pointer is not down starts a press even without Began, for instance after
    // OnDisable cleared it. One first seen as Ended is therefore pressed and released in the same
    // frame.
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
    // Cleared only once the finger is absent, so the frame of the release still reports the press
    // as taken.
    pointers_[f].taken = false;
  }
  // Hover: looked up again only when the mouse moved, so a still pointer costs nothing.
  const Vector2 mouse = Input::mousePosition();
  if (!(mouse == lastMouse_)) {
    lastMouse_ = mouse;
    hovered_ = nullptr;
    GameObject* hit = RaycastTop(mouse);
    for (Transform* t = hit ? &hit->transform() : nullptr; t && !hovered_; t = t->parent())
      if (auto* s = t->gameObject()->GetComponent<Selectable>(); s && s->isActiveAndEnabled()) hovered_ = t->gameObject();
  }
  ProcessScroll();
  ProcessNavigation();
}

// Runs one pointer through press, drag and release. The order on release is Up, Click, then the
// end of the drag.
void EventSystem::ProcessPointer(int fingerId, Vector2 position, int phase) {
  Pointer& p = pointers_[static_cast<size_t>(fingerId)];
  PointerEventData& d = p.data;
  if (phase == kBegan) {
    if (p.down) ProcessPointer(fingerId, position, kEnded);
    // d refers into p, so this also empties the event data before it is filled for the new press.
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
    // Happens before OnPointerDown, so a selectable that takes the focus in its press handler does
    // not lose it again here. Pressing the element already in focus leaves it untouched.
    if (selectable != selected_) SetSelectedGameObject(nullptr);
    d.pointerPress = FindHandlerObject(d.hit, PointerHandler::Down);
    const bool pressHandled = d.pointerPress != nullptr;
    // An object that takes clicks but not presses is still remembered as pressed, otherwise its
    // click could not follow; it gets no OnPointerDown.
    if (!d.pointerPress) d.pointerPress = FindHandlerObject(d.hit, PointerHandler::Click);
    d.pointerDrag = FindHandlerObject(d.hit, PointerHandler::Drag);
    d.eligibleForClick = true;
    if (pressHandled) Execute(d.pointerPress, PointerHandler::Down, [&](PointerHandler& h) { h.OnPointerDown(d); });
    return;
  }
  if (!p.down) return;
  d.delta = position - d.position;
  d.position = position;
  // Measured from the press point, not from the last event, so slow movement adds up: with a
  // threshold of 10, being (6, 8) pixels away is enough.
  if (d.pointerDrag && !d.dragging && Length(position - d.pressPosition) >= dragThreshold) {
    d.dragging = true;
    Execute(d.pointerDrag, PointerHandler::Drag, [&](PointerHandler& h) { h.OnBeginDrag(d); });
    // Dragging something else than what was pressed cancels the press: no click follows.
    if (d.pointerPress && d.pointerPress != d.pointerDrag) {
      Execute(d.pointerPress, PointerHandler::Up, [&](PointerHandler& h) { h.OnPointerUp(d); });
      d.pointerPress = nullptr;
      d.eligibleForClick = false;
    }
  }
  // The frame that begins a drag also delivers its movement here, and so does a release that
  // moved.
  if (d.dragging && d.pointerDrag && !(d.delta == Vector2{}))
    Execute(d.pointerDrag, PointerHandler::Drag, [&](PointerHandler& h) { h.OnDrag(d); });
  if (phase != kEnded) return;

  if (d.pointerPress) {
    Execute(d.pointerPress, PointerHandler::Up, [&](PointerHandler& h) { h.OnPointerUp(d); });
    // Press and release are both resolved to their click handler and compared, so pressing a
    // button's label and releasing on its background still counts as a click.
    GameObject* pressClick = FindHandlerObject(d.pointerPress, PointerHandler::Click);
    GameObject* releaseClick = FindHandlerObject(RaycastTop(position), PointerHandler::Click);
    if (d.eligibleForClick && pressClick && pressClick == releaseClick)
      Execute(pressClick, PointerHandler::Click, [&](PointerHandler& h) { h.OnPointerClick(d); });
  }
  if (d.dragging && d.pointerDrag)
    Execute(d.pointerDrag, PointerHandler::Drag, [&](PointerHandler& h) { h.OnEndDrag(d); });
  const bool taken = p.taken;
  p = Pointer{};
  p.taken = taken;  // still true in the frame of the release
}

void EventSystem::ProcessScroll() {
  const Vector2 steps = Input::mouseScrollDelta();
  if (steps == Vector2{}) return;
  const Vector2 at = Input::mousePosition();
  // The wheel goes to the nearest scroll handler above whatever lies under the mouse, whether or
  // not anything is pressed or focused.
  GameObject* target = FindHandlerObject(RaycastTop(at), PointerHandler::Scroll);
  if (!target) return;
  PointerEventData d;
  d.position = at;
  d.scrollDelta = steps;
  Execute(target, PointerHandler::Scroll, [&](PointerHandler& h) { h.OnScroll(d); });
}

void EventSystem::ProcessNavigation() {
  if (!sendNavigationEvents) return;
  const Vector2 stick = Input::leftStick();
  // Left, right, up, down: what is held now, and what went down this frame.
  const bool held[4] = {
      Input::GetKey(KeyCode::LeftArrow) || Input::GetButton(GamepadButton::DpadLeft) || stick.x < -stickThreshold,
      Input::GetKey(KeyCode::RightArrow) || Input::GetButton(GamepadButton::DpadRight) || stick.x > stickThreshold,
      Input::GetKey(KeyCode::UpArrow) || Input::GetButton(GamepadButton::DpadUp) || stick.y > stickThreshold,
      Input::GetKey(KeyCode::DownArrow) || Input::GetButton(GamepadButton::DpadDown) || stick.y < -stickThreshold};
  const bool pressed[4] = {Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetButtonDown(GamepadButton::DpadLeft),
                           Input::GetKeyDown(KeyCode::RightArrow) || Input::GetButtonDown(GamepadButton::DpadRight),
                           Input::GetKeyDown(KeyCode::UpArrow) || Input::GetButtonDown(GamepadButton::DpadUp),
                           Input::GetKeyDown(KeyCode::DownArrow) || Input::GetButtonDown(GamepadButton::DpadDown)};
  int direction = -1;
  for (int i = 0; i < 4 && direction < 0; ++i)
    if (pressed[i] || (held[i] && !wasHeld_[i])) direction = i;  // a new press or push
  for (int i = 0; i < 4; ++i) wasHeld_[i] = held[i];
  if (direction >= 0) {
    heldDirection_ = direction;
    nextRepeat_ = Time::time + repeatDelay;
    Navigate(static_cast<MoveDirection>(direction));
  } else if (heldDirection_ >= 0 && held[heldDirection_]) {
    // With the default settings a direction pressed at 2.0 s moves at about 2.0, 2.5, 2.6 and 2.7.
    // The tiny slack absorbs rounding in the times. The next repeat counts from now, so a long
    // frame gives one move, not a burst.
    if (Time::time + 1e-9 >= nextRepeat_) {
      nextRepeat_ = Time::time + (repeatsPerSecond > 0.0f ? 1.0 / repeatsPerSecond : 1e9);
      Navigate(static_cast<MoveDirection>(heldDirection_));
    }
  } else {
    // Another direction that is still held does not take over; it has to be pressed or pushed
    // anew.
    heldDirection_ = -1;
  }
  // The controller's A is the right face button.
  if (Input::GetKeyDown(KeyCode::Return) || Input::GetButtonDown(GamepadButton::FaceRight)) Submit();
}

namespace {
// A focused element on a canvas that is not drawn (switched off, or under one that is) keeps the
// focus but takes no key: nobody can see what a press would do.
bool OnDrawnCanvas(const GameObject* go) {
  const auto* rect = go->GetComponent<RectTransform>();
  const Canvas* canvas = rect ? rect->canvas() : nullptr;
  return !canvas || canvas->isDrawn();
}
}  // namespace

void EventSystem::Navigate(MoveDirection direction) {
  // Unlike Submit, this does not ask IsInteractable, so OnMove still reaches a focused element
  // that is not interactable.
  if (!selected_ || !selected_->activeInHierarchy() || !OnDrawnCanvas(selected_)) return;
  auto* s = selected_->GetComponent<Selectable>();
  if (s && s->isActiveAndEnabled()) s->OnMove(direction);
}

void EventSystem::Submit() {
  if (!selected_ || !selected_->activeInHierarchy() || !OnDrawnCanvas(selected_)) return;
  auto* s = selected_->GetComponent<Selectable>();
  if (s && s->isActiveAndEnabled() && s->IsInteractable()) s->OnSubmit();
}

}  // namespace tt::ui
