#include "game/phone/shell/HomeScreen.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/input/Device.h"
#include "engine/input/Input.h"
#include "engine/render/Animator.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveLoadManager.h"
#include "game/core/GameStateManager.h"
#include "game/phone/music/FreePlayList.h"
#include "game/phone/music/SwitchTrack.h"
#include "game/phone/shell/PlayButton.h"
#include "game/phone/shell/SwitchTabs.h"
#include "game/platform/BuildSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/StoryManager.h"
#include "game/story/TutorialManager.h"
#include "game/platform/PlatformSettings.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"

namespace tt::game {

void BackgroundChange::Start() { ChooseBackground(SaveData::current().background); }

void BackgroundChange::ChangBackground(int _num) {
  ChooseBackground(_num);
  SaveData::current().background = _num;
  if (saveLoadManager) saveLoadManager->SaveGame();
}

void BackgroundChange::ChooseBackground(int _bg) {
  background = static_cast<EnumMobileBG>(_bg);
  // Anything but the three others shows the field; the stored value stays as it was.
  int shown = 0;
  const char* trigger = "BGField";
  // A `_bg` of 2 gives picture 2 and BGRoof; 9 matches no line and keeps picture 0 with BGField.
  if (_bg == 1) shown = 1, trigger = "BGLamp";
  if (_bg == 2) shown = 2, trigger = "BGRoof";
  if (_bg == 3) shown = 3, trigger = "BGHill";
  if (bgAnimator) bgAnimator->SetTrigger(trigger);
  // An empty slot leaves the sprite already on display in place.
  if (wallpaper && wallpapers[shown]) wallpaper->sprite = wallpapers[shown];
}

void BackgroundFade::Start() { Apply(); }

void BackgroundFade::Update() {
  // The image is touched only when the tab differs from the last one seen; while no tab is active
  // the previous state holds.
  if (!switchTabs || !switchTabs->activeTab || switchTabs->activeTab->tab == tab) return;
  tab = switchTabs->activeTab->tab;
  Apply();
}

void BackgroundFade::Apply() {
  if (!fadeImage) return;
  fadeImage->SetEnabled(tab != EnumMobileTabs::HomeScreen && tab != EnumMobileTabs::BGChoose);
}

namespace {

// The pointer now: the first finger, else the mouse (which is also finger 0 on the desktop).
Vector2 PointerNow() { return Input::touchCount() > 0 ? Input::GetTouch(0).position : Input::mousePosition(); }

}  // namespace

void BackgroundMover::Start() {
  // Noted here so that Update takes only a later difference for a change of size.
  if (mobileCanvas) {
    screenWidth = mobileCanvas->rect().width;
    screenHeight = mobileCanvas->rect().height;
  }
  SetBGPosition(SaveData::current().backgroundX, SaveData::current().backgroundY);
  // Comes after the saved position is applied, so the wallpaper still stands where it was left
  // although it can no longer be dragged.
  if (platformSettings && platformSettings->Platform() == EnumPlatform::Switch) {
    allowToMove = false;
    if (moveHand) moveHand->SetActive(false);
  }
}

void BackgroundMover::OnPointerDown(ui::PointerEventData& data) {
  if (!allowToMove || !background) return;
  isDragging = true;
  // Both starting points are kept, so each frame's position is the start plus the whole travel.
  // Nothing adds up from frame to frame, and a clamped frame does not distort the next.
  initialTouchPosition = data.position;
  initialBackgroundPosition = background->anchoredPosition();
}

void BackgroundMover::OnPointerUp(ui::PointerEventData&) {
  if (!allowToMove) return;
  isDragging = false;
  SaveNewPosition();
}

Vector2 BackgroundMover::CalculateBGPosition() const {
  // The phone's screen is drawn turned and scaled: the pointer's travel in pixels is measured along
  // the screen area's own edges as drawn, which is what dividing by its scale does on a flat screen,
  // and keeps working when the finger leaves the phone.
  const Vector2 now = PointerNow();
  Vector2 c[4];
  if (!mobileCanvas || !mobileCanvas->GetScreenCorners(c)) return currentBackgroundPosition;
  // Corner 0 is the shared origin; the edges to corners 3 and 1 give the drawn directions of the
  // canvas's width and height.
  const Vector2 across{c[3].x - c[0].x, c[3].y - c[0].y}, up{c[1].x - c[0].x, c[1].y - c[0].y};
  const float acrossLen2 = across.x * across.x + across.y * across.y;
  const float upLen2 = up.x * up.x + up.y * up.y;
  // Written as a negated test so that a NaN length is refused along with zero, which would
  // otherwise be a divisor below.
  if (!(acrossLen2 > 0.0f) || !(upLen2 > 0.0f)) return currentBackgroundPosition;
  const Vector2 d{now.x - initialTouchPosition.x, now.y - initialTouchPosition.y};
  const ui::Rect r = mobileCanvas->rect();
  // Projects the travel on the edge and converts it to canvas units. With an edge drawn 200 pixels
  // long for a width of 400, a travel of 50 pixels along it gives 50 * 200 / 40000 * 400 = 100
  // units.
  const float dx = (d.x * across.x + d.y * across.y) / acrossLen2 * r.width;
  const float dy = (d.x * up.x + d.y * up.y) / upLen2 * r.height;
  return {initialBackgroundPosition.x + dx, initialBackgroundPosition.y + dy};
}

void BackgroundMover::Update() {
  if (!allowToMove || !mobileCanvas) return;
  if (isDragging) {
    const Vector2 p = CalculateBGPosition();
    SetBGPosition(p.x, p.y);
  }
  const float w = mobileCanvas->rect().width, h = mobileCanvas->rect().height;
  if ((w != screenWidth || h != screenHeight) && !isDragging) {
    // The picture stays where it was, kept covering the new screen.
    SetBGPosition(currentBackgroundPosition.x, currentBackgroundPosition.y);
    screenWidth = w;
    screenHeight = h;
    SaveNewPosition();
  }
}

namespace {

// How far the picture's span [lo, hi] moves to cover the screen's [sLo, sHi]: an edge that came
// inside is pushed back out; a picture smaller than the screen is centred on it.
float CoverShift(float lo, float hi, float sLo, float sHi) {
  if (hi - lo < sHi - sLo) return (sLo + sHi) * 0.5f - (lo + hi) * 0.5f;
  if (lo > sLo) return sLo - lo;
  if (hi < sHi) return sHi - hi;
  return 0.0f;
}

}  // namespace

void BackgroundMover::SetBGPosition(float _bgX, float _bgY) {
  Vector2 p{_bgX, _bgY};
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) p = {0, 0};
  if (background) background->SetAnchoredPosition(p);
  if (toClamp && background && mobileCanvas) {
    // Measured on the laid-out rectangles, so whatever point the picture hangs from (its top) it
    // never uncovers the screen and every part of it can be brought into view.
    const ui::Rect picture = background->CanvasBounds(), screen = mobileCanvas->CanvasBounds();
    const Vector3 shift{CoverShift(picture.x, picture.xMax(), screen.x, screen.xMax()),
                        CoverShift(picture.y, picture.yMax(), screen.y, screen.yMax()), 0};
    if (shift.x != 0.0f || shift.y != 0.0f) {
      // From canvas units to the units the picture's position is given in.
      const ui::RectTransform* parent = background->parentRect();
      const Vector3 local = parent ? parent->LocalToCanvas().Inverse().MultiplyVector(shift) : shift;
      p = {p.x + local.x, p.y + local.y};
      background->SetAnchoredPosition(p);
    }
  }
  currentBackgroundPosition = p;
}

void BackgroundMover::SaveNewPosition() {
  // Stores the position after clamping, not the one that was asked for.
  SaveData::current().backgroundX = currentBackgroundPosition.x;
  SaveData::current().backgroundY = currentBackgroundPosition.y;
  if (saveLoadManager) saveLoadManager->SaveGame();
}

void BatteryMobile::Update() {
  const float charge = Device::BatteryLevel();
  // A reading outside 0 to 1 leaves the gauge at its last width.
  if (batteryLevelImage && charge >= 0.0f && charge <= 1.0f)
    batteryLevelImage->transform().localScale = {charge, 1.0f, 1.0f};
}

std::string TimeMobile::Format(int _hour, int _minute) {
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  return two(_hour) + ":" + two(_minute);
}

void TimeMobile::Start() {
  // A text set beforehand wins; otherwise the one on the same object is used, and with neither
  // Update does nothing.
  if (!text) text = GetComponent<ui::Text>();
}

void TimeMobile::Update() {
  if (!text) return;
  const Device::LocalTime now = Device::Now();
  text->SetText(Format(now.hour, now.minute));
}

bool HomePlayOffer::TeachesFirst() const {
  return tutorialStage && tutorialStage->stageContainerSO && !tutorialStage->stageContainerSO->stages.empty() &&
         tutorialStage->stageContainerSO->stages.front() && !SaveData::current().TutorialPassed();
}

TrackSO* HomePlayOffer::Offered() {
  if (TeachesFirst()) return tutorialStage->stageContainerSO->stages.front()->track;
  if (!switchTrack || !tracksContainer) return nullptr;
  const int opened = SaveData::current().openedStages;
  TrackSO* chosen = switchTrack->selectedTrack;
  // The list is made again only when the choice or the progress changes: making it allocates.
  if (chosen == lookedAt_ && opened == openedAt_) return offered_;
  lookedAt_ = chosen;
  openedAt_ = opened;
  const bool all = buildSettings && buildSettings->enableAllTracks;
  const std::vector<TrackSO*> list = FreePlayTracks(*tracksContainer, opened, all);
  auto held = [&list](const TrackSO* t) { return t && std::find(list.begin(), list.end(), t) != list.end(); };
  if (held(chosen))
    offered_ = chosen;
  else if (!held(offered_))
    offered_ = list.empty() ? nullptr : list.front();
  return offered_;
}

void HomePlayOffer::Play() {
  if (!playButton) return;
  if (TeachesFirst()) {
    // As the tutorial's conversation chooses it: its stage, track, level, mode and state.
    tutorialStage->OnButtonClick();
    playButton->OnButtonClick();
    return;
  }
  TrackSO* track = Offered();
  if (track && switchTrack && switchTrack->selectedTrack != track) switchTrack->SetTrack(track);
  playButton->OnFreePlayClick();
}

void HomePlayOffer::SkipTutorial() {
  if (tutorialManager) tutorialManager->TutorialPass();
}

void HomePlayOffer::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) { language_ = static_cast<int>(l); });
}

void HomePlayOffer::OnDisable() { LanguageSettings::OnLanguageChange.Remove(this); }

void HomePlayOffer::Update() {
  const bool teaching = TeachesFirst();
  // A run held in the phone puts Continue where the skip key stands.
  const GameStateManager* state = playButton ? playButton->gameStateManager : nullptr;
  const bool runHeld = state && state->gameIsPaused && !state->gameIsWon && playButton->runsStarted > 0;
  const bool skippable = teaching && !runHeld;
  if (skipButton && skipButton->activeSelf() != skippable) skipButton->SetActive(skippable);
  const TrackSO* track = Offered();
  const int language = language_ >= 0 ? language_ : SaveData::current().language;
  if (!text || !track) return;
  if (track == shown_ && teaching == shownTeaching_ && (!teaching || language == shownLanguage_)) return;
  shown_ = track;
  shownTeaching_ = teaching;
  shownLanguage_ = language;
  const std::string names = track->track + " - " + track->artist;
  text->SetText(teaching && tutorialText ? tutorialText->GetText(static_cast<EnumLanguages>(language)) + ": " + names
                                         : names);
}

void QuitButton::OnEnable() {
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages _language) {
    language_ = static_cast<int>(_language);
    Show();
  });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* _font) {
    if (label) label->SetFont(_font);
  });
  Show();
}

void QuitButton::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
  asking_ = false;
}

void QuitButton::Press() {
  if (asking_) {
    Application::Quit();
    return;
  }
  asking_ = true;
  left_ = askSeconds;
  Show();
}

void QuitButton::Update() {
  if (!asking_) return;
  left_ -= Time::deltaTime;
  const ui::EventSystem* events = ui::EventSystem::current();
  const GameObject* focused = events ? events->currentSelectedGameObject() : nullptr;
  const bool focusLeft = button && focused && focused != button->gameObject();
  if (left_ > 0.0f && !focusLeft) return;
  asking_ = false;
  Show();
}

void QuitButton::Show() {
  const TextSO* text = asking_ ? confirmText : quitText;
  if (!label || !text) return;
  const int language = language_ >= 0 ? language_ : SaveData::current().language;
  label->SetText(text->GetText(static_cast<EnumLanguages>(language)));
}

}  // namespace tt::game
