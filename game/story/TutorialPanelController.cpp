/*
 * Runs one tutorial panel: it pulses until the player gives the panel's direction, then fades out.
 * ActivatePanel sets the flags by which Update picks Pulse, FadeOut or nothing. A given direction
 * goes to TutorialManager::ProceedTutorial, which calls back into ActivatePanel on this panel and
 * its neighbours. Start chooses the console's key or the hand as the pointer and stores it in
 * rect, image and deltaSize, which the drawing methods then share.
 */
#include "game/story/TutorialPanelController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/platform/NintendoInput.h"
#include "game/platform/PlatformSettings.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/TutorialManager.h"
#include "game/input/KeyBindings.h"

namespace tt::game {

bool TutorialPanelController::Console() const {
  // Without platform settings the panel takes the hand and touch text.
  return platformSettings && platformSettings->Platform() == EnumPlatform::Switch;
}

void TutorialPanelController::OnEnable() {
  // The handlers capture this, so OnDisable has to remove them before the component can go away.
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) { UpdateText(l); });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* f) { UpdateFont(f); });
}

void TutorialPanelController::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

void TutorialPanelController::UpdateFont(const ui::FontChain* _font) {
  if (text)
    text->SetFont(_font);
  else
    Log::Info(gameObject()->name);
}

void TutorialPanelController::Start() {
  if (Console()) {
    rect = key;
    image = keyImage;
    deltaSize = keyDeltaSize;
    if (hand) hand->gameObject()->SetActive(false);
    if (keyboardKey) keyboardKey->gameObject()->SetActive(false);
  } else {
    rect = hand;
    image = handImage;
    deltaSize = handDeltaSize;
    if (key) key->gameObject()->SetActive(false);
  }
  // The event reports changes alone, so the language already in force is taken from the save.
  UpdateText(static_cast<EnumLanguages>(SaveData::current().language));
  if (background) background->SetAlpha(backgroundAlphaMin);
  // The resting size, which is also the smallest size of the pulse.
  SetPointerScale(1.0f - deltaSize);
  if (text) text->SetAlpha(0.0f);
  if (button) button->SetActive(false);
  SetDrawn(false);
}

void TutorialPanelController::UpdateText(EnumLanguages _language) {
  const TextSO* t = Console() ? pressText : touchText;
  if (text && t) text->SetText(t->GetText(_language));
}

void TutorialPanelController::ActivatePanel(bool _toActivate) {
  if (_toActivate) {
    timer = 0.0f;
    panelIsOn = true;
    panelIsDeactivated = false;
    if (button) button->SetActive(true);
    SetDrawn(true);
  } else {
    panelIsOn = false;
    // The timer counts up while the text fades in and down from here while the panel fades out. A
    // panel that has already faded keeps panelIsDeactivated, so switching it off again starts no
    // second fade.
    timer = timerFadeMax;
    if (button) button->SetActive(false);
  }
}

void TutorialPanelController::Update() {
  if (panelIsOn) {
    if (DirectionGiven() && tutorialManager) tutorialManager->ProceedTutorial();
    Pulse();
  } else if (!panelIsDeactivated) {
    FadeOut();
  }
}

bool TutorialPanelController::DirectionGiven() const {
  const NintendoInput* n = nintendo;
  // panelNumber counts from 1, whereas the manager's panelNum indexes its panels from 0. A number
  // outside 1 to 3 gives a panel that no press can end.
  switch (panelNumber) {
    case 1:
      return KeyBindings::ActionDown(KeyAction::HitLeft) || (n && (n->Left() || n->Y() || n->LstickLeft()));
    case 2:
      return KeyBindings::ActionDown(KeyAction::HitCenter) || KeyBindings::ActionDown(KeyAction::HitCenterSecond) ||
             (n && (n->Up() || n->Down() || n->X() || n->B() || n->LstickUp() || n->LstickDown()));
    case 3:
      return KeyBindings::ActionDown(KeyAction::HitRight) || (n && (n->Right() || n->A() || n->LstickRight()));
    default:
      return false;
  }
}

void TutorialPanelController::Pulse() {
  // The absolute sine rises and falls once every pi radians, so at 3 radians a second one pulse
  // takes about 1.05 s.
  const float p = std::fabs(std::sin(angle));
  angle += 3.0f * Time::deltaTime;
  // A timerMax of zero shows the text at full strength at once and avoids the division.
  const float q = timerMax > 0.0f ? std::clamp(timer / timerMax, 0.0f, 1.0f) : 1.0f;
  if (timer < timerMax) timer += Time::deltaTime;
  if (background) background->SetAlpha(backgroundAlphaMin + (backgroundAlphaMax - backgroundAlphaMin) * p);
  // With a deltaSize of 0.1 the pointer swings between 0.9 and 1.1.
  SetPointerScale((1.0f - deltaSize) + 2.0f * deltaSize * p);
  if (text) text->SetAlpha(q);
}

void TutorialPanelController::FadeOut() {
  timer -= Time::deltaTime;
  // With timerFadeMax 0.4 and 0.2 left, r is 0.5; a deltaSize of 0.1 then gives a pointer scale of
  // 0.45.
  const float r = timerFadeMax > 0.0f ? std::clamp(timer / timerFadeMax, 0.0f, 1.0f) : 0.0f;
  if (background) background->SetAlpha(backgroundAlphaMin * r);
  SetPointerScale((1.0f - deltaSize) * r);
  if (text) text->SetAlpha(r);
  if (timer < 0.0f) {
    // Ends the calls from Update; without it the timer would go on falling and the parts would be
    // disabled again each frame.
    panelIsDeactivated = true;
    SetDrawn(false);
  }
}

void TutorialPanelController::SetPointerScale(float s) {
  // The keyboard key shares the hand's scale; on the console Start has switched it off, so it is
  // left out. Null entries are skipped.
  for (ui::RectTransform* r : {rect, Console() ? nullptr : keyboardKey}) {
    if (!r) continue;
    Vector3& scale = r->transform().localScale;
    scale.x = s;
    scale.y = s;
  }
}

// Switches the drawing components and not their objects, so the pointer objects Start turned off
// for the other platform stay off.
void TutorialPanelController::SetDrawn(bool on) {
  if (background) background->SetEnabled(on);
  if (text) text->SetEnabled(on);
  if (image) image->SetEnabled(on);
  if (keyboardKeyImage && !Console()) keyboardKeyImage->SetEnabled(on);
}

}  // namespace tt::game
