#pragma once
#include <atomic>
#include <functional>
#include <future>
#include <memory>
#include <string>

#include "engine/core/Component.h"

namespace tt::ui {
class Text;
}

namespace tt::game {

class Content;
class SwitchTrack;
struct TrackSO;

// The music player's practice speed: a key that steps it down from 100 % to 50 % in fives (and back
// to 100), and the play key's way through it. Below 100 % the selected track's practice copy is
// played; the first time, its slowed clip is rendered on a worker thread first, the key showing how
// far it has got.
class PracticeSpeedControl : public Component {
 public:
  Content* content = nullptr;
  SwitchTrack* switchTrack = nullptr;
  std::vector<ui::Text*> labels;  // one on each list page's key
  // Starts the run of the selected track (the phone's play button).
  std::function<void()> play;

  int percent = 100;

  void Start() override { ShowPercent(); }
  void Update() override;
  void StepDown();
  // Plays the selected track at the chosen speed, preparing its copy first if need be.
  void Play();
  bool Preparing() const { return job.valid(); }

 private:
  void ShowPercent();
  void Finish();

  TrackSO* source = nullptr;  // the track whose copy is being rendered
  int jobPercent = 100;
  std::shared_ptr<std::atomic<float>> progress = std::make_shared<std::atomic<float>>(0.0f);
  std::future<std::string> job;  // the reason when the rendering failed, else empty
};

}  // namespace tt::game
