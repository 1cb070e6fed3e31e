/*
 * Keeps the UI focus on a usable element and shows where it is. Each frame ButtonsManager compares
 * the event system's selection with currentGO, the last element it accepted: a lost focus goes
 * back there, and one on an inactive element moves to the active tab's first button. An accepted
 * element then receives the mark as a child. MarkImage animates the mark's colour on its own.
 */
#include "game/phone/shell/FocusNavigation.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/HSBColor.h"

namespace tt::game {
namespace {

void Focus(GameObject* go) {
  if (ui::EventSystem* events = ui::EventSystem::current()) events->SetSelectedGameObject(go);
}

GameObject* Focused() {
  ui::EventSystem* events = ui::EventSystem::current();
  return events ? events->currentSelectedGameObject() : nullptr;
}

}  // namespace

GameObject* ButtonGroup::GetFirstButton() const {
  for (GameObject* go : firstButton)
    if (go && go->activeInHierarchy()) return go;
  return nullptr;
}

void ButtonGroup::SetFirstButton() {
  // Clearing first makes the next call a real change of selection even if the first button already
  // holds the focus. With no active candidate the focus stays empty.
  Focus(nullptr);
  Focus(GetFirstButton());
}

// Moves only the event system's focus; currentGO and the mark follow in the next Update.
void ButtonsManager::SetNewButton(GameObject* _button) { Focus(_button); }

void ButtonsManager::Update() {
  GameObject* focused = Focused();
  if (focused == currentGO) return;
  if (!focused) {
    // The platform dropped the focus (a tap on empty space): the last element takes it back.
    Focus(currentGO);
    Log::Info("//// NEW BUTTON IS NULL ////");
    return;
  }
  if (!focused->activeInHierarchy()) {
    const MobileTabInfo* tab = switchTabs ? switchTabs->activeTab : nullptr;
    focused = tab && tab->buttonGroup ? tab->buttonGroup->GetFirstButton() : nullptr;
    Focus(focused);
    Log::Info("//// NEW BUTTON IS NOT ACTIVE ////");
    if (!focused) return;
  }
  // A drop-down's items and blocker hold the focus only while its list is open; closing gives the
  // focus back to the drop-down, where the mark then goes.
  if (!Markable(focused)) return;
  // Recorded before the mark is dealt with, because the recovery of a lost focus needs it even
  // when there is no mark to move.
  currentGO = focused;
  if (!imageMark) return;
  auto* target = focused->GetComponent<ui::RectTransform>();
  if (!target) return;
  // Beneath the element's own children, exactly over its rectangle.
  imageMark->SetParent(target, true);
  imageMark->transform().SetAsFirstSibling();
  imageMark->SetAnchors({0, 0}, {1, 1});
  imageMark->SetOffsetMin({0, 0});
  imageMark->SetOffsetMax({0, 0});
}

// Walks from the element up to the root. Finding a tab does not end the walk, since a canvas with
// overrideSorting further up still refuses the element. Without switchTabs only the canvas test
// counts.
bool ButtonsManager::Markable(const GameObject* go) const {
  bool inTab = !switchTabs;
  for (const Transform* t = &go->transform(); t; t = t->parent()) {
    const GameObject* node = t->gameObject();
    if (const auto* canvas = node->GetComponent<ui::Canvas>(); canvas && canvas->overrideSorting) return false;
    if (!inTab)
      for (const ui::RectTransform* tab : switchTabs->tabsRect)
        if (tab && tab->gameObject() == node) inTab = true;
  }
  return inTab;
}

void MarkImage::Update() {
  if (!image) return;
  if (!isEnabled) {
    if (image->color.a != 0.0f) image->color = {0, 0, 0, 0};
    return;
  }
  angle += Time::deltaTime * alphaSpeed;
  // The absolute sine runs 0 to 1 and back once per pi radians, so at an alphaSpeed of 3 one blink
  // lasts about 1.05 seconds.
  const float t = std::fabs(std::sin(angle));
  if (!rainbowMark) {
    image->color = Color::Lerp(colorMin, colorMax, t);
    return;
  }
  const float alpha = colorMin.a + (colorMax.a - colorMin.a) * t;
  // Ping-pong within 0..1.
  const float h = std::fmod(static_cast<float>(Time::time) * rainbowSpeed, 2.0f);
  const float hue = h <= 1.0f ? h : 2.0f - h;
  colorRainbow = HSBColor(hue, 1.0f, 1.0f, alpha).ToColor();
  image->color = colorRainbow;
}

}  // namespace tt::game
