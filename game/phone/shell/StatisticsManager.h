#pragma once
#include <string>

#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt {
class GameObject;
}
namespace tt::ui {
class FontChain;
class Image;
class Text;
}  // namespace tt::ui

namespace tt::game {

class AccuracyGradePointsManager;
class GradeUI;
class HitTimingGraph;
class GameStateManager;
class ScoresManager;
class StoryManager;
struct TextSO;
struct TracksContainerSO;

// Fills the win screen once per won run: the track's title, artist and cover and five lines
// (accuracy, length, tempo, points, grade), each a caption and its value. The captions are in the
// language in force (the saved one at start, then every broadcast heard while enabled) and are
// written again when it changes, keeping the run's values; the labels follow the font too.
class StatisticsManager : public Component {
 public:
  ui::Text* accuracyUI = nullptr;
  ui::Text* lengthUI = nullptr;
  ui::Text* bpmUI = nullptr;
  ui::Text* pointsUI = nullptr;
  ui::Text* gradeUI = nullptr;
  ui::Text* trackUI = nullptr;
  ui::Text* artistUI = nullptr;
  ui::Text* nowAvailable = nullptr;
  ui::Image* coverUI = nullptr;
  const TextSO* accuracyText = nullptr;
  const TextSO* lengthText = nullptr;
  const TextSO* bpmText = nullptr;
  const TextSO* pointsText = nullptr;
  const TextSO* gradeText = nullptr;
  const TextSO* nowAvailableText = nullptr;
  const TextSO* practiceText = nullptr;  // the artist line of a run at a practice speed begins with it
  std::string accuracyLabel, lengthLabel, bpmLabel, pointsLabel, gradeLabel;
  TracksContainerSO* tracksContainerSO = nullptr;
  AccuracyGradePointsManager* accuracyManager = nullptr;
  const GradeUI* gradeWords = nullptr;  // the words of the overall grades
  StoryManager* storyManager = nullptr;
  GameStateManager* gameStateManager = nullptr;
  // The personal bests: the `newBest` line shows `newBestText` only for a run that set a new best
  // (none: the line stays hidden).
  const ScoresManager* scores = nullptr;
  ui::Text* newBest = nullptr;
  const TextSO* newBestText = nullptr;
  // The picture of the run's timing, drawn at each win with the lines.
  HitTimingGraph* timing = nullptr;

  EnumLanguages language = EnumLanguages::English;

  void UpdateStatistics();

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;

  // A number as the statistics write it: the shortest form that reads back as the same float.
  static std::string NumberText(float _value);
  // The accuracy fraction as a percentage with two decimals, halves to the even neighbour.
  static float AccuracyPercent(float _accuracy);

 private:
  void SetNowAvailable(EnumLanguages _language);
  void SetNewBest(EnumLanguages _language);
  // The five lines from the last win's values, in `language`.
  void ShowLines();
  void UpdateLanguage(EnumLanguages _language);
  void UpdateFont(const ui::FontChain* _font);

  bool filled = false;  // a win has written the lines
  bool hasTrack = false;
  std::string accuracyValue, lengthValue, bpmValue, pointsValue;
  EnumHitGrade grade = EnumHitGrade::Good;
};

// Shows the win screen's buttons that suit the kind of run, whenever the game state changes.
class WinRepeatOrContinue : public Component {
 public:
  GameStateManager* gameStateManager = nullptr;
  GameObject* replayButton = nullptr;
  GameObject* playlistButton = nullptr;
  GameObject* nextButton = nullptr;
  GameObject* homeButton = nullptr;
  EnumGameState gameState = EnumGameState::FreePlay;
  // The home key's place beside the next key; alone (after the tutorial) it stands in the middle.
  float homeBesideX = 160.0f;

  void Start() override;
  void Update() override;
};

}  // namespace tt::game
