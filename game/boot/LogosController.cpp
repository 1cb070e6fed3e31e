#include "game/boot/LogosController.h"

#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/TimelinePlayer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Widgets.h"
#include "game/content/Records.h"
#include "game/types/Enums.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {

namespace {
constexpr int kMainSceneIndex = 1;
}

const Timeline* LogosController::ChooseSequence(bool _onSwitch, bool _asiaBuild, const Timeline* _nintendo,
                                                const Timeline* _android, const Timeline* _nintendoAsia) {
  // The Asia flag counts only on Switch; elsewhere the Android timeline plays whatever the flag
  // says.
  if (_onSwitch) return _asiaBuild ? _nintendoAsia : _nintendo;
  return _android;
}

void LogosController::Start() {
  const bool onSwitch = PlatformSettings::DetectPlatform() == EnumPlatform::Switch;
  // Without build settings the build counts as non-Asia.
  const bool asia = buildSettings && buildSettings->isNintendoAsiaBuild;
  if (playableDirector)
    playableDirector->Play(ChooseSequence(onSwitch, asia, playableNintendo, playableAndroid, playableNintendoAsia));
  if (loadingScreen && loadingScreen->activeSelf()) {
    if (loadingBar) loadingBar->SetValueWithoutNotify(0.0f);
    if (logoFill) logoFill->SetFillAmount(0.0f);
    loadingScreen->SetActive(false);
  }
}

void LogosController::GoToMainScene() {
  if (operation) return;  // already loading: a second call must not start a second load
  Follow(SceneManager::Instance().LoadSceneAsync(kMainSceneIndex, LoadSceneMode::Single));
}

void LogosController::Follow(AsyncOperation* _operation) {
  if (loadingScreen) loadingScreen->SetActive(true);
  operation = _operation;
  if (operation) Step();  // this frame's turn
}

void LogosController::Update() {
  // A load started earlier in this frame has had this frame's turn already.
  if (operation && steppedAt != Time::frameCount) Step();
}

void LogosController::Step() {
  steppedAt = Time::frameCount;
  const bool done = operation->isDone;
  if (loadingBar) loadingBar->SetValueWithoutNotify(operation->progress);
  if (done) {
    // Drops the pointer, so loading() turns false and later updates no longer touch the operation.
    operation = nullptr;
    if (loadingScreen) loadingScreen->SetActive(false);
    return;
  }
  // Above 0.8 the logo heads for full without waiting for the rest: progress 0.85 and fill 0.5
  // give 0.5 + 0.5 * 0.8 = 0.9. The bar shows the raw progress instead.
  const float target = operation->progress > 0.8f ? 1.0f : operation->progress;
  if (logoFill) {
    const float fill = logoFill->fillAmount();
    logoFill->SetFillAmount(fill + (target - fill) * 0.8f);
  }
}

namespace {
bool AnythingPressed() {
  for (int k = 0; k < static_cast<int>(KeyCode::Count); ++k)
    if (static_cast<KeyCode>(k) != KeyCode::None && Input::GetKeyDown(static_cast<KeyCode>(k))) return true;
  for (int b = 0; b < static_cast<int>(GamepadButton::Count); ++b)
    if (Input::GetButtonDown(static_cast<GamepadButton>(b))) return true;
  if (Input::GetMouseButtonDown(0)) return true;
  return Input::touchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began;
}
}  // namespace

void LogoSkip::Update() {
  if (!allowed || skipped_ || !AnythingPressed()) return;
  skipped_ = true;
  // The sequence stops here, so its end does not start the loader a second time.
  if (player) player->Stop();
  if (goOn) goOn();
}

}  // namespace tt::game
