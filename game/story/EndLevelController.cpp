/*
 * Turns the music's playback position into beats and drives the ending's picture from them. Update
 * hands at most one beat per frame to HandleBeat, which rings the device or moves the titles on,
 * then sets the camera and the black sprite. Once skipScene is true the sprite stops following the
 * beat and darkens by game time instead, taking the overlay with it. The end of the music or a
 * finished skip fade calls GoToMainScene, whose leaving_ flag stops further updates.
 */
#include "game/story/EndLevelController.h"

#include <algorithm>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/persistence/SaveData.h"
#include "game/platform/PlatformSettings.h"

namespace tt::game {

void EndLevelController::Awake() {
  if (blackSprite) blackSprite->color = {0.0f, 0.0f, 0.0f, 1.0f};
  if (myCamera) myCamera->transform().localPosition = camBotPosition;
  // Started here because Update takes a source that is not playing for the end of the film.
  if (audioSource) audioSource->Play();
  if (titleUI) titleUI->SetActive(false);
}

void EndLevelController::Update() {
  if (leaving_) return;
  // At 1.0 s this is 1.9, so beat 2 is still to come; it falls due at about 1.05 s.
  const float beat = (audioSource ? audioSource->time() : 0.0f) / kBeatSeconds;
  // One beat per frame: a long frame's missed beats follow on the next frames, so no ring or title
  // is ever skipped.
  if (beat >= static_cast<float>(lastBeat)) {
    HandleBeat(lastBeat);
    ++lastBeat;
  }

  // Pan and fade-in share the first 12 beats, about 6.3 s: at beat 3, t is 0.25 and the black
  // stands at 0.75.
  const float t = std::clamp(beat / 12.0f, 0.0f, 1.0f);
  if (myCamera) myCamera->transform().localPosition = Vector3::Lerp(camBotPosition, camCenterPosition, t);
  if (blackSprite) {
    if (!skipScene) {
      blackSprite->color.a = 1.0f - t;
    } else if (!setSkipParams) {
      // The fade to black starts from wherever the fade-in stood.
      skipAlpha = blackSprite->color.a;
      skipTime = Time::time;
      setSkipParams = true;
      overlayAlpha_.clear();
      // A null graphic still gets an entry, because FadeOverlay matches the two lists by index.
      for (ui::Graphic* g : overlay) overlayAlpha_.push_back(g ? g->color.a : 0.0f);
    } else {
      // The fade lasts one second. From a skipAlpha of 0.4, half a second in gives 0.4 + 0.6 * 0.5
      // = 0.7, with the overlay at half its own opacity.
      const float u = std::clamp(static_cast<float>(Time::time - skipTime), 0.0f, 1.0f);
      blackSprite->color.a = skipAlpha + (1.0f - skipAlpha) * u;
      FadeOverlay(1.0f - u);
    }
  }

  // Without an audio source the film counts as over on the first update. Without a black sprite a
  // skip cannot complete, and the film runs until the music ends.
  const bool musicOver = !audioSource || !audioSource->isPlaying();
  const bool skipDone = skipScene && blackSprite && blackSprite->color.a >= 1.0f;
  if (musicOver || skipDone) GoToMainScene();
}

void EndLevelController::FadeOverlay(float _shown) {
  for (size_t i = 0; i < overlay.size() && i < overlayAlpha_.size(); ++i)
    if (overlay[i]) overlay[i]->color.a = overlayAlpha_[i] * _shown;
}

void EndLevelController::GoToMainScene() {
  leaving_ = true;
  SceneManager::Instance().LoadScene(kMainSceneIndex);
}

void EndLevelController::HandleBeat(int beat) {
  if (std::find(kDingBeats.begin(), kDingBeats.end(), beat) != kDingBeats.end() && apparat)
    apparat->SetTrigger("Ding");
  if (std::find(kTitleBeats.begin(), kTitleBeats.end(), beat) != kTitleBeats.end()) ShowTitle();
}

void EndLevelController::ShowTitle() {
  if (!titleIsShowing) {
    titleIsShowing = true;
    if (titleUI) titleUI->SetActive(true);
    const bool console = platformSettings ? platformSettings->Platform() == EnumPlatform::Switch
                                          : PlatformSettings::DetectPlatform() == EnumPlatform::Switch;
    if (console) {
      if (skipButton) skipButton->SetActive(false);
    } else if (skipButton && skipButton->activeInHierarchy()) {
      if (ui::EventSystem* events = ui::EventSystem::current()) events->SetSelectedGameObject(skipButton);
    } else {
      Log::Info("not active");
    }
  }
  // One title per call. With seven titles the eighth title beat finds none left and hides the
  // panel.
  if (titleNumber < static_cast<int>(titles.size())) {
    const TextSO* title = titles[static_cast<std::size_t>(titleNumber)];
    if (titleTextUI && title)
      titleTextUI->SetText(title->GetText(static_cast<EnumLanguages>(SaveData::current().language)));
  } else if (titleUI && titleUI->activeSelf()) {
    titleUI->SetActive(false);
  }
  ++titleNumber;
}

}  // namespace tt::game
