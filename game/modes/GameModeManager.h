#pragma once
#include "engine/core/Component.h"
#include "game/types/Enums.h"

namespace tt::game {

struct GameModeSO;
class CountDown;

// Holds the game mode of the present run; the mode components and the points formula read it. The
// mode chosen on the phone takes over only when a track is set, i.e. at the restart of a new run.
class GameModeManager : public Component {
 public:
  // The mode of the present run; its designer value is the mode at launch.
  GameModeSO* gameMode = nullptr;
  // The mode chosen for the next run where the phone's level tab keeps it; null or empty: none.
  GameModeSO* const* chosenMode = nullptr;
  CountDown* countDown = nullptr;

  // The present run's mode; Normal while no record is set.
  EnumGameModes Mode() const;
  bool IsMode(EnumGameModes _mode) const { return Mode() == _mode; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetNewGameMode();
};

}  // namespace tt::game
