/*
 * Fills the win screen and picks its buttons. UpdateStatistics freezes the run's values as
 * strings, and ShowLines joins them to captions; a language broadcast calls ShowLines again, so
 * only the words change even if the managers have moved on to another run. The broadcasts are
 * heard between OnEnable and OnDisable. WinRepeatOrContinue works on its own: it polls the game
 * state and rearranges the buttons when that differs from the state it last saw.
 */
#include "game/phone/shell/StatisticsManager.h"

#include <charconv>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/content/Records.h"
#include "game/core/AccuracyGradePointsManager.h"
#include "game/core/GameStateManager.h"
#include "game/persistence/SaveData.h"
#include "game/phone/shell/HitTimingGraph.h"
#include "game/presentation/GradeUI.h"
#include "game/persistence/ScoresManager.h"
#include "game/platform/SecsToMin.h"
#include "game/settings/FontSettings.h"
#include "game/settings/LanguageSettings.h"
#include "game/story/StoryManager.h"

namespace tt::game {
namespace {

// A missing text gives an empty caption, so the value is still written after the colon.
std::string Caption(const TextSO* text, EnumLanguages language) {
  return text ? text->GetText(language) : std::string();
}

void Write(ui::Text* label, const std::string& value) {
  if (label) label->SetText(value);
}

}  // namespace

std::string StatisticsManager::NumberText(float _value) {
  // The shortest form of a float fits well within 32 characters. to_chars writes no terminating
  // zero, so the string's end comes from result.ptr.
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, _value);
  return std::string(buffer, result.ptr);
}

// Scaling by 10000 before rounding is what keeps two decimals: 0.98764 becomes about 9876.4,
// rounds to 9876 and gives 98.76.
float StatisticsManager::AccuracyPercent(float _accuracy) {
  // nearbyint rounds in the default mode: halves go to the even neighbour.
  return std::nearbyint(_accuracy * 10000.0f) / 100.0f;
}

void StatisticsManager::Start() { language = static_cast<EnumLanguages>(SaveData::current().language); }

void StatisticsManager::OnEnable() {
  // The handlers capture this, and this is also the key OnDisable removes them by. Each Add needs
  // its Remove, or a broadcast would still reach a disabled component.
  LanguageSettings::OnLanguageChange.Add(this, [this](EnumLanguages l) { UpdateLanguage(l); });
  FontSettings::OnFontChange.Add(this, [this](const ui::FontChain* f) { UpdateFont(f); });
}

void StatisticsManager::OnDisable() {
  LanguageSettings::OnLanguageChange.Remove(this);
  FontSettings::OnFontChange.Remove(this);
}

void StatisticsManager::UpdateStatistics() {
  const TrackSO* track = tracksContainerSO ? tracksContainerSO->currentTrack : nullptr;
  if (accuracyManager) {
    accuracyValue = NumberText(AccuracyPercent(accuracyManager->overallAccuracy)) + " %";
    pointsValue = NumberText(accuracyManager->GetOverallPoints());
    grade = accuracyManager->overallGrade;
  }
  // Remembered for later language changes, when the current track may be another one or none.
  hasTrack = track != nullptr;
  if (track) {
    // A track without a clip is shown with length zero instead of dropping the line.
    const float length = track->clip ? track->clip->length() : 0.0f;
    lengthValue = SecsToMin::SecondsToMinutes(length);
    // Rounded to a whole number first, so 127.6 is written as 128.
    bpmValue = NumberText(std::nearbyint(track->bpm));
  }
  // Has to be set before the call below, since ShowLines returns at once while it is false.
  filled = true;
  ShowLines();
  if (track) {
    // Whole: the labels end what does not fit in an ellipsis after a whole word, by what they measure.
    Write(trackUI, track->track);
    // A practice run says so where the artist stands, with its speed.
    const std::string practice = track->speedPercent < 100 ? Caption(practiceText, language) + " " +
                                                                 std::to_string(track->speedPercent) + " % - "
                                                           : std::string();
    // At 80 percent speed the line is the practice caption, then "80 % - " and the artist. At 100
    // the prefix is empty and the artist stands alone.
    Write(artistUI, practice + track->artist);
    // A track without a cover leaves the last one in place.
    if (coverUI && track->cover) coverUI->sprite = track->cover;
  }
  SetNowAvailable(language);
  SetNewBest(language);
  if (timing) {
    // Set ahead of ShowRun, so the graph has the language in force when it is asked to draw.
    timing->texts.language = language;
    timing->ShowRun();
  }
}

void StatisticsManager::SetNewBest(EnumLanguages _language) {
  if (!newBest) return;
  const bool show = scores && scores->lastWinWasNewBest();
  // The object's active flag also records the decision: UpdateLanguage reads it back to know
  // whether the words need rewriting, without asking the scores again.
  newBest->gameObject()->SetActive(show);
  if (show) newBest->SetText(Caption(newBestText, _language));
}

void StatisticsManager::ShowLines() {
  // A language broadcast can arrive before the first win; without this check it would write
  // captions with no values behind them.
  if (!filled) return;
  if (accuracyManager) {
    Write(accuracyUI, Caption(accuracyText, language) + ": " + accuracyValue);
    Write(pointsUI, Caption(pointsText, language) + ": " + pointsValue);
    Write(gradeUI,
          Caption(gradeText, language) + ": " + (gradeWords ? gradeWords->GradeEnumOverallToString(grade, language) : std::string()));
  }
  if (hasTrack) {
    Write(lengthUI, Caption(lengthText, language) + ": " + lengthValue);
    Write(bpmUI, Caption(bpmText, language) + ": " + bpmValue);
  }
}

void StatisticsManager::UpdateLanguage(EnumLanguages _language) {
  language = _language;
  ShowLines();
  // The lines keep the win's decision; only their words change.
  if (nowAvailable && nowAvailable->gameObject()->activeSelf())
    nowAvailable->SetText(Caption(nowAvailableText, language));
  if (newBest && newBest->gameObject()->activeSelf()) newBest->SetText(Caption(newBestText, language));
}

void StatisticsManager::UpdateFont(const ui::FontChain* _font) {
  for (ui::Text* label : {accuracyUI, lengthUI, bpmUI, pointsUI, gradeUI, nowAvailable, newBest})
    if (label) label->SetFont(_font);
}

void StatisticsManager::SetNowAvailable(EnumLanguages _language) {
  if (!nowAvailable) return;
  // Without a story there is nothing to tell: the line shows only for a story that goes on.
  const bool show = gameStateManager && gameStateManager->IsState(EnumGameState::StoryMode) && storyManager &&
                    !storyManager->StoryIsCompleted();
  nowAvailable->gameObject()->SetActive(show);
  if (show) nowAvailable->SetText(Caption(nowAvailableText, _language));
}

void WinRepeatOrContinue::Start() {
  // Taking the present state here means the first Update sees no change, so the buttons stay as
  // the scene set them until the state really changes.
  if (gameStateManager) gameState = gameStateManager->gameState;
}

void WinRepeatOrContinue::Update() {
  // Runs every frame, but everything below happens once per change of state.
  if (!gameStateManager || gameStateManager->gameState == gameState) return;
  gameState = gameStateManager->gameState;
  // Free play shows replay and playlist and hides home. Story mode shows next, with home beside it
  // at homeBesideX. Any other state leaves home alone, at x 0.
  const bool free = gameState == EnumGameState::FreePlay;
  const bool story = gameState == EnumGameState::StoryMode;
  if (replayButton) replayButton->SetActive(free);
  if (playlistButton) playlistButton->SetActive(free);
  if (nextButton) nextButton->SetActive(story);
  if (homeButton) {
    homeButton->SetActive(!free);
    if (auto* rect = homeButton->GetComponent<ui::RectTransform>()) {
      // Read, changed and written back so that only x moves and the scene's y is kept.
      Vector2 at = rect->anchoredPosition();
      at.x = story ? homeBesideX : 0.0f;
      rect->SetAnchoredPosition(at);
    }
  }
  Log::Info(ToString(gameState));
}

}  // namespace tt::game
